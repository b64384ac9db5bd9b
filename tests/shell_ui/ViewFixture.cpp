/*
 * Builds and takes down the surroundings of the chart view tests and supplies charts filled from a
 * daily price file. SetUp has to run before AddChart, which puts its chart into the document made
 * there. AddChart gets its bars from History, which reads the file afresh on each call. TearDown
 * clears the active document, the data folder override and the locale texts, so they do not carry
 * over into the next test.
 */
#include "tests/shell_ui/ViewFixture.h"

#include "foundation/DataFolder.h"
#include "platform/core/ClassicNumbers.h"
#include "platform/gdi/GdiDefs.h"
#include "platform/gdi/LocaleTexts.h"

#include <fstream>
#include <sstream>

namespace qrn::test {

namespace {

// A price of the file, read the same in every locale.
double Price(const std::string& text) { return qrn::ClassicAtof(text.c_str()); }

} // namespace

void ViewFixture::SetUp()
{
    gdi::SetScreenDpi(96);
    gdi::SetLocaleTexts(std::make_shared<gdi::EnglishLocaleTexts>());
    SetDataFolderOverride(m_dir.Path());
    app = std::make_unique<QRNApp>();
    mainWnd = std::make_unique<MessageTarget>();
    app->SetMainWnd(mainWnd.get());
    app->SetAppMode(0);
    doc = std::make_unique<QRNDoc>();
    QRNDoc::SetActiveDocument(doc.get());
    view = std::make_unique<ChartView>();
    view->resize(800, 600);
    view->SetDocument(doc.get());
    doc->AddView(&hints);
}

void ViewFixture::TearDown()
{
    // The recorder is a member of the fixture and not owned by the document, so it is taken out of
    // the views while the document still exists.
    doc->RemoveView(&hints);
    view.reset();
    QRNDoc::SetActiveDocument(nullptr);
    doc.reset();
    app->SetMainWnd(nullptr);
    mainWnd.reset();
    app.reset();
    SetDataFolderOverride("");
    gdi::SetLocaleTexts(nullptr);
}

std::vector<PriceBar> ViewFixture::History(int count) const
{
    std::vector<PriceBar> bars;
    std::ifstream file(DataPath("GOOG-daily.csv"));
    std::string line;
    // The first line is read and dropped, so it never becomes a bar.
    std::getline(file, line);
    while (std::getline(file, line)) {
        std::stringstream row(line);
        std::string date, open, high, low, close, volume;
        std::getline(row, date, ',');
        std::getline(row, open, ',');
        std::getline(row, high, ',');
        std::getline(row, low, ',');
        std::getline(row, close, ',');
        std::getline(row, volume, ',');
        PriceBar bar;
        bar.SetDateFromText(date).SetOpen(Price(open)).SetHigh(Price(high)).SetLow(Price(low));
        bar.SetClose(Price(close)).SetVolume(std::stoll(volume)).SetSplitFactor(10000);
        bars.push_back(bar);
    }
    // Keeps the last bars: with 500 read and a count of 120, the first 380 are erased. A count of
    // zero or less keeps them all.
    if (count > 0 && static_cast<int>(bars.size()) > count)
        bars.erase(bars.begin(), bars.end() - count);
    return bars;
}

std::shared_ptr<CChart> ViewFixture::AddChart(int count)
{
    const std::vector<PriceBar> bars = History(count);
    auto chart = std::make_shared<CChart>();
    chart->SetSymbol("GOOG");
    chart->RemoveAllIndicatorWindows();
    chart->MutablePrefs().VAL_CHART_TYPE = TIMEFRAME_DAILY;
    {
        const auto daily = chart->Daily();
        *daily = bars;
    }
    chart->SetDataLoaded(true);
    // front() here and back() below need at least one bar.
    chart->RebuildBars(bars.front().GetDate());
    doc->AddChart(chart);
    doc->AddChartToGrid(chart->GetChartId());
    doc->SetPlayToDate(bars.back().GetDate());
    return chart;
}

} // namespace qrn::test
