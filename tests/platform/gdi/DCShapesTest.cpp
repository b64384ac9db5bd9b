/*
 * Pins down, pixel by pixel, what the device context inks for lines, shapes, fills and pens, and
 * how it keeps its state. The usual path is to put a context over a white image, select a pen or
 * brush, set modes, draw, and then compare single pixels and ink counts. Two rules run through the
 * expected values: a thin line leaves out its end pixel, and a box leaves out its right and bottom
 * edges. Many pens and brushes are declared after the context and die before it while still
 * selected, which relies on the context keeping their data. The coordinate tests also call the
 * conversion helpers directly.
 */
#include "platform/gdi/DC.h"
#include "platform/gdi/Pen.h"

#include "tests/platform/gdi/GdiTestImage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

using namespace gditest;

TEST(DCLines, CosmeticLineLeavesItsEndPixel)
{
    QImage image = WhiteImage();
    CDC dc(&image);
    dc.MoveTo(10, 10);
    dc.LineTo(20, 10);
    for (int x = 10; x < 20; ++x)
        EXPECT_EQ(At(image, x, 10), kBlack) << x;
    EXPECT_EQ(At(image, 20, 10), kWhite);
    EXPECT_EQ(At(image, 9, 10), kWhite);
    // Columns 10 to 19 make ten pixels. The count over the whole image also catches stray ink away
    // from the row.
    EXPECT_EQ(Inked(image, [](int, int) { return true; }), 10);
    // The position moves to the end point although that pixel stays blank, so a following LineTo
    // starts there and inks it.
    EXPECT_EQ(dc.GetCurrentPosition(), CPoint(20, 10));
}

// The pixel left out is the last one in drawing direction, not the one with the larger coordinate:
// the line going up from 30 to 20 leaves 20 blank.
TEST(DCLines, VerticalAndDiagonalLinesLeaveTheirEndPixel)
{
    QImage image = WhiteImage();
    CDC dc(&image);
    dc.MoveTo(5, 30);
    dc.LineTo(5, 20); // upwards
    EXPECT_EQ(At(image, 5, 30), kBlack);
    EXPECT_EQ(At(image, 5, 21), kBlack);
    EXPECT_EQ(At(image, 5, 20), kWhite);
    dc.MoveTo(30, 30);
    dc.LineTo(40, 40);
    EXPECT_EQ(At(image, 30, 30), kBlack);
    EXPECT_EQ(At(image, 39, 39), kBlack);
    EXPECT_EQ(At(image, 40, 40), kWhite);
}

// Start and end are the same pixel, and the end pixel is left out, so nothing remains to draw.
TEST(DCLines, LineToItsOwnStartDrawsNothing)
{
    QImage image = WhiteImage();
    CDC dc(&image);
    dc.MoveTo(10, 10);
    dc.LineTo(10, 10);
    EXPECT_EQ(Inked(image, [](int, int) { return true; }), 0);
}

TEST(DCLines, LinesInEveryDirectionLeaveOnlyTheirEndPixel)
{
    struct Case { int x0, y0, x1, y1; };
    // Lines come in pairs, there and back, along the axes, the diagonals, and a flat and a steep
    // slope.
    const Case cases[] = {{10, 10, 20, 10}, {20, 10, 10, 10}, {5, 20, 5, 30},   {5, 30, 5, 20},
                          {10, 10, 20, 20}, {20, 20, 10, 10}, {10, 20, 20, 10}, {20, 10, 10, 20},
                          {10, 10, 20, 15}, {20, 15, 10, 10}, {10, 10, 14, 20}, {14, 20, 10, 10}};
    for (const Case& c : cases) {
        QImage image = WhiteImage();
        CDC dc(&image);
        dc.MoveTo(c.x0, c.y0);
        dc.LineTo(c.x1, c.y1);
        // A thin line has one pixel for each step along its longer axis, less the end pixel. From
        // (10, 10) to (20, 15) that is max(10, 5) = 10 pixels.
        const int major = std::max(std::abs(c.x1 - c.x0), std::abs(c.y1 - c.y0));
        EXPECT_EQ(At(image, c.x0, c.y0), kBlack) << c.x0 << "," << c.y0 << " -> " << c.x1 << "," << c.y1;
        EXPECT_EQ(At(image, c.x1, c.y1), kWhite) << c.x0 << "," << c.y0 << " -> " << c.x1 << "," << c.y1;
        EXPECT_EQ(Inked(image, [](int, int) { return true; }), major);
    }
}

TEST(DCLines, PolylineBackwardsLeavesItsLastPoint)
{
    QImage image = WhiteImage();
    CDC dc(&image);
    const POINT pts[] = {{20, 20}, {20, 10}, {10, 10}};
    EXPECT_TRUE(dc.Polyline(pts, 3));
    EXPECT_EQ(At(image, 20, 20), kBlack);
    EXPECT_EQ(At(image, 20, 10), kBlack);
    EXPECT_EQ(At(image, 11, 10), kBlack);
    EXPECT_EQ(At(image, 10, 10), kWhite);
    // Each of the two segments gives 10 pixels, for 20 in all. The corner (20, 10) is left out as
    // the end of the first segment but inked as the start of the second.
    EXPECT_EQ(Inked(image, [](int, int) { return true; }), 20);
}

TEST(DCLines, PolylineLeavesOnlyTheLastPointAndKeepsThePosition)
{
    QImage image = WhiteImage();
    CDC dc(&image);
    dc.MoveTo(1, 1);
    const POINT pts[] = {{10, 10}, {20, 10}, {20, 20}};
    EXPECT_TRUE(dc.Polyline(pts, 3));
    EXPECT_EQ(At(image, 20, 10), kBlack); // the corner
    EXPECT_EQ(At(image, 20, 19), kBlack);
    EXPECT_EQ(At(image, 20, 20), kWhite);
    // Unlike LineTo, Polyline neither starts at the current position nor moves it.
    EXPECT_EQ(dc.GetCurrentPosition(), CPoint(1, 1));
    const POINT one[] = {{30, 30}};
    // One point makes no line, so the call fails, as it does for a null array.
    EXPECT_FALSE(dc.Polyline(one, 1));
    EXPECT_FALSE(dc.Polyline(nullptr, 3));
}

TEST(DCShapes, RectangleHasExclusiveRightAndBottomInEitherCornerOrder)
{
    // Both rounds expect the same pixels, so the corners have to be sorted before the right and
    // bottom edges are left out.
    for (bool reversed : {false, true}) {
        QImage image = WhiteImage();
        CDC dc(&image);
        CPen red(PS_SOLID, 1, kRed);
        CBrush blue(kBlue);
        dc.SelectObject(&red);
        dc.SelectObject(&blue);
        if (reversed)
            dc.Rectangle(20, 20, 10, 10);
        else
            dc.Rectangle(10, 10, 20, 20);
        for (int y = 10; y < 20; ++y) {
            EXPECT_EQ(At(image, 10, y), kRed) << y;
            EXPECT_EQ(At(image, 19, y), kRed) << y;
            EXPECT_EQ(At(image, 20, y), kWhite) << y;
        }
        EXPECT_EQ(At(image, 15, 10), kRed);
        EXPECT_EQ(At(image, 15, 19), kRed);
        EXPECT_EQ(At(image, 15, 20), kWhite);
        EXPECT_EQ(At(image, 15, 15), kBlue);
        // Nothing may be inked outside 10..19 in either direction.
        EXPECT_EQ(Inked(image, [](int x, int y) { return x >= 20 || y >= 20 || x < 10 || y < 10; }), 0);
    }
}

// With a pen this box would reach column and row 19. Without one the fill stops at 18, because the
// strip where the right and bottom outline would lie is not filled.
TEST(DCShapes, RectangleWithNullPenFillsOnePixelLess)
{
    QImage image = WhiteImage();
    CDC dc(&image);
    CBrush blue(kBlue);
    dc.SelectStockObject(NULL_PEN);
    dc.SelectObject(&blue);
    dc.Rectangle(10, 10, 20, 20);
    EXPECT_EQ(At(image, 18, 18), kBlue);
    EXPECT_EQ(At(image, 19, 15), kWhite);
    EXPECT_EQ(At(image, 15, 19), kWhite);
}

// The default black pen still draws the outline; only the fill is dropped.
TEST(DCShapes, NullBrushLeavesTheInterior)
{
    QImage image = WhiteImage();
    CDC dc(&image);
    dc.SelectStockObject(NULL_BRUSH);
    dc.Rectangle(10, 10, 20, 20);
    EXPECT_EQ(At(image, 10, 10), kBlack);
    EXPECT_EQ(At(image, 15, 15), kWhite);
}

TEST(DCShapes, DefaultBrushIsWhiteAndDefaultPenBlack)
{
    QImage image = WhiteImage();
    // On a white image a white fill could not be told from no fill, so the background is green.
    image.fill(Qt::green);
    CDC dc(&image);
    dc.Rectangle(10, 10, 20, 20);
    EXPECT_EQ(At(image, 15, 15), kWhite);
    EXPECT_EQ(At(image, 10, 15), kBlack);
}

// PS_INSIDEFRAME moves the whole pen width inside the box: three pixels cover columns 10..12 on
// the left and 27..29 on the right. A PS_SOLID pen of the same width would reach one pixel
// outside.
TEST(DCShapes, InsideFramePenStaysInTheBox)
{
    QImage image = WhiteImage();
    CDC dc(&image);
    CPen pen(PS_INSIDEFRAME, 3, kRed);
    dc.SelectObject(&pen);
    dc.SelectStockObject(NULL_BRUSH);
    dc.Rectangle(10, 10, 30, 30);
    EXPECT_EQ(At(image, 10, 20), kRed);
    EXPECT_EQ(At(image, 12, 20), kRed);
    EXPECT_EQ(At(image, 13, 20), kWhite);
    EXPECT_EQ(At(image, 29, 20), kRed);
    EXPECT_EQ(At(image, 27, 20), kRed);
    EXPECT_EQ(At(image, 26, 20), kWhite);
    EXPECT_EQ(Inked(image, [](int x, int y) { return x < 10 || y < 10 || x >= 30 || y >= 30; }), 0);
}

// The outline touches all four sides of the box at 10 and 29, the last pixels before the excluded
// edge at 30, while the corners stay blank.
TEST(DCShapes, EllipseStaysInsideItsExclusiveBox)
{
    QImage image = WhiteImage();
    CDC dc(&image);
    CBrush blue(kBlue);
    dc.SelectObject(&blue);
    dc.Ellipse(10, 10, 30, 30);
    EXPECT_EQ(At(image, 20, 20), kBlue);
    EXPECT_EQ(At(image, 20, 10), kBlack);
    EXPECT_EQ(At(image, 10, 20), kBlack);
    EXPECT_EQ(At(image, 20, 29), kBlack);
    EXPECT_EQ(At(image, 29, 20), kBlack);
    EXPECT_EQ(At(image, 11, 11), kWhite);
    EXPECT_EQ(Inked(image, [](int x, int y) { return x < 10 || y < 10 || x >= 30 || y >= 30; }), 0);
}

TEST(DCShapes, PolygonInteriorIsExclusiveAndUsesTheFillMode)
{
    // A pentagram: its centre is enclosed twice.
    const POINT star[] = {{50, 5}, {76, 85}, {8, 35}, {92, 35}, {24, 85}};
    for (int mode : {ALTERNATE, WINDING}) {
        QImage image = WhiteImage(100, 100);
        CDC dc(&image);
        CBrush blue(kBlue);
        dc.SelectObject(&blue);
        dc.SelectStockObject(NULL_PEN);
        dc.SetPolyFillMode(mode);
        dc.Polygon(star, 5);
        // The doubly enclosed centre is empty under ALTERNATE, which counts crossings, and filled
        // under WINDING, which adds up directions.
        EXPECT_EQ(At(image, 50, 50), mode == WINDING ? kBlue : kWhite) << mode;
        EXPECT_EQ(At(image, 50, 20), kBlue); // a point of the star
    }
    QImage image = WhiteImage();
    CDC dc(&image);
    CBrush blue(kBlue);
    dc.SelectObject(&blue);
    dc.SelectStockObject(NULL_PEN);
    // Without an outline the polygon's own right and bottom edges stay blank, so the square from
    // 10 to 20 fills 10..19.
    const POINT square[] = {{10, 10}, {20, 10}, {20, 20}, {10, 20}};
    dc.Polygon(square, 4);
    EXPECT_EQ(At(image, 10, 10), kBlue);
    EXPECT_EQ(At(image, 19, 19), kBlue);
    EXPECT_EQ(At(image, 20, 15), kWhite);
    EXPECT_EQ(At(image, 15, 20), kWhite);
}

// The outline closes back to its first point, so each vertex is the start of some edge and gets
// ink, although a single line would leave its end blank. That is why the bounds check allows 40
// itself.
TEST(DCShapes, PolygonOutlineCoversEveryVertex)
{
    QImage image = WhiteImage();
    CDC dc(&image);
    CBrush blue(kBlue);
    dc.SelectObject(&blue);
    const POINT tri[] = {{10, 10}, {40, 10}, {25, 40}};
    dc.Polygon(tri, 3);
    for (const POINT& p : tri)
        EXPECT_EQ(At(image, p.x, p.y), kBlack) << p.x << "," << p.y;
    EXPECT_EQ(At(image, 25, 20), kBlue);
    EXPECT_EQ(Inked(image, [](int x, int y) { return x < 10 || x > 40 || y < 10 || y > 40; }), 0);
}

// The outline follows the outermost pixels of the box, columns 10 and 29. Three pixels centred
// there cover 9..11 and 28..30, so a wide solid pen reaches one pixel beyond the box.
TEST(DCShapes, WidePenRectangleIsCentredOnTheOuterPixels)
{
    QImage image = WhiteImage();
    CDC dc(&image);
    CPen pen(PS_SOLID, 3, kRed);
    dc.SelectObject(&pen);
    dc.SelectStockObject(NULL_BRUSH);
    dc.Rectangle(10, 10, 30, 30);
    for (int x : {9, 10, 11, 28, 29, 30})
        EXPECT_EQ(At(image, x, 20), kRed) << x;
    for (int x : {8, 12, 27, 31})
        EXPECT_EQ(At(image, x, 20), kWhite) << x;
}

TEST(DCShapes, ArcRunsCounterClockwiseFromStartToEnd)
{
    QImage image = WhiteImage();
    CDC dc(&image);
    // Start on the right, end on the left: counter-clockwise is the upper half.
    dc.Arc(10, 10, 41, 41, 50, 25, 0, 25);
    // The last four arguments only give directions from the centre near (25, 25); the points
    // themselves lie outside the ellipse. The ends of the arc fall near row 25, so rows 22 to 28
    // are not checked.
    EXPECT_GT(Inked(image, [](int, int y) { return y < 22; }), 20);
    EXPECT_EQ(Inked(image, [](int, int y) { return y > 28; }), 0);
    QImage image2 = WhiteImage();
    CDC dc2(&image2);
    // With the same two points, the other direction selects the other half of the ellipse.
    dc2.SetArcDirection(AD_CLOCKWISE);
    dc2.Arc(10, 10, 41, 41, 50, 25, 0, 25);
    EXPECT_EQ(Inked(image2, [](int, int y) { return y < 22; }), 0);
    EXPECT_GT(Inked(image2, [](int, int y) { return y > 28; }), 20);
}

TEST(DCShapes, ArcOfZeroRadiusDrawsNothing)
{
    QImage image = WhiteImage();
    CDC dc(&image);
    EXPECT_TRUE(dc.Arc(10, 10, 10, 10, 20, 10, 0, 10));
    // A box of one pixel has no radius either, since its right and bottom edges are excluded. Both
    // calls report success without drawing.
    EXPECT_TRUE(dc.Arc(10, 10, 11, 11, 20, 10, 0, 10));
    EXPECT_EQ(Inked(image, [](int, int) { return true; }), 0);
}

TEST(DCShapes, PolyBezierNeedsOnePlusThreeKPoints)
{
    QImage image = WhiteImage();
    CDC dc(&image);
    const POINT pts[] = {{5, 40}, {20, 5}, {40, 5}, {55, 40}};
    // One start point and three more for each curve are needed, so 3 points fail and 4 give one
    // curve.
    EXPECT_FALSE(dc.PolyBezier(pts, 3));
    EXPECT_TRUE(dc.PolyBezier(pts, 4));
    EXPECT_GT(Inked(image, [](int x, int y) { return x <= 6 && y >= 38; }), 0);
    // The curve peaks halfway at row 0.25 x 40 + 0.75 x 5 = 13.75. Ink above row 20 therefore
    // shows that the control points bend it and that it is no straight line at row 40.
    EXPECT_GT(Inked(image, [](int, int y) { return y < 20; }), 10);
}

TEST(DCState, SaveAndRestoreKeepEveryStateItem)
{
    QImage image = WhiteImage();
    CDC dc(&image);
    const int level = dc.SaveDC();
    // Levels count from 1, and the number returned can be given to RestoreDC later.
    EXPECT_EQ(level, 1);
    CPen red(PS_SOLID, 1, kRed);
    dc.SelectObject(&red);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(kBlue);
    dc.SetPolyFillMode(WINDING);
    dc.SetArcDirection(AD_CLOCKWISE);
    dc.MoveTo(5, 6);
    dc.FillSolidRect(CRect(40, 40, 50, 50), RGB(1, 2, 3));
    // The fill leaves its colour behind as the background colour, so the restore has that to undo
    // as well.
    EXPECT_EQ(dc.GetBkColor(), RGB(1, 2, 3));
    EXPECT_EQ(At(image, 45, 45), RGB(1, 2, 3));
    // -1 means the most recently saved state, whatever its level.
    EXPECT_TRUE(dc.RestoreDC(-1));
    EXPECT_EQ(dc.GetBkMode(), OPAQUE);
    EXPECT_EQ(dc.GetBkColor(), kWhite);
    EXPECT_EQ(dc.GetTextColor(), kBlack);
    EXPECT_EQ(dc.GetPolyFillMode(), ALTERNATE);
    EXPECT_EQ(dc.GetArcDirection(), AD_COUNTERCLOCKWISE);
    EXPECT_EQ(dc.GetCurrentPosition(), CPoint(0, 0));
    dc.MoveTo(10, 10);
    dc.LineTo(20, 10);
    // The pen has no getter in use here, so a line shows that the default black one is back in
    // place of the red one.
    EXPECT_EQ(At(image, 15, 10), kBlack);
    EXPECT_FALSE(dc.RestoreDC(-1)); // nothing left to restore
}

TEST(DCState, RestoreToAnEarlierLevelDropsTheLaterOnes)
{
    QImage image = WhiteImage();
    CDC dc(&image);
    dc.SetTextColor(RGB(1, 1, 1));
    const int first = dc.SaveDC();
    dc.SetTextColor(RGB(2, 2, 2));
    dc.SaveDC();
    dc.SetTextColor(RGB(3, 3, 3));
    dc.SaveDC();
    // Levels 1, 2 and 3 are saved with text colours 1, 2 and 3. Going straight back to level 1
    // brings its colour and discards 2 and 3.
    EXPECT_TRUE(dc.RestoreDC(first));
    EXPECT_EQ(dc.GetTextColor(), RGB(1, 1, 1));
    // Level 2 went with the restore above, and 0 is not a level at all. Both calls have to fail
    // and not restore something else.
    EXPECT_FALSE(dc.RestoreDC(2));
    EXPECT_FALSE(dc.RestoreDC(0));
}

// Callers keep the returned pointer and select it back when done, so the result has to be the very
// object selected before. A fresh context returns a non-null stock pen, which can be selected back
// like any other.
TEST(DCState, SelectObjectAnswersThePreviousObject)
{
    QImage image = WhiteImage();
    CDC dc(&image);
    CPen red(PS_SOLID, 1, kRed), blue(PS_SOLID, 1, kBlue);
    CPen* stock = dc.SelectObject(&red);
    ASSERT_NE(stock, nullptr);
    EXPECT_EQ(dc.SelectObject(&blue), &red);
    EXPECT_EQ(dc.SelectObject(stock), &blue);
    dc.MoveTo(0, 0);
    dc.LineTo(5, 0);
    EXPECT_EQ(At(image, 2, 0), kBlack);
}

TEST(DCState, DeletingASelectedPenKeepsItDrawingAndSelectableBack)
{
    QImage image = WhiteImage();
    CDC dc(&image);
    CPen* old = nullptr;
    {
        CPen red(PS_SOLID, 1, kRed);
        dc.SelectObject(&red);
        // The wrapper lets go of its pen while the context is still using it. The line that
        // follows has to come out red all the same.
        red.DeleteObject();
        dc.MoveTo(0, 0);
        dc.LineTo(5, 0);
        CPen blue(PS_SOLID, 1, kBlue);
        old = dc.SelectObject(&blue); // the red pen's data, in a wrapper of the context
        ASSERT_NE(old, nullptr);
        // After this block both `red` and `blue` are destroyed, so the second line and GetLogPen
        // work only because `old` belongs to the context and not to a local pen.
        dc.SelectObject(old);
    }
    EXPECT_EQ(At(image, 2, 0), kRed);
    dc.MoveTo(0, 1);
    dc.LineTo(5, 1);
    EXPECT_EQ(At(image, 2, 1), kRed);
    LOGPEN lp{};
    ASSERT_EQ(old->GetLogPen(&lp), 1);
    EXPECT_EQ(lp.lopnColor, kRed);
}

// The context answers with the address of the wrapper, so it has to follow the wrapper when a move
// gives it another address; otherwise SelectObject would hand back a dangling pointer.
TEST(DCState, MovedObjectsStayTheOnesHandedBack)
{
    QImage image = WhiteImage();
    CDC dc(&image);
    std::vector<CPen> pens;
    pens.emplace_back(PS_SOLID, 1, kRed);
    CPen* stock = dc.SelectObject(&pens[0]);
    for (int i = 0; i < 20; ++i)
        pens.emplace_back(PS_SOLID, 1, kBlue); // reallocates: pens[0] moves
    CPen blue(PS_SOLID, 1, kBlue);
    EXPECT_EQ(dc.SelectObject(&blue), &pens[0]);
    // The selection goes along with the move: the emptied source is null, and from here on the
    // context has to answer with `moved`.
    CPen moved(std::move(pens[0]));
    EXPECT_TRUE(pens[0].IsNull());
    EXPECT_EQ(dc.SelectObject(&moved), &blue);
    EXPECT_EQ(dc.SelectObject(stock), &moved);
}

TEST(DCFills, FillSolidRectNormalisesAndFillsExclusive)
{
    QImage image = WhiteImage();
    CDC dc(&image);
    dc.FillSolidRect(CRect(20, 20, 10, 10), kRed);
    EXPECT_EQ(At(image, 10, 10), kRed);
    EXPECT_EQ(At(image, 19, 19), kRed);
    EXPECT_EQ(At(image, 20, 15), kWhite);
    EXPECT_EQ(At(image, 15, 20), kWhite);
    // The reversed corners are sorted first; the fill then covers 10..19 in both directions, which
    // is 100 pixels.
    EXPECT_EQ(Count(image, [](int, int, COLORREF c) { return c == kRed; }), 100);
    EXPECT_EQ(dc.GetBkColor(), kRed);
    CBrush blue(kBlue);
    dc.FillRect(CRect(30, 30, 32, 31), &blue);
    EXPECT_EQ(Count(image, [](int, int, COLORREF c) { return c == kBlue; }), 2);
    // FillRect paints with a brush and leaves the background colour alone, unlike FillSolidRect.
    EXPECT_EQ(dc.GetBkColor(), kRed);
}

TEST(DCPens, DottedCosmeticPenFillsItsGapsOnlyWhenOpaque)
{
    // In OPAQUE mode the gaps take the background colour, red; in TRANSPARENT mode the green image
    // shows through. Three distinct colours tell dots, filled gaps and untouched pixels apart.
    for (int mode : {OPAQUE, TRANSPARENT}) {
        QImage image = WhiteImage();
        image.fill(Qt::green);
        CDC dc(&image);
        CPen dot(PS_DOT, 1, kBlack);
        dc.SelectObject(&dot);
        dc.SetBkMode(mode);
        dc.SetBkColor(kRed);
        dc.MoveTo(0, 10);
        dc.LineTo(60, 10);
        const int ink = Count(image, [](int, int y, COLORREF c) { return y == 10 && c == kBlack; });
        const int gaps = Count(image, [](int, int y, COLORREF c) { return y == 10 && c == kRed; });
        // The line inks columns 0 to 59, so the green pixels beyond it are left out of the count.
        const int untouched = Count(image, [](int x, int y, COLORREF c) { return y == 10 && x < 60 && c == kGreen; });
        // The limits leave the exact pattern open and only ask for a real mix of dots and gaps
        // among the 60 pixels.
        EXPECT_GT(ink, 20) << mode;
        EXPECT_LT(ink, 40) << mode;
        if (mode == OPAQUE) {
            EXPECT_EQ(ink + gaps, 60);
            EXPECT_EQ(untouched, 0);
        } else {
            EXPECT_EQ(gaps, 0);
            EXPECT_EQ(ink + untouched, 60);
        }
    }
}

// A pen made from style, width and colour keeps its dashes only at width 1. At width 3 PS_DASH
// draws an unbroken line, and the TRANSPARENT mode would let any gap show as white.
TEST(DCPens, WideStyledPenFromCreatePenDrawsSolid)
{
    QImage image = WhiteImage();
    CDC dc(&image);
    CPen dash(PS_DASH, 3, kBlue);
    dc.SelectObject(&dash);
    dc.SetBkMode(TRANSPARENT);
    dc.MoveTo(5, 20);
    dc.LineTo(55, 20);
    // The check stays three pixels inside both ends, so it does not depend on the shape of the
    // line's caps.
    for (int x = 8; x < 52; ++x)
        for (int y = 19; y <= 21; ++y)
            EXPECT_EQ(At(image, x, y), kBlue) << x << "," << y;
    EXPECT_EQ(At(image, 30, 18), kWhite);
    EXPECT_EQ(At(image, 30, 22), kWhite);
}

TEST(DCPens, GeometricDashedPenOfWidthThreeDrawsDashes)
{
    QImage image = WhiteImage(100, 40);
    CDC dc(&image);
    const LOGBRUSH brush{BS_SOLID, kBlue, 0};
    // Made from PS_GEOMETRIC and a brush, a wide pen does keep its dashes. Flat caps stop each
    // dash at its own length.
    CPen dash(PS_GEOMETRIC | PS_DASH | PS_ENDCAP_FLAT, 3, &brush);
    dc.SelectObject(&dash);
    dc.SetBkMode(TRANSPARENT);
    dc.MoveTo(0, 20);
    dc.LineTo(96, 20);
    const int blue = Count(image, [](int, int y, COLORREF c) { return y == 20 && c == kBlue; });
    // One period is 9 + 3 = 12 pixels, so 96 pixels hold 8 dashes of 9, about 72 blue ones, in the
    // middle of the allowed range.
    EXPECT_GT(blue, 60);
    EXPECT_LT(blue, 85);
    // Dash 9 on, 3 off.
    EXPECT_EQ(At(image, 4, 20), kBlue);
    // The first gap is columns 9 to 11, and the next dash starts at 12.
    EXPECT_EQ(At(image, 10, 20), kWhite);
    EXPECT_EQ(At(image, 13, 20), kBlue);
}

TEST(DCPens, GeometricDottedPenWithRoundCapsKeepsGaps)
{
    QImage image = WhiteImage(100, 40);
    CDC dc(&image);
    const LOGBRUSH brush{BS_SOLID, kBlue, 0};
    // No cap flag means round caps, which add half the width, 2 pixels, to both ends of each dot.
    // The gaps have to be wide enough to survive that.
    CPen dot(PS_GEOMETRIC | PS_DOT, 4, &brush);
    dc.SelectObject(&dot);
    dc.SetBkMode(TRANSPARENT);
    dc.MoveTo(0, 20);
    dc.LineTo(96, 20);
    const int blue = Count(image, [](int, int y, COLORREF c) { return y == 20 && c == kBlue; });
    EXPECT_GT(blue, 20);
    EXPECT_LT(blue, 80);
}

// The background mode is left at its default, OPAQUE, so the gap at column 10 takes the red
// background colour.
TEST(DCPens, GeometricDashedPenFillsGapsWhenOpaque)
{
    QImage image = WhiteImage(100, 40);
    CDC dc(&image);
    const LOGBRUSH brush{BS_SOLID, kBlue, 0};
    CPen dash(PS_GEOMETRIC | PS_DASH | PS_ENDCAP_FLAT, 3, &brush);
    dc.SelectObject(&dash);
    dc.SetBkColor(kRed);
    dc.MoveTo(0, 20);
    dc.LineTo(96, 20);
    EXPECT_EQ(At(image, 10, 20), kRed);
    EXPECT_EQ(At(image, 4, 20), kBlue);
}

// A geometric pen of width 1 with flat caps follows the thin-line rule, here for an upward line:
// row 30 is inked and row 20 left blank.
TEST(DCPens, GeometricFlatPenOfWidthOneLeavesTheEndPixel)
{
    QImage image = WhiteImage();
    CDC dc(&image);
    const LOGBRUSH brush{BS_SOLID, kRed, 0};
    CPen flat(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_FLAT, 1, &brush);
    dc.SelectObject(&flat);
    dc.MoveTo(10, 30);
    dc.LineTo(10, 20);
    EXPECT_EQ(At(image, 10, 30), kRed);
    EXPECT_EQ(At(image, 10, 21), kRed);
    EXPECT_EQ(At(image, 10, 20), kWhite);
}

// Three pixels centred on column 20 cover 19 to 21. The rows near the ends are not checked, since
// caps may reach past them.
TEST(DCPens, WidePensAreCentredOnTheLine)
{
    QImage image = WhiteImage();
    CDC dc(&image);
    CPen pen(PS_SOLID, 3, kRed);
    dc.SelectObject(&pen);
    dc.MoveTo(20, 10);
    dc.LineTo(20, 50);
    EXPECT_EQ(At(image, 19, 30), kRed);
    EXPECT_EQ(At(image, 21, 30), kRed);
    EXPECT_EQ(At(image, 18, 30), kWhite);
    EXPECT_EQ(At(image, 22, 30), kWhite);
}

TEST(DCPens, NullPenAndNullBrushPenDrawNothing)
{
    QImage image = WhiteImage();
    CDC dc(&image);
    dc.SelectStockObject(NULL_PEN);
    dc.MoveTo(0, 0);
    dc.LineTo(30, 30);
    const LOGBRUSH none{BS_NULL, kRed, 0};
    CPen hollow(PS_GEOMETRIC, 3, &none);
    dc.SelectObject(&hollow);
    // There is no MoveTo before this line: it starts at (30, 30), where the invisible line above
    // ended. A pen that draws nothing still moves the position.
    dc.LineTo(60, 0);
    EXPECT_EQ(Inked(image, [](int, int) { return true; }), 0);
    EXPECT_EQ(dc.GetCurrentPosition(), CPoint(60, 0));
}

// A dash-dot pen of width 2 has to report the style, width and colour it was given, whatever it
// looks like when drawn.
TEST(DCPens, CreatePenIndirectKeepsTheStoredRecord)
{
    const LOGPEN stored{PS_DASHDOT, {2, 0}, RGB(10, 20, 30)};
    CPen pen;
    ASSERT_TRUE(pen.CreatePenIndirect(&stored));
    LOGPEN back{};
    ASSERT_EQ(pen.GetLogPen(&back), 1);
    EXPECT_EQ(back.lopnStyle, stored.lopnStyle);
    EXPECT_EQ(back.lopnWidth.x, 2);
    EXPECT_EQ(back.lopnColor, stored.lopnColor);
    EXPECT_FALSE(pen.CreatePenIndirect(nullptr));
}

TEST(DCCoordinates, HugeCoordinatesAreClampedAndNonFiniteValuesGiveNoPoint)
{
    QImage image = WhiteImage();
    CDC dc(&image);
    // The two ends lie 4,000,000,000 apart, more than a 32-bit int can hold, so the coordinates
    // have to be limited before any difference is taken.
    dc.MoveTo(-2000000000, 10);
    dc.LineTo(2000000000, 10);
    EXPECT_EQ(At(image, 0, 10), kBlack);
    EXPECT_EQ(At(image, 63, 10), kBlack);
    dc.Rectangle(-2000000000, 20, 2000000000, 30);
    EXPECT_EQ(At(image, 30, 20), kBlack);
    int v = 0;
    // A finite value that is too large still counts as a point and is moved to the limit; infinity
    // and NaN are refused.
    EXPECT_TRUE(gdi::ToDeviceCoordinate(1e300, v));
    EXPECT_EQ(v, gdi::kMaxCoordinate);
    EXPECT_TRUE(gdi::ToDeviceCoordinate(-1e300, v));
    EXPECT_EQ(v, -gdi::kMaxCoordinate);
    EXPECT_TRUE(gdi::ToDeviceCoordinate(12.9, v));
    // The fraction is cut off towards zero: 12.9 gives 12, and further down -3.5 gives -3.
    EXPECT_EQ(v, 12);
    EXPECT_FALSE(gdi::ToDeviceCoordinate(std::numeric_limits<double>::quiet_NaN(), v));
    EXPECT_FALSE(gdi::ToDeviceCoordinate(std::numeric_limits<double>::infinity(), v));
    CPoint p(7, 7);
    EXPECT_FALSE(gdi::ToDevicePoint(1.0, std::numeric_limits<double>::quiet_NaN(), p));
    // One bad coordinate refuses the whole point. The output keeps both old values, including x,
    // which could have been converted.
    EXPECT_EQ(p, CPoint(7, 7));
    EXPECT_TRUE(gdi::ToDevicePoint(-3.5, 1e12, p));
    EXPECT_EQ(p, CPoint(-3, gdi::kMaxCoordinate));
}

// A context with no image accepts drawing calls and reports success, and its state still changes.
// Only reading a pixel shows that nothing is there, through CLR_INVALID.
TEST(DCCoordinates, ContextWithoutTargetIgnoresDrawing)
{
    CDC dc;
    EXPECT_TRUE(dc.LineTo(10, 10));
    EXPECT_TRUE(dc.Rectangle(0, 0, 5, 5));
    dc.FillSolidRect(CRect(0, 0, 5, 5), kRed);
    EXPECT_EQ(dc.GetBkColor(), kRed);
    EXPECT_EQ(dc.GetPixel(1, 1), CLR_INVALID);
}

// Separate lines in one call ink what MoveTo and LineTo ink line by line,
// whatever the pen: thin, wide with round ends, dashed with its gaps laid.
TEST(DCLines, LineSegmentsInkWhatMoveToAndLineToInk)
{
    // The lambdas below hold this brush by reference, so it has to stay alive as long as the cases
    // are used.
    const LOGBRUSH red{BS_SOLID, kRed, 0};
    struct Case {
        const char* what;
        // Creates the pen in place, because each case needs two equal pens, one for each context.
        std::function<void(CPen&)> make;
        int bkMode;
    };
    // Only the dashed pen is drawn OPAQUE, so its gaps are laid in the blue background colour and
    // get compared too.
    const Case cases[] = {
        {"thin", [](CPen& pen) { pen.CreatePen(PS_SOLID, 1, kRed); }, TRANSPARENT},
        {"wide", [&](CPen& pen) { pen.CreatePen(PS_GEOMETRIC | PS_SOLID, 5, &red); }, TRANSPARENT},
        {"flat", [&](CPen& pen) { pen.CreatePen(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_FLAT, 3, &red); }, TRANSPARENT},
        {"dashed", [](CPen& pen) { pen.CreatePen(PS_DASH, 1, kRed); }, OPAQUE},
    };
    // Lines that meet, cross, run backwards and one that is a single point.
    const std::vector<POINT> ends = {{5, 5},   {40, 20}, {40, 20}, {10, 50}, {50, 5},  {5, 45},
                                     {30, 58}, {30, 8},  {20, 30}, {20, 30}, {58, 58}, {45, 30}};
    for (const Case& c : cases) {
        QImage one = WhiteImage();
        QImage each = WhiteImage();
        {
            CDC dc(&one);
            CPen pen;
            c.make(pen);
            dc.SelectObject(&pen);
            dc.SetBkMode(c.bkMode);
            dc.SetBkColor(kBlue);
            // The count is in lines, not points: 12 points make 6 lines.
            EXPECT_TRUE(dc.LineSegments(ends.data(), static_cast<int>(ends.size() / 2))) << c.what;
            // The position ends at the last point, just where a final LineTo would leave it.
            EXPECT_EQ(dc.GetCurrentPosition(), CPoint(45, 30)) << c.what;
        }
        {
            CDC dc(&each);
            CPen pen;
            c.make(pen);
            dc.SelectObject(&pen);
            dc.SetBkMode(c.bkMode);
            dc.SetBkColor(kBlue);
            // Steps through the points in pairs, so the end of one line is not joined to the start
            // of the next.
            for (size_t k = 0; k + 1 < ends.size(); k += 2) {
                dc.MoveTo(ends[k].x, ends[k].y);
                dc.LineTo(ends[k + 1].x, ends[k + 1].y);
            }
        }
        // Two blank images would match as well, so this first makes sure that something was drawn.
        EXPECT_GT(Count(one, [](int, int, COLORREF col) { return col == kRed; }), 100) << c.what;
        // Compares the colour of each pixel and not just ink, so a gap laid over a crossing line
        // in a different order would show.
        EXPECT_EQ(Count(one, [&](int x, int y, COLORREF col) { return col != At(each, x, y); }), 0) << c.what;
    }
}
