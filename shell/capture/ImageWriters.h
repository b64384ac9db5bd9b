// Encoders of the six screenshot formats. Each turns a 24-bit RGB picture into
// the complete bytes of its file at 72 dots per inch; false with a readable
// reason in `error` (and `out` emptied) when it cannot.
#pragma once

#include "shell/capture/RgbImage.h"

#include <cstdint>
#include <string>
#include <vector>

using ImageBytes = std::vector<std::uint8_t>;

inline constexpr int kScreenshotDotsPerInch = 72;
inline constexpr double kMetresPerInch = 0.0254;
inline constexpr int kScreenshotJpegQuality = 80;

// PNG: colour type 2 (truecolour), 8 bits per sample (libpng).
bool EncodePng(const RgbImage& image, ImageBytes& out, std::string& error);
// JPEG: quality 80, baseline tables (libjpeg).
bool EncodeJpeg(const RgbImage& image, ImageBytes& out, std::string& error);
// TIFF: 8-bit RGB, one strip per row group, uncompressed (libtiff).
bool EncodeTiff(const RgbImage& image, ImageBytes& out, std::string& error);
// Windows bitmap: 24 bits per pixel, bottom-up rows padded to four bytes.
bool EncodeBmp(const RgbImage& image, ImageBytes& out, std::string& error);
// Truevision Targa: uncompressed truecolour, 24 bits, top-left origin.
bool EncodeTga(const RgbImage& image, ImageBytes& out, std::string& error);
// Photoshop document: three 8-bit channels, RGB, raw planar image data.
bool EncodePsd(const RgbImage& image, ImageBytes& out, std::string& error);
