/*
 * Checks how the device context clips, combines regions, moves pixels between bitmaps and reports
 * its device. Drawing tests put a context over a small in-memory image, select a region, bitmap or
 * brush, draw, and then read single pixels or count those that match a predicate. Coordinates are
 * picked so that a pixel just inside an edge and one just outside it tell an exclusive border from
 * an inclusive one. The contexts, regions and images are local to their test; the table of bitmap
 * resources is shared by the process, so the test that registers an image there takes it out
 * again.
 */
#include "platform/gdi/DC.h"

#include "tests/platform/gdi/GdiTestImage.h"

#include <gtest/gtest.h>

using namespace gditest;

namespace {

// The points visit the five tips of a star in an order that skips a neighbour each time, so the
// edges cross. The tips are enclosed once and the centre twice, which is what makes ALTERNATE and
// WINDING differ at the centre.
const POINT kStar[] = {{50, 5}, {76, 85}, {8, 35}, {92, 35}, {24, 85}};

} // namespace

TEST(DCClip, ClipRegionLimitsFills)
{
    QImage image = WhiteImage();
    CDC dc(&image);
    CRgn rgn;
    rgn.CreateRectRgn(0, 0, 10, 10);
    // The result tells the shape of the new clip; one rectangle gives SIMPLEREGION.
    EXPECT_EQ(dc.SelectClipRgn(&rgn), SIMPLEREGION);
    rgn.DeleteObject(); // the context keeps its own copy
    dc.FillSolidRect(CRect(0, 0, 20, 20), kRed);
    // The fill asks for 20 x 20 = 400 pixels, but the clip leaves only columns and rows 0 to 9, so
    // 10 x 10 = 100 turn red.
    EXPECT_EQ(Count(image, [](int, int, COLORREF c) { return c == kRed; }), 100);
    EXPECT_EQ(At(image, 9, 9), kRed);
    EXPECT_EQ(At(image, 10, 5), kWhite);
}

TEST(DCClip, SelectClipRgnReplacesTheClip)
{
    QImage image = WhiteImage();
    CDC dc(&image);
    CRgn first, second;
    first.CreateRectRgn(0, 0, 10, 10);
    second.CreateRectRgn(5, 5, 30, 30);
    dc.SelectClipRgn(&first);
    dc.SelectClipRgn(&second);
    dc.FillSolidRect(CRect(0, 0, 40, 40), kRed);
    // (25, 25) lies only in the second region and (2, 2) only in the first. Had the regions been
    // intersected, just 5..9 would be open and (25, 25) would stay white.
    EXPECT_EQ(At(image, 25, 25), kRed);
    EXPECT_EQ(At(image, 2, 2), kWhite);
    // Null removes the clip.
    dc.SelectClipRgn(nullptr);
    dc.FillSolidRect(CRect(0, 0, 40, 40), kBlue);
    EXPECT_EQ(At(image, 2, 2), kBlue);
    // This pixel lies outside both earlier regions, so blue here shows that no clip is left, not
    // that the first one came back.
    EXPECT_EQ(At(image, 39, 39), kBlue);
}

// An empty region and a null region are opposites: the empty one lets no pixel through, while null
// removes the clip.
TEST(DCClip, EmptyRegionHidesEverything)
{
    QImage image = WhiteImage();
    CDC dc(&image);
    CRgn empty;
    empty.CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(dc.SelectClipRgn(&empty), NULLREGION);
    // Fills, lines, shapes, both text calls and region fills each get a turn, since one of them
    // ignoring the clip would be enough to leave ink.
    dc.FillSolidRect(CRect(0, 0, 64, 64), kRed);
    dc.MoveTo(0, 0);
    dc.LineTo(63, 63);
    dc.Rectangle(5, 5, 50, 50);
    dc.TextOut(5, 5, "Hidden");
    CRect r(0, 0, 64, 64);
    dc.DrawText("Hidden", &r, DT_SINGLELINE);
    CRgn all;
    // The region covers the area of all the drawing above, so FillRgn without the clip would leave
    // plenty of blue.
    all.CreateRectRgn(0, 0, 64, 64);
    CBrush blue(kBlue);
    dc.FillRgn(&all, &blue);
    EXPECT_EQ(Inked(image, [](int, int) { return true; }), 0);
    // FillSolidRect sets the background colour to its fill colour as a side effect, even when the
    // clip hides all its pixels.
    EXPECT_EQ(dc.GetBkColor(), kRed); // the state still changes
}

// The clip is part of what SaveDC stores. After the restore, (20, 20) is open again although the
// inner region had hidden it, and (40, 40) stays closed because the outer region is back, not an
// unclipped state.
TEST(DCClip, RestoreDCRestoresTheClip)
{
    QImage image = WhiteImage();
    CDC dc(&image);
    CRgn outer, inner;
    outer.CreateRectRgn(0, 0, 30, 30);
    inner.CreateRectRgn(0, 0, 5, 5);
    dc.SelectClipRgn(&outer);
    dc.SaveDC();
    dc.SelectClipRgn(&inner);
    dc.RestoreDC(-1);
    dc.FillSolidRect(CRect(0, 0, 64, 64), kRed);
    EXPECT_EQ(At(image, 20, 20), kRed);
    EXPECT_EQ(At(image, 40, 40), kWhite);
    RECT box{};
    EXPECT_EQ(dc.GetClipBox(&box), SIMPLEREGION);
    EXPECT_EQ(CRect(box), CRect(0, 0, 30, 30));
}

// A region of several rectangles selected after the clip was removed clips
// polygons and fills as it clips them on a fresh context.
TEST(DCClip, RegionOfSeveralRectanglesClipsAfterTheClipWasRemoved)
{
    QImage image = WhiteImage();
    CDC dc(&image);
    CRgn simple;
    simple.CreateRectRgn(0, 0, 60, 60);
    dc.SaveDC();
    dc.SelectClipRgn(&simple);
    // Drawing here makes the context really use the simple clip before it is dropped, so that
    // anything it remembers about that clip could affect the steps below.
    dc.FillSolidRect(CRect(0, 0, 2, 2), kBlue);
    dc.RestoreDC(-1);  // no clip again
    CRgn holed, hole;
    holed.CreateRectRgn(0, 0, 60, 60);
    hole.CreateRectRgn(10, 20, 50, 30);
    // The destination is also the first source; the result is the 60 x 60 square without the block
    // of columns 10..49 and rows 20..29.
    holed.CombineRgn(&holed, &hole, RGN_DIFF);
    dc.SelectClipRgn(&holed);
    CBrush red(kRed);
    CPen pen(PS_SOLID, 1, kRed);
    dc.SelectObject(&red);
    dc.SelectObject(&pen);
    // The triangle runs right across the hole: at row 25 it spans about columns 19 to 41, so a
    // missing clip would leave red there.
    const POINT triangle[] = {{30, 5}, {55, 50}, {5, 50}};
    dc.Polygon(triangle, 3);
    // The predicate covers exactly the hole's 40 x 10 pixels, and the polygon may have inked none
    // of them.
    EXPECT_EQ(Count(image, [](int x, int y, COLORREF c) { return c == kRed && x >= 10 && x < 50 && y >= 20 && y < 30; }),
              0);
    EXPECT_EQ(At(image, 30, 40), kRed);
    dc.FillSolidRect(CRect(0, 0, 60, 60), kRed);
    // The plain rectangle fill has to spare the hole as well as the polygon does.
    EXPECT_EQ(At(image, 30, 25), kWhite);
}

TEST(DCClip, IntersectClipRect)
{
    QImage image = WhiteImage();
    CDC dc(&image);
    dc.IntersectClipRect(0, 0, 20, 20);
    dc.IntersectClipRect(10, 10, 40, 40);
    dc.FillSolidRect(CRect(0, 0, 64, 64), kRed);
    EXPECT_EQ(Count(image, [](int, int, COLORREF c) { return c == kRed; }), 100);
}

TEST(DCRegions, PentagramFillsFollowTheFillMode)
{
    for (int mode : {ALTERNATE, WINDING}) {
        QImage image = WhiteImage(100, 100);
        CDC dc(&image);
        CRgn star;
        ASSERT_TRUE(star.CreatePolygonRgn(kStar, 5, mode));
        CBrush blue(kBlue);
        dc.FillRgn(&star, &blue);
        // The centre is enclosed twice: an even count leaves it empty under ALTERNATE, a non-zero
        // one fills it under WINDING.
        EXPECT_EQ(At(image, 50, 50), mode == WINDING ? kBlue : kWhite) << mode;
        // The top tip is enclosed once, so both modes fill it.
        EXPECT_EQ(At(image, 50, 20), kBlue);
        EXPECT_EQ(At(image, 5, 5), kWhite);
    }
}

TEST(DCRegions, RectangleRegionsAreExclusiveAndNormalised)
{
    CRgn rgn;
    // The corners are given in reverse. The region sorts them to 10..20 and leaves out the right
    // and bottom edges, so 19 is inside and 20 is not.
    rgn.CreateRectRgn(20, 20, 10, 10);
    EXPECT_TRUE(rgn.PtInRegion(10, 10));
    EXPECT_TRUE(rgn.PtInRegion(19, 19));
    EXPECT_FALSE(rgn.PtInRegion(20, 15));
    RECT box{};
    EXPECT_EQ(rgn.GetRgnBox(&box), SIMPLEREGION);
    EXPECT_EQ(CRect(box), CRect(10, 10, 20, 20));
    CRgn other, both;
    other.CreateRectRgn(15, 15, 30, 30);
    both.CreateRectRgn(0, 0, 0, 0);
    // 10..20 and 15..30 overlap in 15..20, again a single rectangle.
    EXPECT_EQ(both.CombineRgn(&rgn, &other, RGN_AND), SIMPLEREGION);
    both.GetRgnBox(&box);
    EXPECT_EQ(CRect(box), CRect(15, 15, 20, 20));
    // Two squares that overlap at a corner join to a stepped outline that no single rectangle
    // describes, hence COMPLEXREGION.
    EXPECT_EQ(both.CombineRgn(&rgn, &other, RGN_OR), COMPLEXREGION);
    // RGN_AND needs two sources, so a null second one is an error and not an empty result.
    EXPECT_EQ(both.CombineRgn(&rgn, nullptr, RGN_AND), RGN_ERROR);
    const POINT two[] = {{0, 0}, {5, 5}};
    CRgn line;
    // Two points are enough to create a region, but they enclose no area: the call succeeds and
    // the region is empty. A null point array does fail.
    EXPECT_TRUE(line.CreatePolygonRgn(two, 2, ALTERNATE));
    EXPECT_EQ(line.GetRgnBox(&box), NULLREGION);
    EXPECT_FALSE(line.CreatePolygonRgn(nullptr, 3, ALTERNATE));
}

TEST(DCBitmaps, MemoryContextDrawsIntoItsBitmapAndBlitsIt)
{
    QImage screen = WhiteImage();
    CDC dc(&screen);
    CDC mem;
    ASSERT_TRUE(mem.CreateCompatibleDC(&dc));
    EXPECT_TRUE(mem.IsMemoryDC());
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.CreateCompatibleBitmap(&dc, 20, 10));
    EXPECT_EQ(bitmap.GetSize(), CSize(20, 10));
    // The bitmap that was selected before is kept, because selecting it back is what releases this
    // one for another context further down.
    CBitmap* old = mem.SelectObject(&bitmap);
    ASSERT_NE(old, nullptr);
    mem.FillSolidRect(CRect(0, 0, 20, 10), kRed);
    // The bitmap becomes a strip of two frames, each 10 pixels wide: red in 0..9, blue in 10..19.
    mem.FillSolidRect(CRect(10, 0, 20, 10), kBlue);
    EXPECT_EQ(mem.GetPixel(5, 5), kRed);
    // A memory context reports the size of the bitmap selected into it.
    EXPECT_EQ(mem.GetDeviceCaps(HORZRES), 20);
    // Frame 1 of the strip (x 10..19) into the screen.
    EXPECT_TRUE(dc.BitBlt(30, 30, 10, 10, &mem, 10, 0, SRCCOPY));
    EXPECT_EQ(At(screen, 30, 30), kBlue);
    EXPECT_EQ(At(screen, 39, 39), kBlue);
    EXPECT_EQ(At(screen, 40, 35), kWhite);
    EXPECT_EQ(At(screen, 29, 35), kWhite);
    // A bitmap can be drawn into by one context at a time.
    CDC other;
    other.CreateCompatibleDC(&dc);
    // The bitmap is still selected into `mem`, so the second context refuses it with null. Once
    // `mem` has its old bitmap back, the same call succeeds.
    EXPECT_EQ(other.SelectObject(&bitmap), nullptr);
    mem.SelectObject(old);
    EXPECT_NE(other.SelectObject(&bitmap), nullptr);
}

TEST(DCBitmaps, StretchBltScalesAndMirrors)
{
    QImage screen = WhiteImage();
    CDC dc(&screen);
    CDC mem;
    mem.CreateCompatibleDC(&dc);
    CBitmap bitmap;
    bitmap.CreateBitmap(2, 1);
    mem.SelectObject(&bitmap);
    mem.SetPixel(0, 0, kRed);
    mem.SetPixel(1, 0, kBlue);
    // Two source pixels stretched to 20 columns give 10 columns each: red covers 0..9 and blue
    // 10..19, with a hard edge and no blend between them.
    dc.StretchBlt(0, 0, 20, 10, &mem, 0, 0, 2, 1, SRCCOPY);
    EXPECT_EQ(At(screen, 0, 0), kRed);
    EXPECT_EQ(At(screen, 9, 9), kRed);
    EXPECT_EQ(At(screen, 10, 0), kBlue);
    EXPECT_EQ(At(screen, 19, 9), kBlue);
    EXPECT_EQ(At(screen, 20, 0), kWhite);
    EXPECT_EQ(At(screen, 0, 10), kWhite);
    // A negative width mirrors.
    dc.StretchBlt(39, 20, -20, 10, &mem, 0, 0, 2, 1, SRCCOPY);
    // Drawing runs leftwards from 39, so the first source pixel, red, ends up on the right and
    // blue on the left.
    EXPECT_EQ(At(screen, 20, 25), kBlue);
    EXPECT_EQ(At(screen, 38, 25), kRed);
}

TEST(DCBitmaps, StretchBltAndKeepsOnlyCommonBits)
{
    QImage screen = WhiteImage();
    screen.fill(QColor(0xF0, 0x0F, 0xFF));
    CDC dc(&screen);
    CDC mem;
    mem.CreateCompatibleDC(&dc);
    CBitmap bitmap;
    bitmap.CreateBitmap(4, 4);
    mem.SelectObject(&bitmap);
    mem.FillSolidRect(CRect(0, 0, 4, 4), RGB(0xFF, 0xFF, 0x00));
    dc.StretchBlt(0, 0, 8, 8, &mem, 0, 0, 4, 4, SRCAND);
    // SRCAND combines each channel by bits: F0 & FF = F0, 0F & FF = 0F and FF & 00 = 00. The pixel
    // at (9, 9) lies outside the 8 x 8 target and keeps its colour.
    EXPECT_EQ(At(screen, 3, 3), RGB(0xF0, 0x0F, 0x00));
    EXPECT_EQ(At(screen, 9, 9), RGB(0xF0, 0x0F, 0xFF));
}

TEST(DCBitmaps, MappedBitmapReplacesExactColours)
{
    QImage glyph(16, 16, QImage::Format_RGB32);
    glyph.fill(Qt::white);
    // Draws two crossing black diagonals on white, leaving a margin of two pixels.
    for (int i = 2; i < 14; ++i) {
        glyph.setPixel(i, i, qRgb(0, 0, 0));
        glyph.setPixel(i, 15 - i, qRgb(0, 0, 0));
    }
    glyph.setPixel(0, 0, qRgb(1, 1, 1)); // close to black, but not black
    // The resource table outlives the test, so the id is unregistered at the end.
    gdi::RegisterBitmapResource(1132, glyph);
    CBitmap bitmap;
    // White is both a source and a target here. Each pixel is matched by its original colour: a
    // black one becomes white and is not then carried on to blue by the other entry.
    const COLORMAP map[] = {{kWhite, RGB(0, 0, 205)}, {kBlack, kWhite}};
    ASSERT_TRUE(bitmap.LoadMappedBitmap(1132, 0, map, 2));
    const QImage& mapped = *bitmap.GetImage();
    EXPECT_EQ(At(mapped, 5, 5), kWhite);
    EXPECT_EQ(At(mapped, 0, 1), RGB(0, 0, 205));
    EXPECT_EQ(At(mapped, 0, 0), RGB(1, 1, 1));

    // Stretched into 20 x 20 it shows only the two colours.
    QImage screen = WhiteImage();
    screen.fill(Qt::green);
    CDC dc(&screen);
    CDC mem;
    mem.CreateCompatibleDC(&dc);
    CBitmap clean;
    // The third entry also maps the near-black corner, so the source holds just two colours before
    // it is stretched.
    const COLORMAP map2[] = {{kWhite, RGB(0, 0, 205)}, {kBlack, kWhite}, {RGB(1, 1, 1), RGB(0, 0, 205)}};
    ASSERT_TRUE(clean.LoadMappedBitmap(1132, 0, map2, 3));
    mem.SelectObject(&clean);
    dc.StretchBlt(10, 10, 20, 20, &mem, 0, 0, 16, 16, SRCCOPY);
    // 16 pixels into 20 is no whole factor, so smoothing would mix the two colours along the
    // diagonals. Any third colour in the target square fails the test.
    EXPECT_EQ(Count(screen, [](int x, int y, COLORREF c) {
                  return x >= 10 && y >= 10 && x < 30 && y < 30 && c != kWhite && c != RGB(0, 0, 205);
              }),
              0);
    // The rest of the screen is green, so the white pixels counted here can only come from the
    // diagonals.
    EXPECT_GT(Count(screen, [](int, int, COLORREF c) { return c == kWhite; }), 10);
    gdi::UnregisterBitmapResource(1132);
    CBitmap missing;
    EXPECT_FALSE(missing.LoadBitmap(1132));
}

TEST(DCBitmaps, SurfaceFloodFillReplacesTheConnectedKeyColourOnly)
{
    const COLORREF magenta = RGB(255, 0, 255);
    QImage mark(47, 22, QImage::Format_RGB32);
    mark.fill(QColor(255, 0, 255));
    // A closed black frame with magenta inside it.
    for (int x = 10; x < 30; ++x) {
        mark.setPixel(x, 5, qRgb(0, 0, 0));
        mark.setPixel(x, 15, qRgb(0, 0, 0));
    }
    for (int y = 5; y <= 15; ++y) {
        mark.setPixel(10, y, qRgb(0, 0, 0));
        mark.setPixel(29, y, qRgb(0, 0, 0));
    }
    CDC mem;
    mem.CreateCompatibleDC(nullptr);
    CBitmap bitmap;
    bitmap.CreateFromImage(mark);
    mem.SelectObject(&bitmap);
    CBrush ruler(RGB(200, 210, 220));
    mem.SelectObject(&ruler);
    // A surface fill spreads over connected pixels of the given colour. From the corner it flows
    // round the frame to the opposite corner but cannot pass the black line.
    EXPECT_TRUE(mem.ExtFloodFill(0, 0, magenta, FLOODFILLSURFACE));
    // The reference is also read after the second fill below, so it has to name the bitmap's live
    // image and not a copy of it.
    const QImage& out = *bitmap.GetImage();
    EXPECT_EQ(At(out, 0, 0), RGB(200, 210, 220));
    EXPECT_EQ(At(out, 46, 21), RGB(200, 210, 220));
    EXPECT_EQ(At(out, 20, 10), magenta); // enclosed by the frame
    EXPECT_EQ(At(out, 10, 10), kBlack);
    // A start pixel of another colour fills nothing.
    EXPECT_FALSE(mem.ExtFloodFill(10, 10, magenta, FLOODFILLSURFACE));
    // Border fill: everything inside the black frame.
    CBrush green(kGreen);
    mem.SelectObject(&green);
    // A border fill spreads over whatever colour it meets until it reaches black, so it turns the
    // magenta inside green and leaves the ruler colour outside alone.
    EXPECT_TRUE(mem.ExtFloodFill(20, 10, kBlack, FLOODFILLBORDER));
    EXPECT_EQ(At(out, 20, 10), kGreen);
    EXPECT_EQ(At(out, 0, 0), RGB(200, 210, 220));
}

TEST(DCBitmaps, DrawEdgeRaised)
{
    QImage image = WhiteImage();
    image.fill(Qt::green);
    CDC dc(&image);
    CRect r(10, 10, 30, 20);
    EXPECT_TRUE(dc.DrawEdge(&r, EDGE_RAISED, BF_RECT));
    // The edge is two rings, each one pixel wide. The box excludes its right and bottom, so the
    // outer ring lies on columns 10 and 29 and rows 10 and 19, the inner one a pixel further in.
    EXPECT_EQ(At(image, 15, 10), GetSysColor(COLOR_3DLIGHT));    // outer top
    EXPECT_EQ(At(image, 15, 11), GetSysColor(COLOR_3DHILIGHT));  // inner top: white
    EXPECT_EQ(At(image, 11, 15), GetSysColor(COLOR_3DHILIGHT));  // inner left
    EXPECT_EQ(At(image, 15, 19), GetSysColor(COLOR_3DDKSHADOW)); // outer bottom
    EXPECT_EQ(At(image, 15, 18), GetSysColor(COLOR_3DSHADOW));   // inner bottom
    EXPECT_EQ(At(image, 29, 15), GetSysColor(COLOR_3DDKSHADOW)); // outer right
    // Without BF_MIDDLE the inside keeps the green background.
    EXPECT_EQ(At(image, 15, 15), kGreen);
    EXPECT_EQ(At(image, 30, 15), kGreen);
    EXPECT_EQ(At(image, 15, 20), kGreen);
    EXPECT_EQ(At(image, 15, 11), kWhite);
    CRect adjusted(10, 10, 30, 20);
    dc.DrawEdge(&adjusted, EDGE_RAISED, BF_RECT | BF_MIDDLE | BF_ADJUST);
    // BF_ADJUST shrinks the caller's rectangle by the two rings on each side: 10 + 2 = 12, 30 - 2
    // = 28 and 20 - 2 = 18.
    EXPECT_EQ(adjusted, CRect(12, 12, 28, 18));
    EXPECT_EQ(At(image, 15, 15), GetSysColor(COLOR_BTNFACE));
}

TEST(DCDevice, DeviceCaps)
{
    QImage image = WhiteImage(300, 200);
    CDC dc(&image);
    EXPECT_EQ(dc.GetDeviceCaps(LOGPIXELSX), 96);
    EXPECT_EQ(dc.GetDeviceCaps(LOGPIXELSY), 96);
    EXPECT_EQ(dc.GetDeviceCaps(HORZRES), 300);
    EXPECT_EQ(dc.GetDeviceCaps(VERTRES), 200);
    // The width in millimetres follows from the pixels and the resolution: 300 x 25.4 / 96 = 79.4,
    // cut to 79.
    EXPECT_EQ(dc.GetDeviceCaps(HORZSIZE), 79);
    EXPECT_EQ(dc.GetDeviceCaps(PHYSICALWIDTH), 300);
    dc.SetDpi(144);
    EXPECT_EQ(dc.GetDeviceCaps(LOGPIXELSY), 144);
    CDC mem;
    mem.CreateCompatibleDC(&dc);
    // A compatible context takes over the resolution of its source, including one set by SetDpi.
    EXPECT_EQ(mem.GetDeviceCaps(LOGPIXELSY), 144);
}
