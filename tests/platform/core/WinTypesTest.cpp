/*
 * Pins the numeric behaviour of the Win32-style types: colour packing, MulDiv rounding, rectangle
 * arithmetic and the byte layout of the pen and font structures.
 */
#include "platform/core/WinTypes.h"

#include <gtest/gtest.h>

TEST(WinTypes, ColourComponents)
{
    const COLORREF c = RGB(1, 2, 3);
    // Red sits in the lowest byte and blue in the third, so the components 1, 2, 3 read in reverse
    // in the hexadecimal value.
    EXPECT_EQ(c, 0x00030201u);
    EXPECT_EQ(GetRValue(c), 1);
    EXPECT_EQ(GetGValue(c), 2);
    EXPECT_EQ(GetBValue(c), 3);
}

TEST(WinTypes, MulDivRoundsHalfAwayFromZero)
{
    struct Case { int a, b, c, expected; };
    // 8*96/72 is 10.67 and gives 11, and -5*1/2 is -2.5 and gives -3. A zero divisor or a quotient
    // too large for an int gives -1, while 0x7fffffff*2/2 must survive a product wider than 32
    // bits.
    const Case cases[] = {
        {8, 96, 72, 11},   {5, 1, 2, 3},     {-5, 1, 2, -3},  {5, -1, 2, -3},
        {7, 1, 3, 2},      {-7, 1, -2, 4},   {1, 1, 0, -1},   {0x7fffffff, 4, 1, -1},
        {0x7fffffff, 2, 2, 0x7fffffff},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.expected) << c.a << "*" << c.b << "/" << c.c;
}

TEST(WinTypes, RectEdgesAreExclusive)
{
    CRect r(10, 10, 20, 20);
    EXPECT_TRUE(r.PtInRect(CPoint(10, 10)));
    EXPECT_TRUE(r.PtInRect(CPoint(19, 19)));
    EXPECT_FALSE(r.PtInRect(CPoint(20, 15)));
    EXPECT_FALSE(r.PtInRect(CPoint(15, 20)));
    EXPECT_EQ(r.Width(), 10);
}

TEST(WinTypes, RectNormaliseInflateOffset)
{
    CRect r(20, 30, 10, 5);
    r.NormalizeRect();
    EXPECT_EQ(r, CRect(10, 5, 20, 30));
    r.InflateRect(1, 2);
    EXPECT_EQ(r, CRect(9, 3, 21, 32));
    r.DeflateRect(1, 2);
    r.OffsetRect(5, -5);
    EXPECT_EQ(r, CRect(15, 0, 25, 25));
}

TEST(WinTypes, RectIntersectAndUnion)
{
    CRect out;
    EXPECT_TRUE(out.IntersectRect(CRect(0, 0, 10, 10), CRect(5, 5, 20, 20)));
    EXPECT_EQ(out, CRect(5, 5, 10, 10));
    // These share only the edge x = 10, which is exclusive, so nothing overlaps and the result is
    // reset to zeros.
    EXPECT_FALSE(out.IntersectRect(CRect(0, 0, 10, 10), CRect(10, 0, 20, 10)));
    EXPECT_TRUE(out.IsRectNull());
    EXPECT_TRUE(out.UnionRect(CRect(0, 0, 0, 0), CRect(1, 2, 3, 4)));
    EXPECT_EQ(out, CRect(1, 2, 3, 4));
    EXPECT_TRUE(out.UnionRect(CRect(0, 0, 5, 5), CRect(1, 2, 10, 4)));
    EXPECT_EQ(out, CRect(0, 0, 10, 5));
}

TEST(WinTypes, StoredLayouts)
{
    // LOGPEN is a 4-byte style, an 8-byte width point and a 4-byte colour, which puts the colour
    // at 12.
    EXPECT_EQ(sizeof(LOGPEN), 16u);
    EXPECT_EQ(sizeof(LOGFONT), 60u);
    EXPECT_EQ(offsetof(LOGFONT, lfFaceName), 28u);
    EXPECT_EQ(offsetof(LOGPEN, lopnColor), 12u);
}
