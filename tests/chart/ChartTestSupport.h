// A private data folder, a fake program with a recording main window and a
// small stand-in for the book, for the chart tests. No application object,
// window or book document is made.
#pragma once

#include "chart/Chart.h"
#include "foundation/DataFolder.h"
#include "platform/framework/MessageTarget.h"
#include "tests/support/FakeChartHost.h"
#include "tests/support/TestData.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace qrn::test {

// A view that records what it was asked.
class RecordingView : public FakeView {
public:
    void OnUpdate(FakeView*, long hint, void*) override { hints.push_back(hint); }
    void DrawChart(int chartId) override { drawn.push_back(chartId); }
    std::vector<long> hints;
    std::vector<int> drawn;
};

class ChartFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetDataFolderOverride(m_dir.Path());
        mainWnd = std::make_unique<MessageTarget>();
        doc = std::make_unique<FakeChartHost>();
        app = &doc->Program();
        app->SetMainWnd(mainWnd.get());
        FakeChartHost::SetActiveDocument(doc.get());
        doc->AddView(&view);
    }
    void TearDown() override
    {
        FakeChartHost::SetActiveDocument(nullptr);
        app = nullptr;
        doc.reset();
        mainWnd.reset();
        SetDataFolderOverride("");
    }

    // A chart of the symbol added to the book.
    std::shared_ptr<CChart> NewChart(const std::string& symbol, bool fromArchive = false)
    {
        auto chart = std::make_shared<CChart>(fromArchive);
        chart->SetSymbol(symbol);
        doc->AddChart(chart);
        return chart;
    }

    // A daily chart of the symbol in a book whose clock is far ahead, so every
    // bar given to it is shown.
    std::shared_ptr<CChart> NewDailyChart(const std::string& symbol)
    {
        doc->SetPlayToDate(COleDateTime(2100, 1, 1, 0, 0, 0));
        auto chart = NewChart(symbol);
        chart->MutablePrefs().VAL_CHART_TYPE = TIMEFRAME_DAILY;
        return chart;
    }

    TempDir m_dir;
    std::unique_ptr<MessageTarget> mainWnd;
    std::unique_ptr<FakeChartHost> doc;
    FakeProgram* app = nullptr;  // the program side of the book (doc owns it)
    RecordingView view;
};

inline PriceBar Bar(const COleDateTime& t, double open, double high, double low, double close,
                    int split = 10000)
{
    PriceBar b;
    b.SetDateTime(t);
    b.SetOpen(open).SetHigh(high).SetLow(low).SetClose(close).SetVolume(1000).SetSplitFactor(split);
    return b;
}

// A quote as the data server delivers it.
inline QuoteRecord DeliveredQuote(const COleDateTime& time, double open, double high, double low, double last)
{
    QuoteRecord q;
    q.open = open;
    q.high = high;
    q.low = low;
    q.last = last;
    q.time = time;
    q.valid = 1;
    return q;
}

// Daily bars at 09:30 from the given day on, one per weekday, closes as given.
inline std::vector<PriceBar> DailyBars(int year, int month, int day, const std::vector<double>& closes)
{
    std::vector<PriceBar> bars;
    COleDateTime t(year, month, day, 9, 30, 0);
    for (double c : closes) {
        while (t.GetDayOfWeek() == 1 || t.GetDayOfWeek() == 7)
            t += COleDateTimeSpan(1.0);
        bars.push_back(Bar(t, c, c + 1, c - 1, c));
        t += COleDateTimeSpan(1.0);
    }
    return bars;
}

// Gives the chart's stock a session from 19:00 the evening before to 17:00.
inline void KeepSessionFromTheEveningBefore(CChart& chart)
{
    SecurityInfo info = chart.GetSecurity();
    info.m_marketOpen = COleDateTime(1899, 12, 30, 19, 0, 0);
    info.m_marketClose = COleDateTime(1899, 12, 30, 17, 0, 0);
    chart.SetSecurity(info);
}

} // namespace qrn::test
