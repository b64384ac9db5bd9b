#include "account/Account.h"
#include "chart/Chart.h"
#include "chart/ChartMessages.h"
#include "foundation/DataFolder.h"
#include "marketdata/KDSMessages.h"
#include "marketdata/KDSStatus.h"
#include "platform/framework/ScriptedMessageBox.h"
#include "platform/framework/Services.h"
#include "shell/PlaybackClock.h"
#include "shell/QRN.h"
#include "shell/QRNDoc.h"
#include "shell/RegisteredMessages.h"
#include "shell_ui/frame/FrameIds.h"
#include "shell_ui/frame/FrameMessages.h"
#include "tests/support/TestData.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace {

class FrameMessagesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetDataFolderOverride(m_dir.Path());
        app = std::make_unique<QRNApp>();
        target = std::make_unique<MessageTarget>();
        app->SetMainWnd(target.get());
        doc = std::make_unique<QRNDoc>();
        QRNDoc::SetActiveDocument(doc.get());
        // Commands posted back to the frame are recorded.
        target->SetHandler(WM_COMMAND, [this](Message& m) -> LRESULT {
            commands.push_back(static_cast<UINT>(m.wParam));
            return 0;
        });
        FrameMessages::Hooks hooks;
        hooks.lookupSymbols = [this](const std::string& keyword) {
            lookedUp.push_back(keyword);
            return std::vector<std::string>{};
        };
        // The boxes about charts come at the next turn of the event loop.
        hooks.gatherMoment = std::chrono::milliseconds(0);
        handlers = std::make_unique<FrameMessages>(*target, hooks);
    }
    void TearDown() override
    {
        handlers.reset();
        QRNDoc::SetActiveDocument(nullptr);
        doc.reset();
        app->SetMainWnd(nullptr);
        target.reset();
        app.reset();
        SetDataFolderOverride("");
    }

    std::shared_ptr<CChart> AddChart(const std::string& symbol, int dailyBars, int intradayBars = 0)
    {
        auto chart = std::make_shared<CChart>();
        chart->SetSymbol(symbol);
        chart->SetSecurityName(symbol + " Corp");
        for (int i = 0; i < dailyBars; ++i) {
            PriceBar bar;
            bar.SetDateTimeFields(2020, 1, 2 + i, 0, 0, 0).SetOpen(10).SetHigh(11).SetLow(9).SetClose(10.5);
            const auto heldDaily = chart->Daily();
            heldDaily->push_back(bar);
        }
        for (int i = 0; i < intradayBars; ++i) {
            PriceBar bar;
            bar.SetDateTimeFields(2020, 1, 2, 10, i, 0).SetOpen(10).SetHigh(11).SetLow(9).SetClose(10.5);
            const auto heldIntraday = chart->Intraday();
            heldIntraday->push_back(bar);
        }
        doc->AddChart(chart);
        doc->AddChartToGrid(chart->GetChartId());
        return chart;
    }

    static Message Msg(UINT id, WPARAM w, LPARAM l = 0) { return Message{id, w, l, {}}; }
    static void Drain()
    {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }

    qrn::test::TempDir m_dir;
    std::unique_ptr<QRNApp> app;
    std::unique_ptr<MessageTarget> target;
    std::unique_ptr<QRNDoc> doc;
    std::unique_ptr<FrameMessages> handlers;
    std::vector<UINT> commands;
    std::vector<std::string> lookedUp;
};

} // namespace

TEST_F(FrameMessagesTest, DailyNotFoundWithCachedBarsKeepsTheChart)
{
    const auto chart = AddChart("XYZ", 3);
    ScriptedMessageBox boxes;
    ScopedService installed(static_cast<IMessageBox&>(boxes));
    boxes.Answer(IDOK);
    Message m = Msg(RWM_DAILY_HIST_ERROR_MSG, ChartErrorParam(chart->GetChartId(), 404));
    EXPECT_EQ(target->Dispatch(m), 0);
    Drain();
    ASSERT_EQ(boxes.ShownCount(), 1u);
    EXPECT_EQ(boxes.Shown()[0].caption, "Symbol [ XYZ ] daily not found");
    EXPECT_NE(doc->GetChart(chart->GetChartId()), nullptr);
}

TEST_F(FrameMessagesTest, DailyErrorsWithoutBarsShowTheirTextsAndDeleteTheChart)
{
    struct Case {
        int code;
        const char* caption;
    };
    for (const Case& c : {Case{404, "No data for XYZ: XYZ Corp"}, Case{1, "Symbol [ XYZ ] Try Later"},
                          Case{500, "Symbol [ XYZ ] Server Error"}}) {
        SCOPED_TRACE(c.code);
        const auto chart = AddChart("XYZ", 0);
        ScriptedMessageBox boxes;
        ScopedService installed(static_cast<IMessageBox&>(boxes));
        boxes.Answer(IDOK);
        Message m = Msg(RWM_DAILY_HIST_ERROR_MSG, ChartErrorParam(chart->GetChartId(), c.code));
        target->Dispatch(m);
        Drain();
        ASSERT_EQ(boxes.ShownCount(), 1u);
        EXPECT_EQ(boxes.Shown()[0].caption, c.caption);
        EXPECT_EQ(doc->GetChart(chart->GetChartId()), nullptr);
    }
}

TEST_F(FrameMessagesTest, IntradayErrorsByCodeAndCache)
{
    ScriptedMessageBox boxes;
    ScopedService installed(static_cast<IMessageBox&>(boxes));
    // 500 changes nothing.
    const auto untouched = AddChart("AAA", 0);
    Message m500 = Msg(RWM_INTRA_HIST_ERROR_MSG, ChartErrorParam(untouched->GetChartId(), 500));
    target->Dispatch(m500);
    Drain();
    EXPECT_EQ(boxes.ShownCount(), 0u);
    EXPECT_NE(doc->GetChart(untouched->GetChartId()), nullptr);
    // Neither intraday nor daily bars: deleted once.
    boxes.Answer(IDOK);
    Message gone = Msg(RWM_INTRA_HIST_ERROR_MSG, ChartErrorParam(untouched->GetChartId(), 404));
    target->Dispatch(gone);
    Drain();
    EXPECT_EQ(boxes.Shown().back().caption, "Symbol [ AAA ] Not Available");
    EXPECT_EQ(doc->GetChart(untouched->GetChartId()), nullptr);
    // Daily bars only: the chart turns daily.
    const auto daily = AddChart("BBB", 2);
    daily->MutablePrefs().VAL_CHART_TYPE = 2;
    boxes.Answer(IDOK);
    Message toDaily = Msg(RWM_INTRA_HIST_ERROR_MSG, ChartErrorParam(daily->GetChartId(), 1));
    target->Dispatch(toDaily);
    Drain();
    EXPECT_EQ(boxes.Shown().back().caption, "Symbol [ BBB ] intraday unavailable.");
    EXPECT_EQ(daily->GetTimeFrame(), TIMEFRAME_DAILY);
    // Intraday bars: working from the cache.
    const auto cached = AddChart("CCC", 2, 3);
    boxes.Answer(IDOK);
    Message fromCache = Msg(RWM_INTRA_HIST_ERROR_MSG, ChartErrorParam(cached->GetChartId(), 404));
    target->Dispatch(fromCache);
    Drain();
    EXPECT_EQ(boxes.Shown().back().caption, "Symbol [ CCC ] intraday working from cache");
    EXPECT_NE(doc->GetChart(cached->GetChartId()), nullptr);
}

TEST_F(FrameMessagesTest, SymbolNotFoundDeletesTheChartBeforeAskingToSearch)
{
    const auto chart = AddChart("QQQX", 1);
    ScriptedMessageBox boxes;
    ScopedService installed(static_cast<IMessageBox&>(boxes));
    boxes.AnswerCaption("Invalid Symbol", IDYES);
    Message m = Msg(RWM_SYMBOL_ERROR, ChartErrorParam(chart->GetChartId(), 404));
    target->Dispatch(m);
    EXPECT_EQ(lookedUp, std::vector<std::string>{"QQQX"});
    Drain();
    EXPECT_EQ(doc->GetChart(chart->GetChartId()), nullptr);
    // Another code for a chart that is gone: "(Unknown)".
    boxes.AnswerCaption("Request Failed", IDOK);
    Message other = Msg(RWM_SYMBOL_ERROR, ChartErrorParam(999, 7));
    target->Dispatch(other);
    EXPECT_NE(boxes.Shown().back().text.find("Errorcode\n7 to"), std::string::npos);
    EXPECT_NE(boxes.Shown().back().text.find("[ (Unknown) ]"), std::string::npos);
}

// A chart the book keeps (one it held, or one that has shown its data) is
// not taken out by an answer: a symbol not found is told once (not as an
// invalid symbol, and no search is offered), a history without data is told
// as ever, and the chart stays and stops waiting.
TEST_F(FrameMessagesTest, AnAnswerTakesNoChartTheBookKeeps)
{
    struct Case {
        const char* what;
        UINT message;
        int code;
        const char* caption;  // of the one box
    };
    for (const Case& c : {Case{"symbol not found", RWM_SYMBOL_ERROR, 404, "Symbol [ XYZ ] not found"},
                          Case{"daily not found", RWM_DAILY_HIST_ERROR_MSG, 404, "No data for XYZ: XYZ Corp"},
                          Case{"daily try later", RWM_DAILY_HIST_ERROR_MSG, 1, "Symbol [ XYZ ] Try Later"},
                          Case{"intraday not found", RWM_INTRA_HIST_ERROR_MSG, 404, "Symbol [ XYZ ] Not Available"}}) {
        SCOPED_TRACE(c.what);
        const auto chart = AddChart("XYZ", 0);
        doc->KeepChart(chart->GetChartId());
        ScriptedMessageBox boxes;
        ScopedService installed(static_cast<IMessageBox&>(boxes));
        boxes.Answer(IDOK).Answer(IDOK);
        for (int time = 0; time < 2; ++time) {
            Message m = Msg(c.message, ChartErrorParam(chart->GetChartId(), c.code));
            target->Dispatch(m);
            Drain();
        }
        EXPECT_EQ(doc->GetChart(chart->GetChartId()), chart);
        ASSERT_GE(boxes.ShownCount(), 1u);
        EXPECT_EQ(boxes.Shown()[0].caption, c.caption);
        if (c.message == RWM_SYMBOL_ERROR) {
            EXPECT_EQ(boxes.ShownCount(), 1u) << "told once";
            EXPECT_EQ(boxes.Shown()[0].text,
                      "The service did not find XYZ: it may no longer list it,\nor its look-up failed for a moment.\n\n"
                      "The chart stays in your book with its data, studies\nand orders, and its history and quotes "
                      "are asked for\nas before.");
            EXPECT_TRUE(lookedUp.empty()) << "no search offered";
        } else {
            EXPECT_TRUE(c.message == RWM_DAILY_HIST_ERROR_MSG ? chart->IsDataLoaded() : chart->IsIntradayLoaded())
                << "the chart no longer waits";
        }
        doc->DeleteChart(chart->GetChartId(), 1);
        Drain();
    }
}

// A chart just opened becomes one the book keeps once it shows its data.
TEST_F(FrameMessagesTest, AChartThatShowsItsDataIsKept)
{
    const auto empty = AddChart("AAA", 0);
    const auto shown = AddChart("BBB", 2);
    for (const auto& chart : {empty, shown}) {
        Message m = Msg(RWM_SET_CHART_TYPE, TIMEFRAME_DAILY, chart->GetChartId());
        target->Dispatch(m);
    }
    EXPECT_FALSE(doc->IsChartKept(empty->GetChartId()));
    EXPECT_TRUE(doc->IsChartKept(shown->GetChartId()));
    ScriptedMessageBox boxes;
    ScopedService installed(static_cast<IMessageBox&>(boxes));
    boxes.AnswerCaption("Invalid Symbol", IDNO).AnswerCaption("Symbol [ BBB ] not found", IDOK);
    for (const auto& chart : {empty, shown}) {
        Message m = Msg(RWM_SYMBOL_ERROR, ChartErrorParam(chart->GetChartId(), 404));
        target->Dispatch(m);
        Drain();
    }
    EXPECT_EQ(doc->GetChart(empty->GetChartId()), nullptr) << "just opened: taken out, as ever";
    EXPECT_EQ(doc->GetChart(shown->GetChartId()), shown);
}

// No server answered for the chart: it stays, the book is not changed, and
// the box says the service cannot be reached rather than that the symbol is
// invalid.
TEST_F(FrameMessagesTest, NoServerAnsweringKeepsTheChartAndSaysSo)
{
    const auto chart = AddChart("IBM", 3);
    doc->SetModifiedFlag(false);
    ScriptedMessageBox boxes;
    ScopedService installed(static_cast<IMessageBox&>(boxes));
    boxes.Answer(IDOK);
    Message m = Msg(RWM_SYMBOL_ERROR, ChartErrorParam(chart->GetChartId(), kChartErrorNoAnswer));
    target->Dispatch(m);
    Drain();
    ASSERT_EQ(boxes.ShownCount(), 1u);
    EXPECT_EQ(boxes.Shown()[0].caption, "Service Unreachable");
    EXPECT_NE(boxes.Shown()[0].text.find("cannot be reached"), std::string::npos);
    EXPECT_EQ(doc->GetChart(chart->GetChartId()), chart);
    EXPECT_FALSE(doc->IsModified());
    EXPECT_TRUE(lookedUp.empty());
}

// The service answered a chart's daily history with what could not be read
// (its days swapped): the chart stays, the book is not changed, and the box
// names the symbol and says that its answer could not be read, not that the
// service cannot be reached.
TEST_F(FrameMessagesTest, AnUnreadableHistoryKeepsTheChartAndSaysSoNamingTheSymbol)
{
    const auto chart = AddChart("GOOG", 3);
    doc->SetModifiedFlag(false);
    ScriptedMessageBox boxes;
    ScopedService installed(static_cast<IMessageBox&>(boxes));
    boxes.Answer(IDOK);
    Message m = Msg(RWM_SYMBOL_ERROR, ChartErrorParam(chart->GetChartId(), kChartErrorUnreadable));
    target->Dispatch(m);
    Drain();
    ASSERT_EQ(boxes.ShownCount(), 1u);
    EXPECT_EQ(boxes.Shown()[0].caption, "Symbol [ GOOG ] daily unreadable");
    EXPECT_EQ(boxes.Shown()[0].text, "The Daily History the service sent for GOOG could not be\nread. The chart keeps "
                                     "the data it has, and its history\nwill be requested again until it can be read.");
    EXPECT_EQ(doc->GetChart(chart->GetChartId()), chart);
    EXPECT_FALSE(doc->IsModified());
    EXPECT_TRUE(lookedUp.empty());
}

// History that came in no time from any server: with or without bars the
// chart stays and stops waiting; its request is asked again. The first of an
// outage says that the service cannot be reached; one its client marks as
// told before shows no box, and the chart does the same.
TEST_F(FrameMessagesTest, HistoryNotAnsweredInTimeKeepsTheChartAndStopsItsWait)
{
    const struct {
        int dailyBars;
        int intradayBars;
        UINT message;
        LPARAM told;
        std::size_t boxes;
    } cases[] = {
        {0, 0, RWM_DAILY_HIST_ERROR_MSG, 0, 1},
        {3, 0, RWM_DAILY_HIST_ERROR_MSG, 0, 1},
        {2, 3, RWM_INTRA_HIST_ERROR_MSG, 0, 1},
        {0, 0, RWM_DAILY_HIST_ERROR_MSG, kNoAnswerToldBefore, 0},
        {2, 3, RWM_INTRA_HIST_ERROR_MSG, kNoAnswerToldBefore, 0},
    };
    int row = 0;
    for (const auto& c : cases) {
        ++row;
        const auto chart = AddChart("AAA", c.dailyBars, c.intradayBars);
        ScriptedMessageBox boxes;
        ScopedService installed(static_cast<IMessageBox&>(boxes));
        if (c.boxes > 0)
            boxes.Answer(IDOK);
        Message m = Msg(c.message, ChartErrorParam(chart->GetChartId(), kChartErrorNoAnswer), c.told);
        target->Dispatch(m);
        Drain();
        ASSERT_EQ(boxes.ShownCount(), c.boxes) << "row " << row;
        if (c.boxes > 0) {
            EXPECT_EQ(boxes.Shown()[0].caption, "Service Unreachable") << "row " << row;
        }
        EXPECT_EQ(doc->GetChart(chart->GetChartId()), chart) << "row " << row;
        EXPECT_TRUE(c.message == RWM_DAILY_HIST_ERROR_MSG ? chart->IsDataLoaded() : chart->IsIntradayLoaded())
            << "row " << row << ": no longer waiting";
    }
}

// A box that handles messages while it is open, as a modal box's own event
// loop does: each message the test gave it arrives while it is open.
class BoxThatHandlesMessages : public IMessageBox {
public:
    using Posted = std::pair<UINT, WPARAM>;
    BoxThatHandlesMessages(MessageTarget& target, std::vector<Posted> meanwhile)
        : m_target(target), m_meanwhile(std::move(meanwhile))
    {
    }
    int Show(const MessageBoxRequest& request) override
    {
        captions.push_back(request.caption);
        ++m_open;
        mostOpen = std::max(mostOpen, m_open);
        std::vector<Posted> now;
        now.swap(m_meanwhile);
        for (const auto& [id, wParam] : now) {
            Message m{id, wParam, 0, {}};
            m_target.Dispatch(m);
        }
        --m_open;
        return IDOK;
    }
    std::vector<std::string> captions;
    int mostOpen = 0;

private:
    MessageTarget& m_target;
    std::vector<Posted> m_meanwhile;
    int m_open = 0;
};

// Six charts' requests unanswered at once, from either road: one box, never
// one box over another; every chart stays and stops waiting. Once it is
// closed, the next outage is told again.
TEST_F(FrameMessagesTest, UnansweredRequestsOfManyChartsShowOneBoxAtATime)
{
    std::vector<std::shared_ptr<CChart>> charts;
    for (const char* symbol : {"AAA", "BBB", "CCC", "DDD", "EEE", "FFF"})
        charts.push_back(AddChart(symbol, 2, 2));
    const UINT kinds[] = {RWM_DAILY_HIST_ERROR_MSG, RWM_INTRA_HIST_ERROR_MSG, RWM_SYMBOL_ERROR};
    std::vector<BoxThatHandlesMessages::Posted> meanwhile;
    for (std::size_t i = 1; i < charts.size(); ++i)
        meanwhile.emplace_back(kinds[i % 3], ChartErrorParam(charts[i]->GetChartId(), kChartErrorNoAnswer));
    BoxThatHandlesMessages boxes(*target, meanwhile);
    ScopedService installed(static_cast<IMessageBox&>(boxes));
    Message first = Msg(RWM_DAILY_HIST_ERROR_MSG, ChartErrorParam(charts[0]->GetChartId(), kChartErrorNoAnswer));
    target->Dispatch(first);
    Drain();
    EXPECT_EQ(boxes.mostOpen, 1);
    EXPECT_EQ(boxes.captions, std::vector<std::string>{"Service Unreachable"});
    for (std::size_t i = 0; i < charts.size(); ++i) {
        EXPECT_EQ(doc->GetChart(charts[i]->GetChartId()), charts[i]) << i;
        if (i % 3 == 0) {
            EXPECT_TRUE(charts[i]->IsDataLoaded()) << i;
        } else if (i % 3 == 1) {
            EXPECT_TRUE(charts[i]->IsIntradayLoaded()) << i;
        }
    }

    Message later = Msg(RWM_SYMBOL_ERROR, ChartErrorParam(charts[0]->GetChartId(), kChartErrorNoAnswer));
    target->Dispatch(later);
    Drain();
    EXPECT_EQ(boxes.captions.size(), 2u) << "the box closed: a new outage is told";
}

// A box that, while it is open, has the messages the test gave it come and
// runs the event loop a while, as a modal box's own loop does; it records
// every box and how many were open at once.
class ModalBoxes : public IMessageBox {
public:
    ModalBoxes(MessageTarget& target, std::vector<std::pair<UINT, WPARAM>> meanwhile,
               std::chrono::milliseconds openFor)
        : m_target(target), m_meanwhile(std::move(meanwhile)), m_openFor(openFor)
    {
    }
    int Show(const MessageBoxRequest& request) override
    {
        shown.push_back(request);
        ++m_open;
        mostOpen = std::max(mostOpen, m_open);
        std::vector<std::pair<UINT, WPARAM>> now;
        now.swap(m_meanwhile);
        for (const auto& [id, wParam] : now)
            PostMessage(m_target.Handle(), id, wParam, 0);
        QElapsedTimer open;
        open.start();
        while (open.elapsed() < m_openFor.count())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        --m_open;
        return IDOK;
    }
    std::vector<MessageBoxRequest> shown;
    int mostOpen = 0;

private:
    MessageTarget& m_target;
    std::vector<std::pair<UINT, WPARAM>> m_meanwhile;
    std::chrono::milliseconds m_openFor;
    int m_open = 0;
};

// Runs the event loop until `count` boxes were shown (or a while has passed),
// and a while longer, so that a box too many would show too.
void RunUntilShown(const ModalBoxes& boxes, std::size_t count, std::chrono::milliseconds longer)
{
    QElapsedTimer waited;
    waited.start();
    while (boxes.shown.size() < count && waited.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    waited.restart();
    while (waited.elapsed() < longer.count())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// Three charts failing alike at about the same time (two at once, the third
// a moment later) are told of in one box naming the three; a fourth that
// fails alike while that box is open, and a service that does not answer
// meanwhile, are told after it closes, each in a box of its own (the one
// chart's box in its own words), never one box over another. Each failure,
// whatever the road, by the kind of its box; a chart without data leaves the
// book, one with a cache stays.
TEST_F(FrameMessagesTest, ChartsFailingAlikeAtOnceAreToldInOneBoxAtATime)
{
    struct Case {
        UINT message;
        int code;
        int bars;
        int minutes;          // cached intraday bars of each chart
        const char* several;  // the caption of the box naming IBM, MSFT and GOOG
        const char* one;      // the caption of the box naming AAPL alone
        const char* named;    // how the several box's text names them
        bool kept;
    };
    const Case cases[] = {
        {RWM_SYMBOL_ERROR, kChartErrorUnreadable, 3, 0, "Symbols [ IBM, MSFT, GOOG ] daily unreadable",
         "Symbol [ AAPL ] daily unreadable", "The Daily Histories the service sent for IBM, MSFT and GOOG could\nnot be read.", true},
        {RWM_SYMBOL_ERROR, kChartErrorDetailsUnreadable, 3, 0, "Symbols [ IBM, MSFT, GOOG ] details unreadable",
         "Symbol [ AAPL ] details unreadable", "The details the service sent for IBM, MSFT and GOOG could not\nbe read.",
         true},
        {RWM_SYMBOL_ERROR, kChartErrorNoLongerListed, 3, 0, "Symbols [ IBM, MSFT, GOOG ] no data",
         "Symbol [ AAPL ] no data", "No data for IBM, MSFT and GOOG: the service may no longer list them.", true},
        {RWM_DAILY_HIST_ERROR_MSG, 404, 3, 0, "Symbols [ IBM, MSFT, GOOG ] daily not found",
         "Symbol [ AAPL ] daily not found", "Daily History for the requested symbols IBM, MSFT and GOOG is not", true},
        {RWM_DAILY_HIST_ERROR_MSG, 500, 3, 0, "Symbols [ IBM, MSFT, GOOG ] daily server error",
         "Symbol [ AAPL ] daily server error", "Daily History for the requested symbols IBM, MSFT and GOOG is not", true},
        {RWM_DAILY_HIST_ERROR_MSG, 404, 0, 0, "No data for IBM, MSFT, GOOG", "No data for AAPL: AAPL Corp",
         "not supported symbols: IBM, MSFT and GOOG.", false},
        {RWM_DAILY_HIST_ERROR_MSG, 1, 0, 0, "Symbols [ IBM, MSFT, GOOG ] Try Later", "Symbol [ AAPL ] Try Later",
         "The requested symbols IBM, MSFT and GOOG are not currently", false},
        {RWM_INTRA_HIST_ERROR_MSG, 404, 3, 3, "Symbols [ IBM, MSFT, GOOG ] intraday working from cache",
         "Symbol [ AAPL ] intraday working from cache",
         "Intraday History for the requested symbols IBM, MSFT and GOOG is not", true},
        {RWM_INTRA_HIST_ERROR_MSG, 1, 3, 0, "Symbols [ IBM, MSFT, GOOG ] intraday unavailable.",
         "Symbol [ AAPL ] intraday unavailable.", "Switching them to Daily Chart Type.", true},
        {RWM_INTRA_HIST_ERROR_MSG, 404, 0, 0, "Symbols [ IBM, MSFT, GOOG ] Not Available",
         "Symbol [ AAPL ] Not Available", "The requested symbols IBM, MSFT and GOOG are not currently", false},
    };
    constexpr auto kMoment = std::chrono::milliseconds(250);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.several);
        handlers.reset();
        FrameMessages::Hooks hooks;
        hooks.gatherMoment = kMoment;
        handlers = std::make_unique<FrameMessages>(*target, hooks);
        std::vector<std::shared_ptr<CChart>> charts;
        for (const char* symbol : {"IBM", "MSFT", "GOOG", "AAPL"})
            charts.push_back(AddChart(symbol, c.bars, c.minutes));
        const auto failed = [&](std::size_t i) { return ChartErrorParam(charts[i]->GetChartId(), c.code); };
        ModalBoxes boxes(*target,
                         {{c.message, failed(3)}, {c.message, failed(0)},
                          {RWM_SYMBOL_ERROR, ChartErrorParam(charts[0]->GetChartId(), kChartErrorNoAnswer)}},
                         kMoment + std::chrono::milliseconds(100));
        ScopedService installed(static_cast<IMessageBox&>(boxes));
        PostMessage(target->Handle(), c.message, failed(0), 0);
        PostMessage(target->Handle(), c.message, failed(1), 0);
        QTimer::singleShot(kMoment / 2, [&] { PostMessage(target->Handle(), c.message, failed(2), 0); });
        RunUntilShown(boxes, 3, kMoment + std::chrono::milliseconds(100));

        std::vector<std::string> captions;
        for (const MessageBoxRequest& box : boxes.shown)
            captions.push_back(box.caption);
        EXPECT_EQ(captions, (std::vector<std::string>{c.several, c.one, "Service Unreachable"}));
        EXPECT_EQ(boxes.mostOpen, 1) << "a box over another";
        if (!boxes.shown.empty()) {
            EXPECT_NE(boxes.shown[0].text.find(c.named), std::string::npos) << boxes.shown[0].text;
        }
        for (const auto& chart : charts)
            EXPECT_EQ(doc->GetChart(chart->GetChartId()) != nullptr, c.kept) << chart->GetSymbolCopy();
        for (const auto& chart : charts)
            if (doc->GetChart(chart->GetChartId()))
                doc->DeleteChart(chart->GetChartId(), 1);
        Drain();
    }
}

TEST_F(FrameMessagesTest, AWholeChartIdTravelsInTheRecord)
{
    const auto chart = AddChart("XYZ", 0);
    ScriptedMessageBox boxes;
    ScopedService installed(static_cast<IMessageBox&>(boxes));
    boxes.Answer(IDOK);
    Message m = Msg(RWM_DAILY_HIST_ERROR_MSG, ChartErrorParam(chart->GetChartId() + 65536, 7));
    m.payload = MessagePayload::Make<ChartErrorRecord>(ChartErrorRecord{chart->GetChartId(), 404});
    target->Dispatch(m);
    Drain();
    ASSERT_EQ(boxes.ShownCount(), 1u);
    EXPECT_EQ(boxes.Shown()[0].caption, "No data for XYZ: XYZ Corp");
}

TEST_F(FrameMessagesTest, LogOnStatusBoxesAndReconnect)
{
    ScriptedMessageBox boxes;
    ScopedService installed(static_cast<IMessageBox&>(boxes));
    for (int quiet : {101, 103}) {
        Message m = Msg(RWM_KDS_RESPOND_LOGON, static_cast<WPARAM>(quiet));
        EXPECT_EQ(target->Dispatch(m), 0);
    }
    EXPECT_EQ(boxes.ShownCount(), 0u);
    boxes.AnswerCaption("Duplicate Login Prohibited", IDYES);
    Message duplicate = Msg(RWM_KDS_RESPOND_LOGON, 95);
    target->Dispatch(duplicate);
    boxes.AnswerCaption("Lost Connection", IDNO);
    Message lost = Msg(RWM_KDS_RESPOND_LOGON, 100);
    target->Dispatch(lost);
    boxes.AnswerCaption("Bad Credentials", IDOK);
    Message bad = Msg(RWM_KDS_RESPOND_LOGON, 98);
    target->Dispatch(bad);
    Drain();
    EXPECT_EQ(commands, std::vector<UINT>{frame::ID_PANE_ONLINE});
    EXPECT_EQ(boxes.AnswersLeft(), 0u);
}

TEST_F(FrameMessagesTest, LoggedOnMergesPendingBarsAndEveryChartAsksAgain)
{
    app->SetAppMode(1);
    const auto a = AddChart("EURUSD", 2);
    const auto b = AddChart("USDJPY", 2);
    {
        const auto daily = a->Daily();
        PriceBar bar;
        bar.SetDateTimeFields(2020, 1, 3, 0, 0, 0).SetClose(20);
        a->PendingDaily()[bar.GetTimeValue()] = bar;
        bar.SetDateTimeFields(2020, 1, 9, 0, 0, 0).SetClose(21);
        a->PendingDaily()[bar.GetTimeValue()] = bar;
    }
    // A five-minute chart asks again for its minutes alone.
    const auto minutes = AddChart("GBPUSD", 2, 3);
    minutes->MutablePrefs().VAL_CHART_TYPE = 0;
    for (const auto& chart : {a, b, minutes}) {
        chart->SetDataLoaded(true);
        chart->SetIntradayLoaded(true);
    }
    Message m = Msg(RWM_KDS_RESPOND_LOGON, 102);
    target->Dispatch(m);
    {
        const auto daily = a->Daily();
        ASSERT_EQ(daily->size(), 3u);  // 2 Jan kept, 3 Jan replaced, 9 Jan appended
        EXPECT_EQ(daily[1].GetCloseValue(), 20);
        EXPECT_TRUE(a->PendingDaily()->empty());
    }
    EXPECT_FALSE(a->IsDataLoaded());
    EXPECT_FALSE(b->IsDataLoaded());
    EXPECT_FALSE(minutes->IsIntradayLoaded());
    EXPECT_TRUE(minutes->IsDataLoaded()) << "its daily bars stay loaded: the legend and the account read them";
}

// A history answer cut short by the lost connection resends bars the account
// has tested already, one of them corrected: merged, the change reaches the
// fill engine, and the order the corrected bar reaches fills there.
TEST_F(FrameMessagesTest, ABarCorrectedInTheBarsPendingAtALostConnectionFillsTheOrderItReaches)
{
    ScriptedMessageBox boxes;
    ScopedService installed(static_cast<IMessageBox&>(boxes));
    const auto chart = AddChart("XYZ", 12);  // 2 to 13 January, lows at 9
    chart->MutablePrefs().VAL_CHART_TYPE = TIMEFRAME_DAILY;
    chart->SetDataLoaded(true);
    Account& account = *doc->GetAccount();
    account.AddDeposit(COleDateTime(2020, 1, 1, 0, 0, 0), 25000.0);
    AccountOrder order;
    order.SetId(1000);
    order.SetPart(0);
    order.SetSymbol("XYZ");
    order.SetOrderType(ORDER_LMT);
    order.SetBuy(true);
    order.SetUnconfirmed(false);
    order.SetGTC(true);
    order.AddEvent(OrderEvent(COleDateTime(2020, 1, 1, 10, 0, 0), 8.5, 10, ORDER_EVENT_PLACEMENT));
    ASSERT_TRUE(account.AddOrder(order));
    const COleDateTime clock(2020, 1, 13, 12, 0, 0);
    auto fill = [&] {
        AccountOrder now;
        now.SetSymbol("XYZ");
        now.SetId(1000);
        return account.GetOrder(now) ? now.GetFillEvent(true) : OrderEvent();
    };
    account.Update(clock, 1);
    ASSERT_NE(fill().GetKind(), ORDER_EVENT_FILL) << "no bar reaches the limit yet";

    {
        const auto daily = chart->Daily();
        std::vector<PriceBar> resent(daily->begin() + 3, daily->end());
        resent[0].SetLow(8.0);  // 5 January
        for (const PriceBar& bar : resent)
            chart->PendingDaily()[bar.GetTimeValue()] = bar;
    }
    Message reconnecting = Msg(RWM_KDS_RESPOND_LOGON, 100, kStatusReconnecting);
    target->Dispatch(reconnecting);
    ASSERT_TRUE(chart->PendingDaily()->empty());
    account.Update(clock, 1);
    const OrderEvent filled = fill();
    EXPECT_EQ(filled.GetKind(), ORDER_EVENT_FILL);
    EXPECT_EQ(COleDateTime(std::floor(filled.GetDate().m_dt)), COleDateTime(2020, 1, 5, 0, 0, 0));
}

TEST_F(FrameMessagesTest, NoBookAnswersMinusOne)
{
    QRNDoc::SetActiveDocument(nullptr);
    for (UINT id : {RWM_UDAV, RWM_SET_CHART_TYPE, RWM_REBUILD_CHART, RWM_KDS_RESPOND_LOGON,
                    RegisteredMessageId(RegisteredMessage::DeleteChart)}) {
        Message m = Msg(id, 0, 1);
        EXPECT_EQ(target->Dispatch(m), -1) << id;
    }
    QRNDoc::SetActiveDocument(doc.get());
}

TEST_F(FrameMessagesTest, TwoChartTypeMessagesForOneChartRaiseTheCounterTwice)
{
    const auto chart = AddChart("XYZ", 2);
    const int before = FrameMessages::SetChartTypeCount();
    for (int i = 0; i < 2; ++i) {
        Message m = Msg(RWM_SET_CHART_TYPE, TIMEFRAME_WEEKLY, chart->GetChartId());
        EXPECT_EQ(target->Dispatch(m), 0);
    }
    EXPECT_EQ(FrameMessages::SetChartTypeCount(), before + 2);
    EXPECT_EQ(chart->GetTimeFrame(), TIMEFRAME_WEEKLY);
    Message missing = Msg(RWM_SET_CHART_TYPE, TIMEFRAME_DAILY, 99999);
    EXPECT_EQ(target->Dispatch(missing), -1);
}

TEST_F(FrameMessagesTest, NewBarsKeepTheSameBarsInView)
{
    const auto chart = AddChart("GOOG", 20);
    chart->MutablePrefs().VAL_CHART_TYPE = TIMEFRAME_DAILY;
    chart->SetDataLoaded(true);
    const COleDateTime first = chart->Daily()->front().GetDate();
    chart->RebuildBars(first);
    doc->SetPlaybackCommand(ID_PLAYBACK_STOP);
    chart->SetLastLiveUpdate(first);
    {
        const auto daily = chart->Daily();
        for (int i = 0; i < 2; ++i) {
            PriceBar bar = daily->back();
            bar.SetDateTimeFields(2021 + i, 1, 4, 0, 0, 0);
            daily->push_back(bar);
        }
    }
    const int before = chart->GetScroll().x;
    Message m = Msg(RWM_REBUILD_CHART, 0, chart->GetChartId());
    EXPECT_EQ(target->Dispatch(m), 0);
    EXPECT_EQ(chart->GetScroll().x, before + 2 * chart->GetTickWidth());
    Message again = Msg(RWM_REBUILD_CHART, 0, chart->GetChartId());
    target->Dispatch(again);
    EXPECT_EQ(chart->GetScroll().x, before + 2 * chart->GetTickWidth());
}

TEST_F(FrameMessagesTest, TheUsersOwnLogoffAsksNothing)
{
    ScriptedMessageBox boxes;
    ScopedService installed(static_cast<IMessageBox&>(boxes));
    handlers->ExpectLogoff();
    Message own = Msg(RWM_KDS_RESPOND_LOGON, 100);
    target->Dispatch(own);
    EXPECT_EQ(boxes.ShownCount(), 0u);
    // The next loss of the connection asks again.
    boxes.AnswerCaption("Lost Connection", IDNO);
    Message lost = Msg(RWM_KDS_RESPOND_LOGON, 100);
    target->Dispatch(lost);
    EXPECT_EQ(boxes.ShownCount(), 1u);
}

TEST_F(FrameMessagesTest, ALossTheClientMendsByItselfAsksNothingButMergesThePendingBars)
{
    ScriptedMessageBox boxes;
    ScopedService installed(static_cast<IMessageBox&>(boxes));
    const auto chart = AddChart("EURUSD", 2);
    {
        const auto daily = chart->Daily();
        PriceBar bar;
        bar.SetDateTimeFields(2020, 1, 9, 0, 0, 0).SetClose(21);
        chart->PendingDaily()[bar.GetTimeValue()] = bar;
    }
    Message reconnecting = Msg(RWM_KDS_RESPOND_LOGON, 100, kStatusReconnecting);
    EXPECT_EQ(target->Dispatch(reconnecting), 0);
    EXPECT_EQ(boxes.ShownCount(), 0u);
    EXPECT_TRUE(chart->PendingDaily()->empty());
    // When the client gives up, the user is asked.
    boxes.AnswerCaption("Lost Connection", IDNO);
    Message gaveUp = Msg(RWM_KDS_RESPOND_LOGON, 100);
    target->Dispatch(gaveUp);
    EXPECT_EQ(boxes.ShownCount(), 1u);
}
