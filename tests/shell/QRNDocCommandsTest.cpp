// The book's time-frame commands and the Charts window.
#include "chart/Chart.h"
#include "foundation/DataFolder.h"
#include "marketdata/QRNWorkerThreads.h"
#include "platform/framework/MessageTarget.h"
#include "platform/framework/ScriptedMessageBox.h"
#include "platform/framework/Services.h"
#include "shell/QRN.h"
#include "shell/QRNDoc.h"
#include "shell/QRNDocView.h"
#include "tests/support/TestData.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Ends of a run of eight consecutive command ids, 32889 to 32896. The tests loop with both ends
// included, so an id added inside the range is covered without further change.
constexpr UINT kFiveMinute = 32889;
constexpr UINT kMonthly = 32896;

// Stands in for a real view and keeps what the document broadcasts. Each call appends one entry to
// both vectors, so the same index in hints and arguments describes one call.
class HintRecorder : public QRNDocView {
public:
    void OnUpdate(QRNDocView*, long hint, void* arg) override
    {
        hints.push_back(hint);
        // The argument is read as a pointer to int during the call and only its value is kept. A
        // null pointer is stored as 0, so a recorded 0 does not tell the two apart.
        arguments.push_back(arg ? *static_cast<int*>(arg) : 0);
    }
    void DrawChart(int) override {}
    bool Saw(long hint) const { return std::find(hints.begin(), hints.end(), hint) != hints.end(); }
    std::vector<long> hints;
    std::vector<int> arguments;
};

class QRNDocCommands : public ::testing::Test {
protected:
    // The data folder is redirected before the application and document are built, so what they
    // look up there falls in the temporary directory. The view joins last.
    void SetUp() override
    {
        SetDataFolderOverride(dir.Path());
        app = std::make_unique<QRNApp>();
        doc = std::make_unique<QRNDoc>();
        QRNDoc::SetActiveDocument(doc.get());
        doc->AddView(&view);
    }
    // Undoes SetUp in reverse. The view is a member of the fixture and not owned by the document,
    // so it is detached before the document goes, and the document goes before the application.
    void TearDown() override
    {
        doc->RemoveView(&view);
        QRNDoc::SetActiveDocument(nullptr);
        doc.reset();
        app.reset();
        SetDataFolderOverride("");
    }
    // A daily chart of a year of weekdays, in the grid.
    std::shared_ptr<CChart> AddDailyChart(const std::string& symbol)
    {
        auto chart = std::make_shared<CChart>(true);
        chart->SetSymbol(symbol);
        std::vector<PriceBar> daily;
        // The loop is bounded by the number of bars, not by a date. Skipped days still advance the
        // calendar, because continue runs the increment.
        for (COleDateTime day(2020, 1, 1, 0, 0, 0); daily.size() < 260; day += COleDateTimeSpan(1, 0, 0, 0)) {
            // COleDateTime numbers the days from 1 for Sunday to 7 for Saturday, so this drops
            // weekends.
            if (day.GetDayOfWeek() == 1 || day.GetDayOfWeek() == 7)
                continue;
            PriceBar bar;
            // The base cycles from 10 to 26. Bar 0 has open 10, high 12, low 9 and close 11, and
            // bar 17 starts again at 10, so low stays below open and close, and high above them.
            const double base = 10.0 + static_cast<double>(daily.size() % 17);
            bar.SetDateTimeFields(day.GetYear(), day.GetMonth(), day.GetDay(), 0, 0, 0)
                .SetOpen(base)
                .SetHigh(base + 2)
                .SetLow(base - 1)
                .SetClose(base + 1);
            daily.push_back(bar);
        }
        {
            // The inner block ends the life of heldDaily before the chart is asked to rebuild its
            // bars.
            const auto heldDaily = chart->Daily();
            *heldDaily = daily;
        }
        // The frame and the daily bars are set before RebuildBars, which is given the first bar's
        // date as its start.
        chart->MutablePrefs().VAL_CHART_TYPE = TIMEFRAME_DAILY;
        chart->SetDataLoaded(true);
        chart->RebuildBars(daily.front().GetDate());
        doc->AddChart(chart);
        doc->AddChartToGrid(chart->GetChartId());
        return chart;
    }
    // Asks the document about each id in the range. Comparing the whole result with a one-element
    // vector also proves that no second command is checked.
    std::vector<UINT> CheckedCommands() const
    {
        std::vector<UINT> checked;
        for (UINT command = kFiveMinute; command <= kMonthly; ++command)
            if (doc->IsTimeFrameChecked(command))
                checked.push_back(command);
        return checked;
    }

    qrn::test::TempDir dir;
    ScriptedMessageBox boxes;
    // Declared after boxes, which it refers to, so it is destroyed first.
    ScopedService<IMessageBox> installed{boxes};
    std::unique_ptr<QRNApp> app;
    std::unique_ptr<QRNDoc> doc;
    HintRecorder view;
};

} // namespace

TEST_F(QRNDocCommands, WithoutAnActiveChartTheCommandsDoNothingAndCheckNothing)
{
    EXPECT_EQ(doc->GetActiveTimeFrame(), 1);
    for (UINT command = kFiveMinute; command <= kMonthly; ++command)
        doc->OnChartTimeFrame(command);
    EXPECT_TRUE(view.hints.empty());
    EXPECT_TRUE(CheckedCommands().empty());
}

TEST_F(QRNDocCommands, EachCommandSwitchesTheActiveChartAndChecksItself)
{
    AddDailyChart("IBM");
    const std::shared_ptr<CChart> active = AddDailyChart("MSFT");
    doc->SetActiveChart(active->GetChartId(), 0);
    // The two charts were added one after the other, so the id just below the active one belongs
    // to IBM.
    const std::shared_ptr<CChart> other = doc->GetChart(active->GetChartId() - 1);
    ASSERT_NE(other, nullptr);
    // The charts start out daily. The cases go to monthly, down through weekly to daily, then up
    // to monthly again, so bars must also be rebuilt from a coarser frame to a finer one.
    const struct {
        UINT command;
        int code;
    } cases[] = {{32896, TIMEFRAME_MONTHLY}, {32895, TIMEFRAME_WEEKLY}, {32894, TIMEFRAME_DAILY}, {32896, TIMEFRAME_MONTHLY}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        view.hints.clear();
        doc->OnChartTimeFrame(c.command);
        EXPECT_EQ(active->GetTimeFrame(), c.code);
        EXPECT_EQ(doc->GetActiveTimeFrame(), c.code);
        EXPECT_EQ(other->GetTimeFrame(), TIMEFRAME_DAILY) << "only the active chart switches";
        EXPECT_TRUE(view.Saw(HINT_REDRAW_LAYOUT));
        EXPECT_EQ(CheckedCommands(), std::vector<UINT>{c.command});
        // Compares two truth values: the count must be 260 for the daily case and must differ from
        // 260 for the weekly and monthly ones.
        EXPECT_EQ(active->Bars()->size() == 260u, c.code == TIMEFRAME_DAILY) << "bars rebuilt for the frame";
    }
    view.hints.clear();
    // Tries 32897 and 32888, the ids just outside the range. The chart must stay monthly, as the
    // last case left it.
    doc->OnChartTimeFrame(kMonthly + 1);
    doc->OnChartTimeFrame(kFiveMinute - 1);
    EXPECT_TRUE(view.hints.empty()) << "commands outside the range are not time frames";
    EXPECT_EQ(active->GetTimeFrame(), TIMEFRAME_MONTHLY);
}

TEST_F(QRNDocCommands, TheChartsWindowIsAskedOfTheMainWindowAndLeavesSoloMode)
{
    MessageTarget main;
    std::vector<WPARAM> commands;
    // The handler stores the command id from wParam, so the test sees which command the document
    // asked the main window to run.
    main.SetHandler(WM_COMMAND, [&](Message& m) -> LRESULT {
        commands.push_back(m.wParam);
        return 0;
    });
    app->SetMainWnd(&main);
    const std::shared_ptr<CChart> chart = AddDailyChart("IBM");
    AddDailyChart("MSFT");
    doc->SetSoloChartId(-1);
    view.hints.clear();
    doc->ShowChartsWindow();
    // Runs pending Qt events, so a command that was queued and not delivered directly has arrived
    // before the check.
    QCoreApplication::processEvents();
    EXPECT_EQ(commands, std::vector<WPARAM>{34124});
    EXPECT_FALSE(view.Saw(HINT_SELECT_CHART)) << "grid mode stays";

    doc->SetSoloChartId(chart->GetChartId());
    view.hints.clear();
    // Both vectors are cleared together, or arguments[0] would no longer belong to hints[0].
    view.arguments.clear();
    doc->ShowChartsWindow();
    QCoreApplication::processEvents();
    // The command list was not cleared, so the second request brings the total to two.
    EXPECT_EQ(commands.size(), 2u);
    ASSERT_EQ(view.hints, std::vector<long>{HINT_SELECT_CHART});
    EXPECT_EQ(view.arguments[0], -1);
    // The main window is a local of this test, so the application must let go of it before it is
    // destroyed.
    app->SetMainWnd(nullptr);
}

TEST_F(QRNDocCommands, ANewBookSendsTheWebWindowHomeWithTheLogInQueryOfTheUser)
{
    const struct {
        int mode;
        std::string user;
        std::string query;
    } cases[] = {
        {0, "", "email=&server=STOCKS"},
        {1, "trader@example.org", "email=trader%40example.org&server=FX"},
        // A name cannot add keys or blanks of its own to the query.
        {0, "a&server=FX b", "email=a%26server%3DFX%20b&server=STOCKS"},
    };
    for (const auto& c : cases) {
        app->SetAppMode(c.mode);
        app->GetDataServer()->SetCredentials(c.user, "digest-not-sent");
        // Plants an old address and query, so the checks below pass only if ResetBook replaces
        // both.
        doc->SetWebUrl("https://elsewhere.example/");
        doc->SetWebLoginQuery("old");
        ASSERT_TRUE(doc->ResetBook(false));
        EXPECT_EQ(doc->GetWebUrl(), QRNDoc::GetWebHomeUrl()) << c.user;
        EXPECT_EQ(doc->GetWebLoginQuery(), c.query) << c.user;
        EXPECT_EQ(doc->BuildWebLoginQuery().find("digest"), std::string::npos);
    }
    // With a start position of 0, rfind can match only at the very beginning, which makes this a
    // prefix test.
    EXPECT_EQ(QRNDoc::GetWebHomeUrl().rfind("https://", 0), 0u);
    app->SetAppMode(0);
}
