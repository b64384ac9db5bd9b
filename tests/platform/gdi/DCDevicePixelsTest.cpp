// A context over an image of a device-pixel ratio (a back buffer at the
// screen's resolution) works in logical pixels throughout: its size and clip
// box, the pixels it reads and the parts it copies are those of the logical
// picture, whatever the ratio.
#include "platform/gdi/DC.h"

#include "tests/platform/gdi/GdiTestImage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace gditest;

namespace {

constexpr int kWidth = 40;
constexpr int kHeight = 30;
const CRect kSquare(10, 10, 20, 20);

// A white image of kWidth by kHeight logical pixels at the ratio.
QImage WhiteAtRatio(qreal ratio)
{
    QImage image = WhiteImage(static_cast<int>(std::ceil(kWidth * ratio)), static_cast<int>(std::ceil(kHeight * ratio)));
    image.setDevicePixelRatio(ratio);
    return image;
}

class DCDevicePixels : public ::testing::TestWithParam<qreal> {};

} // namespace

TEST_P(DCDevicePixels, SizeClipPixelsAndCopiesAreLogical)
{
    const qreal ratio = GetParam();
    QImage image = WhiteAtRatio(ratio);
    CDC dc(&image);
    CRect box;
    dc.GetClipBox(&box);
    EXPECT_EQ(box, CRect(0, 0, kWidth, kHeight));
    EXPECT_EQ(dc.GetDeviceCaps(HORZRES), kWidth);
    EXPECT_EQ(dc.GetDeviceCaps(VERTRES), kHeight);

    dc.FillSolidRect(kSquare, kRed);
    EXPECT_EQ(dc.GetPixel(kSquare.left, kSquare.top), kRed);
    EXPECT_EQ(dc.GetPixel(kSquare.right - 1, kSquare.bottom - 1), kRed);
    EXPECT_EQ(dc.GetPixel(kSquare.left - 1, kSquare.top - 1), kWhite);
    EXPECT_EQ(dc.GetPixel(kSquare.right, kSquare.bottom), kWhite);

    // The square copied from this picture to the top left corner of another.
    QImage copy = WhiteAtRatio(ratio);
    CDC target(&copy);
    target.BitBlt(0, 0, kSquare.Width(), kSquare.Height(), &dc, kSquare.left, kSquare.top, SRCCOPY);
    EXPECT_EQ(target.GetPixel(0, 0), kRed);
    EXPECT_EQ(target.GetPixel(kSquare.Width() - 1, kSquare.Height() - 1), kRed);
    EXPECT_EQ(target.GetPixel(kSquare.Width(), kSquare.Height()), kWhite);
    const int redDevicePixels = Count(copy, [](int, int, COLORREF c) { return c == kRed; });
    const int side = static_cast<int>(std::lround(kSquare.Width() * ratio));
    EXPECT_NEAR(redDevicePixels, side * side, 2 * side) << "the copy is not the square at the ratio";
}

INSTANTIATE_TEST_SUITE_P(Ratios, DCDevicePixels, ::testing::Values(1.0, 1.25, 1.5, 2.0),
                         [](const ::testing::TestParamInfo<qreal>& info) {
                             std::string name("x");
                             name += std::to_string(static_cast<int>(info.param * 100));
                             return name;
                         });
