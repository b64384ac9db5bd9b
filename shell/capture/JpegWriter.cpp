/*
 * Compresses an RGB picture to JPEG bytes in memory with libjpeg, which reports fatal errors
 * through a callback instead of a return value. EncodeJpeg checks the size, sets up the error
 * record and calls Compress, which runs the library calls under setjmp. On a fatal error
 * OnJpegError keeps the message and jumps back there, so Compress returns false and EncodeJpeg
 * passes the message on.
 */
#include "shell/capture/ImageWriters.h"

#include <cstdio>
#include <cstdlib>
#include <csetjmp>

#include <jpeglib.h>

namespace {

// libjpeg's largest side.
constexpr int kMaxJpegSide = 65500;

// The manager must stay the first member: OnJpegError casts libjpeg's pointer to it back to the
// whole JpegError.
struct JpegError {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void OnJpegError(j_common_ptr info)
{
    auto* error = reinterpret_cast<JpegError*>(info->err);
    (*info->err->format_message)(info, error->message);
    // libjpeg does not expect error_exit to return, so control has to leave by this jump.
    std::longjmp(error->jump, 1);
}

// Drops warnings and trace messages, which libjpeg's default handler would print to stderr.
void OnJpegMessage(j_common_ptr, int) {}

// Plain data only in this frame: the jump back skips no destructor.
bool Compress(jpeg_compress_struct& info, JpegError& error, const RgbImage& image, unsigned char** buffer,
              unsigned long* size)
{
    if (setjmp(error.jump))
        return false;
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, buffer, size);
    info.image_width = static_cast<JDIMENSION>(image.width);
    info.image_height = static_cast<JDIMENSION>(image.height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, kScreenshotJpegQuality, TRUE);
    info.density_unit = 1; // dots per inch
    info.X_density = kScreenshotDotsPerInch;
    info.Y_density = kScreenshotDotsPerInch;
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(image.Row(static_cast<int>(info.next_scanline)));
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    return true;
}

} // namespace

bool EncodeJpeg(const RgbImage& image, ImageBytes& out, std::string& error)
{
    out.clear();
    if (!image.IsValid() || image.width > kMaxJpegSide || image.height > kMaxJpegSide) {
        error = "The picture is empty or too large for JPEG.";
        return false;
    }
    jpeg_compress_struct info{};
    JpegError jpegError{};
    info.err = jpeg_std_error(&jpegError.manager);
    jpegError.manager.error_exit = OnJpegError;
    jpegError.manager.emit_message = OnJpegMessage;
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    const bool ok = Compress(info, jpegError, image, &buffer, &size);
    // Needed after a failure too. The structure starts zeroed, so this also works when
    // jpeg_create_compress itself failed.
    jpeg_destroy_compress(&info);
    if (ok && buffer)
        out.assign(buffer, buffer + size);
    std::free(buffer);
    if (!ok)
        error = std::string("JPEG: ") + jpegError.message;
    return ok && !out.empty();
}
