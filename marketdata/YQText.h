// The web quote client's text rules: the HTTP fetch with its tries and line
// clean-up, the bar repair, the session test, the exchange description, and
// the readers of the service's answers (read by the JSON library: a chart
// answer's lists each by its own key in its own object, see YQChartLists.h).
#pragma once

#include "foundation/ExchangeCalendar.h"
#include "foundation/PriceBar.h"
#include "foundation/SecurityInfo.h"
#include "marketdata/QuoteRecord.h"
#include "marketdata/ToldExchange.h"
#include "marketdata/TradingSession.h"
#include "marketdata/YQChartLists.h"
#include "platform/core/OleDateTime.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

class IHttpClient;

namespace api::YQ {

constexpr int kMaxTries = 5;
constexpr auto kRetryPause = std::chrono::milliseconds(100);
// No further try begins with less of the request's deadline left.
constexpr auto kShortestTry = std::chrono::milliseconds(100);
constexpr const char* kCrumb = "3kQzvbTX.7e";

// Repairs one bar in place (a price of 0 is absent); false, and nothing
// changed, when open and close are both absent.
bool SanitizeBar(double& open, double& high, double& low, double& close);

// One answer line as the client keeps it: "N/A" -> "0", "&amp;" -> "&", "&apos;" -> "'".
std::string CleanAnswerLine(std::string line);

// Percent-encodes everything but letters, digits and "-._~" (and "^", which
// the service's index symbols carry and the service takes either way).
std::string PercentEncode(const std::string& text);

// The text as one segment of a URL's path, which a server decodes back to
// the text itself: percent-encoded as above ("/" as %2F, a blank as %20),
// and a segment that would read "." or ".." (dot segments, which a path
// drops) encoded whole.
std::string PercentEncodePathSegment(const std::string& text);

// The chart endpoint's address for the symbol's daily bars from period1
// (seconds since 1970) to period2 (milliseconds, as the service is asked).
std::string ChartAnswerUrl(const std::string& host, const std::string& symbol, long long period1Seconds,
                           long long period2Ms);

// The largest answer of each kind the client takes. A larger one is refused
// as soon as it is seen to be larger (from its announced length, else while
// it arrives), like an answer cut off: nothing of it is read, the refusal is
// logged, and a history or symbol details are asked again after the retry
// period. Each cap is several times what the service sends, so no real answer
// comes near it, and four of them at once (one on each request thread) stay
// far below what would strain the machine's memory.
//
// A daily history: each day is a timestamp (10 digits), five prices
// (open, high, low, close, adjusted close; the service writes up to 17
// significant digits, about 19 characters) and a volume (up to 11 digits),
// about 120 bytes with the separators. 60 years of trading days (some 15,100)
// come to 1.8 MB; the symbol's description, dividends and splits add a few
// kilobytes. 8 MB is four times that.
inline constexpr std::size_t kMaxHistoryAnswerBytes = std::size_t{8} << 20;
// The quote poll's chart answer holds five days: under ten kilobytes with
// the symbol's description. 256 KB.
inline constexpr std::size_t kMaxQuoteAnswerBytes = std::size_t{256} << 10;
// A look-up or a symbol's details (both the autocomplete answer): at most
// kMaxLookupHits hits of some 100 to 400 bytes each, at most 0.4 MB. 1 MB.
inline constexpr std::size_t kMaxLookupAnswerBytes = std::size_t{1} << 20;
// The index quote page: one web page, some hundreds of kilobytes. 4 MB.
inline constexpr std::size_t kMaxQuotePageBytes = std::size_t{4} << 20;

struct FetchLimits {
    std::chrono::milliseconds connectTimeout{10'000};
    // The deadline of one whole request, every try included.
    std::chrono::milliseconds totalTimeout{60'000};
    std::chrono::milliseconds stallTimeout{20'000};  // no byte for this long ends the try
    const std::atomic<bool>* cancel = nullptr;  // set: the fetch ends at once
    std::size_t maxAnswerBytes = kMaxHistoryAnswerBytes;  // the answer's cap (see above)
    // Tries at most (1 to kMaxTries): a request its caller asks again after
    // a pause of its own takes one, so that no failure is asked again at once.
    int tries = kMaxTries;
};

// The answer's text cleaned in place as CleanAnswerLine cleans each line.
void CleanAnswer(std::string& answer);

// Lets go of an answer's buffer at once (it is left empty).
void ReleaseAnswer(std::string& answer);

// GETs a plain-HTTP address with "Accept: text/plain": at most five tries
// (fewer where the limits say so),
// a 502 answer waits 100 ms before the next, a failed transfer tries again at
// once, and no try begins or runs past the limits' whole-request deadline; a
// 200 answer is put in `answer` (its own buffer, no copy), cleaned. The body
// of a whole answer of another status is put there too (the result is then
// false). An answer larger than the limits' cap is refused at once, with no
// further try, as one cut off (`answer` empty, status 0). False, and nothing
// requested, for an address that is not "http://host/object". `status`,
// when given, gets the HTTP status of the last answer that came whole (0:
// none did: refused, unreachable, timed out, too large, or cut off or
// stalled after its headers). Never throws.
bool HttpGetText(const std::string& url, std::string& answer, IHttpClient* client = nullptr,
                 const FetchLimits& limits = {}, long* status = nullptr);

// Whether a fetch's status is the service's own word: an answer that came
// whole and is no server error (5xx). Anything else says nothing about what
// was asked.
bool ServiceAnswered(long status);

// Whether a daily history's answer is the service's own: one JSON object
// {"chart":{...}} that holds its "result" (the days, or null beside the error
// of the service's not-found answer). Only such an answer without bars says
// a symbol has no data; a page of another kind (a network's log-in page), an
// empty body or JSON of another shape says nothing about it.
bool IsChartAnswer(const std::string& answer);

// Whether a chart answer is the service's word that it has no data for the
// symbol: its result null beside an error whose code is "Not Found" (the
// answer, with status 404, "No data found, symbol may be delisted", for a
// symbol it does not know or no longer lists). A server error's answer of the
// same shape is none.
bool IsNoDataAnswer(const std::string& answer);

// Whether an autocomplete answer is the service's own: one JSON object
// {"ResultSet":{...}} holding its "Result" list, bare or wrapped in the
// callback the request names ("name({...});"). Only such an answer without
// the symbol says a symbol is unknown.
bool IsLookupAnswer(const std::string& answer);
// Whether an autocomplete answer opens as the service's own
// ({"ResultSet":..., bare or wrapped), read or not: one that is no lookup
// answer (IsLookupAnswer) is then the service's answer that cannot be read
// (its JSON breaks, or it names its result list twice), not a page of
// another kind.
bool OpensAsLookupAnswer(const std::string& answer);

// The text with its character entities decoded (&amp; &lt; &gt; &quot;
// &apos; and numeric ones), again until none is left: a name escaped twice
// comes out plain.
std::string DecodeEntities(std::string text);

// A time-of-day session test: t's time of day (when t has a date) against a
// session from open to close (a close before the open runs across
// midnight). The quote poll judges by SessionHolds (TradingSession.h), which
// also keeps the 70 minutes after the close whole and the exchange's weekend.
bool IsMarketOpen(const COleDateTime& t, const COleDateTime& open, const COleDateTime& close);

// Copies the exchange's session and time-zone text ("America/New_York (UTC - 5)",
// offset taken at `now`) into the record; the "AllDay" row stands in for an
// empty or unknown code and for a row without session times.
void DescribeExchange(SecurityInfo& info, const std::string& exchangeCode, const COleDateTime& nowUtc);
// The same from a session an answer told ("Asia/Tokyo (UTC + 9)", 09:00 to 15:30).
void DescribeSession(SecurityInfo& info, const TradingSession& session, const COleDateTime& nowUtc);

// The list of one key of a chart answer, read as the client reads it: the
// key's own array in its own object (timestamp in the result, adjclose in
// the indicators' adjclose object, the others in the indicators' quote
// object), its values first to last as written, ending in one empty entry.
// The values point into the answer.
std::vector<std::string_view> ValueList(const std::string& answer, const std::string& key);


// The split table of a chart answer: the date text of every split object of
// the result's events' "splits" mapped to its ratio ("2:1"); every object is
// read, the first included.
SplitTableMap SplitTable(const std::string& answer);

// How the days of a chart answer are dated, and which of them are real.
// Each timestamp is a moment; its day is the day of the exchange's calendar
// at that moment, never the computer's. The answer's own exchange code (its
// meta's "exchangeName"), where it names one, stands for the chart's. For an
// exchange code the exchange table has, its row's zone dates them, whatever
// zone the answer names; else the zone the answer names, checked (see
// AnswerZone.h), else New York's. So a New York day stamped
// with its last trade at 16:00 is that day in Sydney and in Honolulu alike.
// What the answer says of its zone and is not followed goes to the error
// log, once a symbol.
struct AnswerDating {
    ExchangeCalendar exchange = ExchangeCalendar();
    // The market's now (seconds since 1970 UTC). A day after the exchange's
    // today (the exchange's day of this moment) is no real day: it is left
    // out. None: no day is left out for it.
    std::optional<long long> now;
    // Whether the exchange table has the chart's exchange code (`exchange`
    // is then its zone).
    bool tableHasExchange = false;
};

// The dating of a chart of the exchange code: the exchange table's zone when
// the table has the code (the "AllDay" row, which stands for no exchange,
// aside), else New York's as the fallback of the answer's own zone.
AnswerDating DatingOf(const std::string& exchangeCode, std::optional<long long> now);

// Seconds since 1970 UTC of a UTC date and time (whole seconds).
long long UnixSecondsOf(const COleDateTime& utc);

// The moment the exchange's today (its day at `now`, seconds since 1970 UTC)
// ends: its next midnight, seconds since 1970 UTC. A request for daily bars
// asks up to it, so that the day the session runs comes whole, stamped with
// its last trade, however the market's clock (which counts whole minutes)
// stands against the service's.
long long EndOfTheExchangesToday(const ExchangeCalendar& exchange, long long now);

struct HistoryParse {
    std::vector<PriceBar> bars;
    int zeroCloseDays = 0;
    // Empty, or why the answer cannot be read (it then gives no bar).
    std::string malformed;
    // The answer holds no adjusted closes (no "adjclose" list, or an empty
    // one, beside days): its closes are taken as they stand.
    bool unadjusted = false;
    // The days left out for falling after the exchange's today ("2026-12-17").
    std::vector<std::string> afterToday;
    // The exchange's today the days were held against ("2026-12-16"; empty
    // when they were not).
    std::string today;
    // What the answer tells of its exchange: the code it names, the
    // regular session its meta's current trading period gives (on the clock
    // of the zone its days are dated by; none when it tells none or the
    // period is not taken) and the days it traded.
    ToldExchange told;
};
// The bars of one chart answer (daily history), each dated by the dating's
// calendar: prices scaled by the adjusted close (taken as they stand when
// the answer has no adjusted closes), zero-close days carried at the last
// good close, and each split's factor on the bar before the split's day
// (not yet cumulative). An answer whose lists (timestamps, open, high, low,
// close, adjusted close when it has them, volume) differ in length is
// malformed: no bar is read from it (a null price counts as a value; a list
// that is null or no list of values counts as absent). So is an answer whose
// timestamps go back anywhere, or with a timestamp that is no time (null),
// and one that opens as the service's chart answer but whose JSON breaks
// (see ChartLists::unreadable). The same day again (an equal timestamp, or a later one of the same day)
// may come: its later bar replaces the earlier one. A day after the
// exchange's today is left out (and named in `afterToday`). An answer
// without any of the lists has no days.
HistoryParse ParseHistoryAnswer(const std::string& answer, const AnswerDating& dating = {});
// Turns the bars' split factors into cumulative ones, from the newest bar's
// `genSplitFactor` back.
void ApplyCumulativeSplits(std::vector<PriceBar>& bars, int genSplitFactor);

// The last day of a chart answer as a quote (valid 0 when there is none),
// dated as the history's days are (its time the exchange's wall-clock time of
// its timestamp). A last day after the exchange's today is no real day: it is
// left out with an error-log line, and the quote is the newest day before it.
// An answer whose lists differ in length, or whose timestamps go back (lists
// written newest first among them) or hold one that is no time, or whose
// JSON breaks, gives none, and its fault is written to the error log with the
// answer's symbol. `told`, when given, gets what the answer tells of its
// exchange, as HistoryParse::told, whatever the quote.
QuoteRecord ParseChartQuote(const std::string& answer, const AnswerDating& dating = {},
                            ToldExchange* told = nullptr);

} // namespace api::YQ
