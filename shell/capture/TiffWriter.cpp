/*
 * Writes an RGB picture as TIFF with libtiff, which works on files, so a MemoryFile and a set of
 * callbacks play the file for it. EncodeTiff opens the library on that object, WriteRows sets the
 * tags and then writes the scan lines and the directory, and the collected bytes move to the
 * caller after closing. The callbacks share one position, which reads, writes and seeks all move.
 */
#include "shell/capture/ImageWriters.h"

#include <tiffio.h>

#include <algorithm>
#include <cstring>

namespace {

// The last strip holds what remains: 40 rows make strips of 16, 16 and 8.
constexpr std::uint32_t kRowsPerStrip = 16;

// A growing in-memory file for libtiff.
struct MemoryFile {
    ImageBytes bytes;
    std::size_t position = 0;
};

tsize_t ReadProc(thandle_t handle, tdata_t data, tsize_t size)
{
    auto* file = static_cast<MemoryFile*>(handle);
    if (size <= 0 || file->position >= file->bytes.size())
        return 0;
    // Near the end a read is cut short: with 10 bytes left, a request for 16 returns 10, and the
    // next one returns 0.
    const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(size), file->bytes.size() - file->position);
    std::memcpy(data, file->bytes.data() + file->position, n);
    file->position += n;
    return static_cast<tsize_t>(n);
}

tsize_t WriteProc(thandle_t handle, tdata_t data, tsize_t size)
{
    auto* file = static_cast<MemoryFile*>(handle);
    if (size <= 0)
        return 0;
    const std::size_t end = file->position + static_cast<std::size_t>(size);
    // Grows the file only when the write passes its end. libtiff also seeks back to fill in
    // offsets, and such writes must replace bytes without changing the length.
    if (end > file->bytes.size())
        file->bytes.resize(end);
    std::memcpy(file->bytes.data() + file->position, data, static_cast<std::size_t>(size));
    file->position = end;
    return size;
}

toff_t SeekProc(thandle_t handle, toff_t offset, int whence)
{
    auto* file = static_cast<MemoryFile*>(handle);
    std::size_t base = 0;
    if (whence == SEEK_CUR)
        base = file->position;
    else if (whence == SEEK_END)
        base = file->bytes.size();
    // The position may lie beyond the end. The file does not grow until the next write, whose
    // resize fills the gap with zeros.
    file->position = base + static_cast<std::size_t>(offset);
    return static_cast<toff_t>(file->position);
}

// Nothing to release: the MemoryFile is a local of EncodeTiff, which still needs its bytes after
// the close.
int CloseProc(thandle_t) { return 0; }

toff_t SizeProc(thandle_t handle) { return static_cast<toff_t>(static_cast<MemoryFile*>(handle)->bytes.size()); }

// Returning 0 tells libtiff that the file cannot be mapped, so it reads through ReadProc instead.
int MapProc(thandle_t, tdata_t*, toff_t*) { return 0; }

void UnmapProc(thandle_t, tdata_t, toff_t) {}

bool WriteRows(TIFF* tiff, const RgbImage& image)
{
    // The tags must be set before the first scan line, because libtiff lays out the strips from
    // them.
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, static_cast<std::uint32_t>(image.width));
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, static_cast<std::uint32_t>(image.height));
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    // Samples are interleaved as R, G, B per pixel, just as the picture's rows hold them, so rows
    // pass through unconverted.
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_NONE);
    TIFFSetField(tiff, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, kRowsPerStrip);
    TIFFSetField(tiff, TIFFTAG_XRESOLUTION, static_cast<float>(kScreenshotDotsPerInch));
    TIFFSetField(tiff, TIFFTAG_YRESOLUTION, static_cast<float>(kScreenshotDotsPerInch));
    TIFFSetField(tiff, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
    for (int y = 0; y < image.height; ++y)
        if (TIFFWriteScanline(tiff, const_cast<std::uint8_t*>(image.Row(y)), static_cast<std::uint32_t>(y), 0) < 0)
            return false;
    return TIFFWriteDirectory(tiff) == 1;
}

} // namespace

bool EncodeTiff(const RgbImage& image, ImageBytes& out, std::string& error)
{
    out.clear();
    if (!image.IsValid()) {
        error = "The picture is empty.";
        return false;
    }
    MemoryFile file;
    TIFF* tiff = TIFFClientOpen("screenshot", "w", &file, ReadProc, WriteProc, SeekProc, CloseProc, SizeProc, MapProc,
                                UnmapProc);
    if (!tiff) {
        error = "TIFF: the file could not be started.";
        return false;
    }
    const bool ok = WriteRows(tiff, image);
    // Closed before the result is examined, so the handle is freed on both paths and libtiff is
    // done with the bytes before they are moved out.
    TIFFClose(tiff);
    if (!ok) {
        error = "TIFF: the picture could not be written.";
        return false;
    }
    out = std::move(file.bytes);
    return true;
}
