/*
 * Judges one response record by reading its fields at fixed offsets and giving a text for the
 * first thing that cannot be. Judge runs the framing checks first, then type, symbol and payload,
 * and last the single bars of a history record. The problem helpers return an empty string when
 * they find nothing, and the later ones rely on counts that the framing checks have bounded.
 * WithoutBars rebuilds a history record without a given list of bars, such as the one Judge
 * collects.
 */
#include "marketdata/connection/KDSRecordCheck.h"

#include "marketdata/KDSDataRecord.h"
#include "marketdata/KDSRequest.h"
#include "marketdata/KDSResponse.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace {

constexpr std::int16_t kMarker = 1;
constexpr std::size_t kQuoteVolumeWidth = 4;
constexpr int kLastMarketCode = 62;
constexpr int kNoMarketCode = 255;

// Formats a problem text. A format that uses fewer than two numbers ignores the rest, and text
// beyond 159 characters is cut. Both numbers arrive as long long, so every conversion in a format
// must be %lld.
std::string Say(const char* format, long long a = 0, long long b = 0)
{
    char text[160];
    std::snprintf(text, sizeof text, format, a, b);
    return text;
}

bool InRange(long long value, long long low, long long high)
{
    return value >= low && value <= high;
}

// A price a bar can have: one the market traded at, within the bounds.
bool PossibleBarPrice(double price)
{
    return std::isfinite(price) && price >= KDSRecordCheck::kSmallestPrice && price <= KDSRecordCheck::kLargestPrice;
}

// A price a quote field can hold: 0 when the server has none for it.
bool PossiblePrice(double price)
{
    return price == 0.0 || PossibleBarPrice(price);
}

// A text field: characters from the first byte up to a NUL, then only NULs
// (a field without its NUL is read within its width, as every text is).
// `printableOnly` asks for plain ASCII; otherwise bytes of the Windows-1252
// range (accented names) pass too.
bool SoundText(const KDSResponse& r, std::size_t at, std::size_t width, bool printableOnly)
{
    const std::uint8_t* p = r.Data() + at;
    std::size_t i = 0;
    for (; i < width && p[i] != 0; ++i) {
        const std::uint8_t c = p[i];
        const bool plain = c >= 0x20 && c < 0x7F;
        // A byte such as 0xE9 passes here unless `printableOnly` is set; control characters and
        // 0x7F never do.
        if (!plain && (printableOnly || c < 0x20 || c == 0x7F))
            return false;
    }
    // The loop above stopped at the first NUL or at the full width. "AB", a NUL and then "C" fails
    // here, because a character follows the NUL.
    for (; i < width; ++i)
        if (p[i] != 0)
            return false;
    return true;
}

// Characters of a field with no terminator, padded with NULs or not.
bool SoundRawText(const KDSResponse& r, std::size_t at, std::size_t width)
{
    for (std::size_t i = 0; i < width; ++i) {
        const std::uint8_t c = r.Data()[at + i];
        if (c != 0 && (c < 0x20 || c == 0x7F))
            return false;
    }
    return true;
}

// A type missing from this list makes Judge grade the record Faulty with `unknownType` set,
// without looking at its payload, so a new response type has to be added here as well as to the
// switch in PayloadProblem.
bool KnownType(std::int32_t type)
{
    switch (type) {
    case KDSRequest::LOGON:
    case KDSRequest::LOGOFF:
    case KDSRequest::WATCH:
    case KDSRequest::DAILYHISTORY:
    case KDSRequest::INTRAHISTORY:
    case KDSRequest::SYMBOLSPEC:
    case KDSRequest::LOOKUP:
    case KDSRequest::QUOTE:
    case KDSRequest::HALVIX_STOCK:
    case KDSRequest::HALVIX_AVERAGES:
    case KDSRequest::HALVIX_STATISTICS:
    case KDSRequest::DAILYHISTORY_FX:
    case KDSRequest::INTRAHISTORY_FX:
    case KDSRequest::QUOTE_FX:
    case KDSRequest::USERINFO: return true;
    default: return false;
    }
}

bool PossibleTimeOfDay(long long hour, long long minute, long long second)
{
    return InRange(hour, 0, 23) && InRange(minute, 0, 59) && InRange(second, 0, 59);
}

// A history bar (`withDate`) must be priced; a watch tick's fields may be 0
// where the server has no price yet, as a quote's may.
std::string BarProblem(const KDSDataRecord& bar, bool withDate, int index)
{
    // Both predicates have the same signature, so one pointer serves either case: a price of 0
    // fails a history bar and passes a watch tick.
    const auto possible = withDate ? PossibleBarPrice : PossiblePrice;
    if (withDate && !(InRange(bar.year, 100, 9999) && InRange(bar.month, 1, 12) && InRange(bar.day, 1, 31)))
        return Say("bar %lld dated outside the calendar (month %lld)", index, bar.month);
    if (!PossibleTimeOfDay(bar.hour, bar.minute, bar.second))
        return Say("bar %lld at an impossible time (hour %lld)", index, bar.hour);
    if (!possible(bar.open) || !possible(bar.high) || !possible(bar.low) || !possible(bar.close))
        return Say(withDate ? "bar %lld priced 0, below 0 or out of bounds" : "bar %lld with an impossible price",
                   index);
    if (bar.volume < 0)
        return Say("bar %lld with volume %lld", index, bar.volume);
    return {};
}

std::string LogonProblem(const KDSResponse& r)
{
    int t[6];
    r.GetServerTime(t);
    if (!(InRange(t[0], 1900, 9999) && InRange(t[1], 1, 12) && InRange(t[2], 1, 31) &&
          PossibleTimeOfDay(t[3], t[4], t[5])))
        return Say("logon answer with server time %lld-%lld-...", t[0], t[1]);
    return {};
}

// The counts and flags of a history record: what no record can hold.
std::string HistoryFramingProblem(const KDSResponse& r)
{
    // The count is tested first, as the total is then compared with it: count 5 with total 3
    // fails, count 0 with total 0 passes.
    const std::int32_t total = r.GetHistoryTotal();
    const std::int32_t count = r.GetHistoryCount();
    if (!InRange(count, 0, KDSResponse::kHistoryRecordCapacity))
        return Say("history count %lld outside 0 to 21", count);
    if (total < count)
        return Say("history total %lld below its count %lld", total, count);
    if (r.Get<std::uint8_t>(KDSResponse::kHistoryMoreAt) > 1)
        return Say("history more-follows flag %lld", r.Get<std::uint8_t>(KDSResponse::kHistoryMoreAt));
    return {};
}

// Collects every impossible bar but keeps the text of the first only. Indexes are appended in
// rising order, which WithoutBars depends on. The count must have passed HistoryFramingProblem,
// because it alone bounds the reads below.
void FindBadBars(const KDSResponse& r, KDSRecordCheck::Verdict& verdict)
{
    const std::int32_t count = r.GetHistoryCount();
    for (int i = 0; i < count; ++i) {
        std::string problem = BarProblem(r.GetHistoryRecord(i), true, i);
        if (problem.empty())
            continue;
        if (verdict.badBars.empty())
            verdict.badBarProblem = std::move(problem);
        verdict.badBars.push_back(i);
    }
}

std::string WatchProblem(const KDSResponse& r)
{
    // Index 0 only fills the bar number in the text, which then reads like "watch bar 0 at an
    // impossible time (hour 25)".
    if (std::string problem = BarProblem(r.GetWatchRecord(), false, 0); !problem.empty())
        return "watch " + problem;
    return {};
}

std::string SpecProblem(const KDSResponse& r)
{
    if (!SoundText(r, KDSResponse::kSpecNameAt, KDSResponse::kSpecNameWidth, false) ||
        !SoundRawText(r, KDSResponse::kSpecCusipAt, KDSResponse::kSpecCusipWidth) ||
        !SoundRawText(r, KDSResponse::kSpecIndustryGroupAt, KDSResponse::kSpecIndustryGroupWidth))
        return "symbol details with a name or code that is not text";
    // Each date is three 16-bit fields, two bytes apart: year, month, day. Zero is let through in
    // each of them, unlike in a history bar.
    for (std::size_t at : {KDSResponse::kSpecStartDateAt, KDSResponse::kSpecSecondDateAt}) {
        const int year = r.Get<std::int16_t>(at);
        const int month = r.Get<std::int16_t>(at + 2);
        const int day = r.Get<std::int16_t>(at + 4);
        if (!InRange(year, 0, 9999) || !InRange(month, 0, 12) || !InRange(day, 0, 31))
            return Say("symbol details dated year %lld month %lld", year, month);
    }
    // Read as an unsigned byte, so 0 to 62 and 255 pass while 63 to 254 fail.
    const int market = r.Get<std::uint8_t>(KDSResponse::kSpecMarketCodeAt);
    if (market > kLastMarketCode && market != kNoMarketCode)
        return Say("symbol details with market code %lld", market);
    for (std::size_t at : {KDSResponse::kSpecSharesOutstandingAt, KDSResponse::kSpecSharesInFloatAt,
                           KDSResponse::kSpecAverageVolumeAt, KDSResponse::kSpecShortInterestAt,
                           KDSResponse::kSpecSicCodeAt, KDSResponse::kSpecDataVersionAt})
        if (r.Get<std::int32_t>(at) < 0)
            return Say("symbol details with a negative count at offset %lld", static_cast<long long>(at));
    return {};
}

std::string LookupFramingProblem(const KDSResponse& r)
{
    // A count above the capacity would send LookupProblem past the last entry, so it is refused as
    // framing before the entries are read.
    const std::int32_t count = r.GetLookupCount();
    if (!InRange(count, 0, KDSResponse::kLookupCapacity))
        return Say("look-up count %lld outside 0 to 10", count);
    if (r.Get<std::uint8_t>(KDSResponse::kLookupMoreAt) > 1)
        return Say("look-up more-follows flag %lld", r.Get<std::uint8_t>(KDSResponse::kLookupMoreAt));
    return {};
}

std::string LookupProblem(const KDSResponse& r)
{
    const std::int32_t count = r.GetLookupCount();
    for (int i = 0; i < count; ++i) {
        // Entry i starts i entry sizes after the first, and its text begins one byte further in,
        // hence the `at + 1` below.
        const std::size_t at = KDSResponse::kLookupEntriesAt + static_cast<std::size_t>(i) * KDSResponse::kLookupEntrySize;
        if (!SoundText(r, at + 1, KDSResponse::kLookupTextWidth, false))
            return Say("look-up entry %lld that is not text", i);
    }
    return {};
}

std::string QuoteProblem(const KDSResponse& r)
{
    for (std::size_t at : {KDSResponse::kQuoteOpenAt, KDSResponse::kQuoteHighAt, KDSResponse::kQuoteLowAt,
                           KDSResponse::kQuoteLastAt, KDSResponse::kQuoteExtraPrice1At, KDSResponse::kQuoteExtraPrice2At})
        if (!PossiblePrice(r.Get<double>(at)))
            return Say("quote with an impossible price at offset %lld", static_cast<long long>(at));
    // Two 32-bit volumes lie side by side, the second 4 bytes after the first; neither may be
    // negative.
    for (std::size_t at : {KDSResponse::kQuoteVolumeAt, KDSResponse::kQuoteVolumeAt + kQuoteVolumeWidth})
        if (r.Get<std::int32_t>(at) < 0)
            return Say("quote with volume %lld", r.Get<std::int32_t>(at));
    if (r.Get<std::int16_t>(KDSResponse::kQuoteMultiplierAt) < 0)
        return Say("quote with volume multiplier %lld", r.Get<std::int16_t>(KDSResponse::kQuoteMultiplierAt));
    if (!PossibleTimeOfDay(r.Get<std::int16_t>(KDSResponse::kQuoteHourAt), r.Get<std::int16_t>(KDSResponse::kQuoteMinuteAt), 0))
        return Say("quote at hour %lld minute %lld", r.Get<std::int16_t>(KDSResponse::kQuoteHourAt),
                   r.Get<std::int16_t>(KDSResponse::kQuoteMinuteAt));
    // Month and day are signed bytes: a raw 200 reads as -56 and fails the lower bound. Zero
    // passes for either.
    const int month = r.Get<std::int8_t>(KDSResponse::kQuoteFxDateAt + 1);
    const int day = r.Get<std::int8_t>(KDSResponse::kQuoteFxDateAt + 2);
    if (!InRange(month, 0, 12) || !InRange(day, 0, 31))
        return Say("quote dated month %lld day %lld", month, day);
    return {};
}

std::string StatisticsProblem(const KDSResponse& r)
{
    // These are unsigned 16-bit fields, so no lower bound is needed: a stored -1 reads as 65535
    // and fails the upper one. Month or day 0 passes.
    const long long month = r.Get<std::uint16_t>(KDSResponse::kHalvixTimeAt + 2);
    const long long day = r.Get<std::uint16_t>(KDSResponse::kHalvixTimeAt + 4);
    if (month > 12 || day > 31 ||
        !PossibleTimeOfDay(r.Get<std::uint16_t>(KDSResponse::kHalvixTimeAt + 6),
                           r.Get<std::uint16_t>(KDSResponse::kHalvixTimeAt + 8),
                           r.Get<std::uint16_t>(KDSResponse::kHalvixTimeAt + 10)))
        return Say("market statistics dated month %lld day %lld", month, day);
    return {};
}

// Decides both whether FramingProblem tests the history counts and whether Judge goes on to the
// bars, so no bar is read under an untested count.
bool IsHistory(std::int32_t type)
{
    return type == KDSRequest::DAILYHISTORY || type == KDSRequest::INTRAHISTORY ||
           type == KDSRequest::DAILYHISTORY_FX || type == KDSRequest::INTRAHISTORY_FX;
}

// What no record of its type can hold: the stream is read out of step.
std::string FramingProblem(const KDSResponse& r)
{
    // The marker is tested before anything else, since with a wrong one the error, type and counts
    // would be taken from the wrong bytes.
    if (r.GetMarker() != kMarker)
        return "does not start with its marker";
    if (r.GetError() != KDS_ERROR_OK)
        return {};
    if (IsHistory(r.GetType()))
        return HistoryFramingProblem(r);
    if (r.GetType() == KDSRequest::LOOKUP)
        return LookupFramingProblem(r);
    return {};
}

// What a record of its type can hold but not this once: the record is faulty.
std::string PayloadProblem(const KDSResponse& r)
{
    switch (r.GetType()) {
    case KDSRequest::LOGON: return LogonProblem(r);
    case KDSRequest::WATCH: return WatchProblem(r);
    case KDSRequest::SYMBOLSPEC: return SpecProblem(r);
    case KDSRequest::LOOKUP: return LookupProblem(r);
    case KDSRequest::QUOTE:
    case KDSRequest::QUOTE_FX: return QuoteProblem(r);
    case KDSRequest::HALVIX_STOCK:
    case KDSRequest::HALVIX_AVERAGES:
    case KDSRequest::HALVIX_STATISTICS: return StatisticsProblem(r);
    default: return {};  // history bars are judged one by one; logoff and user information carry nothing to check
    }
}

} // namespace

KDSRecordCheck::Verdict KDSRecordCheck::Judge(const KDSResponse& r)
{
    Verdict verdict;
    if (std::string problem = FramingProblem(r); !problem.empty()) {
        verdict.grade = Grade::OutOfStep;
        verdict.problem = std::move(problem);
        return verdict;
    }
    verdict.unknownType = !KnownType(r.GetType());
    // The first match ends the chain, so a payload is read only for a known type with a readable
    // symbol and no error code.
    if (verdict.unknownType)
        verdict.problem = Say("type %lld is no response type", r.GetType());
    else if (!SoundText(r, KDSResponse::kSymbolAt, KDSResponse::kSymbolWidth, true))
        verdict.problem = "the symbol field holds no text";
    else if (r.GetError() == KDS_ERROR_OK)  // an error answer carries no payload
        verdict.problem = PayloadProblem(r);
    if (!verdict.problem.empty()) {
        verdict.grade = Grade::Faulty;
        return verdict;
    }
    if (r.GetError() == KDS_ERROR_OK && IsHistory(r.GetType()))
        FindBadBars(r, verdict);
    return verdict;
}

std::string KDSRecordCheck::Problem(const KDSResponse& record)
{
    return Judge(record).problem;
}

// Walks the record's bars and the list of bars to drop side by side. With count 4 and bars {1, 3},
// `next` moves past 1 and then 3, and bars 0 and 2 are kept. The list must rise strictly: after a
// repeated or out-of-order index the later entries no longer match, and their bars stay in.
KDSResponse KDSRecordCheck::WithoutBars(const KDSResponse& record, const std::vector<int>& bars)
{
    KDSResponse kept = record;
    const std::int32_t count = record.GetHistoryCount();
    std::vector<KDSDataRecord> good;
    // A negative count would turn into a huge size, so it is raised to 0 here; the loop below then
    // does nothing.
    good.reserve(static_cast<std::size_t>(std::max(count, 0)));
    std::size_t next = 0;
    for (int i = 0; i < count; ++i) {
        if (next < bars.size() && bars[next] == i) {
            ++next;
            continue;
        }
        good.push_back(record.GetHistoryRecord(i));
    }
    // The total and the more-follows flag are passed on unchanged, so a record left with no bars
    // still carries them.
    kept.SetHistory(record.GetHistoryTotal(), good.data(), static_cast<int>(good.size()), record.GetHistoryMore());
    return kept;
}
