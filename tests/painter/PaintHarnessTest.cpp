/*
 * Checks the tools that the painter tests rest on: the surface that records drawing calls and the
 * comparison of pictures. A small two-coloured checkerboard stands in as the golden picture, and
 * the comparison tests alter a copy of it by a known amount.
 */
#include "tests/painter/support/GoldenImage.h"
#include "tests/painter/support/PaintSurface.h"

#include <QFile>

using namespace qrn::test;

namespace {

QImage Checkerboard()
{
    QImage image(20, 10, QImage::Format_RGB32);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x)
            image.setPixel(x, y, (x + y) % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 128));
    return image;
}

} // namespace

TEST(PaintHarness, SurfaceIsAt96DpiAndRecordsTexts)
{
    PaintSurface surface(100, 50, RGB(1, 2, 3));
    EXPECT_EQ(surface.Dc().GetDeviceCaps(LOGPIXELSY), 96);
    EXPECT_EQ(surface.Pixel(99, 49), RGB(1, 2, 3));
    surface.Dc().TextOut(2, 3, "Mg");
    const DcRecord* text = surface.Dc().FindText("Mg");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->points.front(), CPoint(2, 3));
}

TEST(PaintHarness, OnePixelChangeIsDetectedAndWrittenOut)
{
    const QImage golden = Checkerboard();
    QImage changed = golden;
    changed.setPixel(7, 3, qRgb(200, 0, 0));
    QImage difference;
    EXPECT_EQ(CountDifferentPixels(golden, golden, 0), 0);
    // The change is far above the tolerance of 16, so exactly this pixel counts, and the
    // difference picture shows it in pure red.
    EXPECT_EQ(CountDifferentPixels(changed, golden, 16, &difference), 1);
    EXPECT_EQ(difference.pixel(7, 3), qRgb(255, 0, 0));
    EXPECT_NE(difference.pixel(6, 3), qRgb(255, 0, 0));
}

TEST(PaintHarness, ToleranceAllowsSmallChannelDifferences)
{
    const QImage golden = Checkerboard();
    QImage shaded = golden;
    // Pixel (0, 0) was (0, 0, 128), so each channel is now off by 10. A tolerance of 10 still
    // accepts that and 9 does not.
    shaded.setPixel(0, 0, qRgb(10, 10, 138));
    EXPECT_EQ(CountDifferentPixels(shaded, golden, 10), 0);
    EXPECT_EQ(CountDifferentPixels(shaded, golden, 9), 1);
    // No channel can differ by more than 255, so only the size can make this count positive.
    EXPECT_GT(CountDifferentPixels(golden.copy(0, 0, 10, 10), golden, 255), 0);  // sizes differ
}

TEST(PaintHarness, FailedComparisonWritesActualAndDifference)
{
    if (std::getenv("QRN_UPDATE_GOLDENS"))
        GTEST_SKIP() << "comparisons pass while goldens are written";
    QImage changed = Checkerboard();
    changed.setPixel(1, 1, qRgb(0, 255, 0));
    const std::string name = "harness-self-check";
    // No golden of that name exists: the comparison fails and leaves the actual picture.
    EXPECT_FALSE(MatchesGolden(changed, name));
    EXPECT_TRUE(QFile::exists(QString::fromStdString(PaintOutputDirectory() + "/" + name + ".actual.png")));
}
