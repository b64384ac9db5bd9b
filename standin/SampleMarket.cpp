/*
 * Builds a deterministic price history for stocks and currency pairs and answers questions about
 * it by symbol and time. The constructor reads CSV histories, then generates the built-in symbols,
 * and each series lands in one map keyed by symbol. Daily bars are stored, while minute bars and
 * the bar of the running day are computed on request from PriceAt. Times pass through Stamp: New
 * York time comes in, is turned into the exchange's clock by way of UTC, and ExchangeSession
 * decides which day a moment belongs to. Splits, currencies and special days are settings laid
 * over the stored series.
 */
#include "standin/SampleMarket.h"

#include "foundation/TimeZoneConverter.h"
#include "platform/core/CivilDate.h"
#include "platform/core/ClassicNumbers.h"
#include "platform/core/OleDateTime.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>

namespace standin {

namespace {

// The forex day opens at 16:00 New York time; its session at 21:00 UTC in
// winter, and the week's on Sunday at 21:00 UTC all year.
constexpr int kForexDayOpens = 16 * 3600;
constexpr int kForexOpensUtc = 21 * 3600;
constexpr int kSunday = 0;
constexpr int kFriday = 5;
constexpr int kSaturday = 6;

// Mixes the bytes one by one in unsigned arithmetic that wraps, so a symbol gives the same number
// on each run. The salt changes the starting value: PriceAt passes 7 so that its jitter draws from
// another sequence than the daily bars and minute volumes.
std::uint64_t Hash(const std::string& s, std::uint64_t salt = 0)
{
    std::uint64_t h = 1469598103934665603ull ^ salt;
    for (unsigned char c : s) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

// A number in [0, 1) from the key.
double Noise(std::uint64_t key)
{
    // The shifts and multiplications spread neighbouring keys, such as two successive days, over
    // the whole range. The final shift leaves 53 bits, which a double holds exactly, so the
    // division by 2^53 stays below 1.
    key ^= key >> 33;
    key *= 0xff51afd7ed558ccdull;
    key ^= key >> 33;
    key *= 0xc4ceb9fe1a85ec53ull;
    key ^= key >> 33;
    return static_cast<double>(key >> 11) / static_cast<double>(1ull << 53);
}

double Round(double v, int digits)
{
    const double f = std::pow(10.0, digits);
    return std::round(v * f) / f;
}

std::string Upper(std::string s)
{
    // toupper takes an int in the range of unsigned char; without the inner cast a negative char
    // would be undefined behaviour.
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

Stamp FromOle(const COleDateTime& t)
{
    return Stamp::Of(t.GetYear(), t.GetMonth(), t.GetDay(), t.GetHour(), t.GetMinute(), t.GetSecond());
}

} // namespace

// The time of day is summed without carrying: an hour of 24 would leave `second` at 86400 instead
// of moving to the next day.
Stamp Stamp::Of(int year, int month, int day, int hour, int minute, int second)
{
    return Stamp{qrn::DayNumberFromCivil(year, month, day), hour * 3600 + minute * 60 + second};
}

void Stamp::Civil(int& year, int& month, int& dayOfMonth) const
{
    const qrn::CivilDate c = qrn::CivilFromDayNumber(day);
    year = c.year;
    month = c.month;
    dayOfMonth = c.day;
}

Stamp Stamp::FromSeconds(std::int64_t seconds)
{
    // Rounds down for moments before day 0 too, where plain division would round toward zero. For
    // -1 second, d is -((1 + 86399) / 86400) = -1 and the second of the day is -86400 taken from
    // -1, or 86399.
    const std::int64_t d = seconds >= 0 ? seconds / 86400 : -((-seconds + 86399) / 86400);
    return Stamp{d, static_cast<int>(seconds - d * 86400)};
}

// Day 0 gives 6 and day 1 gives 0, a Sunday. The added 7 keeps days before day 0 in range, since %
// keeps the sign: day -7 gives -1 + 7 = 6.
int Stamp::WeekDay() const
{
    // Day 0 (1899-12-30) was a Saturday.
    return static_cast<int>((((day + 6) % 7) + 7) % 7);
}

bool Stamp::IsWeekday() const
{
    const int w = WeekDay();
    return w != kSunday && w != kSaturday;
}

Stamp NowInUtc()
{
    // time() counts from 1970; adding the day number of 1970 as seconds moves the count to the day
    // 0 that Stamp uses.
    const std::int64_t unix = static_cast<std::int64_t>(std::time(nullptr));
    return Stamp::FromSeconds(unix + qrn::detail::kDayNumberOf1970 * 86400);
}

Stamp NowInNewYork()
{
    return UtcToNewYork(NowInUtc());
}

Stamp UtcToNewYork(const Stamp& utc)
{
    int y, m, d;
    utc.Civil(y, m, d);
    return FromOle(ConvertUtcToNewYork(COleDateTime(y, m, d, utc.Hour(), utc.Minute(), utc.Second())));
}

// On a Monday, 15:59:59 still gives Sunday and 16:00:00 gives Monday. The result may be a Friday
// or Saturday, which hold no trading, so callers test it with IsForexTradingDay.
Stamp ForexSessionDay(const Stamp& newYork)
{
    return Stamp{newYork.second >= kForexDayOpens ? newYork.day : newYork.day - 1, 0};
}

bool IsForexTradingDay(const Stamp& day)
{
    const int w = day.WeekDay();
    return w != kFriday && w != kSaturday;
}

bool ForexMarketOpenAt(const Stamp& utc)
{
    // Needed in summer, when 16:00 in New York is 20:00 UTC: at 20:30 UTC on a Sunday the session
    // day is already Sunday, a trading day, though the week opens at 21:00 UTC.
    if (utc.WeekDay() == kSunday && utc.second < kForexOpensUtc)
        return false;  // before the week opens
    return IsForexTradingDay(ForexSessionDay(UtcToNewYork(utc)));
}

Stamp LastForexDayAt(const Stamp& newYorkNow)
{
    Stamp day = ForexSessionDay(newYorkNow);
    // Sunday's session opens with the week, at 21:00 UTC (17:00 in New York
    // in summer): before that the last day is Thursday's.
    if (day.day == newYorkNow.day && day.WeekDay() == kSunday && !ForexMarketOpenAt(NewYorkToUtc(newYorkNow)))
        --day.day;
    // Steps back over Saturday and Friday. On a Saturday at noon the session day is Friday, so one
    // step reaches Thursday; a Sunday evening before the opening starts here from Saturday and
    // takes two.
    while (!IsForexTradingDay(day))
        --day.day;
    return day;
}

namespace {

// The wall clock of another zone than New York's, by the program's zone
// records (one converter a zone and direction, kept for the thread).
Stamp Converted(const std::string& from, const std::string& to, const Stamp& time)
{
    // Each thread has its own map, so the converters need no lock. The reference to the map's slot
    // lets the first call for a pair of zones fill it in place.
    thread_local std::map<std::pair<std::string, std::string>, std::unique_ptr<TimeZoneConverter>> converters;
    std::unique_ptr<TimeZoneConverter>& converter = converters[{from, to}];
    if (!converter)
        converter = std::make_unique<TimeZoneConverter>(from, to);
    int y, m, d;
    time.Civil(y, m, d);
    return FromOle(converter->Convert(COleDateTime(y, m, d, time.Hour(), time.Minute(), time.Second())));
}

} // namespace

Stamp ExchangeSession::FromUtc(const Stamp& utc) const
{
    return IsNewYork() ? UtcToNewYork(utc) : Converted("UTC", zone, utc);
}

Stamp ExchangeSession::ToUtc(const Stamp& local) const
{
    return IsNewYork() ? NewYorkToUtc(local) : Converted(zone, "UTC", local);
}

// With an open at 18:00 and a close at 17:00, Sunday 18:30 belongs to Monday's session and Monday
// 16:00 does too. For a session within one day the date is kept as it is.
Stamp ExchangeSession::SessionDayOf(const Stamp& local) const
{
    return Stamp{local.day + (AcrossMidnight() && local.second >= opens ? 1 : 0), 0};
}

// The counterpart of SessionDayOf: in a session from 18:00 to 17:00, Monday's open lies on Sunday
// at 18:00 and Monday's close on Monday at 17:00.
Stamp ExchangeSession::At(const Stamp& day, int secondOfDay) const
{
    return Stamp{day.day - (AcrossMidnight() && secondOfDay >= opens ? 1 : 0), secondOfDay};
}

ExchangeSession ListedSession(const std::string& zone, int opens, int closes, std::uint8_t tradingDays)
{
    ExchangeSession session;
    // Has to be set before FromUtc is called below, which reads it; a new session starts with New
    // York's zone.
    session.zone = zone;
    // The zone's offset in January, its short names by the offset.
    const Stamp january = Stamp::Of(2026, 1, 15, 12);
    // The difference of the two wall clocks for one moment: a zone showing 13:00 at 12:00 UTC
    // gives 3600.
    session.standardOffset = static_cast<int>(session.FromUtc(january).Seconds() - january.Seconds());
    // A new ExchangeSession carries New York's EST and EDT, which must not stay with another zone.
    session.standardName.clear();
    session.daylightName.clear();
    session.preOpens = session.opens = opens;
    session.closes = session.postCloses = closes;
    session.tradingDays = tradingDays;
    return session;
}

ExchangeSession LondonSession()
{
    ExchangeSession london;
    london.zone = "Europe/London";
    london.standardOffset = 0;
    london.standardName = "GMT";
    london.daylightName = "BST";
    london.preOpens = 8 * 3600;
    london.opens = 8 * 3600;
    london.closes = 16 * 3600 + 30 * 60;
    london.postCloses = 16 * 3600 + 30 * 60;
    return london;
}

ExchangeSession TokyoSession()
{
    ExchangeSession tokyo;
    tokyo.zone = "Asia/Tokyo";
    tokyo.standardOffset = 9 * 3600;
    tokyo.standardName = "JST";
    tokyo.daylightName.clear();
    // Leaves an hour of pre-market before the open at 09:00, while London's pre-market start
    // equals its open and so has no length.
    tokyo.preOpens = 8 * 3600;
    tokyo.opens = 9 * 3600;
    tokyo.closes = 15 * 3600 + 30 * 60;
    tokyo.postCloses = 15 * 3600 + 30 * 60;
    return tokyo;
}

Stamp NewYorkToUtc(const Stamp& newYork)
{
    int y, m, d;
    newYork.Civil(y, m, d);
    return FromOle(ConvertNewYorkToUtc(COleDateTime(y, m, d, newYork.Hour(), newYork.Minute(), newYork.Second())));
}

// The start time is stored first because the generators count their histories back from it. CSV
// files come before the generated symbols, so a generated series replaces a loaded one of the same
// symbol.
SampleMarket::SampleMarket(const std::string& dataFolder, const Stamp& newYorkNow) : m_start(newYorkNow)
{
    std::error_code ec;
    // With the error_code a missing folder, or one that can't be opened, counts as having no files
    // instead of throwing.
    if (!dataFolder.empty() && std::filesystem::is_directory(dataFolder, ec)) {
        for (const auto& entry : std::filesystem::directory_iterator(dataFolder, ec)) {
            const std::string name = entry.path().filename().string();
            const std::string suffix = "-daily.csv";
            // The name must be longer than the suffix, so that a symbol is left: "GOOG-daily.csv"
            // gives "GOOG", and a file named just "-daily.csv" is passed over.
            if (name.size() > suffix.size() && name.ends_with(suffix))
                LoadCsv(entry.path().string(), name.substr(0, name.size() - suffix.size()));
        }
    }
    AddGeneratedStock("IBM", "INTERNATIONAL BUSINESS MACHINES CORP");
    AddGeneratedStock("MSFT", "MICROSOFT CORP");
    AddGeneratedStock("AAPL", "APPLE INC");
    AddGeneratedStock("QRNX", "QRN EXAMPLE HOLDINGS");
    // Listed where the exchange table has no row: a New York fund the
    // service lists under "BTS", and a Tokyo stock under "JPX".
    AddListedStock("QRNF", "QRN SAMPLE TOTAL MARKET FUND", "BTS", "Cboe US", ExchangeSession{});
    AddListedStock("9999.T", "KALVENOR SAMPLE TRADING K.K.", "JPX", "Tokyo", TokyoSession());
    // Has to follow the call that adds the symbol, since NameCurrency changes existing entries and
    // ignores unknown ones.
    NameCurrency("9999.T", "JPY");
    // A London stock priced in pence, and the pairs its and Tokyo's prices
    // enter a dollar account at.
    AddListedStock("QRNL.L", "QRN SAMPLE LONDON PLC", "LSE", "London", LondonSession());
    NameCurrency("QRNL.L", "GBp");
    AddCurrencyPair("JPY=X", "USD/JPY", 150.0, "JPY");
    AddCurrencyPair("GBPUSD=X", "GBP/USD", 1.27, "USD");
    AddGeneratedForex("EURUSD", 1.10);
    AddGeneratedForex("GBPUSD", 1.30);
    AddGeneratedForex("AUDUSD", 0.70);
    AddGeneratedForex("USDJPY", 110.0);
    AddGeneratedForex("USDCHF", 0.95);
}

void SampleMarket::LoadCsv(const std::string& path, const std::string& symbol)
{
    std::ifstream in(path);
    std::string line;
    Series series;
    while (std::getline(in, line)) {
        int y, m, d;
        double o, h, l, c, adj;
        long long v;
        // A line counts when all nine fields parse. The adjusted close is read for that test but
        // not stored, as a Bar has no place for it.
        if (qrn::ClassicSscanf(line.c_str(), "%d-%d-%d,%lf,%lf,%lf,%lf,%lld,%lf", &y, &m, &d, &o, &h, &l, &c, &v,
                               &adj) != 9)
            continue;  // the header and any damaged line
        Bar bar;
        bar.time = Stamp::Of(y, m, d);
        bar.open = o;
        bar.high = h;
        bar.low = l;
        bar.close = c;
        bar.volume = v;
        series.daily.push_back(bar);
    }
    // A file without one usable line adds no symbol, which also keeps front() below valid.
    if (series.daily.empty())
        return;
    // DailyUpTo searches by halves and needs ascending days; the start date and PriceAt likewise
    // take the first and last bar as the oldest and newest.
    std::sort(series.daily.begin(), series.daily.end(), [](const Bar& a, const Bar& b) { return a.time < b.time; });
    SymbolDetails& d = series.details;
    d.symbol = Upper(symbol);
    d.name = d.symbol + " SAMPLE HISTORY";
    if (d.symbol == "GOOG")
        d.name = "ALPHABET INC";
    d.exchangeLetter = 'Q';
    d.exchangeCode = "NMS";
    d.exchangeName = "NasdaqGS";
    d.exchange = 2;
    d.cusip = "000000000000";
    d.shares = 300000000;
    d.sic = 7370;
    series.daily.front().time.Civil(d.startYear, d.startMonth, d.startDay);
    // `d` refers into `series`, and std::move by itself moves nothing, so the symbol is still
    // whole when it is used as the key. Nothing may read `d` after this line.
    m_series[d.symbol] = std::move(series);
}

// Walks forward from `start` and makes `days` bars, each opening near the previous close. The
// noise depends on symbol and date, but the price carries over from day to day, so another start
// date gives other prices for the same day. `tradingDays` must name at least one weekday, or the
// loop would find no day to make a bar for.
std::vector<Bar> SampleMarket::Generate(const std::string& symbol, Stamp start, int days, double base,
                                        std::uint8_t tradingDays, int split, double largestMove, bool revert)
{
    std::vector<Bar> bars;
    bars.reserve(static_cast<std::size_t>(days));
    double close = base;
    const std::uint64_t seed = Hash(symbol);
    // Goes by the size of the base, not the kind of symbol: 1.10 gets five decimals, 150.0 gets
    // two.
    const int digits = base < 20 ? 5 : 2;
    const double move = largestMove > 0.0 ? largestMove : base < 20 ? 0.008 : 0.03;  // forex pairs move less in a day
    for (Stamp t = start; static_cast<int>(bars.size()) < days; ++t.day) {
        if (!((tradingDays >> t.WeekDay()) & 1U))
            continue;
        // Successive days have successive keys, and tripling them leaves room for three draws a
        // day (open, close, spread) that don't coincide with the next day's.
        const std::uint64_t key = seed + static_cast<std::uint64_t>(t.day);
        // The noise is centred on zero, so the open lies within 0.5% of the previous close.
        // `close` is carried on unrounded, which keeps rounding errors from adding up over
        // thousands of days.
        const double open = close * (1.0 + (Noise(key * 3) - 0.5) * 0.01);
        close = open * (1.0 + (Noise(key * 3 + 1) - 0.5) * move);
        // A currency pair keeps near its base: a twentieth of the way back each day.
        if (revert)
            close += (base - close) * 0.05;
        // Keeps a long random walk within bounds: with a base of 100 the close stays between 30
        // and 300.
        close = std::clamp(close, base * 0.3, base * 3.0);
        Bar bar;
        bar.time = t;
        bar.open = Round(open, digits);
        bar.close = Round(close, digits);
        // At most 1% of the open, added outside both open and close, so that the high is never
        // below either of them nor the low above.
        const double spread = std::abs(open) * 0.01 * Noise(key * 3 + 2);
        bar.high = Round(std::max(open, close) + spread, digits);
        bar.low = Round(std::min(open, close) - spread, digits);
        bar.volume = 1000000 + static_cast<std::int64_t>(Noise(key * 7) * 9000000);
        bar.splitFactor = split;
        bars.push_back(bar);
    }
    return bars;
}

void SampleMarket::AddGeneratedStock(const std::string& symbol, const std::string& name, int days)
{
    AddListedStock(symbol, name, "NYQ", "NYSE", ExchangeSession{}, days);
}

void SampleMarket::AddListedStock(const std::string& symbol, const std::string& name, const std::string& exchangeCode,
                                  const std::string& exchangeName, const ExchangeSession& session, int days)
{
    Series series;
    SymbolDetails& d = series.details;
    d.symbol = Upper(symbol);
    d.name = name;
    d.exchangeLetter = 'N';
    d.exchangeCode = exchangeCode;
    d.exchangeName = exchangeName;
    d.exchange = 1;
    d.cusip = "459200101000";
    d.shares = 900000000;
    d.sic = 3570;
    d.session = session;
    // The base lies from 20 up to 200, so Generate uses two decimals, and the move of 0.0 selects
    // its default of 0.03.
    AddListedSeries(std::move(series), 20.0 + Noise(Hash(d.symbol)) * 180.0, days, 0.0, false);
}

// `days` must be at least 1, because the first bar is read for the start date. The series is taken
// by value and handed to the map at the end; `d` and `session` refer into it until then.
void SampleMarket::AddListedSeries(Series series, double base, int days, double move, bool revert)
{
    SymbolDetails& d = series.details;
    const ExchangeSession& session = d.session;
    // Ends on the last trading day before the start day (the exchange's
    // session day).
    Stamp start = session.SessionDayOf(session.FromUtc(NewYorkToUtc(m_start)));
    int tradingDays = 0;
    while (tradingDays < days) {
        // Stepping back before testing leaves out the start day itself. From a Wednesday with
        // three days wanted, the count takes Tuesday, Monday and Friday; Generate then runs
        // forward from that Friday and ends on Tuesday. The two counts agree as long as the
        // session has no holidays in that span, since Generate looks at weekdays alone.
        --start.day;
        if (session.TradesOn(start))
            ++tradingDays;
    }
    series.daily = Generate(d.symbol, start, days, base, session.tradingDays, 10000, move, revert);
    series.daily.front().time.Civil(d.startYear, d.startMonth, d.startDay);
    m_series[d.symbol] = std::move(series);
}

void SampleMarket::AddCurrencyPair(const std::string& symbol, const std::string& name, double base,
                                   const std::string& currency, int days)
{
    // Given explicitly because Generate would choose 0.03 by itself for a base such as 150.0.
    constexpr double kPairMove = 0.006;
    Series series;
    SymbolDetails& d = series.details;
    d.symbol = Upper(symbol);
    d.name = name;
    d.exchangeLetter = 'C';
    d.exchangeCode = "CCY";
    d.exchangeName = "CCY";
    d.exchange = 1;
    d.cusip = "000000000000";
    d.session = ListedSession("Europe/London", 0, 23 * 3600 + 59 * 60, ExchangeSession::kMondayToFriday);
    d.currency = currency;
    AddListedSeries(std::move(series), base, days, kPairMove, true);
}

// The symbol is put in upper case to match the stored keys; one the market lacks is ignored
// without a sign to the caller.
void SampleMarket::NameCurrency(const std::string& symbol, const std::string& currency)
{
    const auto it = m_series.find(Upper(symbol));
    if (it != m_series.end())
        it->second.details.currency = currency;
}

// Leaves exchangeCode as it is, which Lookup returns and PriceAt tests for "CCY" to choose the
// number of decimals.
void SampleMarket::NameInAnswers(const std::string& symbol, const std::string& exchangeCode)
{
    const auto it = m_series.find(Upper(symbol));
    if (it != m_series.end())
        it->second.details.answerExchangeCode = exchangeCode;
}

void SampleMarket::AddGeneratedForex(const std::string& pair, double base)
{
    Series series;
    SymbolDetails& d = series.details;
    d.symbol = pair;
    d.name = pair.substr(0, 3) + "/" + pair.substr(3);
    d.exchangeLetter = 'X';
    d.forex = true;
    d.recordType = 5;
    // The trading of the weekdays from Monday 2000-01-03 (in UTC) to the day
    // in session when the market starts, each day dated by the session that
    // holds it, the one that opens the evening before (Sunday to Thursday),
    // and stamped at that session's open in UTC (21:00: the same date as in
    // New York, in summer and in winter).
    const Stamp firstTrading = Stamp::Of(2000, 1, 3);
    const Stamp last = LastForexDayAt(m_start);
    // The conversion factor of a pair into dollars: 1 for pairs quoted in dollars.
    const int factor = pair.ends_with("USD") ? 10000 : static_cast<int>(std::lround(10000.0 / base));
    // Counts the weekdays on which the sessions end, one day after they open, hence the day added
    // to `last`. As `last` falls on Sunday to Thursday, the day after it is a weekday and the
    // final bar belongs to `last`.
    int days = 0;
    for (Stamp t = firstTrading; t.day <= last.day + 1; ++t.day)
        days += t.IsWeekday() ? 1 : 0;
    series.daily = Generate(pair, firstTrading, days, base, ExchangeSession::kMondayToFriday, factor);
    // Moves the bars from the weekday that holds the trading to the evening before: Monday
    // 2000-01-03 becomes Sunday 2000-01-02 at 21:00. The start date is read after this, so it is
    // the moved one.
    for (Bar& bar : series.daily)
        bar.time = Stamp{bar.time.day - 1, kForexOpensUtc};
    series.daily.front().time.Civil(d.startYear, d.startMonth, d.startDay);
    m_series[d.symbol] = std::move(series);
}

// Compares the symbol exactly, in upper case as the listed and loaded series are stored. The
// pointer leads into the map and holds while that entry exists.
const SampleMarket::Series* SampleMarket::Find(const std::string& symbol) const
{
    auto it = m_series.find(symbol);
    return it == m_series.end() ? nullptr : &it->second;
}

bool SampleMarket::Knows(const std::string& symbol) const
{
    return Find(symbol) != nullptr;
}

bool SampleMarket::IsForex(const std::string& symbol) const
{
    const Series* s = Find(symbol);
    return s && s->details.forex;
}

const SymbolDetails* SampleMarket::Details(const std::string& symbol) const
{
    const Series* s = Find(symbol);
    return s ? &s->details : nullptr;
}

std::vector<std::string> SampleMarket::Symbols() const
{
    std::vector<std::string> out;
    for (const auto& [symbol, series] : m_series)
        out.push_back(symbol);
    return out;
}

std::vector<SymbolDetails> SampleMarket::Lookup(const std::string& keyword) const
{
    const std::string key = Upper(keyword);
    std::vector<SymbolDetails> out;
    // An empty key is a prefix of each symbol and would return the whole market.
    if (key.empty())
        return out;
    for (const auto& [symbol, series] : m_series) {
        if (symbol.starts_with(key) || Upper(series.details.name).find(key) != std::string::npos)
            out.push_back(series.details);
    }
    return out;
}

const ExchangeSession& SampleMarket::SessionOf(const std::string& symbol) const
{
    const Series* s = Find(symbol);
    return s ? s->details.session : m_newYork;
}

// Each series has its own copy of the session, so the day is entered in each New York stock's as
// well as in the one used for unknown symbols. Stocks added afterwards bring their own session and
// don't get it. Forex series carry New York's zone too and are left out by their flag.
void SampleMarket::KeepNewYorkDayApart(const Stamp& day, std::optional<int> closes)
{
    const auto keep = [&](ExchangeSession& session) {
        if (closes)
            session.earlyCloses[day.day] = *closes;
        else
            session.holidays.insert(day.day);
    };
    keep(m_newYork);
    for (auto& [symbol, series] : m_series)
        if (!series.details.forex && series.details.session.IsNewYork())
            keep(series.details.session);
}

Stamp SampleMarket::ExchangeTimeAt(const std::string& symbol, const Stamp& newYorkNow) const
{
    const ExchangeSession& session = SessionOf(symbol);
    return session.IsNewYork() ? newYorkNow : session.FromUtc(NewYorkToUtc(newYorkNow));
}

// The day may have no bar: on a Monday a stock's is Sunday, and DailyUpTo then ends with Friday's
// bar.
Stamp SampleMarket::LastHistoryDayAt(const std::string& symbol, const Stamp& newYorkNow) const
{
    if (IsForex(symbol))
        return LastForexDayAt(newYorkNow);
    return Stamp{SessionOf(symbol).SessionDayOf(ExchangeTimeAt(symbol, newYorkNow)).day - 1, 0};
}

std::vector<Bar> SampleMarket::DailyUpTo(const std::string& symbol, const Stamp& lastDay, int count) const
{
    const Series* s = Find(symbol);
    if (!s)
        return {};
    // Compares days without the time, so a forex bar stamped 21:00 on `lastDay` is still included.
    auto end = std::upper_bound(s->daily.begin(), s->daily.end(), lastDay.day,
                                [](std::int64_t day, const Bar& b) { return day < b.time.day; });
    auto begin = s->daily.begin();
    // A count of 0 gives an empty list, a negative one the whole history up to the day, and one
    // larger than the history what there is.
    if (count >= 0 && end - begin > count)
        begin = end - count;
    return std::vector<Bar>(begin, end);
}

std::vector<Bar> SampleMarket::DailyBetween(const std::string& symbol, const Stamp& from, const Stamp& to) const
{
    const Series* s = Find(symbol);
    if (!s)
        return {};
    std::vector<Bar> out;
    for (const Bar& b : s->daily)
        if (b.time.day >= from.day && b.time.day <= to.day)
            out.push_back(b);
    return out;
}

// Returns 0.0 for an unknown symbol. `seconds` counts on the clock the bars are stamped in, the
// exchange's for stocks and UTC for forex; another clock would give prices that don't fit the
// minute bars.
double SampleMarket::PriceAt(const std::string& symbol, std::int64_t seconds) const
{
    const Series* s = Find(symbol);
    if (!s || s->daily.empty())
        return 0.0;
    const double base = s->daily.back().close;
    // Whole minutes, so the wave holds still within a minute and the jitter alone changes from
    // second to second. Wave and jitter together stay within 0.65%: a last close of 100 gives
    // prices from 99.35 to 100.65.
    const double minutes = static_cast<double>(seconds / 60);
    const double wave = 0.004 * std::sin(minutes / 37.0) + 0.002 * std::sin(minutes / 11.0);
    const double jitter = (Noise(Hash(symbol, 7) + static_cast<std::uint64_t>(seconds)) - 0.5) * 0.001;
    // A currency pair's prices have the pair's five decimals.
    const bool fine = s->details.forex || s->details.exchangeCode == "CCY";
    return Round(base * (1.0 + wave + jitter), fine ? 5 : 2);
}

namespace {

// Samples the price at seconds 0, 30 and 59, and takes the high and low from these three, so open
// and close always lie between them.
Bar MinuteBar(const SampleMarket& market, const std::string& symbol, const Stamp& t, bool forex)
{
    const std::int64_t s = t.Seconds();
    Bar bar;
    bar.time = t;
    bar.open = market.PriceAt(symbol, s);
    bar.close = market.PriceAt(symbol, s + 59);
    const double mid = market.PriceAt(symbol, s + 30);
    bar.high = std::max({bar.open, bar.close, mid});
    bar.low = std::min({bar.open, bar.close, mid});
    bar.volume = forex ? 0 : 1000 + static_cast<std::int64_t>(Noise(Hash(symbol) + static_cast<std::uint64_t>(s)) * 9000);
    bar.splitFactor = 0;
    return bar;
}

} // namespace

std::vector<Bar> SampleMarket::StockMinutes(const std::string& symbol, const Stamp& newYorkNow, int days) const
{
    std::vector<Bar> out;
    if (!Find(symbol) || days <= 0)
        return out;
    const ExchangeSession& session = SessionOf(symbol);
    const Stamp now = ExchangeTimeAt(symbol, newYorkNow);
    const Stamp today = session.SessionDayOf(now);
    std::vector<std::int64_t> sessions;
    // Looks back from today, sixty days at most, so the search ends even when too few days trade.
    for (Stamp d = today; static_cast<int>(sessions.size()) < days && d.day > today.day - 60; --d.day)
        if (session.TradesOn(d))
            sessions.push_back(d.day);
    // Collected newest first; turned round so that the bars come out in order of time.
    std::reverse(sessions.begin(), sessions.end());
    for (std::int64_t day : sessions) {
        // The close itself gets no bar: 09:30 to 16:00 makes 390 bars, the last at 15:59. An early
        // close shortens that day.
        const std::int64_t closes = session.At(Stamp{day, 0}, session.ClosesOn(Stamp{day, 0})).Seconds();
        for (std::int64_t s = session.At(Stamp{day, 0}, session.opens).Seconds(); s < closes; s += 60) {
            const Stamp t = Stamp::FromSeconds(s);
            // A minute that has begun is included, so the last bar may still be running;
            // StockDayAt removes it for its own sums.
            if (now < t)
                break;
            out.push_back(MinuteBar(*this, symbol, t, false));
        }
    }
    return out;
}

// Puts today's bar together from StockMinutes and PriceAt. The early returns cover unknown
// symbols, forex, days without a session, the time before the open, and histories that ended more
// than seven days ago.
std::optional<Bar> SampleMarket::StockDayAt(const std::string& symbol, const Stamp& newYorkNow) const
{
    constexpr std::int64_t kLiveHistoryDays = 7;
    const Series* s = Find(symbol);
    if (!s || s->details.forex || s->daily.empty())
        return std::nullopt;
    const ExchangeSession& session = s->details.session;
    const Stamp now = ExchangeTimeAt(symbol, newYorkNow);
    const Stamp today = session.SessionDayOf(now);
    if (!session.TradesOn(today) || now < session.At(today, session.opens))
        return std::nullopt;
    if (s->daily.back().time.day < today.day - kLiveHistoryDays)
        return std::nullopt;
    // The finished minutes, then the price of this moment (what the watch
    // ticks of the data server carry) while the session runs.
    std::vector<Bar> minutes = StockMinutes(symbol, newYorkNow, 1);
    // Keeps the minutes of today's session that are over: at 09:31:20 the bar of 09:30 stays and
    // that of 09:31 goes.
    std::erase_if(minutes, [&](const Bar& m) {
        return session.SessionDayOf(m.time).day != today.day || now.Seconds() < m.time.Seconds() + 60;
    });
    const bool open = now < session.At(today, session.ClosesOn(today));
    // After the close the last minute's close is used, so the finished day's bar no longer changes
    // with the time of asking.
    const double last = open || minutes.empty() ? PriceAt(symbol, now.Seconds()) : minutes.back().close;
    Bar day;
    day.time = today;
    // During the first minute there is no finished bar yet, and open, high, low and close are all
    // the current price with a volume of 0.
    day.open = minutes.empty() ? last : minutes.front().open;
    day.high = std::max(day.open, last);
    day.low = std::min(day.open, last);
    day.volume = 0;
    for (const Bar& minute : minutes) {
        day.high = std::max(day.high, minute.high);
        day.low = std::min(day.low, minute.low);
        day.volume += minute.volume;
    }
    day.close = last;
    return day;
}

std::vector<Bar> SampleMarket::ForexMinutes(const std::string& symbol, const Stamp& from, const Stamp& now) const
{
    std::vector<Bar> out;
    if (!Find(symbol))
        return out;
    // At most eight days of minutes in one answer.
    std::int64_t start = std::max(from.Seconds(), now.Seconds() - 8 * 86400);
    // Goes back to the full minute, so a start at 10:00:30 includes the bar of 10:00.
    start -= start % 60;
    // Takes finished minutes only, unlike StockMinutes: at 10:05:30 the last bar is that of 10:04.
    for (std::int64_t s = start; s + 60 <= now.Seconds(); s += 60) {
        const Stamp t = Stamp::FromSeconds(s);
        if (ForexMarketOpenAt(t))
            out.push_back(MinuteBar(*this, symbol, t, true));
    }
    return out;
}

// Returns the symbol's splits in the order they were named, including those with a later
// `givenFrom`; GivenAt is not consulted here, so that test is left to the caller.
std::vector<ServedSplit> SampleMarket::SplitsOf(const std::string& symbol) const
{
    std::vector<ServedSplit> splits;
    for (const ServedSplit& split : m_splits)
        if (split.symbol == symbol)
            splits.push_back(split);
    return splits;
}

} // namespace standin
