/*
 * Draws through a recording device context and through plain contexts on an image and a PDF
 * printer, then checks what was logged and what reached the device. The recording tests first
 * issue GDI-style calls and afterwards query the log by text or by operation name, so a record has
 * to hold the colours, pen, brush and modes that were current when its call ran. The device tests
 * have no log and judge by a pixel, the device capabilities and the written file.
 */
#include "platform/gdi/RecordingDC.h"

#include "tests/support/TestData.h"
#include "tests/platform/gdi/GdiTestImage.h"

#include <QPrinter>

#include <gtest/gtest.h>

using namespace gditest;

TEST(RecordingDC, LogsTextCallsWithRectangleFlagsAndState)
{
    QImage image = WhiteImage(200, 100);
    CRecordingDC dc(&image);
    dc.SetTextColor(kBlue);
    dc.SetBkMode(TRANSPARENT);
    CRect r(10, 10, 110, 30);
    dc.DrawText("Zoom In", &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    dc.TextOut(5, 50, "Left");
    // Both text functions feed one list, kept in call order.
    ASSERT_EQ(dc.Texts(), (std::vector<std::string>{"Zoom In", "Left"}));
    const DcRecord* zoom = dc.FindText("Zoom In");
    ASSERT_NE(zoom, nullptr);
    EXPECT_EQ(zoom->op, "DrawText");
    EXPECT_EQ(zoom->rect, CRect(10, 10, 110, 30));
    EXPECT_EQ(zoom->flags, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    EXPECT_EQ(zoom->textColor, kBlue);
    EXPECT_EQ(zoom->bkMode, TRANSPARENT);
    const DcRecord* left = dc.FindText("Left");
    ASSERT_NE(left, nullptr);
    EXPECT_EQ(left->points.at(0), CPoint(5, 50));
    // TextOut is given a point and no rectangle, so the height in the record has to come from
    // measuring the text.
    EXPECT_EQ(left->rect.Height(), dc.GetTextExtent("Left").cy);
    EXPECT_EQ(dc.FindText("Right"), nullptr);
    // It still draws.
    EXPECT_GT(Inked(image, [](int, int) { return true; }), 20);
}

TEST(RecordingDC, LogsPrimitivesWithTheirPenAndBrush)
{
    QImage image = WhiteImage();
    CRecordingDC dc(&image);
    CPen red(PS_DOT, 1, kRed);
    dc.SelectObject(&red);
    dc.MoveTo(1, 2);
    dc.LineTo(30, 2);
    CBrush blue(kBlue);
    dc.SelectObject(&blue);
    dc.Rectangle(CRect(5, 5, 20, 20));
    dc.FillSolidRect(CRect(0, 0, 4, 4), kGreen);
    const POINT tri[] = {{0, 0}, {10, 0}, {5, 5}};
    dc.SetPolyFillMode(WINDING);
    dc.Polygon(tri, 3);
    CBitmap bitmap;
    bitmap.CreateBitmap(4, 4);
    // A bitmap must be selected into a memory context before that context can be the source of a
    // blit; this one is exactly as large as the area copied.
    CDC mem;
    mem.CreateCompatibleDC(&dc);
    mem.SelectObject(&bitmap);
    dc.BitBlt(40, 40, 4, 4, &mem, 0, 0, SRCCOPY);

    const auto lines = dc.RecordsOf("LineTo");
    ASSERT_EQ(lines.size(), 1u);
    // The MoveTo point becomes the start of the LineTo record, so a line is logged with both of
    // its ends.
    EXPECT_EQ(lines[0].points, (std::vector<CPoint>{CPoint(1, 2), CPoint(30, 2)}));
    EXPECT_EQ(lines[0].pen.lopnStyle, PS_DOT);
    EXPECT_EQ(lines[0].pen.lopnColor, kRed);
    const auto rects = dc.RecordsOf("Rectangle");
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_EQ(rects[0].rect, CRect(5, 5, 20, 20));
    EXPECT_EQ(rects[0].brush.lbColor, kBlue);
    ASSERT_EQ(dc.RecordsOf("FillSolidRect").size(), 1u);
    EXPECT_EQ(dc.RecordsOf("FillSolidRect")[0].color, kGreen);
    ASSERT_EQ(dc.RecordsOf("Polygon").size(), 1u);
    // For a polygon the flags field carries the fill mode set before the call.
    EXPECT_EQ(dc.RecordsOf("Polygon")[0].flags, static_cast<UINT>(WINDING));
    EXPECT_EQ(dc.RecordsOf("Polygon")[0].points.size(), 3u);
    EXPECT_EQ(dc.RecordsOf("BitBlt").size(), 1u);
    EXPECT_TRUE(dc.RecordsOf("StretchBlt").empty()); // one record per call
    dc.ClearRecords();
    EXPECT_TRUE(dc.Records().empty());
}

TEST(DCDevice, DrawsOnAnyPaintDevice)
{
    QImage image = WhiteImage();
    CDC dc(static_cast<QPaintDevice*>(&image));
    dc.FillSolidRect(CRect(1, 1, 3, 3), kRed);
    // Right and bottom edges are excluded, so (1, 1, 3, 3) fills pixels 1 and 2 both ways and (2,
    // 2) is its last pixel.
    EXPECT_EQ(At(image, 2, 2), kRed);
    EXPECT_EQ(dc.GetDeviceCaps(HORZRES), 64);
}

TEST(DCDevice, PrinterContextReportsItsResolutionAndPage)
{
    qrn::test::TempDir dir;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(dir.File("page.pdf")));
    // The format, file name and resolution have to be set before painting on the printer begins.
    printer.setResolution(300);
    {
        // The inner scope ends the context before the file is read, because a PDF is completed
        // when painting on it ends.
        CDC dc(static_cast<QPaintDevice*>(&printer));
        EXPECT_EQ(dc.GetDeviceCaps(LOGPIXELSY), 300);
        EXPECT_GT(dc.GetDeviceCaps(HORZRES), 2000);
        EXPECT_GE(dc.GetDeviceCaps(PHYSICALWIDTH), dc.GetDeviceCaps(HORZRES));
        EXPECT_GE(dc.GetDeviceCaps(PHYSICALOFFSETX), 0);
        CFont font;
        font.CreatePointFont(100, "Arial", &dc);
        LOGFONT lf{};
        font.GetLogFont(&lf);
        // The size is in tenths of a point: 100 is 10 points, and 10 * 300 / 72 = 41.7 rounds to
        // 42. The minus sign marks a character height, not a cell height.
        EXPECT_EQ(lf.lfHeight, -42);
        dc.SelectObject(&font);
        dc.TextOut(100, 100, "Printed");
        dc.Rectangle(50, 50, 500, 300);
    }
    EXPECT_FALSE(qrn::test::ReadFileBytes(dir.File("page.pdf")).empty());
}
