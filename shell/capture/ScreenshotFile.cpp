/*
 * Turns a path and a picture into a finished image file. The extension selects the format, Encode
 * hands the picture to that format's writer, and the complete bytes then go to disk in one call.
 * An unrecognised extension ends the work before anything is encoded.
 */
#include "shell/capture/ScreenshotFile.h"

#include "platform/core/FileUtil.h"
#include "shell/capture/ImageWriters.h"

#include <algorithm>
#include <cctype>

namespace {

std::string LowerExtension(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    const std::size_t dot = path.find_last_of('.');
    // A dot before the last slash belongs to a directory: "/shots.old/first" has no extension,
    // while "/shots.old/first.PNG" gives "png".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return {};
    std::string extension = path.substr(dot + 1);
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // a plain char holding a non-ASCII byte can be.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}

bool Encode(ScreenshotFormat format, const RgbImage& image, ImageBytes& bytes, std::string& error)
{
    switch (format) {
    case ScreenshotFormat::Bmp: return EncodeBmp(image, bytes, error);
    case ScreenshotFormat::Png: return EncodePng(image, bytes, error);
    case ScreenshotFormat::Jpeg: return EncodeJpeg(image, bytes, error);
    case ScreenshotFormat::Tiff: return EncodeTiff(image, bytes, error);
    case ScreenshotFormat::Tga: return EncodeTga(image, bytes, error);
    case ScreenshotFormat::Psd: return EncodePsd(image, bytes, error);
    }
    // Reached only by a value outside the enumeration, since each enumerator returns from the
    // switch.
    error = "Unknown format.";
    return false;
}

} // namespace

std::optional<ScreenshotFormat> ScreenshotFormatFromPath(const std::string& path)
{
    const std::string extension = LowerExtension(path);
    if (extension == "bmp")
        return ScreenshotFormat::Bmp;
    if (extension == "png")
        return ScreenshotFormat::Png;
    if (extension == "jpg" || extension == "jpeg")
        return ScreenshotFormat::Jpeg;
    if (extension == "tif" || extension == "tiff")
        return ScreenshotFormat::Tiff;
    if (extension == "tga")
        return ScreenshotFormat::Tga;
    if (extension == "psd")
        return ScreenshotFormat::Psd;
    return std::nullopt;
}

std::string DefaultCaptureName(const COleDateTime& serverTime)
{
    // The time is written with hyphens, as Windows does not allow colons in file names.
    return "Capture (" + serverTime.Format("%Y-%m-%d %H-%M-%S") + ")";
}

ScreenshotWriteResult WriteScreenshotFile(const std::string& path, const RgbImage& image, std::string& error)
{
    const std::optional<ScreenshotFormat> format = ScreenshotFormatFromPath(path);
    if (!format) {
        error = kUnknownFileTypeText;
        return ScreenshotWriteResult::UnknownType;
    }
    ImageBytes bytes;
    // Encoding finishes in memory first, so a picture the format cannot hold fails before the
    // target file is touched.
    if (!Encode(*format, image, bytes, error))
        return ScreenshotWriteResult::Failed;
    if (!qrn::WriteFileAtomically(path, bytes.data(), bytes.size(), error))
        return ScreenshotWriteResult::Failed;
    return ScreenshotWriteResult::Written;
}
