// What the web client's answers make of a chart of the book: a quote older
// than the chart is shown nowhere (the Account tab's quote panel included), a
// day that comes twice keeps its later bar, and a history the service
// answered with what cannot be read is said so once, naming the symbol.
#include "account_ui/panel/ControlTabAccount.h"
#include "account_ui/panel/QuotePanelPainter.h"
#include "chart/Chart.h"
#include "chart/ChartMessages.h"
#include "marketdata/KDSMessages.h"
#include "marketdata/YQClient.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/GdiDefs.h"
#include "shell/QRNDoc.h"
#include "standin/WebStandin.h"
#include "tests/marketdata_ui/SessionFixture.h"

#include <QImage>
#include <QPixmap>

#include <memory>
#include <vector>

namespace {

using namespace qrn::test;
using namespace std::chrono_literals;

class WebAnswersToTheChartTest : public SessionFixture {
protected:
    // One weekday bar a day up to `last`, each closing at closes[i].
    static std::vector<PriceBar> DailyBarsUpTo(const COleDateTime& last, const std::vector<double>& closes)
    {
        std::vector<PriceBar> bars;
        COleDateTime day = last;
        for (auto close = closes.rbegin(); close != closes.rend(); ++close) {
            while (day.GetDayOfWeek() == 1 || day.GetDayOfWeek() == 7)
                day -= COleDateTimeSpan(1, 0, 0, 0);
            PriceBar bar;
            bar.SetDateTime(day).SetOpen(*close).SetHigh(*close + 0.1).SetLow(*close - 0.1).SetClose(*close);
            bar.SetVolume(1000).SetSplitFactor(10000);
            bars.insert(bars.begin(), bar);
            day -= COleDateTimeSpan(1, 0, 0, 0);
        }
        return bars;
    }

    // A loaded daily chart of the bars in the book, made active.
    std::shared_ptr<CChart> AddDailyChart(const std::string& symbol, const std::vector<PriceBar>& bars)
    {
        auto chart = std::make_shared<CChart>();
        chart->SetSymbol(symbol);
        chart->SetPriceDigits(2);
        chart->RemoveAllIndicatorWindows();
        chart->MutablePrefs().VAL_CHART_TYPE = TIMEFRAME_DAILY;
        {
            const auto daily = chart->Daily();
            *daily = bars;
        }
        chart->SetDataLoaded(true);
        chart->RebuildBars(bars.front().GetDate());
        const int id = book->AddChart(chart);
        book->AddChartToGrid(id);
        book->SetActiveChart(id, 0);
        book->SetPlayToDate(bars.back().GetDate());
        return chart;
    }

    // A web quote of the symbol's day, at the session's close, as the poll delivers it.
    void DeliverQuote(const std::string& symbol, const COleDateTime& day, double last)
    {
        auto batch = std::make_unique<api::YQ::QuoteBatch>();
        batch->subscriptions.push_back(api::YQ::QuoteSubscription{symbol, "NYQ"});
        QuoteRecord quote;
        quote.open = quote.high = quote.low = quote.last = last;
        quote.volume = 5000;
        quote.time = COleDateTime(day.GetYear(), day.GetMonth(), day.GetDay(), 16, 0, 0);
        quote.valid = 1;
        batch->quotes.push_back(quote);
        SendMessage(main.Handle(), UWM_YAHOO_QUOTES_MSG, 0, 0, MessagePayload(std::move(batch)));
    }

    // The quote panel as the Account tab shows it, and as it shows `data`.
    static QImage Shown(QWidget* panel) { return panel->grab().toImage().convertToFormat(QImage::Format_RGB32); }
    static QImage Painted(const QSize& size, const QuotePanelData& data)
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::black);
        {
            CDC dc(&image);
            PaintQuotePanel(dc, CRect(0, 0, size.width(), size.height()), data);
        }
        return image;
    }
};

// A quote whose day is a month before the chart's last bar is the price of
// no chart: the chart does not take it, the Account tab's quote panel shows
// no price and no line of it, and the chart has no quote. A quote of the
// chart's last day is shown as ever.
TEST_F(WebAnswersToTheChartTest, AQuoteOlderThanTheChartIsShownNowhere)
{
    gdi::SetScreenDpi(96);
    const COleDateTime lastDay(2026, 12, 14, 0, 0, 0);
    const std::shared_ptr<CChart> chart = AddDailyChart("IBM", DailyBarsUpTo(lastDay, {10.41, 10.52, 10.66}));
    ControlTabAccount tab;
    tab.resize(240, 430);
    tab.show();
    QWidget* panel = tab.QuotePanel();
    QuotePanelData none;
    none.symbol = "IBM";
    none.priceDigits = 2;
    ASSERT_EQ(Shown(panel), Painted(panel->size(), none)) << "no quote yet";

    DeliverQuote("IBM", COleDateTime(2026, 11, 16, 0, 0, 0), 10.33);
    PumpFor(100ms);
    EXPECT_EQ(Shown(panel), Painted(panel->size(), none)) << "the month-old quote is shown in the quote panel";
    EXPECT_TRUE(chart->Ticks()->empty()) << "the month-old quote is among the recent quotes";
    EXPECT_FALSE(chart->HasQuote());
    EXPECT_EQ(chart->GetQuote().valid, 0);

    DeliverQuote("IBM", lastDay, 10.66);
    PumpFor(100ms);
    ASSERT_EQ(chart->Ticks()->size(), 1u) << "a quote of the chart's last day is taken";
    EXPECT_DOUBLE_EQ(chart->Ticks()->back().price, 10.66);
    EXPECT_NE(Shown(panel), Painted(panel->size(), none)) << "a quote of the chart's last day is shown";
    EXPECT_DOUBLE_EQ(chart->GetQuote().last, 10.66);
}

// A history that holds a day twice: the chart keeps the later bar of it.
TEST_F(WebAnswersToTheChartTest, ADayTheHistoryHoldsTwiceKeepsItsLaterBar)
{
    const std::vector<PriceBar> old = DailyBarsUpTo(COleDateTime(2026, 12, 10, 0, 0, 0), {10.0, 10.2});
    const std::shared_ptr<CChart> chart = AddDailyChart("IBM", old);
    std::vector<PriceBar> answer = DailyBarsUpTo(COleDateTime(2026, 12, 14, 0, 0, 0), {10.41, 10.52, 10.66});
    PriceBar again = answer.back();
    again.SetOpen(10.7).SetHigh(10.8).SetLow(10.6).SetClose(10.74);
    answer.push_back(again);
    SendMessage(main.Handle(), UWM_YAHOO_DAILY_HIST_MSG, 0, 0,
                MessagePayload::Make<api::YQ::YQHistoryResult>(api::YQ::YQHistoryResult{"IBM", answer, false}));
    PumpFor(100ms);
    const auto daily = chart->Daily();
    ASSERT_FALSE(daily->empty());
    EXPECT_EQ(daily->back().GetDate(), again.GetDate());
    EXPECT_DOUBLE_EQ(daily->back().GetCloseValue(), 10.74) << "the later bar of the day";
    EXPECT_DOUBLE_EQ(daily->back().GetOpenValue(), 10.7);
}

// The service answers the daily history with its days swapped, again at
// every retry: the main window hears once that the symbol's history could
// not be read, and never that the service cannot be reached; the chart
// stays, and fills once the service answers whole.
TEST_F(WebAnswersToTheChartTest, AnUnreadableHistoryIsSaidOnceNamingItsChartNotAsAnUnreachableService)
{
    std::vector<std::pair<int, int>> errors;  // chart id, code
    main.SetHandler(RWM_SYMBOL_ERROR, [&](Message& message) -> LRESULT {
        errors.emplace_back(static_cast<int>((message.wParam >> 16) & 0xFFFF), static_cast<int>(message.wParam & 0xFFFF));
        return 0;
    });
    main.SetHandler(RWM_DAILY_HIST_ERROR_MSG, [&](Message& message) -> LRESULT {
        errors.emplace_back(static_cast<int>((message.wParam >> 16) & 0xFFFF), -1);
        return 0;
    });
    ASSERT_TRUE(LogOnDemo(0));
    web.SetPartialOutage({standin::WebStep::SwappedTimestamps(5), "/v8/finance/chart/"});
    std::shared_ptr<CChart> goog = book->OpenChart("GOOG", false, false);
    ASSERT_TRUE(goog);
    const std::string path = "/v8/finance/chart/GOOG";
    ASSERT_TRUE(PumpUntil([&] { return web.CountRequests(path) >= 3; }, 20s)) << "asked, and asked again";
    PumpFor(200ms);
    const std::vector<std::pair<int, int>> once{{goog->GetChartId() & 0xFFFF, kChartErrorUnreadable}};
    EXPECT_EQ(errors, once);
    EXPECT_EQ(book->GetCharts().size(), 1u);
    EXPECT_TRUE(goog->IsDataLoaded()) << "the account is not held";

    web.SetOutage(std::nullopt);
    EXPECT_TRUE(PumpUntil([&] { return !goog->Daily()->empty(); }, 20s)) << "filled once the answer is whole";
    EXPECT_EQ(errors, once);
}

} // namespace
