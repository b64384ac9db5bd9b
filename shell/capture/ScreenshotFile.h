// Screenshot files: the format a typed file name asks for, the save dialog's
// texts and default name, and the whole-file write of a captured picture.
#pragma once

#include "platform/core/OleDateTime.h"
#include "shell/capture/RgbImage.h"

#include <optional>
#include <string>

enum class ScreenshotFormat { Bmp, Png, Jpeg, Tiff, Tga, Psd };

// The format of a file name's extension, compared without regard to case:
// bmp, png, jpg or jpeg, tif or tiff, tga, psd. Nothing for any other
// extension or none.
std::optional<ScreenshotFormat> ScreenshotFormatFromPath(const std::string& path);

// "Capture (2014-03-07 16-05-09)" for the data server's clock.
std::string DefaultCaptureName(const COleDateTime& serverTime);

inline constexpr char kScreenshotDialogTitle[] = "Save Screenshot";
inline constexpr char kScreenshotDefaultExtension[] = "png";
inline constexpr char kScreenshotFilter[] =
    "Portable Network Graphic (*.png)|*.png|Joint Photographic Experts Group (*.jpg)|*.jpg|"
    "Windows Bitmap Image File (*.bmp)|*.bmp|Tagged Image File Format (*.tif;*.tiff)|*.tif;*.tiff|"
    "Photoshop Document (*.psd)|*.psd|Truevision Targa Image (*.tga)|*.tga||";
inline constexpr char kUnknownFileTypeCaption[] = "Error Saving File";
inline constexpr char kUnknownFileTypeText[] = "Unknown file type. Could not write file.";
inline constexpr char kScreenshotWriteFailedCaption[] = "Error Saving File";

enum class ScreenshotWriteResult { Written, UnknownType, Failed };

// Encodes the picture in the format of the path's extension and writes it
// whole (temporary file renamed over the target, so an existing file is
// replaced completely and a failure leaves it as it was). On Failed, `error`
// says why; on UnknownType nothing is written.
ScreenshotWriteResult WriteScreenshotFile(const std::string& path, const RgbImage& image, std::string& error);
