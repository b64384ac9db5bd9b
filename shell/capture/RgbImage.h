// A picture as the screenshot writers take it: 24-bit RGB, top row first,
// rows of width × 3 bytes without padding.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class QImage;

struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rows; // width × height × 3 bytes

    std::size_t Stride() const { return static_cast<std::size_t>(width) * 3; }
    const std::uint8_t* Row(int y) const { return rows.data() + Stride() * static_cast<std::size_t>(y); }
    // True when the size is positive and the rows hold exactly its bytes.
    bool IsValid() const;
};

// The picture's pixels as RGB rows (alpha dropped).
RgbImage RgbImageFromQImage(const QImage& image);
