// The book's clock brings the account to its time through the account's own
// update: no step while a chart loads, none for a move that asks for none,
// none when the time stands and nothing forces it, and each under the
// account's update lock.
#include "account/Account.h"
#include "chart/Chart.h"
#include "foundation/DataFolder.h"
#include "platform/framework/ScriptedMessageBox.h"
#include "platform/framework/Services.h"
#include "shell/QRN.h"
#include "shell/QRNDoc.h"
#include "tests/support/TestData.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

// Records each step the clock starts, and whether the update lock was held
// by the stepping thread while it ran.
class RecordingAccount : public Account {
public:
    struct Step {
        COleDateTime time;
        int force = 0;
        bool locked = false;
    };
    void UpdateToTime(const COleDateTime& time, int force) override
    {
        bool heldElsewhere = false;
        // The lock is tried from a second thread because the stepping thread can't test its own
        // hold: a recursive lock would let it in again, and with a plain mutex the attempt is
        // undefined. A probe that gets the lock gives it straight back.
        std::thread probe([&] {
            if (UpdateLock().try_lock())
                UpdateLock().unlock();
            else
                heldElsewhere = true;
        });
        // The probe writes to a local by reference, so it must end before the flag is read.
        probe.join();
        steps.push_back({time, force, heldElsewhere});
        // The real update still runs, so the tests can also check the time the account's
        // statistics carry.
        Account::UpdateToTime(time, force);
    }
    std::vector<Step> steps;
};

class DocAccountClock : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetDataFolderOverride(dir.Path());
        app = std::make_unique<QRNApp>();
        doc = std::make_unique<QRNDoc>();
        QRNDoc::SetActiveDocument(doc.get());
        auto owned = std::make_unique<RecordingAccount>();
        // The document takes ownership on the next line; this plain pointer is valid only until
        // TearDown destroys the document.
        account = owned.get();
        doc->SetAccount(std::move(owned));
        chart = AddDailyChart("IBM");
    }
    void TearDown() override
    {
        // The active document is cleared before the document goes, so nothing can reach a
        // destroyed one through it, and the app outlives the document.
        QRNDoc::SetActiveDocument(nullptr);
        doc.reset();
        app.reset();
        SetDataFolderOverride("");
    }
    std::shared_ptr<CChart> AddDailyChart(const std::string& symbol)
    {
        auto added = std::make_shared<CChart>(true);
        added->SetSymbol(symbol);
        std::vector<PriceBar> daily;
        // Sixty weekday bars, as day 1 is Sunday and day 7 Saturday. They run from 1 January to 24
        // March 2020, which covers both dates the tests move the clock to.
        for (COleDateTime day(2020, 1, 1, 0, 0, 0); daily.size() < 60; day += COleDateTimeSpan(1, 0, 0, 0)) {
            if (day.GetDayOfWeek() == 1 || day.GetDayOfWeek() == 7)
                continue;
            PriceBar bar;
            bar.SetDateTimeFields(day.GetYear(), day.GetMonth(), day.GetDay(), 0, 0, 0)
                .SetOpen(10)
                .SetHigh(11)
                .SetLow(9)
                .SetClose(10.5);
            daily.push_back(bar);
        }
        *added->Daily() = daily;
        added->MutablePrefs().VAL_CHART_TYPE = TIMEFRAME_DAILY;
        added->SetDataLoaded(true);
        // Rebuilding comes after the daily bars and the timeframe are set, since the chart's bars
        // are made from them.
        added->RebuildBars(daily.front().GetDate());
        doc->AddChart(added);
        doc->AddChartToGrid(added->GetChartId());
        return added;
    }

    qrn::test::TempDir dir;
    ScriptedMessageBox boxes;
    // Declared after boxes so that it is destroyed first, while the message box it refers to still
    // exists.
    ScopedService<IMessageBox> installed{boxes};
    std::unique_ptr<QRNApp> app;
    std::unique_ptr<QRNDoc> doc;
    RecordingAccount* account = nullptr;
    std::shared_ptr<CChart> chart;
};

const COleDateTime kFirst(2020, 1, 15, 0, 0, 0);
const COleDateTime kSecond(2020, 2, 14, 0, 0, 0);

TEST_F(DocAccountClock, EachMoveOfTheClockStepsTheAccountUnderItsUpdateLock)
{
    doc->SetPlayToDate(kFirst, 0);
    doc->SetPlayToDate(kSecond, 1);
    ASSERT_EQ(account->steps.size(), 2u);
    EXPECT_EQ(account->steps[0].force, 0);
    EXPECT_EQ(account->steps[1].force, 1);
    EXPECT_TRUE(account->steps[0].locked);
    EXPECT_TRUE(account->steps[1].locked);
    // The account is given the book's simulation time in its New York form, not the date passed to
    // SetPlayToDate.
    EXPECT_EQ(account->steps[1].time, doc->GetSimulationTime().NewYork());
    EXPECT_EQ(account->GetStatistics().updated, doc->GetSimulationTime().NewYork());
}

TEST_F(DocAccountClock, AMoveThatAsksForNoStepLeavesTheAccountAlone)
{
    doc->SetPlayToDate(kFirst, 0);
    const COleDateTime before = account->GetStatistics().updated;
    doc->SetPlayToDate(kSecond, -1);
    // The one step is from the first move; a force of -1 adds none, though the clock itself moves
    // on.
    EXPECT_EQ(account->steps.size(), 1u);
    EXPECT_EQ(account->GetStatistics().updated, before);
    EXPECT_NE(doc->GetPlayToDate().NewYork(), before);
}

TEST_F(DocAccountClock, NoStepRunsWhileAChartOfTheBookStillLoads)
{
    chart->SetDataLoaded(false);
    // Even a forced move is held back while a chart loads. The account is then still behind, so
    // the same date with force 0 steps it once loading is done.
    doc->SetPlayToDate(kFirst, 1);
    EXPECT_TRUE(account->steps.empty());
    chart->SetDataLoaded(true);
    doc->SetPlayToDate(kFirst, 0);
    EXPECT_EQ(account->steps.size(), 1u);
}

TEST_F(DocAccountClock, AClockStandingStillStepsOnlyWhenForced)
{
    doc->SetPlayToDate(kFirst, 0);
    // The same date again with force 0 adds nothing, and force 1 then brings the count to two.
    doc->SetPlayToDate(kFirst, 0);
    EXPECT_EQ(account->steps.size(), 1u);
    doc->SetPlayToDate(kFirst, 1);
    EXPECT_EQ(account->steps.size(), 2u);
}

} // namespace
