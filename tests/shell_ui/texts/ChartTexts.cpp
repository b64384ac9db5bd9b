/*
 * Repaints the charts of the grid one by one into a scratch image and collects what
 * ChartTextFaults reports for each, marked with the word chart. The view's own picture is only
 * read for its size and scale.
 */
#include "tests/shell_ui/texts/ChartTexts.h"

#include "chart/Chart.h"
#include "painter/ChartPainter.h"
#include "platform/framework/DisplayMetrics.h"
#include "platform/gdi/RecordingDC.h"
#include "shell/QRNDoc.h"
#include "shell_ui/BookPainterHost.h"
#include "shell_ui/ChartView.h"
#include "tests/support/ChartTextFaults.h"

#include <QImage>

namespace qrn::test {

std::vector<std::string> CutChartTexts(ChartView& view, const QRNDoc& book)
{
    std::vector<std::string> out;
    // Nothing is checked while the view is hidden or a solo chart is set, so an empty result then
    // says nothing about the texts.
    if (!view.isVisible() || book.GetSoloChartId() >= 0)
        return out;
    const QImage& buffer = view.BackBuffer();
    QImage image(buffer.size(), QImage::Format_RGB32);
    // The same pixel ratio as the view's buffer keeps fonts and cell at the scale the user sees.
    image.setDevicePixelRatio(buffer.devicePixelRatio());
    const BookPainterHost host(&book);
    const int rows = book.GetGridRows();
    const int columns = book.GetGridColumns();
    for (const std::shared_ptr<CChart>& chart : book.GetCharts()) {
        if (!chart || !book.IsChartInGrid(chart->GetChartId()))
            continue;
        CRect cell = ChartView::CellPaintRect(chart->GetGridCell(), view.width(), view.height(), rows, columns);
        cell.DeflateRect(GetSystemMetrics(SM_CXEDGE), GetSystemMetrics(SM_CYEDGE));
        // A new recording context for each chart keeps one chart's texts from being judged with
        // another's.
        CRecordingDC dc(&image);
        ChartPainter painter(&dc, cell, chart->GetChartId(), false, host);
        painter.Draw(false, CPoint(-1000, -1000));
        for (const std::string& fault : ChartTextFaults(dc, *chart))
            out.push_back("chart " + fault);
    }
    return out;
}

} // namespace qrn::test
