/*
 * Gives each paint test an application, a document and a host, and fills charts with made-up or
 * sample bars. A chart is added to the document first, because Paint hands the painter only the
 * chart's id and the host, which looks the chart up in its book. The test then reads the surface.
 * Without a book the host answers with empty values, so it can outlive the document.
 */
#include "tests/painter/support/PaintFixture.h"

#include "foundation/DataFolder.h"
#include "platform/framework/MessageTarget.h"
#include "platform/gdi/GdiDefs.h"
#include "platform/gdi/LocaleTexts.h"
#include "shell/QRN.h"
#include "shell/QRNDoc.h"
#include "tests/support/DailyHistory.h"
#include "tools/ToolFactory.h"

#include <cmath>
#include "tests/support/SeriesCopies.h"

namespace qrn::test {

std::shared_ptr<CChart> TestPainterHost::GetChart(int chartId) const
{
    return book ? book->GetChart(chartId) : nullptr;
}

BookTime TestPainterHost::GetPlayToDate() const
{
    return book ? book->GetPlayToDate() : BookTime();
}

int TestPainterHost::GetSoloChartId() const
{
    return book ? book->GetSoloChartId() : -1;
}

Account* TestPainterHost::GetAccount() const
{
    return book ? book->GetAccount() : nullptr;
}

BookTime TestPainterHost::GetSimulationTime() const
{
    return book ? book->GetSimulationTime() : BookTime();
}

int TestPainterHost::GetAppMode() const
{
    // The mode belongs to the application and not to the book, so it is there even when `book` is
    // null.
    return QRNApp::GetAppMode();
}

int TestPainterHost::GetPipSpread(const std::string& symbol) const
{
    QRNApp* app = QRNApp::Get();
    return app ? app->GetPipSpread(symbol) : 0;
}

// Prices climb by 1 a bar and every fifth bar falls, so the expected values follow from the index.
// Bar 4 opens at 104.5, closes at 104 and ranges from 103 to 105.
std::vector<PriceBar> SyntheticDailyBars(int count)
{
    std::vector<PriceBar> bars;
    COleDateTime t(2010, 3, 15, 0, 0, 0);
    for (int i = 0; i < count; ++i) {
        // Day 1 is Sunday and 7 is Saturday. Bar 4 falls on Friday, March 19, and bar 5 on Monday,
        // March 22.
        while (t.GetDayOfWeek() == 1 || t.GetDayOfWeek() == 7)
            t += COleDateTimeSpan(1.0);
        const bool falls = i % 5 == 4;
        PriceBar b;
        b.SetDateTime(t);
        b.SetOpen(falls ? 100.5 + i : 100.0 + i).SetHigh(101.0 + i).SetLow(99.0 + i);
        b.SetClose(falls ? 100.0 + i : 100.5 + i).SetVolume(100000 + 1000 * (i % 7)).SetSplitFactor(10000);
        bars.push_back(b);
        t += COleDateTimeSpan(1.0);
    }
    return bars;
}

std::vector<PriceBar> SampleDailyBars(int count)
{
    std::vector<PriceBar> all = LoadDailyHistory(10000);
    // Zero, a negative count or one beyond the history gives all bars; otherwise the last `count`
    // are kept.
    if (count <= 0 || static_cast<size_t>(count) >= all.size())
        return all;
    return std::vector<PriceBar>(all.end() - count, all.end());
}

std::vector<PriceBar> SyntheticIntradayBars(int count, int minutes)
{
    std::vector<PriceBar> bars;
    COleDateTime t(2011, 1, 4, 0, 0, 0);
    for (int i = 0; i < count; ++i) {
        // A slow wave with a slight upward drift. Bar 0 opens at 1.2996 and closes at 1.3004, and
        // the extra 0.0003 on each side keeps the high and low outside both.
        const double mid = 1.3 + 0.004 * std::sin(i / 9.0) + 0.00005 * i;
        const double open = mid - 0.0004 * std::cos(i / 2.0);
        const double close = mid + 0.0004 * std::cos(i / 2.0);
        PriceBar b;
        b.SetDateTime(t);
        b.SetOpen(open).SetClose(close).SetHigh(std::max(open, close) + 0.0003).SetLow(std::min(open, close) - 0.0003);
        b.SetVolume(0).SetSplitFactor(10000);
        bars.push_back(b);
        t += COleDateTimeSpan(0, 0, minutes, 0);
    }
    return bars;
}

void PaintFixture::SetUp()
{
    gdi::SetScreenDpi(PaintSurface::kDpi);
    gdi::SetLocaleTexts(std::make_shared<gdi::EnglishLocaleTexts>());
    // The texts and the data folder are set before QRNApp is made, so its constructor already
    // finds them.
    SetDataFolderOverride(m_dir.Path());
    app = std::make_unique<QRNApp>();
    mainWnd = std::make_unique<MessageTarget>();
    app->SetMainWnd(mainWnd.get());
    app->SetAppMode(0);
    doc = std::make_unique<QRNDoc>();
    QRNDoc::SetActiveDocument(doc.get());
    host.book = doc.get();
}

void PaintFixture::TearDown()
{
    // Undoes SetUp from the end: the host and the active document let go of `doc` before it is
    // freed, and the application lets go of the window before that is destroyed.
    host.book = nullptr;
    QRNDoc::SetActiveDocument(nullptr);
    doc.reset();
    app->SetMainWnd(nullptr);
    mainWnd.reset();
    app.reset();
    SetDataFolderOverride("");
    gdi::SetLocaleTexts(nullptr);
}

void PaintFixture::SetAppMode(int mode)
{
    app->SetAppMode(mode);
}

std::shared_ptr<CChart> PaintFixture::AddDailyChart(const std::vector<PriceBar>& bars, int tickWidth,
                                                    const std::string& symbol)
{
    auto chart = std::make_shared<CChart>();
    chart->SetSymbol(symbol);
    chart->MutablePrefs().VAL_CHART_TYPE = TIMEFRAME_DAILY;
    chart->MutablePrefs().VAL_CHART_TIC_WIDTHS[TIMEFRAME_DAILY] = tickWidth;
    {
        // The bars go in twice, as the daily history and as the displayed bars, with one ChartBar
        // for each displayed bar. Each handle ends with its block.
        const auto daily = chart->Daily();
        *daily = bars;
    }
    {
        const auto displayed = chart->Bars();
        *displayed = bars;
        chart->MutableChartBars().assign(bars.size(), ChartBar());
    }
    chart->SetDataLoaded(true);
    doc->AddChart(chart);
    // The clock goes to the last bar so that none lies in the future. A test that wants an earlier
    // clock sets it after this call. With no bars the clock stays as it was.
    if (!bars.empty())
        doc->SetPlayToDate(bars.back().GetDate());
    return chart;
}

std::shared_ptr<CChart> PaintFixture::AddIntradayChart(const std::vector<PriceBar>& bars, int tickWidth,
                                                       const std::string& symbol)
{
    constexpr int kFrame = 2;  // 15 minutes per bar
    auto chart = std::make_shared<CChart>();
    chart->SetSymbol(symbol);
    // The time frame is fixed, so `bars` should be 15 minutes apart.
    chart->MutablePrefs().VAL_CHART_TYPE = kFrame;
    chart->MutablePrefs().VAL_CHART_TIC_WIDTHS[kFrame] = tickWidth;
    {
        const auto intraday = chart->Intraday();
        *intraday = bars;
    }
    {
        const auto displayed = chart->Bars();
        *displayed = bars;
        chart->MutableChartBars().assign(bars.size(), ChartBar());
    }
    chart->SetIntradayLoaded(true);
    doc->AddChart(chart);
    if (!bars.empty())
        doc->SetPlayToDate(bars.back().GetDate());
    return chart;
}

void PaintFixture::Paint(const CChart& chart, PaintSurface& surface, bool active, CPoint mouse, bool solo, CRect pane)
{
    // An empty pane stands for the whole surface.
    if (pane.IsRectEmpty())
        pane = surface.Rect();
    ChartPainter painter(&surface.Dc(), pane, chart.GetChartId(), solo, host);
    painter.Draw(active, mouse);
}

DrawingTool* PaintFixture::AddTool(CChart& chart, int kind, const std::vector<ToolAnchor>& anchors, COLORREF color,
                                   int width)
{
    auto tool = CreateDrawingTool(kind, &chart);
    DrawingTool* raw = tool.get();
    // At least one anchor is needed. The first one's date becomes the reference for the whole
    // tool, and all its points share the scale found for that date.
    const COleDateTime reference = chart.Bars()->at(anchors.front().bar).GetDate();
    double scale = 1.0;
    chart.GetToolMapping()->GetScaleValue(reference, scale);
    raw->SetReference(reference);
    raw->SetDailyTool(chart.GetTimeFrame() >= TIMEFRAME_DAILY);
    raw->SetFlags(raw->GetFlags() | TOOL_FLAG_SNAP);
    raw->SetForegroundPen(LOGPEN{PS_SOLID, {width, 0}, color});
    for (const ToolAnchor& a : anchors) {
        DrawingToolPoint point;
        point.Set(reference, qrn::test::DisplayedBarAt(chart, a.bar).GetDate(), scale, a.price, 0.0);
        raw->Points().push_back(point);
    }
    chart.AttachTool(raw);
    // Ownership passes to the chart here, so the returned pointer is only for looking at or
    // changing the tool and must not be deleted.
    chart.AddTool(tool.release());
    return raw;
}

} // namespace qrn::test
