/*
 * Encodes an RGB picture as PNG with libpng, appending the output to the caller's vector instead
 * of a file. The PngSink made in EncodePng is both libpng's io pointer and its error pointer, so
 * the callbacks reach the output and the error text through it. A libpng error stores its message
 * and jumps back into WritePng, which returns false to EncodePng for the cleanup.
 */
#include "shell/capture/ImageWriters.h"

#include <png.h>

#include <csetjmp>

namespace {

struct PngSink {
    ImageBytes* out;
    std::string* error;
};

void WriteToSink(png_structp png, png_bytep data, png_size_t length)
{
    auto* sink = static_cast<PngSink*>(png_get_io_ptr(png));
    sink->out->insert(sink->out->end(), data, data + length);
}

void FlushSink(png_structp) {}

void OnPngError(png_structp png, png_const_charp message)
{
    auto* sink = static_cast<PngSink*>(png_get_error_ptr(png));
    *sink->error = std::string("PNG: ") + message;
    png_longjmp(png, 1);
}

void OnPngWarning(png_structp, png_const_charp) {}

// Everything libpng is handed lives in the caller's frame, so a jump back
// leaves nothing to destroy.
bool WritePng(png_structp png, png_infop info, const RgbImage& image)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.width), static_cast<png_uint_32>(image.height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // 72 / 0.0254 is 2834.6; adding 0.5 before the cast rounds it to 2835 pixels per metre, as
    // pHYs has no unit for inches.
    const auto perMetre = static_cast<png_uint_32>(kScreenshotDotsPerInch / kMetresPerInch + 0.5);
    png_set_pHYs(png, info, perMetre, perMetre, PNG_RESOLUTION_METER);
    png_write_info(png, info);
    for (int y = 0; y < image.height; ++y)
        png_write_row(png, image.Row(y));
    png_write_end(png, info);
    return true;
}

} // namespace

bool EncodePng(const RgbImage& image, ImageBytes& out, std::string& error)
{
    out.clear();
    if (!image.IsValid()) {
        error = "The picture is empty.";
        return false;
    }
    PngSink sink{&out, &error};
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &sink, OnPngError, OnPngWarning);
    if (!png) {
        error = "PNG: out of memory";
        return false;
    }
    png_infop info = png_create_info_struct(png);
    bool ok = false;
    if (info) {
        png_set_write_fn(png, &sink, WriteToSink, FlushSink);
        ok = WritePng(png, info, image);
    } else {
        error = "PNG: out of memory";
    }
    // Frees both structures after success and failure alike; the info pointer is passed only if it
    // was created.
    png_destroy_write_struct(&png, info ? &info : nullptr);
    // A failure part way through has already appended bytes, and callers are promised an empty
    // vector.
    if (!ok)
        out.clear();
    return ok;
}
