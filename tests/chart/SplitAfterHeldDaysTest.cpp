// The judging of a stock's held days against a renewal of its last days
// after a split: split factors that differ on the days both hold (a split
// the answer holds and the held days lack, or the other way round, or
// factors the service never gave), or shared days at one ratio other than
// 1, want the whole history; the held days at the answer's scale (a split
// they already hold, inside the renewal's days or before them, a dividend's
// small adjustment, the newest held day written mid-session) do not.
#include "chart/SplitAfterHeldDays.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

// A weekday's bar at the session's open: close 100 + i on the i-th weekday
// from Monday 2 November 2026, at the scale `scale` (0.5 after a 2-for-1
// split), with split factor `factor`.
PriceBar DayBar(int i, double scale, int factor)
{
    const COleDateTime first(2026, 11, 2, 9, 30, 0);
    const double date = first.m_dt + static_cast<double>(i / 5 * 7 + i % 5);
    const double close = (100.0 + i) * scale;
    PriceBar bar;
    bar.SetDateTime(COleDateTime(date));
    bar.SetOpen(close - 0.5 * scale).SetHigh(close + scale).SetLow(close - scale).SetClose(close);
    bar.SetVolume(static_cast<long long>(1000 / scale)).SetSplitFactor(factor);
    return bar;
}

// Weekdays `from` to `to` (counted as in DayBar).
std::vector<PriceBar> Days(int from, int to, double scale = 1.0, int factor = 10000)
{
    std::vector<PriceBar> bars;
    for (int i = from; i <= to; ++i)
        bars.push_back(DayBar(i, scale, factor));
    return bars;
}

std::map<DATE, PriceBar> Answer(const std::vector<PriceBar>& bars)
{
    std::map<DATE, PriceBar> answer;
    for (const PriceBar& bar : bars)
        answer[bar.GetTimeValue()] = bar;
    return answer;
}

// The service's renewal from weekday `from` to `to` after a 2-for-1 split
// on weekday `split`: the days before it halved, each carrying the split's
// factor on the held days' own (10000).
std::vector<PriceBar> AfterASplit(int from, int to, int split)
{
    std::vector<PriceBar> bars = Days(from, split - 1, 0.5, 20000);
    for (const PriceBar& bar : Days(split, to))
        bars.push_back(bar);
    return bars;
}

const char* Name(HeldScale scale)
{
    switch (scale) {
    case HeldScale::Current: return "Current";
    case HeldScale::SplitInAnswer: return "SplitInAnswer";
    case HeldScale::OtherFactors: return "OtherFactors";
    case HeldScale::OverlapAtARatio: return "OverlapAtARatio";
    }
    return "?";
}

TEST(SplitAfterHeldDays, JudgesTheHeldDaysScaleAgainstTheRenewal)
{
    // Held: weekdays 0 to 29 (to Friday 11 December); the renewal reaches
    // back to weekday 22 (Wednesday 2 December).
    const std::vector<PriceBar> held = Days(0, 29);
    std::vector<PriceBar> partialNewest = held;
    partialNewest.back().SetClose(partialNewest.back().GetCloseValue() * 0.97);  // written mid-session
    std::vector<PriceBar> dividend = Days(22, 32, 0.99);
    std::vector<PriceBar> mended = Days(0, 31, 0.5, 20000);  // the whole history after the split of weekday 32
    for (const PriceBar& bar : Days(32, 34))
        mended.push_back(bar);
    std::vector<PriceBar> splitHeldAlready = AfterASplit(26, 35, 32);
    std::vector<PriceBar> splitOfDay26 = Days(0, 25, 0.5, 20000);  // a split of weekday 26 held
    for (const PriceBar& bar : Days(26, 29))
        splitOfDay26.push_back(bar);
    // The renewal of old, its factors counted from the held factor before it
    // (the split of weekday 26 held, named again): each factor doubled.
    std::vector<PriceBar> doubled = AfterASplit(22, 31, 26);
    for (PriceBar& bar : doubled)
        bar.SetSplitFactor(bar.GetSplitFactorValue() * 2);

    struct Case {
        const char* what;
        std::vector<PriceBar> held;
        std::vector<PriceBar> answer;
        bool forex;
        HeldScale judged;
    } cases[] = {
        {"a split after the renewal's first day", held, AfterASplit(22, 33, 24), false, HeldScale::SplitInAnswer},
        {"a split after the held days", held, AfterASplit(22, 33, 31), false, HeldScale::SplitInAnswer},
        {"a split on the day in progress", held, AfterASplit(22, 30, 30), false, HeldScale::SplitInAnswer},
        {"the shared days at ratio 2, no split named", held, Days(22, 31, 0.5), false, HeldScale::OverlapAtARatio},
        {"the shared days at ratio 1, no split", partialNewest, Days(22, 31), false, HeldScale::Current},
        {"a dividend's adjustment of the older days", held, dividend, false, HeldScale::Current},
        {"a split the held days already hold", mended, splitHeldAlready, false, HeldScale::Current},
        {"a split held inside the renewal's days", splitOfDay26, AfterASplit(22, 31, 26), false, HeldScale::Current},
        {"a held split renewed at doubled factors", splitOfDay26, doubled, false, HeldScale::SplitInAnswer},
        {"held factors the service never gave", Days(0, 29, 1.0, 20000), Days(22, 31), false, HeldScale::OtherFactors},
        {"a held split the service does not name", splitOfDay26, Days(22, 31), false, HeldScale::OtherFactors},
        {"a forex pair", held, AfterASplit(22, 33, 31), true, HeldScale::Current},
        {"no held days", {}, AfterASplit(22, 33, 31), false, HeldScale::Current},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(Name(JudgeHeldScale(c.held, Answer(c.answer), c.forex)), Name(c.judged)) << c.what;
}

} // namespace
