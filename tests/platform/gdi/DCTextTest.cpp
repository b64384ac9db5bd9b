/*
 * Draws text through a CDC into a white in-memory image and reads the pixels back, or compares
 * what the context measures with what it drew. Expected positions are mostly built from the
 * context's own GetTextExtent and GetTextMetrics, so the checks do not hang on the exact glyph
 * widths of the installed face. Where a cell's place matters, the background colour is set to red:
 * opaque text fills its whole cell, and the bounding box of pure red then gives the cell's corner.
 * Where two calls should draw alike, each gets its own image and the images are compared whole.
 */
#include "platform/gdi/DC.h"

#include "tests/platform/gdi/GdiTestImage.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace gditest;

namespace {

// Builds on a zeroed LOGFONT, so the fields a test leaves alone, such as escapement and italic,
// are 0. A negative height asks for a character height, a positive one for a cell height.
LOGFONT Arial(int height, int weight = FW_NORMAL)
{
    LOGFONT lf{};
    lf.lfHeight = height;
    lf.lfWeight = weight;
    std::strcpy(lf.lfFaceName, "Arial");
    return lf;
}

// Bounding box of the pixels of that colour (empty when none).
CRect InkBox(const QImage& image, COLORREF colour)
{
    // Starts inside out, so the first match sets all four sides through min and max.
    CRect box(image.width(), image.height(), -1, -1);
    bool any = false;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (At(image, x, y) == colour) {
                any = true;
                box.left = std::min<int>(box.left, x);
                box.top = std::min<int>(box.top, y);
                // Right and bottom are exclusive as in any Win32 rectangle: a single match at x =
                // 10 gives left 10 and right 11.
                box.right = std::max<int>(box.right, x + 1);
                box.bottom = std::max<int>(box.bottom, y + 1);
            }
    // Without a match the inside-out start value must not get out, so an empty rectangle is
    // returned.
    return any ? box : CRect();
}

} // namespace

TEST(DCFonts, PointFontHeightRoundsAtTheContextResolution)
{
    struct Case { int tenths, dpi, height; };
    // The height is tenths * dpi / 720, rounded to nearest and negated: 80 * 96 / 720 = 10.67
    // gives -11, while 70 * 96 / 720 = 9.33 gives -9. Cutting off the fraction would fail the
    // first case, always rounding up the third.
    const Case cases[] = {{80, 96, -11}, {110, 96, -15}, {70, 96, -9}, {90, 96, -12}, {80, 120, -13}, {100, 72, -10}};
    for (const Case& c : cases)
        EXPECT_EQ(gdi::PointFontHeight(c.tenths, c.dpi), c.height) << c.tenths << " at " << c.dpi;

    QImage image = WhiteImage();
    CDC dc(&image);
    CFont font;
    // For CreatePointFontIndirect lfHeight holds tenths of a point, so this 80 means 8 points and
    // not a cell of 80 pixels.
    const LOGFONT stored = Arial(80);
    ASSERT_TRUE(font.CreatePointFontIndirect(&stored, &dc));
    LOGFONT made{};
    font.GetLogFont(&made);
    EXPECT_EQ(made.lfHeight, -11);
    dc.SelectObject(&font);
    TEXTMETRIC tm{};
    ASSERT_TRUE(dc.GetTextMetrics(&tm));
    // A negative height leaves out the internal leading, so the whole cell may be taller than 11
    // pixels but not smaller.
    EXPECT_GE(tm.tmHeight, 11);
    EXPECT_LT(tm.tmAscent, tm.tmHeight);
    EXPECT_EQ(tm.tmAscent + tm.tmDescent, tm.tmHeight);

    // A context of another resolution makes larger point fonts.
    CDC printerLike(&image);
    printerLike.SetDpi(192);
    CFont big;
    big.CreatePointFontIndirect(&stored, &printerLike);
    big.GetLogFont(&made);
    // 80 * 192 / 720 = 21.33, rounded to 21. Doubling the already rounded 11 would give 22.
    EXPECT_EQ(made.lfHeight, -21);
    // Without a context, the screen's resolution (96 in tests).
    CFont screen;
    screen.CreatePointFont(110, "Arial");
    screen.GetLogFont(&made);
    EXPECT_EQ(made.lfHeight, -15);
}

TEST(DCFonts, BoldAndPositiveCellHeights)
{
    QImage image = WhiteImage();
    CDC dc(&image);
    CFont normal, bold, cell;
    LOGFONT lf = Arial(-20);
    normal.CreateFontIndirect(&lf);
    lf.lfWeight = FW_BOLD;
    bold.CreateFontIndirect(&lf);
    lf = Arial(20);
    cell.CreateFontIndirect(&lf);
    dc.SelectObject(&normal);
    dc.TextOut(0, 0, "Mg");
    // Only fully black pixels count, so the comparison rests on the solid part of the strokes.
    const int normalInk = Count(image, [](int, int, COLORREF c) { return c == kBlack; });
    // Wipes the normal text, or its ink would be counted again with the bold text.
    image.fill(Qt::white);
    dc.SelectObject(&bold);
    dc.TextOut(0, 0, "Mg");
    const int boldInk = Count(image, [](int, int, COLORREF c) { return c == kBlack; });
    EXPECT_GT(boldInk, normalInk + 10);
    dc.SelectObject(&cell);
    TEXTMETRIC tm{};
    dc.GetTextMetrics(&tm);
    // A positive lfHeight is the height of the whole cell, so the font may not exceed 20 pixels;
    // up to two less is accepted because a face need not hit the height exactly.
    EXPECT_LE(tm.tmHeight, 20);
    EXPECT_GE(tm.tmHeight, 18);
}

TEST(DCText, ExtentIsWidthByCellHeightWithoutPrefixes)
{
    QImage image = WhiteImage();
    CDC dc(&image);
    CFont font;
    font.CreatePointFont(80, "Arial", &dc);
    dc.SelectObject(&font);
    TEXTMETRIC tm{};
    dc.GetTextMetrics(&tm);
    const CSize mg = dc.GetTextExtent("Mg");
    EXPECT_EQ(mg.cy, tm.tmHeight);
    EXPECT_GT(mg.cx, 0);
    EXPECT_EQ(dc.GetTextExtent("").cx, 0);
    // Measuring takes ampersands literally, unlike DrawText, so the doubled one adds width.
    EXPECT_GT(dc.GetTextExtent("A&&B").cx, dc.GetTextExtent("A&B").cx);
    // The second argument limits how many characters are measured.
    EXPECT_EQ(dc.GetTextExtent("88", 1).cx, dc.GetTextExtent("8").cx);
}

TEST(DCText, TextOutPutsTheCellTopAtYAndFillsItWhenOpaque)
{
    QImage image = WhiteImage(120, 60);
    CDC dc(&image);
    CFont font;
    font.CreatePointFont(100, "Arial", &dc);
    dc.SelectObject(&font);
    dc.SetBkColor(kRed);
    dc.SetTextColor(kBlue);
    dc.TextOut(10, 20, "Mg");
    const CSize cell = dc.GetTextExtent("Mg");
    // The opaque background makes the cell visible, so the red box must begin exactly at the point
    // given to TextOut.
    const CRect red = InkBox(image, kRed);
    EXPECT_EQ(red.left, 10);
    EXPECT_EQ(red.top, 20);
    // Every changed pixel lies in the cell, and the cell is entirely changed.
    EXPECT_EQ(Inked(image, [&](int x, int y) { return x < 10 || y < 20 || x >= 10 + cell.cx || y >= 20 + cell.cy; }),
              0);
    EXPECT_EQ(Count(image, [&](int x, int y, COLORREF c) {
                  return c == kWhite && x >= 10 && y >= 20 && x < 10 + cell.cx && y < 20 + cell.cy;
              }),
              0);
    // What is neither background nor paper is glyph, including the blends of blue and red at the
    // edges.
    EXPECT_GT(Count(image, [](int, int, COLORREF c) { return c != kRed && c != kWhite; }), 10);

    // Transparent: only the glyphs change.
    QImage image2 = WhiteImage(120, 60);
    CDC dc2(&image2);
    dc2.SelectObject(&font);
    dc2.SetBkMode(TRANSPARENT);
    dc2.SetBkColor(kRed);
    dc2.TextOut(10, 20, "Mg");
    // In transparent mode the background colour is set but must not be used.
    EXPECT_EQ(Count(image2, [](int, int, COLORREF c) { return c == kRed; }), 0);
    EXPECT_GT(Inked(image2, [](int, int) { return true; }), 10);
    // The ink of 'M' starts below the top of the cell and ends above its bottom.
    const CRect ink = InkBox(image2, kBlack);
    EXPECT_GE(ink.top, 20);
    EXPECT_LE(ink.bottom, 20 + cell.cy);
}

TEST(DCText, RotatedTextRunsUpFromTheReferencePoint)
{
    QImage image = WhiteImage(200, 200);
    CDC dc(&image);
    LOGFONT lf = Arial(-14);
    // Angles are in tenths of a degree, counterclockwise: 900 turns the baseline to run straight
    // up.
    lf.lfEscapement = lf.lfOrientation = 900;
    lf.lfOutPrecision = OUT_TT_ONLY_PRECIS;
    CFont font;
    font.CreateFontIndirect(&lf);
    dc.SelectObject(&font);
    dc.SetBkMode(TRANSPARENT);
    TEXTMETRIC tm{};
    dc.GetTextMetrics(&tm);
    dc.TextOut(100, 100, "Rotated");
    const int width = dc.GetTextExtent("Rotated").cx;
    EXPECT_GT(Inked(image, [](int, int) { return true; }), 20);
    // After the quarter turn the cell's height extends to the right of x = 100 and its width
    // upwards from y = 100, so ink may lie only in that upright strip.
    EXPECT_EQ(Inked(image, [&](int x, int y) { return x < 100 || x >= 100 + tm.tmHeight || y >= 100; }), 0);
    EXPECT_GT(Inked(image, [&](int, int y) { return y < 100 - width + 10; }), 0); // it reaches up the full width
}

TEST(DCText, DrawTextShowsDoubledAmpersandOnce)
{
    QImage a = WhiteImage(100, 30), b = WhiteImage(100, 30);
    CDC dca(&a), dcb(&b);
    CRect r(5, 5, 95, 25);
    // By default DrawText reads "&" as a prefix mark and "&&" as one literal ampersand, so the
    // result must match TextOut of "A&B" pixel for pixel.
    dca.DrawText("A&&B", &r, DT_LEFT | DT_TOP | DT_SINGLELINE);
    dcb.TextOut(5, 5, "A&B");
    EXPECT_EQ(a, b);
    RECT calc = {5, 5, 5, 5};
    // DT_CALCRECT only measures: it writes the size into the rectangle and draws nothing. The
    // width has to be that of the text as shown, with one ampersand.
    dca.DrawText("A&&B", &calc, DT_CALCRECT | DT_SINGLELINE);
    EXPECT_EQ(calc.right - calc.left, dca.GetTextExtent("A&B").cx);
    // With DT_NOPREFIX the text stands as it is.
    QImage c = WhiteImage(100, 30), e = WhiteImage(100, 30);
    CDC dcc(&c), dce(&e);
    dcc.DrawText("A&&B", &r, DT_NOPREFIX | DT_SINGLELINE);
    dce.TextOut(5, 5, "A&&B");
    EXPECT_EQ(c, e);
}

TEST(DCText, DrawTextPrefixUnderlinesTheNextCharacter)
{
    QImage a = WhiteImage(100, 30), b = WhiteImage(100, 30);
    CDC dca(&a), dcb(&b);
    dca.SetBkMode(TRANSPARENT);
    dcb.SetBkMode(TRANSPARENT);
    CRect r(5, 5, 95, 25);
    dca.DrawText("&File", &r, DT_SINGLELINE);
    dcb.DrawText("File", &r, DT_SINGLELINE);
    EXPECT_NE(a, b);
    // The difference is a line below the baseline, under the F.
    const int w = dcb.GetTextExtent("F").cx;
    TEXTMETRIC tm{};
    dcb.GetTextMetrics(&tm);
    int differing = 0;
    // Going pixel by pixel also proves that the mark itself takes no room; had "File" shifted,
    // differences would appear beyond the F.
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 100; ++x)
            if (a.pixel(x, y) != b.pixel(x, y)) {
                ++differing;
                EXPECT_GE(x, 5);
                EXPECT_LT(x, 5 + w);
                EXPECT_GT(y, 5 + tm.tmAscent - 1);
            }
    EXPECT_GT(differing, 0);
}

TEST(DCText, SingleLineTextWiderThanItsRectangleChangesNothingOutside)
{
    for (UINT align : {DT_LEFT, DT_CENTER, DT_RIGHT}) {
        QImage image = WhiteImage(200, 60);
        CDC dc(&image);
        CRect r(50, 20, 90, 34);
        dc.DrawText("A rather long label that does not fit", &r, align | DT_SINGLELINE | DT_VCENTER);
        // PtInRect leaves out the right and bottom edges, so a pixel at x = 90 or y = 34 already
        // counts as outside.
        EXPECT_EQ(Inked(image, [&](int x, int y) { return !r.PtInRect(POINT{x, y}); }), 0) << align;
        EXPECT_GT(Inked(image, [&](int x, int y) { return r.PtInRect(POINT{x, y}); }), 20) << align;
    }
    // DT_NOCLIP lets it run over.
    QImage image = WhiteImage(200, 60);
    CDC dc(&image);
    CRect r(50, 20, 90, 34);
    dc.DrawText("A rather long label that does not fit", &r, DT_SINGLELINE | DT_NOCLIP);
    EXPECT_GT(Inked(image, [&](int x, int y) { return !r.PtInRect(POINT{x, y}); }), 20);
}

TEST(DCText, DrawTextKeepsAnEarlierClipRegion)
{
    QImage image = WhiteImage(200, 60);
    CDC dc(&image);
    CRgn clip;
    // The region ends at x = 60 and the text rectangle at 90, so only columns 50 to 59 may receive
    // text. DrawText must intersect its own clip with this one, not replace it.
    clip.CreateRectRgn(0, 0, 60, 60);
    dc.SelectClipRgn(&clip);
    CRect r(50, 20, 90, 34);
    dc.DrawText("A rather long label", &r, DT_SINGLELINE);
    EXPECT_EQ(Inked(image, [](int x, int) { return x >= 60; }), 0);
    dc.FillSolidRect(CRect(100, 0, 110, 10), kRed); // the region is in force again
    EXPECT_EQ(At(image, 105, 5), kWhite);
}

TEST(DCText, DrawTextAlignment)
{
    QImage image = WhiteImage(200, 60);
    CDC dc(&image);
    dc.SetBkColor(kRed);
    TEXTMETRIC tm{};
    dc.GetTextMetrics(&tm);
    const int w = dc.GetTextExtent("Abc").cx;
    struct Case { UINT format; int left, top; };
    const CRect r(20, 10, 120, 50);
    const Case cases[] = {
        {DT_LEFT | DT_TOP | DT_SINGLELINE, 20, 10},
        {DT_RIGHT | DT_SINGLELINE, 120 - w, 10},
        {DT_CENTER | DT_SINGLELINE, (20 + 120 - w) / 2, 10},
        {DT_CENTER | DT_VCENTER | DT_SINGLELINE, (20 + 120 - w) / 2, (10 + 50 - tm.tmHeight) / 2},
        {DT_CENTER | DT_SINGLELINE | DT_BOTTOM, (20 + 120 - w) / 2, 50 - tm.tmHeight},
        // Without DT_SINGLELINE the vertical flags do nothing.
        {DT_CENTER | DT_VCENTER, (20 + 120 - w) / 2, 10},
    };
    for (const Case& c : cases) {
        // Each case needs a clean image, since red left by the previous one would widen the box.
        image.fill(Qt::white);
        CRect rect = r;
        dc.DrawText("Abc", &rect, c.format);
        EXPECT_EQ(InkBox(image, kRed).TopLeft(), CPoint(c.left, c.top)) << c.format;
    }
}

TEST(DCText, DrawTextBreaksLinesAtCrLfAndCrlf)
{
    QImage image = WhiteImage(200, 100);
    CDC dc(&image);
    TEXTMETRIC tm{};
    dc.GetTextMetrics(&tm);
    // CR, LF and the pair CR LF each make one break, so all three texts have three lines; counting
    // the pair twice would give five.
    for (const char* text : {"ab\rcd\ref", "ab\ncd\nef", "ab\r\ncd\r\nef"}) {
        RECT calc = {10, 10, 10, 10};
        const int h = dc.DrawText(text, &calc, DT_CALCRECT);
        EXPECT_EQ(h, 3 * tm.tmHeight) << text;
        EXPECT_EQ(calc.bottom, 10 + 3 * tm.tmHeight);
        EXPECT_EQ(calc.right, 10 + std::max({dc.GetTextExtent("ab").cx, dc.GetTextExtent("cd").cx,
                                             dc.GetTextExtent("ef").cx}));
    }
    RECT single = {10, 10, 10, 10};
    // With DT_SINGLELINE the CR does not start a new line.
    EXPECT_EQ(dc.DrawText("ab\rcd", &single, DT_CALCRECT | DT_SINGLELINE), tm.tmHeight);
    RECT empty = {10, 10, 10, 10};
    // Empty text still takes the height of one line, but no width.
    EXPECT_EQ(dc.DrawText("", &empty, DT_CALCRECT), tm.tmHeight);
    EXPECT_EQ(empty.right, 10);
    // The lines are drawn one under the other.
    dc.SetBkColor(kRed);
    CRect box(10, 10, 190, 90);
    dc.DrawText("ab\rcd\ref", &box, DT_LEFT);
    EXPECT_EQ(InkBox(image, kRed), CRect(10, 10, 10 + std::max({dc.GetTextExtent("ab").cx, dc.GetTextExtent("cd").cx,
                                                                    dc.GetTextExtent("ef").cx}),
                                         10 + 3 * tm.tmHeight));
}

TEST(DCText, WordBreakWrapsAtBlanks)
{
    QImage image = WhiteImage(200, 100);
    CDC dc(&image);
    TEXTMETRIC tm{};
    dc.GetTextMetrics(&tm);
    const int w = dc.GetTextExtent("alpha beta").cx;
    // Two words fit with 2 pixels to spare and a third does not, so the four words need two lines.
    RECT r = {0, 0, w + 2, 0};
    EXPECT_EQ(dc.DrawText("alpha beta alpha beta", &r, DT_CALCRECT | DT_WORDBREAK), 2 * tm.tmHeight);
    EXPECT_LE(r.right, w + 2);
}

TEST(DCText, InvalidUtf8IsShownAsWindows1252)
{
    QImage a = WhiteImage(100, 30), b = WhiteImage(100, 30);
    CDC dca(&a), dcb(&b);
    // A lone E9 byte opens a UTF-8 sequence that never completes, so the string is read as
    // Windows-1252, where E9 is the same letter that C3 A9 encodes in UTF-8.
    dca.TextOut(5, 5, "caf\xE9");           // Windows-1252
    dcb.TextOut(5, 5, "caf\xC3\xA9");       // UTF-8
    EXPECT_EQ(a, b);
}

TEST(DCText, DefaultFontIsABoldSansOfNinePoints)
{
    QImage image = WhiteImage();
    CDC dc(&image);
    LOGFONT lf{};
    ASSERT_NE(dc.GetCurrentFont(), nullptr);
    dc.GetCurrentFont()->GetLogFont(&lf);
    // No font has been selected here. Nine points at 96 dpi are 90 * 96 / 720 = 12 pixels.
    EXPECT_EQ(lf.lfHeight, -12);
    EXPECT_EQ(lf.lfWeight, FW_BOLD);
}

TEST(DoubledAmpersandsTest, EveryAmpersandIsDoubled)
{
    EXPECT_EQ(DoubledAmpersands(""), "");
    EXPECT_EQ(DoubledAmpersands("AT&T"), "AT&&T");
    // Existing pairs are not recognised: three ampersands become six, which DrawText then shows as
    // the original three.
    EXPECT_EQ(DoubledAmpersands("&&x&"), "&&&&x&&");
    EXPECT_EQ(DoubledAmpersands("no marks"), "no marks");
}
