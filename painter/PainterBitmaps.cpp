/*
 * Draws the painter's small bitmaps in code and hands each to the device-context layer under its
 * resource number. The caption glyphs and button strips start as a white sheet on which one helper
 * lays black rectangles; the mark is painted with Qt's painter on a key-coloured sheet instead.
 * Registration builds the whole set inside one guarded call.
 */
#include "painter/PainterBitmaps.h"

#include "platform/gdi/Bitmap.h"

#include <QImage>
#include <QPainter>

#include <mutex>

namespace painter {

namespace {

const QColor kInk(0, 0, 0);
const QColor kPaper(255, 255, 255);

QImage Blank(int width, int height, const QColor& fill)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(fill);
    return image;
}

// Right and bottom are exclusive. The bounds are not checked here, so callers keep them inside the
// image.
void Fill(QImage& image, int left, int top, int right, int bottom)
{
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            image.setPixelColor(x, y, kInk);
}

QImage CloseGlyph()
{
    QImage image = Blank(16, 16, kPaper);
    // Each row gets two strokes two pixels wide: row 4 has columns 4-5 and 10-11, row 11 has
    // columns 11-12 and 3-4.
    for (int i = 4; i < 12; ++i) {
        Fill(image, i, i, i + 2, i + 1);
        Fill(image, 15 - i - 1, i, 15 - i + 1, i + 1);
    }
    return image;
}

void Frame(QImage& image, int left, int top, int right, int bottom)
{
    Fill(image, left, top, right, top + 2);          // thick top edge
    Fill(image, left, bottom - 1, right, bottom);
    Fill(image, left, top, left + 1, bottom);
    Fill(image, right - 1, top, right, bottom);
}

QImage MaximizeGlyph()
{
    QImage image = Blank(16, 16, kPaper);
    Frame(image, 3, 3, 13, 13);
    return image;
}

QImage MinimizeGlyph()
{
    QImage image = Blank(16, 16, kPaper);
    Fill(image, 4, 11, 11, 13);
    return image;
}

QImage RestoreGlyph()
{
    QImage image = Blank(16, 16, kPaper);
    Frame(image, 5, 2, 14, 10);
    // The solid block hides the back frame's corner; whitening columns 4-9 of rows 8-12 then
    // leaves a two-row top edge and one pixel on the other sides.
    Fill(image, 3, 6, 11, 14);
    Fill(image, 4, 8, 10, 13);
    for (int y = 8; y < 13; ++y)
        for (int x = 4; x < 10; ++x)
            image.setPixelColor(x, y, kPaper);
    return image;
}

// Eight 10 x 10 frames: plus, minus, arrow (up or left), arrow (down or right).
QImage ButtonStrip(bool vertical)
{
    QImage image = Blank(80, 10, kPaper);
    Fill(image, 2, 4, 8, 6);      // plus
    Fill(image, 4, 2, 6, 8);
    Fill(image, 12, 4, 18, 6);    // minus
    // Step i lies i pixels from the tip and is 2 + 2i wide: the up arrow has columns 24-25 on row
    // 3 and 21-28 on row 6.
    for (int i = 0; i < 4; ++i) {  // arrows: a triangle growing from its tip
        if (vertical) {
            Fill(image, 20 + 4 - i, 3 + i, 20 + 6 + i, 4 + i);
            Fill(image, 30 + 4 - i, 6 - i, 30 + 6 + i, 7 - i);
        } else {
            Fill(image, 23 + i, 4 - i, 24 + i, 6 + i);
            Fill(image, 36 - i, 4 - i, 37 - i, 6 + i);
        }
    }
    return image;
}

// A frame round three rising bars, see-through: the key colour outside the
// frame and inside it shows the ruler background behind the mark.
QImage ProductMark()
{
    const QColor key(GetRValue(kMarkKeyColor), GetGValue(kMarkKeyColor), GetBValue(kMarkKeyColor));
    const QColor ink(40, 110, 210);
    QImage image(47, 22, QImage::Format_RGB32);
    image.fill(key);
    QPainter p(&image);
    // Antialiasing would blend ink into the key at the edges, and such pixels would no longer
    // match the key colour.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    p.drawRect(2, 2, 43, 18);
    p.setBrush(key);
    p.drawRect(4, 4, 39, 14);
    p.setBrush(ink);
    p.drawRect(9, 12, 7, 4);
    p.drawRect(20, 9, 7, 7);
    p.drawRect(31, 6, 7, 10);
    return image;
}

} // namespace

void RegisterPainterBitmaps()
{
    static std::once_flag once;
    std::call_once(once, [] {
        gdi::RegisterBitmapResource(IDB_CLOSE, CloseGlyph());
        gdi::RegisterBitmapResource(IDB_MAXIMIZE, MaximizeGlyph());
        gdi::RegisterBitmapResource(IDB_MINIMIZE, MinimizeGlyph());
        gdi::RegisterBitmapResource(IDB_RESTORE, RestoreGlyph());
        gdi::RegisterBitmapResource(IDB_TIME_AXIS_BUTTONS, ButtonStrip(false));
        gdi::RegisterBitmapResource(IDB_PRICE_AXIS_BUTTONS, ButtonStrip(true));
        gdi::RegisterBitmapResource(IDB_PRODUCT_MARK, ProductMark());
    });
}

} // namespace painter
