/*
 * Checks the screenshot writer by saving one small generated picture in each supported format and
 * examining the result. PNG, JPEG and TIFF files are decoded with their own libraries, while BMP,
 * TGA and PSD files are read byte by byte at fixed offsets. The tests share the same picture,
 * whose flat corner has a known colour, and write into temporary directories of their own. The
 * remaining tests cover the choice of format from a path, the default file name, failed and
 * repeated saves, and the conversion from a QImage.
 */
#include "shell/capture/ImageWriters.h"
#include "shell/capture/ScreenshotFile.h"
#include "tests/support/TestData.h"

#include <gtest/gtest.h>

#include <QImage>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include <jpeglib.h>
#include <png.h>
#include <tiffio.h>

namespace {

using qrn::test::ReadFileBytes;
using qrn::test::TempDir;
using qrn::test::WriteFileBytes;

// The three channel values differ, so a writer that swaps red and blue or mixes up planes fails
// the comparisons.
constexpr std::uint8_t kCorner[3] = {200, 10, 30};

// 35 × 21 (odd width: bitmap rows need padding), a flat 16 × 16 block in the
// top-left corner (JPEG keeps flat blocks close), a gradient elsewhere.
RgbImage TestPicture()
{
    RgbImage image;
    image.width = 35;
    image.height = 21;
    image.rows.resize(image.Stride() * image.height);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            // Rows are Stride() bytes apart and each pixel takes three bytes in the order red,
            // green, blue.
            std::uint8_t* p = image.rows.data() + y * image.Stride() + 3 * x;
            const bool corner = x < 16 && y < 16;
            // The gradient never overflows a byte: the largest values are 7 * 34 = 238, 11 * 20 =
            // 220 and 34 + 20 = 54.
            p[0] = corner ? kCorner[0] : static_cast<std::uint8_t>(7 * x);
            p[1] = corner ? kCorner[1] : static_cast<std::uint8_t>(11 * y);
            p[2] = corner ? kCorner[2] : static_cast<std::uint8_t>(x + y);
        }
    return image;
}

// Low byte first. The cast to an unsigned byte comes before widening, because a plain char may be
// signed and a value such as 200 would otherwise fill the upper bits with ones. The caller must
// make sure that at + 1 lies inside the string.
unsigned Le16(const std::string& b, std::size_t at)
{
    return static_cast<std::uint8_t>(b[at]) | static_cast<std::uint8_t>(b[at + 1]) << 8;
}

// The lower half comes first, so the bytes 35, 0, 0, 0 read as 35. It needs four bytes from the
// given offset.
unsigned Le32(const std::string& b, std::size_t at) { return Le16(b, at) | Le16(b, at + 2) << 16; }

// High byte first, as PSD stores its numbers: the bytes 0 and 21 read as 21.
unsigned Be16(const std::string& b, std::size_t at)
{
    return static_cast<std::uint8_t>(b[at]) << 8 | static_cast<std::uint8_t>(b[at + 1]);
}

unsigned Be32(const std::string& b, std::size_t at) { return Be16(b, at) << 16 | Be16(b, at + 2); }

std::uint8_t Byte(const std::string& b, std::size_t at) { return static_cast<std::uint8_t>(b[at]); }

// Saves the test picture and returns its full path. A failed save is recorded but does not stop
// the test, so callers check again when they open or measure the file. The file lives only as long
// as the directory object.
std::string Written(const TempDir& dir, const std::string& name)
{
    std::string error;
    EXPECT_EQ(WriteScreenshotFile(dir.File(name), TestPicture(), error), ScreenshotWriteResult::Written) << error;
    return dir.File(name);
}

TEST(ScreenshotFormat, TheTypedExtensionChoosesTheFormatWithoutRegardToCase)
{
    // Only what follows the last dot of the file name counts. A dot in a directory name does not,
    // so /dir.png/name has no format, and x.png.txt is judged by txt.
    const struct {
        const char* path;
        std::optional<ScreenshotFormat> format;
    } cases[] = {
        {"x.png", ScreenshotFormat::Png},       {"x.PNG", ScreenshotFormat::Png},
        {"x.bmp", ScreenshotFormat::Bmp},       {"x.jpg", ScreenshotFormat::Jpeg},
        {"x.JPEG", ScreenshotFormat::Jpeg},     {"x.tif", ScreenshotFormat::Tiff},
        {"x.Tiff", ScreenshotFormat::Tiff},     {"x.tga", ScreenshotFormat::Tga},
        {"x.psd", ScreenshotFormat::Psd},       {"/a.b/Capture (2014).png", ScreenshotFormat::Png},
        {"x.gif", std::nullopt},                {"x", std::nullopt},
        {"/dir.png/name", std::nullopt},        {"x.png.txt", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ScreenshotFormatFromPath(c.path), c.format) << c.path;
}

TEST(ScreenshotFormat, TheDefaultNameCarriesTheGivenClock)
{
    // Each part is padded to its full width, and the time uses dashes because a colon is not
    // allowed in Windows file names.
    EXPECT_EQ(DefaultCaptureName(COleDateTime(2014, 3, 7, 16, 5, 9)), "Capture (2014-03-07 16-05-09)");
    EXPECT_EQ(DefaultCaptureName(COleDateTime(2026, 12, 31, 0, 0, 0)), "Capture (2026-12-31 00-00-00)");
}

TEST(ScreenshotFile, PngIsTruecolourEightBitsAndReadsBackWithLibpng)
{
    TempDir dir;
    const std::string path = Written(dir, "x.png");
    std::FILE* file = std::fopen(path.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    std::vector<png_byte> row(35 * 3);
    png_uint_32 width = 0, height = 0;
    int depth = 0, colourType = 0;
    volatile bool ok = false;  // set between setjmp and a possible longjmp
    // The first return of setjmp is 0 and enters the block. If libpng meets an error it jumps back
    // here with another value, the block is skipped and ok stays false.
    if (!setjmp(png_jmpbuf(png))) {
        png_init_io(png, file);
        png_read_info(png, info);
        png_get_IHDR(png, info, &width, &height, &depth, &colourType, nullptr, nullptr, nullptr);
        // One row is enough, since the top row starts inside the flat corner.
        png_read_row(png, row.data(), nullptr);
        ok = true;
    }
    // Cleanup comes before the assertion on ok, because a failed ASSERT returns from the test at
    // once and would leave the reader and the file open.
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
    ASSERT_TRUE(ok);
    EXPECT_EQ(colourType, PNG_COLOR_TYPE_RGB);
    EXPECT_EQ(depth, 8);
    EXPECT_EQ(width, 35u);
    EXPECT_EQ(height, 21u);
    EXPECT_EQ(row[0], kCorner[0]);
    EXPECT_EQ(row[1], kCorner[1]);
    EXPECT_EQ(row[2], kCorner[2]);
}

// The manager must stay the first member: libjpeg hands back a pointer to it, and the error
// handler casts that pointer to the whole struct to reach the jump buffer.
struct JpegReadError {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

// The standard libjpeg handler ends the process. This one returns control to the setjmp in the
// test, with 1 so that it can be told from the first pass.
void OnReadError(j_common_ptr info) { std::longjmp(reinterpret_cast<JpegReadError*>(info->err)->jump, 1); }

TEST(ScreenshotFile, JpegInCapitalsReadsBackWithLibjpeg)
{
    TempDir dir;
    const std::string path = Written(dir, "x.JPEG");
    std::FILE* file = std::fopen(path.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    jpeg_decompress_struct info{};
    JpegReadError error{};
    // jpeg_std_error fills in every handler, so the custom error_exit has to be set after it or it
    // would be overwritten.
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = OnReadError;
    std::vector<JSAMPLE> row(35 * 3);
    volatile bool ok = false;  // set between setjmp and a possible longjmp
    if (!setjmp(error.jump)) {
        jpeg_create_decompress(&info);
        jpeg_stdio_src(&info, file);
        jpeg_read_header(&info, TRUE);
        jpeg_start_decompress(&info);
        JSAMPROW rows[1] = {row.data()};
        jpeg_read_scanlines(&info, rows, 1);
        // Only one of the 21 rows was read. jpeg_finish_decompress treats missing rows as an
        // error, so the decoder is aborted instead.
        jpeg_abort_decompress(&info);
        ok = true;
    }
    jpeg_destroy_decompress(&info);
    std::fclose(file);
    ASSERT_TRUE(ok);
    EXPECT_EQ(info.image_width, 35u);
    EXPECT_EQ(info.image_height, 21u);
    EXPECT_EQ(info.output_components, 3);
    // Unit 1 means dots per inch, so the file declares 72 dpi.
    EXPECT_EQ(info.density_unit, 1);
    EXPECT_EQ(info.X_density, 72);
    // JPEG is lossy, so each channel may be off by up to 12: red passes from 188 to 212.
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(row[c], kCorner[c], 12) << "channel " << c;
}

TEST(ScreenshotFile, TiffIsEightBitRgbAndReadsBackWithLibtiff)
{
    TempDir dir;
    const std::string path = Written(dir, "x.tif");
    TIFF* tiff = TIFFOpen(path.c_str(), "r");
    ASSERT_NE(tiff, nullptr);
    std::uint32_t width = 0, height = 0;
    std::uint16_t samples = 0, bits = 0, photometric = 0;
    TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height);
    TIFFGetField(tiff, TIFFTAG_SAMPLESPERPIXEL, &samples);
    TIFFGetField(tiff, TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &photometric);
    // The buffer is sized by what the file itself declares, so the read fits even if the header is
    // not what the test expects.
    std::vector<std::uint8_t> row(TIFFScanlineSize(tiff));
    const int read = TIFFReadScanline(tiff, row.data(), 0, 0);
    TIFFClose(tiff);
    EXPECT_EQ(width, 35u);
    EXPECT_EQ(height, 21u);
    EXPECT_EQ(samples, 3);
    EXPECT_EQ(bits, 8);
    EXPECT_EQ(photometric, PHOTOMETRIC_RGB);
    // libtiff returns 1 for a row that was read. The test stops here otherwise, as the row would
    // hold no picture data.
    ASSERT_EQ(read, 1);
    EXPECT_EQ(row[0], kCorner[0]);
    EXPECT_EQ(row[1], kCorner[1]);
    EXPECT_EQ(row[2], kCorner[2]);
}

TEST(ScreenshotFile, BmpHasA24BitHeaderAndTheCornerPixelInTheLastRow)
{
    TempDir dir;
    const std::string b = ReadFileBytes(Written(dir, "x.bmp"));
    ASSERT_GE(b.size(), 54u);
    EXPECT_EQ(b.substr(0, 2), "BM");
    // A row has 35 * 3 = 105 bytes and is rounded up to the next multiple of four, 108.
    const unsigned rowBytes = (35 * 3 + 3) & ~3u; // 108
    EXPECT_EQ(Le32(b, 2), b.size());
    // 54 + 108 * 21 = 2322 bytes, and the header's size field must say the same.
    EXPECT_EQ(b.size(), 54u + rowBytes * 21);
    // Pixels start after the 14-byte file header and the 40-byte info header.
    EXPECT_EQ(Le32(b, 10), 54u);
    EXPECT_EQ(Le32(b, 14), 40u);
    EXPECT_EQ(Le32(b, 18), 35u);
    // A positive height means that the rows are stored from the bottom up, so the top row is the
    // last one, at 54 + 108 * 20 = 2214.
    EXPECT_EQ(Le32(b, 22), 21u);
    EXPECT_EQ(Le16(b, 26), 1u);
    EXPECT_EQ(Le16(b, 28), 24u);
    EXPECT_EQ(Le32(b, 30), 0u);
    const std::size_t topRow = 54 + rowBytes * 20; // bottom-up rows
    // BMP stores blue first, so the corner colour is compared in reverse.
    EXPECT_EQ(Byte(b, topRow), kCorner[2]);
    EXPECT_EQ(Byte(b, topRow + 1), kCorner[1]);
    EXPECT_EQ(Byte(b, topRow + 2), kCorner[0]);
    // Qt's own reader agrees.
    QImage image(QString::fromStdString(dir.File("x.bmp")), "BMP");
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(35, 21));
    EXPECT_EQ(image.pixel(0, 0), qRgb(kCorner[0], kCorner[1], kCorner[2]));
    // The opposite corner lies in the gradient and must be 238, 220, 54, which shows that rows and
    // padding line up across the whole picture.
    EXPECT_EQ(image.pixel(34, 20), qRgb(7 * 34, static_cast<std::uint8_t>(11 * 20), 34 + 20));
}

TEST(ScreenshotFile, TgaHasATruecolourHeaderTopLeftOriginAndFooter)
{
    TempDir dir;
    const std::string b = ReadFileBytes(Written(dir, "x.tga"));
    // 18 bytes of header, 2205 of pixels without row padding and 26 of footer make 2249.
    ASSERT_EQ(b.size(), 18u + 35 * 21 * 3 + 26);
    EXPECT_EQ(Byte(b, 0), 0);
    EXPECT_EQ(Byte(b, 1), 0);
    EXPECT_EQ(Byte(b, 2), 2);
    EXPECT_EQ(Le16(b, 12), 35u);
    EXPECT_EQ(Le16(b, 14), 21u);
    EXPECT_EQ(Byte(b, 16), 24);
    // Bit 5 puts the origin at the top left, so the corner pixel follows the header directly, blue
    // first.
    EXPECT_EQ(Byte(b, 17), 0x20);
    EXPECT_EQ(Byte(b, 18), kCorner[2]);
    EXPECT_EQ(Byte(b, 19), kCorner[1]);
    EXPECT_EQ(Byte(b, 20), kCorner[0]);
    // The explicit length of 18 includes the zero byte that closes the signature.
    EXPECT_EQ(b.substr(b.size() - 18), std::string("TRUEVISION-XFILE.\0", 18));
}

TEST(ScreenshotFile, PsdHasAnRgbHeaderAndPlanarChannels)
{
    TempDir dir;
    const std::string b = ReadFileBytes(Written(dir, "x.psd"));
    const std::size_t plane = 35 * 21;
    // 26 bytes of header, three empty sections of a 4-byte length each, 2 bytes for the
    // compression and three planes of 735 bytes make 2245.
    ASSERT_EQ(b.size(), 26u + 12 + 2 + 3 * plane);
    EXPECT_EQ(b.substr(0, 4), "8BPS");
    EXPECT_EQ(Be16(b, 4), 1u);
    EXPECT_EQ(Be16(b, 12), 3u);
    EXPECT_EQ(Be32(b, 14), 21u);
    EXPECT_EQ(Be32(b, 18), 35u);
    EXPECT_EQ(Be16(b, 22), 8u);
    EXPECT_EQ(Be16(b, 24), 3u);
    EXPECT_EQ(Be16(b, 38), 0u) << "raw data";
    // Channels are stored one whole plane after another, so the first pixel's red, green and blue
    // sit at 40, 775 and 1510.
    EXPECT_EQ(Byte(b, 40), kCorner[0]);
    EXPECT_EQ(Byte(b, 40 + plane), kCorner[1]);
    EXPECT_EQ(Byte(b, 40 + 2 * plane), kCorner[2]);
}

TEST(ScreenshotFile, AnUnknownTypeWritesNothing)
{
    TempDir dir;
    std::string error;
    EXPECT_EQ(WriteScreenshotFile(dir.File("x.gif"), TestPicture(), error), ScreenshotWriteResult::UnknownType);
    EXPECT_EQ(error, "Unknown file type. Could not write file.");
    // The directory must still be empty, so neither the target nor a temporary file may be left
    // behind.
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
}

TEST(ScreenshotFile, SavingOverALargerFileLeavesOnlyTheNewPicture)
{
    TempDir dir;
    // The old file is far larger than the 2322 bytes of the new one, so a save that did not
    // truncate would leave a tail.
    WriteFileBytes(dir.File("x.bmp"), std::string(100000, 'Z'));
    const std::string b = ReadFileBytes(Written(dir, "x.bmp"));
    EXPECT_EQ(b.size(), 54u + 108 * 21);
    // Searches for nine Z in a row, a remnant of the old content, and not for a single byte of
    // that value.
    EXPECT_EQ(b.find('Z' + std::string(8, 'Z')), std::string::npos);
}

TEST(ScreenshotFile, AFileThatCannotBeWrittenSaysWhy)
{
    TempDir dir;
    std::string error;
    EXPECT_EQ(WriteScreenshotFile(dir.File("missing/x.png"), TestPicture(), error), ScreenshotWriteResult::Failed);
    EXPECT_FALSE(error.empty());
    // A picture without size or rows must fail before the target file is created.
    EXPECT_EQ(WriteScreenshotFile(dir.File("y.png"), RgbImage{}, error), ScreenshotWriteResult::Failed);
    EXPECT_FALSE(std::filesystem::exists(dir.File("y.png")));
}

TEST(ScreenshotFile, RgbRowsComeFromAQImage)
{
    QImage image(3, 2, QImage::Format_ARGB32);
    image.fill(qRgb(1, 2, 3));
    // The half-transparent pixel shows that alpha is dropped without blending: red must still be
    // 9.
    image.setPixel(0, 0, qRgba(9, 8, 7, 128));
    const RgbImage rgb = RgbImageFromQImage(image);
    ASSERT_TRUE(rgb.IsValid());
    EXPECT_EQ(rgb.width, 3);
    EXPECT_EQ(rgb.height, 2);
    EXPECT_EQ(rgb.rows[0], 9);
    EXPECT_EQ(rgb.rows[3], 1);
    // Three by two pixels make 18 bytes with no padding, so index 17 is the blue of the last
    // pixel, and index 3 is the red of the second.
    EXPECT_EQ(rgb.rows[17], 3);
    EXPECT_FALSE(RgbImageFromQImage(QImage()).IsValid());
}

} // namespace
