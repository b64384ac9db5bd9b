// What the web client's answers make of a chart of the book: a quote older
// than the chart is shown nowhere (the Account tab's quote panel included), a
// day that comes twice keeps its later bar, a history or details the service
// answered with what cannot be read are said so once, naming the symbol, as
// is a stock the service no longer lists; the day a
// session runs is one bar in every zone the computer keeps, and a day after
// the exchange's today is no bar and stops no quote.
#include "account_ui/panel/ControlTabAccount.h"
#include "account_ui/panel/QuotePanelPainter.h"
#include "chart/Chart.h"
#include "chart/ChartMessages.h"
#include "marketdata/KDSMessages.h"
#include "marketdata/YQClient.h"
#include "platform/core/ClassicNumbers.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/GdiDefs.h"
#include "shell/QRNDoc.h"
#include "standin/WebStandin.h"
#include "tests/marketdata_ui/SessionFixture.h"
#include "tests/support/ScopedTimeZone.h"

#include <QDateTime>
#include <QTimeZone>

#include <QImage>
#include <QPixmap>

#include <filesystem>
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

    // The chart messages the main window gets from now on, in `errors`.
    void CollectChartErrors()
    {
        main.SetHandler(RWM_SYMBOL_ERROR, [this](Message& message) -> LRESULT {
            errors.emplace_back(static_cast<int>((message.wParam >> 16) & 0xFFFF),
                                static_cast<int>(message.wParam & 0xFFFF));
            return 0;
        });
        main.SetHandler(RWM_DAILY_HIST_ERROR_MSG, [this](Message& message) -> LRESULT {
            errors.emplace_back(static_cast<int>((message.wParam >> 16) & 0xFFFF), -1);
            return 0;
        });
    }
    std::vector<std::pair<int, int>> errors;  // chart id, code; -1: a daily history error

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

    // Seconds since 1970 UTC of a New York time (Qt's zone data).
    static long long NewYorkSeconds(int y, int mo, int d, int h, int mi)
    {
        return QDateTime(QDate(y, mo, d), QTime(h, mi), QTimeZone("America/New_York")).toSecsSinceEpoch();
    }
    struct ServedDay {
        long long stamp;
        double close;
        long long volume;
    };
    // The service's chart answer of the days, naming New York's zone.
    static std::string ChartAnswerOf(const std::vector<ServedDay>& days)
    {
        std::string stamps, closes, volumes;
        for (const ServedDay& day : days) {
            const std::string sep = stamps.empty() ? "" : ",";
            stamps += sep + std::to_string(day.stamp);
            closes += sep + qrn::ClassicFormat("%f", day.close);
            volumes += sep + std::to_string(day.volume);
        }
        return "{\"chart\":{\"result\":[{\"meta\":{\"currency\":\"USD\",\"symbol\":\"IBM\",\"exchangeName\":\"NYQ\","
               "\"exchangeTimezoneName\":\"America/New_York\",\"gmtoffset\":-18000},\"timestamp\":[" +
               stamps + "],\"indicators\":{\"quote\":[{\"open\":[" + closes + "],\"high\":[" + closes + "],\"low\":[" +
               closes + "],\"close\":[" + closes + "],\"volume\":[" + volumes + "]}],\"adjclose\":[{\"adjclose\":[" +
               closes + "]}]}}],\"error\":null}}\n";
    }
    // Logged on with the market's clock at a New York time, a daily chart of
    // IBM opened as a user opens it: its history answered by `history`, the
    // quotes that follow it (the one asked with the history, and the first
    // poll) by `quote`. The chart once they came, its bars built as the main
    // window builds them.
    std::shared_ptr<CChart> OpenIbmAt(standin::Stamp marketClock, const std::string& history, const std::string& quote)
    {
        session.reset();
        standin::KdsStandin::Config config;
        config.clock = [marketClock] { return marketClock; };
        StartServer(config);
        MakeSession();
        if (!LogOnDemo(0)) {
            ADD_FAILURE() << "no logon";
            return nullptr;
        }
        const std::string path = "/v8/finance/chart/IBM";
        web.ClearRequests();
        web.Script(path, {{200, 0, false, history}, {200, 0, false, quote}, {200, 0, false, quote}});
        std::shared_ptr<CChart> chart = book->OpenChart("IBM", false, false);
        const auto came = [&] {
            return !chart->Daily()->empty() && chart->GetQuote().valid != 0 && web.CountRequests(path) >= 3;
        };
        if (!chart || !PumpUntil(came, 20s)) {
            ADD_FAILURE() << "no history and quotes";
            return nullptr;
        }
        PumpFor(200ms);
        chart->RebuildBars(chart->Daily()->front().GetDate());
        return chart;
    }
    // A new book, its price cache empty: nothing of the zone tried before.
    void NewBook()
    {
        session.reset();
        QRNDoc::SetActiveDocument(nullptr);
        book = std::make_unique<QRNDoc>();
        QRNDoc::SetActiveDocument(book.get());
        app->SetAppMode(0);
        std::filesystem::remove_all(CChart::GetCacheFolder());
    }
    static std::vector<std::string> DaysOf(const std::vector<PriceBar>& bars)
    {
        std::vector<std::string> days;
        for (const PriceBar& bar : bars)
            days.push_back(bar.GetDate().Format("%Y-%m-%d"));
        return days;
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
    CollectChartErrors();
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

// The service answers a symbol's details with its result list named twice,
// again at every retry: the main window hears once that the symbol's
// details could not be read, never that the service cannot be reached; the
// chart asks for its history all the same and fills, and once the details
// can be read it has them.
TEST_F(WebAnswersToTheChartTest, UnreadableDetailsAreSaidOnceAndTheChartFillsAllTheSame)
{
    CollectChartErrors();
    ASSERT_TRUE(LogOnDemo(0));
    web.SetPartialOutage({standin::WebStep::WithLookupText(standin::LookupText::TwoResultLists), "/aq/autoc"});
    std::shared_ptr<CChart> goog = book->OpenChart("GOOG", false, false);
    ASSERT_TRUE(goog);
    EXPECT_TRUE(PumpUntil([&] { return web.CountRequests("/aq/autoc") >= 3 && !goog->Daily()->empty(); }, 20s))
        << "asked again, and the chart filled";
    const int charts = web.CountRequests("/v8/finance/chart/GOOG");
    const int asked = web.CountRequests("/aq/autoc");
    EXPECT_TRUE(PumpUntil([&] { return web.CountRequests("/aq/autoc") >= asked + 3; }, 20s));
    const std::vector<std::pair<int, int>> once{{goog->GetChartId() & 0xFFFF, kChartErrorDetailsUnreadable}};
    EXPECT_EQ(errors, once);
    EXPECT_EQ(web.CountRequests("/v8/finance/chart/GOOG"), charts) << "the history is not asked at every retry";
    EXPECT_FALSE(goog->HasSymbolSpec());

    web.SetOutage(std::nullopt);
    EXPECT_TRUE(PumpUntil([&] { return goog->HasSymbolSpec(); }, 20s)) << "the details once they can be read";
    EXPECT_FALSE(goog->GetSecurityNameCopy().empty());
    EXPECT_EQ(errors, once);
}

// A symbol's details came, and its history cannot be asked (the logon gone
// meanwhile): no answer is on its way, so the chart shows the days it holds
// rather than wait for one.
TEST_F(WebAnswersToTheChartTest, AChartWhoseHistoryCannotBeAskedShowsWhatItHolds)
{
    const COleDateTime lastDay(2026, 12, 14, 0, 0, 0);
    const std::shared_ptr<CChart> chart = AddDailyChart("IBM", DailyBarsUpTo(lastDay, {10.41, 10.52, 10.66}));
    chart->SetDataLoaded(false);
    SecurityInfo details;
    details.m_symbol = "IBM";
    details.m_name = "INTERNATIONAL BUSINESS MACHINES";
    details.m_exchangeCode = "NYQ";
    details.m_specValid = true;
    SendMessage(main.Handle(), UWM_YAHOO_SYMBOL_SPECS_MSG, 0, 0, MessagePayload::Make<SecurityInfo>(details));
    PumpFor(100ms);
    EXPECT_TRUE(chart->HasSymbolSpec());
    EXPECT_TRUE(chart->IsDataLoaded()) << "the chart waits for an answer nobody asked for";
    EXPECT_EQ(chart->Daily()->size(), 3u);
}

// The service says it has no data for a symbol it quoted (a stock it no
// longer lists): the main window hears of it once, however often the polls
// meet it, and a history that then comes without days tells nothing more;
// the chart keeps its days. Once the symbol is quoted again, a later
// delisting is told again.
TEST_F(WebAnswersToTheChartTest, AStockTheServiceNoLongerListsIsSaidOnceAndKeepsItsDays)
{
    CollectChartErrors();
    const COleDateTime lastDay(2026, 12, 14, 0, 0, 0);
    const std::shared_ptr<CChart> chart = AddDailyChart("AAPL", DailyBarsUpTo(lastDay, {46.41, 46.52, 46.66}));
    const auto unlisted = [&] {
        auto batch = std::make_unique<api::YQ::QuoteBatch>();
        batch->unlisted.push_back("AAPL");
        SendMessage(main.Handle(), UWM_YAHOO_QUOTES_MSG, 0, 0, MessagePayload(std::move(batch)));
    };
    const std::vector<std::pair<int, int>> once{{chart->GetChartId() & 0xFFFF, kChartErrorNoLongerListed}};
    unlisted();
    unlisted();
    SendMessage(main.Handle(), UWM_YAHOO_DAILY_HIST_MSG, 0, 0,
                MessagePayload::Make<api::YQ::YQHistoryResult>(api::YQ::YQHistoryResult{"AAPL", {}, false}));
    PumpFor(100ms);
    EXPECT_EQ(errors, once);
    EXPECT_EQ(chart->Daily()->size(), 3u) << "the chart keeps its days";
    EXPECT_EQ(book->GetCharts().size(), 1u);

    DeliverQuote("AAPL", lastDay, 46.70);
    unlisted();
    PumpFor(100ms);
    EXPECT_EQ(errors.size(), 2u) << "quoted again, then delisted again";
}

// New York's Tuesday 15 December 2026, the market's clock at 13:31: the
// history stamps the day with its last trade at 13:29 and the quote that
// follows with 13:31, each with the day's whole volume so far. In Kolkata the
// computer's date turns between the two (at 13:30 New York); in Sydney,
// Tokyo and Auckland both stand on the computer's next day, in Honolulu on
// its same day. In every zone the chart's bars (the Data tab's rows) hold
// the day once, at its later close and volume, the Monday before it.
TEST_F(WebAnswersToTheChartTest, TheDayTheSessionRunsIsOneBarWithItsVolumeOnceInEveryZone)
{
    const std::vector<ServedDay> before{{NewYorkSeconds(2026, 12, 11, 9, 30), 45.10, 1100000},
                                        {NewYorkSeconds(2026, 12, 14, 9, 30), 46.20, 1200000}};
    std::vector<ServedDay> history = before, quote = before;
    history.push_back({NewYorkSeconds(2026, 12, 15, 13, 29), 46.79, 1372705});
    quote.push_back({NewYorkSeconds(2026, 12, 15, 13, 31), 46.81, 1424225});
    for (const char* computer : {"Asia/Kolkata", "Australia/Sydney", "Asia/Tokyo", "Pacific/Auckland",
                                 "Pacific/Honolulu", "America/New_York"}) {
        qrn::test::ScopedTimeZone zone(computer);
        NewBook();
        const std::shared_ptr<CChart> chart =
            OpenIbmAt(standin::Stamp::Of(2026, 12, 15, 13, 31), ChartAnswerOf(history), ChartAnswerOf(quote));
        ASSERT_TRUE(chart) << computer;
        EXPECT_EQ(DaysOf(*chart->Daily()), (std::vector<std::string>{"2026-12-11", "2026-12-14", "2026-12-15"}))
            << computer;
        EXPECT_EQ(chart->GetQuote().time.Format("%Y-%m-%d"), "2026-12-15") << computer;
        const std::vector<PriceBar> bars = *chart->Bars();
        EXPECT_EQ(DaysOf(bars), (std::vector<std::string>{"2026-12-11", "2026-12-14", "2026-12-15"})) << computer;
        ASSERT_FALSE(bars.empty()) << computer;
        EXPECT_EQ(bars.back().GetVolumeValue(), 1424225) << computer << ": the day's volume once, the later figure";
        EXPECT_DOUBLE_EQ(bars.back().GetCloseValue(), 46.81) << computer;
        session.reset();
        QRNDoc::SetActiveDocument(nullptr);
    }
}

// On New York's Wednesday 16 the service's history and quote hold the 17th:
// the chart has no bar and no quote of it, and a later quote of the 16th is
// taken, not discarded as older than the chart.
TEST_F(WebAnswersToTheChartTest, ADayAfterTheExchangesTodayIsNoBarAndStopsNoQuote)
{
    const std::vector<ServedDay> served{{NewYorkSeconds(2026, 12, 15, 9, 30), 10.00, 100},
                                        {NewYorkSeconds(2026, 12, 16, 12, 0), 10.69, 200},
                                        {NewYorkSeconds(2026, 12, 17, 9, 30), 11.75, 300}};
    for (const char* computer : {"Australia/Sydney", "Pacific/Honolulu"}) {
        qrn::test::ScopedTimeZone zone(computer);
        NewBook();
        const std::string answer = ChartAnswerOf(served);
        const std::shared_ptr<CChart> chart = OpenIbmAt(standin::Stamp::Of(2026, 12, 16, 15, 0), answer, answer);
        ASSERT_TRUE(chart) << computer;
        EXPECT_EQ(DaysOf(*chart->Daily()), (std::vector<std::string>{"2026-12-15", "2026-12-16"})) << computer;
        EXPECT_DOUBLE_EQ(chart->GetQuote().last, 10.69) << computer;
        EXPECT_EQ(chart->GetQuote().time.Format("%Y-%m-%d"), "2026-12-16") << computer;
        DeliverQuote("IBM", COleDateTime(2026, 12, 16, 0, 0, 0), 10.80);
        PumpFor(100ms);
        EXPECT_DOUBLE_EQ(chart->GetQuote().last, 10.80) << computer << ": the 16th's later quote is taken";
        chart->RebuildBars(chart->Daily()->front().GetDate());
        EXPECT_EQ(DaysOf(*chart->Bars()), (std::vector<std::string>{"2026-12-15", "2026-12-16"})) << computer;
        EXPECT_DOUBLE_EQ(chart->Bars()->back().GetCloseValue(), 10.80) << computer;
        session.reset();
        QRNDoc::SetActiveDocument(nullptr);
    }
}

} // namespace
