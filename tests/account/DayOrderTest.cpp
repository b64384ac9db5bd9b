// A day order lives exactly its own trading day: the session its placement
// lies in, or the exchange's next one when it is placed outside every
// session (a weekend, the night, after the close). It is tried on that
// session's bars only and ends with its close, dated there; the outcome is
// the same whether the book was opened once days later, the program ran
// through those days, or a playback stepped over each bar.
#include "AccountFakes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace fakes;

namespace {

enum class Exchange { kNewYork, kChicagoOvernight, kTokyo };

// A buy limit at 10.00 as a day order. Its day's bars come down to
// `dayLow`; the next day's bar comes down to 9.50, where the limit would
// fill were it still working.
struct DayOrderCase {
    const char* name;
    Exchange exchange;
    int timeFrame;          // 5 daily, 1 intraday (thirty-minute bars)
    COleDateTime placed;    // New York
    COleDateTime dayClose;  // the close of its day's session, on the exchange's clock
    COleDateTime dayBefore, dayAfter;  // the trading days around it
    double dayLow;          // the lowest of its day
    COleDateTime fillDate;  // New York, when it fills on its day
};

constexpr double kLimit = 10.00;
constexpr double kTrapLow = 9.50;

// How the book comes to the times after the placement.
enum class Run { kReopened, kRunning, kPlayback };

COleDateTime Seconds(const COleDateTime& t, int seconds)
{
    return t + COleDateTimeSpan(0, 0, 0, seconds);
}

COleDateTime DayOf(const COleDateTime& t)
{
    return At(t.GetYear(), t.GetMonth(), t.GetDay());
}

void KeepTheExchange(FakeChart& chart, Exchange exchange)
{
    if (exchange == Exchange::kTokyo)
        chart.KeepTokyosSession();
    else if (exchange == Exchange::kChicagoOvernight)
        chart.KeepChicagosOvernightSession();
}

// The trading days before and after the order's day, and the order's day,
// on the exchange's clock: daily bars, or thirty-minute bars through each
// day's session (stamped at their ends; intraday cases keep sessions within
// their day).
std::vector<PriceBar> BarsAround(const DayOrderCase& c, const FakeChart& chart)
{
    struct Day {
        COleDateTime day;
        double low;
    };
    const Day days[] = {{c.dayBefore, 10.60}, {DayOf(c.dayClose), c.dayLow}, {c.dayAfter, kTrapLow}};
    std::vector<PriceBar> bars;
    for (const Day& d : days) {
        if (c.timeFrame >= 5) {
            bars.push_back(MakeBar({d.day, 10.20, 10.80, d.low, 10.40}));
            continue;
        }
        const int open = chart.marketOpen.GetHour() * 60 + chart.marketOpen.GetMinute();
        const int close = chart.marketClose.GetHour() * 60 + chart.marketClose.GetMinute();
        for (int minute = open + 30; minute <= close; minute += 30) {
            const COleDateTime t(d.day.GetYear(), d.day.GetMonth(), d.day.GetDay(), minute / 60, minute % 60, 0);
            bars.push_back(MakeBar({t, 10.20, 10.80, minute == close ? d.low : 10.60, 10.40}));
        }
    }
    return bars;
}

struct Outcome {
    bool filled = false;
    COleDateTime fillDate;
    double fillPrice = 0.0;
    bool cancelled = false;
    COleDateTime cancelDate;
};

std::string Text(const COleDateTime& t)
{
    return t.Format("%Y-%m-%d %H:%M:%S");
}

// The order as the account holds it once the book came to `target`.
Outcome RunTo(const DayOrderCase& c, Run run, const COleDateTime& target)
{
    FakeHost host;
    FakeChart& chart = host.AddChart("IBM");
    KeepTheExchange(chart, c.exchange);
    chart.timeFrame = c.timeFrame;
    chart.main = BarsAround(c, chart);
    chart.displayed = chart.main;
    Account account;
    AccountOrder order = MakeOrder(1, "IBM", ORDER_LMT, true, kLimit, 100, c.placed);
    order.SetGTC(false);
    account.AddOrder(order);

    std::vector<COleDateTime> passes;
    if (run == Run::kRunning) {
        for (COleDateTime t = Seconds(c.placed, 60); t < target; t += COleDateTimeSpan(0, 0, 30, 0))
            passes.push_back(t);
    } else if (run == Run::kPlayback) {
        // The clock stands on each bar after the placement in turn.
        for (const PriceBar& bar : chart.main) {
            const COleDateTime t = chart.clock.ToNewYork(ExchangeTime(bar.GetDate())).NewYork();
            if (t > c.placed && t < target)
                passes.push_back(t);
        }
    }
    passes.push_back(target);
    for (const COleDateTime& t : passes) {
        host.now = t;
        account.ProcessOrders(t);
    }
    EXPECT_TRUE(account.GetOrder(order));
    Outcome outcome;
    const OrderEvent fill = order.GetFillEvent(true);
    outcome.filled = !fill.IsEmpty();
    outcome.fillDate = fill.GetDate();
    outcome.fillPrice = fill.GetPrice();
    outcome.cancelled = order.IsCancelled();
    outcome.cancelDate = order.GetCancelDate();
    return outcome;
}

// What the order is at `target`: filled on its day, cancelled just after its
// day's close (its close on New York's clock), or still working.
Outcome Expected(const DayOrderCase& c, const COleDateTime& target)
{
    ExchangeCalendar clock;
    if (c.exchange == Exchange::kTokyo)
        clock = ExchangeCalendar("Asia/Tokyo");
    else if (c.exchange == Exchange::kChicagoOvernight)
        clock = ExchangeCalendar("America/Chicago");
    const COleDateTime close = clock.ToNewYork(ExchangeTime(c.dayClose)).NewYork();
    Outcome outcome;
    const bool fills = c.dayLow <= kLimit;
    if (fills && !(c.fillDate > target)) {
        outcome.filled = true;
        outcome.fillDate = c.fillDate;
        outcome.fillPrice = kLimit;
    } else if (target > close) {
        outcome.cancelled = true;
        outcome.cancelDate = Seconds(close, 1);
    }
    return outcome;
}

void ExpectOutcome(const Outcome& got, const Outcome& want, const std::string& what)
{
    EXPECT_EQ(got.filled, want.filled) << what;
    if (got.filled && want.filled) {
        EXPECT_EQ(Text(got.fillDate), Text(want.fillDate)) << what;
        EXPECT_DOUBLE_EQ(got.fillPrice, want.fillPrice) << what;
    }
    EXPECT_EQ(got.cancelled, want.cancelled) << what;
    if (got.cancelled && want.cancelled) {
        EXPECT_EQ(Text(got.cancelDate), Text(want.cancelDate)) << what;
    }
}

const COleDateTime kNoFill;

// March 2024: New York keeps daylight saving time from the 10th (Chicago an
// hour behind it, Tokyo thirteen hours ahead).
const DayOrderCase kCases[] = {
    {"New York, placed on a Saturday: Monday's session", Exchange::kNewYork, 5, At(2024, 3, 16, 12, 0),
     At(2024, 3, 18, 16, 0), At(2024, 3, 15), At(2024, 3, 19), 10.30, kNoFill},
    {"New York, placed on a Saturday, reached on Monday", Exchange::kNewYork, 5, At(2024, 3, 16, 12, 0),
     At(2024, 3, 18, 16, 0), At(2024, 3, 15), At(2024, 3, 19), 9.90, At(2024, 3, 18, 9, 30)},
    {"New York, placed after Friday's close, thirty-minute bars", Exchange::kNewYork, 1, At(2024, 3, 15, 16, 30),
     At(2024, 3, 18, 16, 0), At(2024, 3, 15), At(2024, 3, 19), 10.30, kNoFill},
    {"New York, placed after Friday's close, thirty-minute bars, reached at Monday's close", Exchange::kNewYork, 1,
     At(2024, 3, 15, 16, 30), At(2024, 3, 18, 16, 0), At(2024, 3, 15), At(2024, 3, 19), 9.90,
     At(2024, 3, 18, 16, 0)},
    // 18:30 Friday in Chicago, after the CME's 17:00 close: Monday's
    // session, from 19:00 Sunday (20:00 in New York) to 17:00 Monday.
    {"the CME, placed on a Friday evening", Exchange::kChicagoOvernight, 5, At(2024, 3, 22, 19, 30),
     At(2024, 3, 25, 17, 0), At(2024, 3, 22), At(2024, 3, 26), 10.30, kNoFill},
    {"the CME, placed on a Friday evening, reached on Monday", Exchange::kChicagoOvernight, 5, At(2024, 3, 22, 19, 30),
     At(2024, 3, 25, 17, 0), At(2024, 3, 22), At(2024, 3, 26), 9.90, At(2024, 3, 24, 20, 0)},
    // 22:00 Tuesday in Tokyo: Wednesday's session, 09:00 to 15:30 (20:00
    // Tuesday to 02:30 Wednesday in New York).
    {"Tokyo, placed in its night", Exchange::kTokyo, 5, At(2024, 3, 12, 9, 0), At(2024, 3, 13, 15, 30),
     At(2024, 3, 12), At(2024, 3, 14), 10.30, kNoFill},
    {"Tokyo, placed in its night, reached on its day", Exchange::kTokyo, 5, At(2024, 3, 12, 9, 0),
     At(2024, 3, 13, 15, 30), At(2024, 3, 12), At(2024, 3, 14), 9.90, At(2024, 3, 12, 20, 0)},
    // 10:00 Wednesday in Tokyo, in its session: that session.
    {"Tokyo, placed in its session, thirty-minute bars", Exchange::kTokyo, 1, At(2024, 3, 12, 21, 0),
     At(2024, 3, 13, 15, 30), At(2024, 3, 12), At(2024, 3, 14), 10.30, kNoFill},
};

} // namespace

TEST(DayOrder, LivesExactlyItsOwnTradingDayWhenTheBookIsOpenedOneThreeOrSevenDaysLater)
{
    for (const DayOrderCase& c : kCases) {
        for (int days : {1, 3, 7}) {
            const COleDateTime target = c.placed + COleDateTimeSpan(days, 0, 0, 0);
            ExpectOutcome(RunTo(c, Run::kReopened, target), Expected(c, target),
                          std::string(c.name) + ", opened " + std::to_string(days) + " days later");
        }
    }
}

TEST(DayOrder, EndsTheSameWhetherTheProgramRanThroughItsDaysOrPlayedThemBack)
{
    for (const DayOrderCase& c : kCases) {
        for (int days : {1, 3, 7}) {
            const COleDateTime target = c.placed + COleDateTimeSpan(days, 0, 0, 0);
            const Outcome want = Expected(c, target);
            ExpectOutcome(RunTo(c, Run::kRunning, target), want,
                          std::string(c.name) + ", run through " + std::to_string(days) + " days");
            ExpectOutcome(RunTo(c, Run::kPlayback, target), want,
                          std::string(c.name) + ", played back over " + std::to_string(days) + " days");
        }
    }
}
