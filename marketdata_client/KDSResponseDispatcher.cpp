/*
 * Takes each data-server record to the chart that shows its symbol and turns it into bars, quotes,
 * security details or window messages. History bars gather in the chart's pending maps over
 * several records; after each one the chart is told whether more follow, and the last one also
 * asks for live updates. A quote leaves behind the multiplier that scales the volume of later
 * ticks for the same chart. The multipliers, the charts over their bar limit and the flag for an
 * outage already told are kept between records under one lock.
 */
#include "marketdata_client/KDSResponseDispatcher.h"

#include "chart/Chart.h"
#include "chart/ChartMessages.h"
#include "foundation/Log.h"
#include "foundation/TimeZoneConverter.h"
#include "marketdata_client/KDSClientHost.h"
#include "marketdata/KDSMessages.h"
#include "marketdata/KDSRequestWriter.h"
#include "chart/ChartInfoWords.h"
#include "foundation/TradingCalendar.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

namespace {

std::string Trimmed(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t");
    // Text of blanks alone has no first character to keep, and substr would throw for npos.
    // Otherwise both ends count: "  AB C " gives first 2 and last 5, so 4 characters stay, the
    // inner blank among them.
    if (first == std::string::npos)
        return {};
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

void Post(TargetHandle target, UINT id, WPARAM wParam, LPARAM lParam = 0)
{
    if (target)
        PostMessage(target, id, wParam, lParam);
}

// The date of `day` at the hour and minute of the chart's session open, passed
// from New York time to UTC and back.
COleDateTime AtMarketOpen(const COleDateTime& day, const CChart& chart)
{
    const COleDateTime open = chart.GetMarketOpenTime();
    const COleDateTime t(day.GetYear(), day.GetMonth(), day.GetDay(), open.GetHour(), open.GetMinute(), 0);
    return ConvertUtcToNewYork(ConvertNewYorkToUtc(t));
}

// The day whose session holds the moment. A session that runs past midnight
// (forex: 16:00 to 15:59 New York time) holds the hours before its close on the
// next calendar day: a moment before the open belongs to the day before.
COleDateTime SessionDayOf(const COleDateTime& moment, const CChart& chart)
{
    const int open = MinutesOfDay(chart.GetMarketOpenTime());
    const int close = MinutesOfDay(chart.GetMarketCloseTime());
    COleDateTime day(moment.GetYear(), moment.GetMonth(), moment.GetDay(), 0, 0, 0);
    // For the forex session open is 960 and close 959. A moment on Tuesday at 10:00 is minute 600,
    // below 960, and belongs to Monday; one at 17:00 is minute 1020 and stays on Tuesday. A
    // session from 9:30 to 16:00 has 570 and 960, so its day is not moved.
    if (open > close && MinutesOfDay(moment) < open)
        day -= COleDateTimeSpan(1, 0, 0, 0);
    return day;
}

} // namespace

// The moment of a time of day that the server sends without its date: on the
// day of the server clock, or the day before or after when that puts it nearer
// the clock (a tick stamped 23:59:59 read just after the clock passed midnight).
COleDateTime KDSResponseDispatcher::NearestMoment(const COleDateTime& clock, int hour, int minute, int second)
{
    const COleDateTime today(clock.GetYear(), clock.GetMonth(), clock.GetDay(), hour, minute, second);
    // Without two valid times there is no distance to measure. The result goes back as it is, and
    // callers test its status before they use it.
    if (clock.GetStatus() != COleDateTime::valid || today.GetStatus() != COleDateTime::valid)
        return today;
    constexpr double kHalfDay = 0.5;
    // m_dt counts days, so 0.5 is twelve hours. With the clock at 00:00:05, a tick of 23:59:59
    // lies almost a whole day ahead and is moved back one day; with the clock at 23:59:58, a tick
    // of 00:00:01 is moved forward one day.
    if (today.m_dt - clock.m_dt > kHalfDay)
        return today - COleDateTimeSpan(1, 0, 0, 0);
    if (clock.m_dt - today.m_dt > kHalfDay)
        return today + COleDateTimeSpan(1, 0, 0, 0);
    return today;
}

namespace {

// New York's clock changes at 02:00: a time of day from 04:00 on is never
// skipped, so passing it to UTC and back leaves it as it is. Only an earlier
// session open needs the two conversions for each bar.
bool NewYorkRoundTripCanMove(const COleDateTime& timeOfDay)
{
    constexpr int kFirstHourNeverSkipped = 4;
    return timeOfDay.GetHour() < kFirstHourNeverSkipped;
}

// The history loops read records 0 to count - 1, and this test keeps them within the capacity of
// one response. Zero passes: it is a valid, empty record.
bool ValidCount(const KDSResponse& r, int capacity, int count)
{
    if (count >= 0 && count <= capacity)
        return true;
    QRN_LOG_ERROR("Dropped a response of type %d for %s: count %d out of range\n", r.GetType(),
                  r.GetSymbol().c_str(), count);
    return false;
}

// Prices a bar can be drawn and computed with: every one finite.
bool FinitePrices(const KDSDataRecord& d)
{
    return std::isfinite(d.open) && std::isfinite(d.high) && std::isfinite(d.low) && std::isfinite(d.close);
}

void LogDroppedBar(const KDSResponse& r)
{
    QRN_LOG_ERROR("Dropped a bar of a response of type %d for %s: a price is not a number\n", r.GetType(),
                  r.GetSymbol().c_str());
}

// The 64-bit operands keep the product whole until it is clamped: a volume of 30,000,000 with a
// multiplier of 100 makes 3,000,000,000, which is cut to 2,147,483,647 instead of wrapping to a
// negative number.
std::int32_t ClampedProduct(std::int64_t a, std::int64_t b)
{
    const std::int64_t v = a * b;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

} // namespace

// Room for one bar per calendar day from kFirstDay to the server's day, both included, and one to
// spare. For a clock at 45000.6 the last day is 45000, and 45000 - 2 + 2 gives a limit of 45000
// for 44999 possible days.
std::size_t KDSResponseDispatcher::DailyBarLimit(const COleDateTime& serverTime)
{
    constexpr double kFirstDay = 2.0;            // 1 January 1900
    constexpr double kFallbackLastDay = 73051.0;  // 31 December 2099, for a clock not set
    // A clock at or before kFirstDay counts as not set. This also keeps the difference below from
    // going negative, which the cast to an unsigned size could not hold.
    const bool known = serverTime.GetStatus() == COleDateTime::valid && serverTime.m_dt > kFirstDay;
    const double last = known ? std::floor(serverTime.m_dt) : kFallbackLastDay;
    return static_cast<std::size_t>(last - kFirstDay) + 2;
}

std::size_t KDSResponseDispatcher::IntradayBarLimit(const CChart& chart)
{
    constexpr int kMinutesPerDay = 24 * 60;
    constexpr int kDaysWhenNotAsked = 7;
    // A session from 9:30 to 16:00 gives 390 minutes. The forex session gives 959 - 960 = -1,
    // which becomes 1439. Equal open and close become a full day, so the division below never
    // meets a zero.
    int session = MinutesOfDay(chart.GetMarketCloseTime()) - MinutesOfDay(chart.GetMarketOpenTime());
    if (session <= 0)
        session += kMinutesPerDay;  // a session that runs past midnight
    const int minutes = chart.GetMinutesRequested();
    // Rounds up to whole sessions. With 1000 minutes requested and a session of 390, (1000 + 389)
    // / 390 is 3 days; one more day is added, and 4 * 1440 allows 5760 bars. Each day counts with
    // all its 1440 minutes, however short the session.
    const int days = minutes > 0 ? (minutes + session - 1) / session : kDaysWhenNotAsked;
    return static_cast<std::size_t>(days + 1) * kMinutesPerDay;
}

void KDSResponseDispatcher::NoteDropped(const KDSResponse& r, const CChart& chart, bool intraday, std::size_t limit,
                                        int dropped)
{
    if (dropped == 0)
        return;
    bool first;
    {
        std::lock_guard lock(m_lock);
        // insert reports true only for a pair not yet in the set, so a history spread over many
        // records logs its overflow once. The pair stays until AnswerComplete removes it; daily
        // and intraday histories of a chart are noted separately.
        first = m_overLimit.insert({chart.GetChartId(), intraday}).second;
    }
    if (first)
        QRN_LOG_ERROR("The %s history of %s passed %zu bars for one request; further bars of this answer are "
                      "dropped.\n",
                      intraday ? "intraday" : "daily", r.GetSymbol().c_str(), limit);
}

// A history came whole: the server answers again, and its next silence is
// news to the user.
void KDSResponseDispatcher::AnswerComplete(const CChart& chart, bool intraday)
{
    std::lock_guard lock(m_lock);
    m_overLimit.erase({chart.GetChartId(), intraday});
    // There is one flag for all charts: a whole history for one chart means that the next
    // unanswered request of another is told to the user again.
    m_toldNoAnswer = false;
}

// The user hears once that the server does not answer: the first unanswered
// request of an outage is told, the later ones travel with
// kNoAnswerToldBefore until a history comes whole again.
LPARAM KDSResponseDispatcher::NoAnswerTelling(int error)
{
    if (error != KDS_ERROR_NO_ANSWER)
        return 0;
    std::lock_guard lock(m_lock);
    // Reads the old value and sets the flag in one step under the lock, so of two unanswered
    // requests only the first gets 0.
    return std::exchange(m_toldNoAnswer, true) ? kNoAnswerToldBefore : 0;
}

void KDSResponseDispatcher::Handle(const KDSResponse& record, KDSClientHost& host)
{
    const std::string symbol = record.GetSymbol();
    // The shared pointer keeps the chart alive until the handler returns, even if the book lets go
    // of it meanwhile. A record with no symbol, or with one that no open chart has, is dropped
    // whatever its type.
    const std::shared_ptr<CChart> chart = symbol.empty() ? nullptr : host.FindChartForSymbol(symbol);
    if (!chart)
        return;
    switch (record.GetType()) {
    case KDSRequest::WATCH:
        HandleWatch(record, *chart, host);
        break;
    case KDSRequest::DAILYHISTORY:
    case KDSRequest::DAILYHISTORY_FX:
        HandleDaily(record, *chart, host);
        break;
    case KDSRequest::INTRAHISTORY:
    case KDSRequest::INTRAHISTORY_FX:
        HandleIntraday(record, *chart, host);
        break;
    case KDSRequest::SYMBOLSPEC:
        QRN_LOG_DEBUG("QRNWorkerThreads::KDSRespondWorker() Processing SymbolSpec response\n");
        if (record.GetError() == KDS_ERROR_OK)
            ApplySymbolSpec(record, *chart, host);
        else
            Post(host.MainWindow(), RWM_SYMBOL_ERROR, ChartErrorParam(chart->GetChartId(), record.GetError()),
                 NoAnswerTelling(record.GetError()));
        break;
    case KDSRequest::QUOTE:
    case KDSRequest::QUOTE_FX:
        QRN_LOG_DEBUG("QUOTE: Worker Procssing KDSRequest::QUOTE response for %s\n", symbol.c_str());
        // Only "not found" takes the quote away from the chart. Any other error leaves the flag as
        // it was.
        if (record.GetError() == KDS_ERROR_OK)
            HandleQuote(record, *chart);
        else if (record.GetError() == KDS_ERROR_NOT_FOUND)
            chart->SetHasQuote(false);
        break;
    case KDSRequest::USERINFO:
        // Nothing reads it; a copy travels so that no thread waits for another.
        QRN_LOG_DEBUG("QRNWorkerThreads::KDSRespondWorker() Processing UserInfo response\n");
        if (TargetHandle main = host.MainWindow())
            PostMessage(main, RWM_USER_INFO, static_cast<WPARAM>(record.GetError()), 0,
                        MessagePayload::Make<KDSResponse>(record));
        break;
    default:
        QRN_LOG_DEBUG("Unhandled respondType type %d\n", record.GetType());
        break;
    }
}

int KDSResponseDispatcher::QuoteMultiplier(int chartId)
{
    std::lock_guard lock(m_lock);
    auto it = m_multipliers.find(chartId);
    // 0 stands for a chart that has had no quote yet.
    return it == m_multipliers.end() ? 0 : it->second;
}

void KDSResponseDispatcher::HandleWatch(const KDSResponse& r, CChart& chart, KDSClientHost& host)
{
    // Any error other than "not found" leaves the chart as it is.
    if (r.GetError() == KDS_ERROR_NOT_FOUND) {
        chart.SetHasQuote(false);
        return;
    }
    if (r.GetError() != KDS_ERROR_OK)
        return;
    const KDSDataRecord tick = r.GetWatchRecord();
    if (!FinitePrices(tick)) {
        LogDroppedBar(r);
        return;
    }
    const COleDateTime t = NearestMoment(m_services.serverTime(), tick.hour, tick.minute, tick.second);
    if (t.GetStatus() != COleDateTime::valid)
        return;
    PriceBar bar;
    bar.SetDateTime(t);
    bar.SetOpen(tick.open).SetHigh(tick.high).SetLow(tick.low).SetClose(tick.close);
    // Widened before multiplying, so a large volume does not overflow an int. A volume of 25 with
    // a multiplier of 100 makes 2500; before the first quote of the chart the multiplier is 0, and
    // so is the volume of the bar.
    bar.SetVolume(static_cast<std::int64_t>(tick.volume) * QuoteMultiplier(chart.GetChartId()));
    // A chart without daily bars has no split factor yet: none applies.
    const int split = chart.GetSplitFactorAt(host.PlayToDate());
    bar.SetSplitFactor(split > 0 ? split : PriceBar::kNoSplit);
    chart.SetHasQuote(true);
    chart.OnLiveQuote(bar);
}

void KDSResponseDispatcher::HandleDaily(const KDSResponse& r, CChart& chart, KDSClientHost& host)
{
    const bool more = r.GetHistoryMore();
    QRN_LOG_DEBUG("HISTORY: Worker Procssing KDSRequest::DAILYHISTORY response for %s, done? %s\n",
                  r.GetSymbol().c_str(), more ? "No" : "Yes");
    if (r.GetError() != KDS_ERROR_OK) {
        Post(host.MainWindow(), RWM_DAILY_HIST_ERROR_MSG, ChartErrorParam(chart.GetChartId(), r.GetError()),
             NoAnswerTelling(r.GetError()));
        return;
    }
    const int count = r.GetHistoryCount();
    if (!ValidCount(r, KDSResponse::kHistoryRecordCapacity, count) || r.GetHistoryTotal() < 0)
        return;
    // The total is not used as a number of bars here: it goes into the chart's info word for the
    // server's split factor.
    chart.SetInfo(r.GetHistoryTotal(), INFO_SERVER_SPLIT_FACTOR);
    const COleDateTime open = chart.GetMarketOpenTime();
    // Settled once for the record, as all its bars share the same open: with an open at 9:30 no
    // bar goes through the two conversions.
    const bool roundTrip = NewYorkRoundTripCanMove(open);
    // Without a time service an unset date goes in, for which DailyBarLimit takes its fallback
    // day.
    const std::size_t limit = DailyBarLimit(m_services.serverTime ? m_services.serverTime() : COleDateTime());
    int dropped = 0;
    {
        const auto daily = chart.Daily();
        const auto pending = chart.PendingDaily();
        // One object serves all turns of the loop, so each turn must set every field; one left out
        // would carry over from the bar before.
        PriceBar bar;
        for (int i = 0; i < count; ++i) {
            const KDSDataRecord d = r.GetHistoryRecord(i);
            const COleDateTime t(d.year, d.month, d.day, open.GetHour(), open.GetMinute(), 0);
            if (t.GetStatus() != COleDateTime::valid)
                continue;
            if (!FinitePrices(d)) {
                LogDroppedBar(r);
                continue;
            }
            bar.SetDateTime(roundTrip ? ConvertUtcToNewYork(ConvertNewYorkToUtc(t)) : t);
            bar.SetOpen(d.open).SetHigh(d.high).SetLow(d.low).SetClose(d.close);
            bar.SetVolume(d.volume);
            bar.SetSplitFactor(d.splitFactor);
            // At the limit only new times are turned away. A bar whose time is already pending
            // replaces the older one and does not make the map grow, so a repeated day still ends
            // with its latest values.
            if (pending->size() >= limit && pending->count(bar.GetTimeValue()) == 0) {
                ++dropped;
                continue;
            }
            (*pending)[bar.GetTimeValue()] = bar;
        }
    }
    NoteDropped(r, chart, false, limit, dropped);
    if (!more)
        AnswerComplete(chart, false);
    // Comes after the block above, when the handles on the chart's maps are gone.
    chart.OnDailyDataReady(more);
    if (!more)
        RequestLiveUpdates(chart);
}

void KDSResponseDispatcher::HandleIntraday(const KDSResponse& r, CChart& chart, KDSClientHost& host)
{
    const bool more = r.GetHistoryMore();
    QRN_LOG_DEBUG("HISTORY: Worker Procssing KDSRequest::INTRAHISTORY response for %s, done? %s\n",
                  r.GetSymbol().c_str(), more ? "No" : "Yes");
    if (r.GetError() != KDS_ERROR_OK) {
        Post(host.MainWindow(), RWM_INTRA_HIST_ERROR_MSG, ChartErrorParam(chart.GetChartId(), r.GetError()),
             NoAnswerTelling(r.GetError()));
        return;
    }
    const int count = r.GetHistoryCount();
    if (!ValidCount(r, KDSResponse::kHistoryRecordCapacity, count))
        return;
    // An empty record ends the history whatever its `more` flag says: the chart is told that
    // nothing follows, and live updates start as after a normal last record.
    if (count < 1) {
        AnswerComplete(chart, true);
        chart.OnIntradayDataReady(false);
        RequestLiveUpdates(chart);
        return;
    }
    const std::size_t limit = IntradayBarLimit(chart);
    int dropped = 0;
    {
        const auto intraday = chart.Intraday();
        const auto pending = chart.PendingIntraday();
        // The split factor is not set in this loop, so these bars keep the one a new PriceBar has.
        PriceBar bar;
        for (int i = 0; i < count; ++i) {
            const KDSDataRecord d = r.GetHistoryRecord(i);
            const COleDateTime t(d.year, d.month, d.day, d.hour, d.minute, d.second);
            if (t.GetStatus() != COleDateTime::valid)
                continue;  // such as 31 February
            if (!FinitePrices(d)) {
                LogDroppedBar(r);
                continue;
            }
            bar.SetDateTime(t);
            bar.SetOpen(d.open).SetHigh(d.high).SetLow(d.low).SetClose(d.close);
            bar.SetVolume(d.volume);
            // The same rule as for daily bars: a full map still takes a newer bar for a time it
            // already holds.
            if (pending->size() >= limit && pending->count(bar.GetTimeValue()) == 0) {
                ++dropped;
                continue;
            }
            (*pending)[bar.GetTimeValue()] = bar;
        }
    }
    NoteDropped(r, chart, true, limit, dropped);
    if (!more)
        AnswerComplete(chart, true);
    chart.OnIntradayDataReady(more);
    if (!more)
        RequestLiveUpdates(chart);
}

void KDSResponseDispatcher::HandleQuote(const KDSResponse& r, CChart& chart)
{
    const int multiplier = r.Get<std::int16_t>(KDSResponse::kQuoteMultiplierAt);
    const int hour = r.Get<std::int16_t>(KDSResponse::kQuoteHourAt);
    const int minute = r.Get<std::int16_t>(KDSResponse::kQuoteMinuteAt);
    COleDateTime moment = NearestMoment(m_services.serverTime(), hour, minute, 0);
    // A forex quote brings its own date in three bytes, year, month and day, which replaces the
    // guess made from the clock: 24, 3 and 5 make 5 March 2024. In the other mode the record's
    // hour and minute are all there is to go by.
    if (m_services.appMode() == 1) {
        moment = COleDateTime(2000 + r.Get<std::int8_t>(KDSResponse::kQuoteFxDateAt),
                              r.Get<std::int8_t>(KDSResponse::kQuoteFxDateAt + 1),
                              r.Get<std::int8_t>(KDSResponse::kQuoteFxDateAt + 2), hour, minute, 0);
    }
    // The quote is dated at the open of the session it belongs to.
    const COleDateTime day = moment.GetStatus() == COleDateTime::valid ? SessionDayOf(moment, chart) : moment;
    QuoteRecord q;
    q.open = r.Get<double>(KDSResponse::kQuoteOpenAt);
    q.high = r.Get<double>(KDSResponse::kQuoteHighAt);
    q.low = r.Get<double>(KDSResponse::kQuoteLowAt);
    q.last = r.Get<double>(KDSResponse::kQuoteLastAt);
    // Tested before anything is stored, so a dropped quote leaves the chart and its multiplier as
    // they were.
    if (!std::isfinite(q.open) || !std::isfinite(q.high) || !std::isfinite(q.low) || !std::isfinite(q.last)) {
        QRN_LOG_ERROR("Dropped a quote for %s: a price is not a number\n", r.GetSymbol().c_str());
        return;
    }
    q.volume = ClampedProduct(r.Get<std::int32_t>(KDSResponse::kQuoteVolumeAt), multiplier);
    // A quote whose moment is not valid still goes to the chart, with its prices, an unset session
    // time and the trade time a new QuoteRecord has.
    q.time = day.GetStatus() == COleDateTime::valid ? AtMarketOpen(day, chart) : COleDateTime();
    if (moment.GetStatus() == COleDateTime::valid)
        q.tradeTime = moment;
    q.valid = 1;
    {
        std::lock_guard lock(m_lock);
        // Stored before the chart hears of the quote, so ticks handled from then on are scaled
        // with it. A later quote replaces the value.
        m_multipliers[chart.GetChartId()] = multiplier;
    }
    chart.SetHasQuote(true);
    chart.OnQuote(q);
}

// Runs at the end of the daily and of the intraday history, so a chart that receives both asks
// twice.
void KDSResponseDispatcher::RequestLiveUpdates(CChart& chart)
{
    auto request = std::make_unique<KDSRequest>(
        kds::QuotesRequest(chart.GetSymbolCopy(), kds::QuoteAction::Start, chart.GetSecurity().m_recordType));
    if (m_services.postRequest)
        m_services.postRequest(KDS_REQUEST_WATCH, std::move(request));
}

void KDSResponseDispatcher::ApplySymbolSpec(const KDSResponse& r, CChart& chart, KDSClientHost& host)
{
    // Works on a copy that is set back in one piece, so the chart does not show half-filled
    // details, and fields the record does not bring keep their values.
    SecurityInfo info = chart.GetSecurity();
    info.m_name = Trimmed(r.GetText(KDSResponse::kSpecNameAt, KDSResponse::kSpecNameWidth));
    std::memset(info.m_cusip, 0, sizeof info.m_cusip);
    const std::string cusip = r.GetText(KDSResponse::kSpecCusipAt, KDSResponse::kSpecCusipWidth);
    // The rest of the array stays zero after a shorter text. A text that fills the array leaves no
    // room for a terminator, so readers must go by the size of the array.
    std::memcpy(info.m_cusip, cusip.data(), std::min(cusip.size(), sizeof info.m_cusip));
    // Three 16-bit words in a row, at offsets 0, 2 and 4 from the start of the field.
    for (int i = 0; i < 3; ++i)
        info.m_startDate[i] = r.Get<std::int16_t>(KDSResponse::kSpecStartDateAt + 2 * static_cast<std::size_t>(i));
    // A zero in either word is taken for a symbol the server does not have. The name, the CUSIP
    // and the date words are kept, the rest of the details stay as they were, and the main window
    // gets a "not found" error.
    if (info.m_startDate[1] == 0 || info.m_startDate[2] == 0) {
        chart.SetSecurity(info);
        Post(host.MainWindow(), RWM_SYMBOL_ERROR, ChartErrorParam(chart.GetChartId(), KDS_ERROR_NOT_FOUND));
        return;
    }
    info.m_sharesOutstanding = r.Get<std::int32_t>(KDSResponse::kSpecSharesOutstandingAt);
    info.m_sharesInFloat = r.Get<std::int32_t>(KDSResponse::kSpecSharesInFloatAt);
    info.m_avgDailyVolume = r.Get<std::int32_t>(KDSResponse::kSpecAverageVolumeAt);
    info.m_shortInterest = r.Get<std::int32_t>(KDSResponse::kSpecShortInterestAt);
    info.m_lotSize = r.Get<std::uint8_t>(KDSResponse::kSpecLotSizeAt);
    info.m_recordType = r.Get<std::uint8_t>(KDSResponse::kSpecRecordTypeAt);
    // Turns the unsigned byte into a signed code: 255 becomes -1.
    info.m_primaryMarketCode = static_cast<std::int8_t>(r.Get<std::uint8_t>(KDSResponse::kSpecMarketCodeAt));
    std::memset(info.m_industryGroupCode, 0, sizeof info.m_industryGroupCode);
    const std::string group = r.GetText(KDSResponse::kSpecIndustryGroupAt, KDSResponse::kSpecIndustryGroupWidth);
    std::memcpy(info.m_industryGroupCode, group.data(), std::min(group.size(), sizeof info.m_industryGroupCode));
    info.m_sicCode = r.Get<std::int32_t>(KDSResponse::kSpecSicCodeAt);
    // These names are asked of `info` itself, so they come after its codes have been filled in.
    info.m_sicNames[0] = info.GetSicDivisionName();
    info.m_sicNames[1] = info.GetSicMajorGroupName();
    info.m_sicNames[2] = info.GetSicIndustryGroupName();
    info.m_sicNames[3] = info.GetSicIndustryName();
    info.m_exchange = info.GetExchangeName();
    info.m_specValid = true;
    const std::int32_t version = r.Get<std::int32_t>(KDSResponse::kSpecDataVersionAt);
    // Bars loaded under an older data version are thrown away: with 3 stored, a record with 4
    // clears both maps, while 3 or 2 leaves them. The daily handle is let go before the intraday
    // one is taken. The new version is stored in either case.
    if (info.m_dataVersion < version) {
        {
            const auto daily = chart.Daily();
            daily->clear();
        }
        const auto intraday = chart.Intraday();
        intraday->clear();
    }
    info.m_dataVersion = version;
    chart.SetSecurity(info);
    chart.SetHasSymbolSpec(true);
    if (!chart.IsForexSymbol())
        host.AddRecentSymbol(chart.GetSymbolCopy());
    // Posted last, so whoever reads the message finds the new details in the chart. The id travels
    // in 16 bits and arrives unchanged up to 65535.
    Post(host.MainWindow(), RWM_KDS_RESPOND_SYMBOLSPEC, static_cast<WPARAM>(-999),
         static_cast<LPARAM>(chart.GetChartId() & 0xFFFF));
}
