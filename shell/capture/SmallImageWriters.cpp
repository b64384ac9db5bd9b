// The three formats simple enough to write by hand: Windows bitmap,
// Truevision Targa and Photoshop document.
#include "shell/capture/ImageWriters.h"

#include <cstring>
#include <limits>

namespace {

// File header plus BITMAPINFOHEADER. As there is no palette, this is also the offset at which the
// pixels start.
constexpr std::uint32_t kBmpHeaderBytes = 14 + 40;
constexpr int kTgaMaxSide = 0xFFFF;
constexpr std::uint8_t kTgaTrueColour = 2;
// Bit 5 of the descriptor byte. Without it readers take the first stored row as the bottom one and
// show the picture upside down.
constexpr std::uint8_t kTgaTopLeftOrigin = 0x20;
constexpr char kTgaSignature[] = "TRUEVISION-XFILE.";
constexpr int kPsdMaxSide = 30000;
constexpr std::uint16_t kPsdRgbMode = 3;

// Shifting the bytes out makes the order independent of the host's: 0x1234 is stored as 34 12.
// Bits above the low sixteen are dropped.
void PutLe16(ImageBytes& out, std::uint32_t v)
{
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void PutLe32(ImageBytes& out, std::uint32_t v)
{
    PutLe16(out, v & 0xFFFF);
    PutLe16(out, v >> 16);
}

void PutBe16(ImageBytes& out, std::uint32_t v)
{
    out.push_back(static_cast<std::uint8_t>(v >> 8));
    out.push_back(static_cast<std::uint8_t>(v));
}

// The high half goes first, so 0x00001234 is stored as 00 00 12 34, the order Photoshop documents
// use.
void PutBe32(ImageBytes& out, std::uint32_t v)
{
    PutBe16(out, v >> 16);
    PutBe16(out, v & 0xFFFF);
}

// The shared precondition of the three encoders: a valid picture whose sides do not exceed
// maxSide, the limit itself being allowed. The encoders rely on it when they narrow sides to
// header fields and index the rows.
bool CheckSize(const RgbImage& image, int maxSide, const char* format, std::string& error)
{
    if (!image.IsValid()) {
        error = "The picture is empty.";
        return false;
    }
    if (image.width > maxSide || image.height > maxSide) {
        error = std::string("The picture is too large for ") + format + ".";
        return false;
    }
    return true;
}

} // namespace

bool EncodeBmp(const RgbImage& image, ImageBytes& out, std::string& error)
{
    out.clear();
    // The limit also keeps the 32-bit sizes below from overflowing: at 32767 × 32767 a row takes
    // 98304 bytes and the pixels 3221127168, which still fits.
    if (!CheckSize(image, 0x7FFF, "BMP", error))
        return false;
    // Rounds up to a multiple of four: width 5 gives (15 + 3) & ~3 = 16, so each row ends with one
    // padding byte.
    const std::uint32_t rowBytes = (static_cast<std::uint32_t>(image.width) * 3 + 3) & ~3u;
    const std::uint32_t pixelBytes = rowBytes * static_cast<std::uint32_t>(image.height);
    const auto perMetre = static_cast<std::uint32_t>(kScreenshotDotsPerInch / kMetresPerInch + 0.5);
    out.reserve(kBmpHeaderBytes + pixelBytes);
    out.push_back('B');
    out.push_back('M');
    PutLe32(out, kBmpHeaderBytes + pixelBytes);
    PutLe32(out, 0);
    PutLe32(out, kBmpHeaderBytes);
    PutLe32(out, 40);
    PutLe32(out, static_cast<std::uint32_t>(image.width));
    PutLe32(out, static_cast<std::uint32_t>(image.height)); // positive: bottom row first
    PutLe16(out, 1);                                        // planes
    PutLe16(out, 24);                                       // bits per pixel
    PutLe32(out, 0);                                        // no compression
    PutLe32(out, pixelBytes);
    PutLe32(out, perMetre);
    PutLe32(out, perMetre);
    // The last two fields count the used and the important palette colours; 24-bit pixels have no
    // palette.
    PutLe32(out, 0);
    PutLe32(out, 0);
    for (int y = image.height - 1; y >= 0; --y) {
        const std::uint8_t* row = image.Row(y);
        for (int x = 0; x < image.width; ++x) {
            // Bitmaps store blue, green, red, the reverse of the picture's order.
            out.push_back(row[3 * x + 2]);
            out.push_back(row[3 * x + 1]);
            out.push_back(row[3 * x]);
        }
        out.resize(out.size() + (rowBytes - static_cast<std::uint32_t>(image.width) * 3), 0);
    }
    return true;
}

bool EncodeTga(const RgbImage& image, ImageBytes& out, std::string& error)
{
    out.clear();
    if (!CheckSize(image, kTgaMaxSide, "TGA", error))
        return false;
    // 18 bytes of header, the pixels, and a 26-byte footer: two 4-byte offsets and the 18-byte
    // signature with its NUL.
    out.reserve(18 + image.rows.size() + 26);
    out.push_back(0);              // no image id
    out.push_back(0);              // no colour map
    out.push_back(kTgaTrueColour); // uncompressed truecolour
    out.resize(out.size() + 5, 0); // colour map specification
    PutLe16(out, 0);               // x origin
    PutLe16(out, 0);               // y origin
    PutLe16(out, static_cast<std::uint32_t>(image.width));
    PutLe16(out, static_cast<std::uint32_t>(image.height));
    out.push_back(24);
    out.push_back(kTgaTopLeftOrigin);
    // Rows go out top first, to agree with the origin bit in the header; changing one means
    // changing the other.
    for (int y = 0; y < image.height; ++y) {
        const std::uint8_t* row = image.Row(y);
        for (int x = 0; x < image.width; ++x) {
            out.push_back(row[3 * x + 2]);
            out.push_back(row[3 * x + 1]);
            out.push_back(row[3 * x]);
        }
    }
    // The version 2 footer: no extension area, no developer area.
    PutLe32(out, 0);
    PutLe32(out, 0);
    out.insert(out.end(), kTgaSignature, kTgaSignature + sizeof kTgaSignature); // with its NUL
    return true;
}

bool EncodePsd(const RgbImage& image, ImageBytes& out, std::string& error)
{
    out.clear();
    if (!CheckSize(image, kPsdMaxSide, "PSD", error))
        return false;
    const std::size_t planeBytes = static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height);
    // 26 bytes of header, three empty sections given by their 4-byte lengths, the 2-byte
    // compression code, then the planes.
    out.reserve(26 + 12 + 2 + 3 * planeBytes);
    for (char c : {'8', 'B', 'P', 'S'})
        out.push_back(static_cast<std::uint8_t>(c));
    PutBe16(out, 1);               // version
    out.resize(out.size() + 6, 0); // reserved
    PutBe16(out, 3);               // channels
    // Height comes before width here, unlike in the other two formats.
    PutBe32(out, static_cast<std::uint32_t>(image.height));
    PutBe32(out, static_cast<std::uint32_t>(image.width));
    PutBe16(out, 8); // bits per channel
    PutBe16(out, kPsdRgbMode);
    PutBe32(out, 0); // colour mode data
    PutBe32(out, 0); // image resources
    PutBe32(out, 0); // layer and mask information
    PutBe16(out, 0); // raw image data, one plane per channel
    const std::size_t start = out.size();
    // Sized up front because each pixel's three samples land in three distant planes, so the data
    // cannot be appended in order.
    out.resize(start + 3 * planeBytes);
    for (int y = 0; y < image.height; ++y) {
        const std::uint8_t* row = image.Row(y);
        // Index of the row's first sample within a plane. In a 4 × 2 picture planeBytes is 8, so
        // the green sample of pixel x = 1, y = 1 goes to start + 8 + 4 + 1 = start + 13.
        const std::size_t at = static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width);
        for (int x = 0; x < image.width; ++x)
            for (int c = 0; c < 3; ++c)
                out[start + c * planeBytes + at + x] = row[3 * x + c];
    }
    return true;
}
