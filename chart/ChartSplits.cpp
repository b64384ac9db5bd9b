// Share splits: the split factor in force at a date, and following a split as
// the book's clock moves (the data feed stores the split records of the daily
// history as the bars arrive).
#include "chart/Chart.h"
#include "chart/ChartHost.h"
#include "chart/ChartAreas.h"
#include "foundation/SplitRatio.h"

#include <cmath>
#include <vector>

namespace {


// The day of a time; times past either end of the date range count as the
// day at that end.
int64_t DayOf(DATE t)
{
    if (!(t >= COleDateTime::kMinDate - 1.0))
        t = COleDateTime::kMinDate - 1.0;
    else if (t > COleDateTime::kMaxDate + 1.0)
        t = COleDateTime::kMaxDate + 1.0;
    return static_cast<int64_t>(std::floor(t + 0.5 / 86400.0));
}

} // namespace

int CChart::GetSplitFactorAt(const COleDateTime& date) const
{
    CSingleLock lock(&m_dailyLock, TRUE);
    if (m_daily.empty())
        return -1;
    if (m_daily.front().GetTimeValue() > date.m_dt)
        return m_daily.front().GetSplitFactorValue();
    if (m_daily.back().GetTimeValue() < date.m_dt)
        return m_daily.back().GetSplitFactorValue();

    const int64_t day = DayOf(date.m_dt);
    size_t low = 0;
    size_t high = m_daily.size() - 1;
    size_t probe = 0;
    while (low <= high) {
        probe = low + (high - low) / 2;
        const PriceBar& bar = m_daily[probe];
        if (DayOf(bar.GetTimeValue()) == day)
            break;
        if (bar.GetTimeValue() > date.m_dt) {
            if (probe == 0)
                break;
            high = probe - 1;
        } else {
            low = probe + 1;
        }
    }
    return m_daily[probe].GetSplitFactorValue();
}

void CChart::RecomputePixelsPerPrice()
{
    const CRect& pane = m_geometry.areas[AREA_PRICE_PANE];
    const double height = pane.Height();
    const double top = height * m_prefs.FLT_CHART_MARGINS[0] / 100.0;
    const double bottom = height * m_prefs.FLT_CHART_MARGINS[1] / 100.0;
    const double usable = height - top - bottom;
    const double range = m_geometry.topPrice - m_geometry.bottomPrice;
    m_geometry.pixelsPerPrice = usable / (range > 0.0 ? range : 1.0);
}

// Every split that has taken effect by the play-to day, in day order, with
// the close of its first day as it traded. Told on every crossing (a weekly
// or monthly bar, or a jump of the clock, may step over the split's day);
// the account rescales an order for a split only once. A split takes effect
// as its day begins on the exchange's clock; the account hears that moment
// on the book's.
void CChart::TellAccountOfSplits(ChartHost& doc, const COleDateTime& playTo)
{
    struct Told {
        ExchangeTime day;
        double ratio;
        double close;
        bool justLearned;
    };
    // A split a quote named, held by the days only now, is told so once.
    const std::optional<ChartDataFeed::LearnedSplit> learned = m_feed.TakeSplitJustLearned();
    std::vector<Told> splits;
    {
        CSingleLock daily(&m_dailyLock, TRUE);
        for (const auto& [key, record] : m_dayRecords.Records()) {
            const int64_t day = DayOf(record.date.m_dt);
            if (day > DayOf(playTo.m_dt))
                break;
            const size_t i = FindDailyBarAt(record.date);
            if (i >= m_daily.size() || DayOf(m_daily[i].GetTimeValue()) != day)
                continue;
            PriceBar first = m_daily[i];
            first.AdjustForSplit(PriceBar::kNoSplit);
            const bool justLearned = learned && DayOf(learned->day.m_dt) == day &&
                                     SameSplitRatio(learned->ratio, record.ratio);
            const COleDateTime start(record.date.GetYear(), record.date.GetMonth(), record.date.GetDay(), 0, 0, 0);
            splits.push_back({ExchangeTime(start), record.ratio, first.GetCloseValue(), justLearned});
        }
    }
    if (splits.empty())
        return;
    const std::string symbol = GetSymbolCopy();
    const ExchangeCalendar clock = ExchangeClock();
    for (const Told& split : splits)
        doc.ApplySplitToAccount(symbol, clock.ToNewYork(split.day), split.ratio, split.close, split.justLearned);
}

void CChart::CheckSplitAtDate()
{
    ChartHost* doc = ChartHost::Active();
    if (!doc || ChartHost::DataMode() != 0 || GetTimeFrame() < TIMEFRAME_DAILY)
        return;
    // The split records and the bars keep the exchange's days.
    const COleDateTime playTo = ExchangeTimeOf(doc->GetPlayToDate()).Local();
    const unsigned records = m_splitRecordsRevision.load();
    const bool newRecords = records != m_splitRecordsTold;
    m_splitRecordsTold = records;
    if (m_splitFactorAtDate == GetSplitFactorAt(playTo)) {
        // New history may bring a split the play-to date has passed (the
        // account rescales an order for a split only once).
        if (newRecords)
            TellAccountOfSplits(*doc, playTo);
        return;
    }

    // The account first, while the bars it reads still stand as they were.
    TellAccountOfSplits(*doc, playTo);
    RebuildBars(COleDateTime(1900, 1, 1, 0, 0, 0));

    const bool manualScale = !m_prefs.BOOL_CHART_SCALE_AUTO;
    if (m_dayRecords.FindDate(playTo) && HasDisplayedBarBy(playTo)) {
        const double ratio = m_dayRecords.Current().ratio;
        if (manualScale)
            ScalePriceRange(ratio, PriceMove::Fall);
        ReanchorTools(ratio);
        return;
    }
    // The clock went back before a split: prices stand at their old level again.
    if (manualScale && m_dayRecords.FindFirstAtOrAfter(static_cast<DATE>(DayOf(playTo.m_dt) + 1))) {
        const double ratio = m_dayRecords.Current().ratio;
        ScalePriceRange(ratio, PriceMove::Rise);
        ReanchorTools(ratio);
    }
}

// Whether the displayed series has a bar standing at the day of the time: the
// last bar at or before it (a weekly or monthly bar begins days earlier).
bool CChart::HasDisplayedBarBy(const COleDateTime& time) const
{
    CSingleLock bars(&m_barsLock, TRUE);
    const size_t i = FindDisplayedBarAt(time);
    return i < m_bars.size() && DayOf(m_bars[i].GetTimeValue()) <= DayOf(time.m_dt);
}

// A manual price scale following a split: prices fall by its ratio on its
// day and rise by it again when the clock goes back before it.
void CChart::ScalePriceRange(double ratio, PriceMove move)
{
    if (move == PriceMove::Fall) {
        m_geometry.topPrice /= ratio;
        m_geometry.bottomPrice /= ratio;
    } else {
        m_geometry.topPrice *= ratio;
        m_geometry.bottomPrice *= ratio;
    }
    RecomputePixelsPerPrice();
}
