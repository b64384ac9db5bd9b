/*
 * Paints a widget through a CDC and checks the pixels of the result. The test grabs the widget,
 * which makes Qt run its paint event without showing a window; that handler fills the background,
 * draws a line and copies in a memory bitmap.
 */
#include "platform/gdi/DC.h"

#include "tests/platform/gdi/GdiTestImage.h"

#include <QImage>
#include <QPixmap>
#include <QWidget>

#include <gtest/gtest.h>

using namespace gditest;

namespace {

// A widget that paints itself through the device context, as the views do.
class PaintedWidget : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override
    {
        // Qt allows painting on a widget only inside its paint event, so the context lives no
        // longer than this call.
        CDC dc(static_cast<QPaintDevice*>(this));
        dc.FillSolidRect(CRect(0, 0, width(), height()), RGB(255, 255, 255));
        CPen red(PS_SOLID, 1, RGB(255, 0, 0));
        dc.SelectObject(&red);
        dc.MoveTo(5, 5);
        dc.LineTo(25, 5);
        // A back buffer blitted in, as the chart view does.
        CDC mem;
        mem.CreateCompatibleDC(&dc);
        CBitmap buffer;
        buffer.CreateCompatibleBitmap(&dc, 10, 10);
        CBitmap* old = mem.SelectObject(&buffer);
        mem.FillSolidRect(CRect(0, 0, 10, 10), RGB(0, 0, 255));
        dc.BitBlt(30, 30, 10, 10, &mem, 0, 0, SRCCOPY);
        // The buffer is destroyed before mem, so it is deselected first.
        mem.SelectObject(old);
    }
};

} // namespace

TEST(DCWidget, PaintsAWidgetDuringItsPaintEvent)
{
    PaintedWidget widget;
    widget.resize(50, 50);
    const QImage shot = widget.grab().toImage();
    ASSERT_EQ(shot.width(), 50);
    EXPECT_EQ(At(shot, 5, 5), kRed);
    EXPECT_EQ(At(shot, 24, 5), kRed);
    // LineTo leaves out its end point: 24 is the last red column.
    EXPECT_EQ(At(shot, 25, 5), kWhite);
    EXPECT_EQ(At(shot, 35, 35), kBlue);
    EXPECT_EQ(At(shot, 41, 41), kWhite);
}
