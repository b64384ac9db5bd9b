// The history, quotes and symbol details the stand-in servers serve: the real
// daily history shipped with the project (CSV files "SYMBOL-daily.csv" with
// the columns Date,Open,High,Low,Close,Volume,AdjClose), and deterministic
// generated daily and one-minute bars for a handful of stocks and forex pairs.
// Every answer is a pure function of the symbol and the times asked for.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace standin {

// A moment in a named zone's wall-clock time (a stock's exchange's, UTC for
// forex minutes): a day number since 1899-12-30 and the seconds of that day.
struct Stamp {
    std::int64_t day = 0;
    int second = 0;

    static Stamp Of(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);
    void Civil(int& year, int& month, int& dayOfMonth) const;
    int Hour() const { return second / 3600; }
    int Minute() const { return second / 60 % 60; }
    int Second() const { return second % 60; }
    std::int64_t Seconds() const { return day * 86400 + second; }
    static Stamp FromSeconds(std::int64_t seconds);
    // 0 Sunday ... 6 Saturday.
    int WeekDay() const;
    bool IsWeekday() const;
    bool operator<(const Stamp& o) const { return Seconds() < o.Seconds(); }
    bool operator<=(const Stamp& o) const { return Seconds() <= o.Seconds(); }
};

// The current time in New York and in UTC.
Stamp NowInNewYork();
Stamp NowInUtc();
Stamp UtcToNewYork(const Stamp& utc);
Stamp NewYorkToUtc(const Stamp& newYork);

// The forex market's days. A forex day opens at 16:00 New York time and runs
// to 15:59 of the next calendar day: the data server's daily record of a
// date holds the session that opens on that date, and is dated so. The week
// opens on Sunday at 21:00 UTC (16:00 New York in winter, 17:00 in summer)
// and closes with Thursday's session, on Friday at 16:00 New York time. So
// the days that trade are Sunday to Thursday: Thursday's record holds
// Friday's trading, and Friday and Saturday hold none.
//
// The day a forex daily bar in session at `newYork` is dated: before 16:00
// the bar in session is the previous day's.
Stamp ForexSessionDay(const Stamp& newYork);
// Whether the day (its date only) is a forex trading day: Sunday to Thursday.
bool IsForexTradingDay(const Stamp& day);
// Whether the forex market trades at the moment (UTC): in the session of a
// trading day, once the week has opened.
bool ForexMarketOpenAt(const Stamp& utc);
// The latest forex trading day whose session has opened by `newYorkNow`
// (the one running, or on a weekend the last of the week), at 00:00.
Stamp LastForexDayAt(const Stamp& newYorkNow);

struct Bar {
    Stamp time;
    double open = 0, high = 0, low = 0, close = 0;
    std::int64_t volume = 0;
    int splitFactor = 10000;  // daily bars; forex: the conversion factor x 10000
};

// The regular session of a stock's exchange in the exchange's own zone: its
// IANA name, the zone's offset from UTC in standard time (seconds east) and
// its short names, and the session's open and close (seconds of the day),
// with the pre-market's start and the after-hours' end around them, and the
// days of the week it trades. A close before the open is a session that
// opens the evening before the day it belongs to, the day it closes on.
struct ExchangeSession {
    static constexpr std::uint8_t kMondayToFriday = 0b0111110;

    std::string zone = "America/New_York";
    int standardOffset = -5 * 3600;
    std::string standardName = "EST";  // empty: "GMT+2" and the like, by the offset
    std::string daylightName = "EDT";  // empty: the zone keeps no daylight time
    int preOpens = 4 * 3600;
    int opens = 9 * 3600 + 30 * 60;
    int closes = 16 * 3600;
    int postCloses = 20 * 3600;
    // The days its sessions close on: bit n for weekday n (0 Sunday ... 6 Saturday).
    std::uint8_t tradingDays = kMondayToFriday;
    // Days (Stamp::day) kept apart from the regular session: a close earlier
    // than `closes` (seconds of the day), or no session at all (a holiday).
    std::map<std::int64_t, int> earlyCloses;
    std::set<std::int64_t> holidays;

    bool IsNewYork() const { return zone == "America/New_York"; }
    // The exchange's wall clock at a moment in UTC, and back.
    Stamp FromUtc(const Stamp& utc) const;
    Stamp ToUtc(const Stamp& local) const;
    bool AcrossMidnight() const { return closes < opens; }
    // Whether a session closes on the day (its date only).
    bool TradesOn(const Stamp& day) const
    {
        return ((tradingDays >> day.WeekDay()) & 1U) != 0 && holidays.count(day.day) == 0;
    }
    // Whether the day is a weekday of the exchange's week it keeps closed.
    bool IsHoliday(const Stamp& day) const { return holidays.count(day.day) != 0; }
    // The close of the day's session (seconds of the day): an early close
    // where the day has one.
    int ClosesOn(const Stamp& day) const
    {
        const auto early = earlyCloses.find(day.day);
        return early == earlyCloses.end() ? closes : early->second;
    }
    // The day (at 00:00) whose session a moment on the exchange's clock
    // belongs to: its own, or for a session across midnight the next day
    // once the evening's session has opened.
    Stamp SessionDayOf(const Stamp& local) const;
    // A time of a day's session (seconds of the day: its pre-market's start,
    // open, close or after-hours' end) on the exchange's clock: for a session
    // across midnight the times from its open on lie on the evening before.
    Stamp At(const Stamp& day, int secondOfDay) const;
};

// A session on the clock of an IANA zone the program's zone records know,
// from `opens` to `closes` (seconds of the day; a close before the open
// opens the evening before), without pre-market or after hours, on the days
// `tradingDays` names (see ExchangeSession::tradingDays).
ExchangeSession ListedSession(const std::string& zone, int opens, int closes, std::uint8_t tradingDays);

// Tokyo's session: 09:00 to 15:30, no daylight time.
ExchangeSession TokyoSession();
// London's session: 08:00 to 16:30 on London's clock (GMT, BST in summer).
ExchangeSession LondonSession();

// A split the web service names in its chart answers of a symbol:
// `numerator` new shares for `denominator` old ones from the morning of `day`
// (the exchange's date). The served prices are the symbol's own, the new
// scale throughout, as the service gives a history after a split. A split
// the service gives only from a moment of its day on (`givenFrom`, New York
// time of the served clock) is unknown to it before: it names no split then
// and serves the days up to the split's at the old scale (prices times
// numerator / denominator, volumes times denominator / numerator), as a
// service that learns of the split while its day trades.
struct ServedSplit {
    std::string symbol;
    Stamp day;
    int numerator = 2;
    int denominator = 1;
    std::optional<Stamp> givenFrom;

    // Whether the service knows of the split at the served moment.
    bool GivenAt(const Stamp& newYorkNow) const { return !givenFrom || !(newYorkNow < *givenFrom); }
};

struct SymbolDetails {
    std::string symbol;
    std::string name;
    std::string exchangeLetter;  // the lookup's "(X)"
    std::string exchangeCode;    // the web service's exchange code ("NYQ")
    // The code its chart answers name ("exchangeName"); empty: exchangeCode.
    std::string answerExchangeCode;
    std::string exchangeName;    // "NYSE"
    std::string cusip;
    int recordType = 1;
    int exchange = 1;
    int startYear = 0, startMonth = 0, startDay = 0;  // of the first daily bar
    std::int64_t shares = 0;
    int sic = 0;
    int dataVersion = 1;
    bool forex = false;
    ExchangeSession session;  // a stock's exchange session (forex: New York's clock)
    // The currency of its prices its chart answers name ("USD", "JPY", "GBp").
    std::string currency = "USD";
};

class SampleMarket {
public:
    // Loads every "*-daily.csv" of dataFolder (none when empty or missing) and
    // adds the generated symbols, whose histories end at `newYorkNow`, the
    // served clock's time (New York) when the servers start: a stock's on the
    // weekday before it, a forex pair's on the day in session then.
    explicit SampleMarket(const std::string& dataFolder = {}, const Stamp& newYorkNow = NowInNewYork());

    // Adds a generated stock with `days` weekdays of daily history ending at
    // the last weekday before the market's start day.
    void AddGeneratedStock(const std::string& symbol, const std::string& name, int days = 5200);
    // The same for a stock listed under another exchange code (the web
    // service's "exch") and session; its days are the exchange's own dates.
    void AddListedStock(const std::string& symbol, const std::string& name, const std::string& exchangeCode,
                        const std::string& exchangeName, const ExchangeSession& session, int days = 5200);

    // Adds a currency pair of the web service against the dollar ("JPY=X",
    // yen a dollar; "GBPUSD=X", dollars a pound): generated days around
    // `base` that move less than a stock's, listed under "CCY" on London's
    // clock, its day from 00:00 to 23:59 on weekdays; its answers name
    // `currency`, the one its prices are in.
    void AddCurrencyPair(const std::string& symbol, const std::string& name, double base,
                         const std::string& currency, int days = 5200);
    // Has the symbol's answers name the currency of its prices (before the
    // servers start).
    void NameCurrency(const std::string& symbol, const std::string& currency);

    // Has the symbol's chart answers name another exchange code than its
    // look-up's (before the servers start).
    void NameInAnswers(const std::string& symbol, const std::string& exchangeCode);
    // Names a split in the symbol's chart answers (before the servers start).
    void NameSplit(const ServedSplit& split) { m_splits.push_back(split); }
    // Keeps a day of the New York stocks' sessions apart: closing early at
    // `closes` (seconds of the day), or, without it, closed all day (a
    // holiday: no session, no bar; the service tells the coming session's
    // period). Days of history before the served day keep their bars.
    void KeepNewYorkDayApart(const Stamp& day, std::optional<int> closes);
    std::vector<ServedSplit> SplitsOf(const std::string& symbol) const;

    // The exchange's wall clock of a symbol at the served moment (New York
    // time): New York's for forex and New York's stocks.
    Stamp ExchangeTimeAt(const std::string& symbol, const Stamp& newYorkNow) const;
    // The session of a symbol's exchange (New York's for an unknown one).
    const ExchangeSession& SessionOf(const std::string& symbol) const;

    // The last day of its daily history that an answer at `newYorkNow` (the
    // served clock) holds: for a stock the day before its exchange's today (today's bar is
    // the one its minutes form, StockDayAt), for a forex pair the day in
    // session or last in session (LastForexDayAt). The answers of the
    // servers end there, so that none holds a day after the served today.
    Stamp LastHistoryDayAt(const std::string& symbol, const Stamp& newYorkNow) const;

    bool Knows(const std::string& symbol) const;
    bool IsForex(const std::string& symbol) const;
    const SymbolDetails* Details(const std::string& symbol) const;
    std::vector<SymbolDetails> Lookup(const std::string& keyword) const;
    std::vector<std::string> Symbols() const;

    // Daily bars up to and including `lastDay` (a stock's stamped 00:00, a
    // forex pair's at its session's open in UTC, 21:00); the last
    // `count` of them, or all when count < 0.
    std::vector<Bar> DailyUpTo(const std::string& symbol, const Stamp& lastDay, int count) const;
    // Daily bars from `from` (its day) to `to`.
    std::vector<Bar> DailyBetween(const std::string& symbol, const Stamp& from, const Stamp& to) const;
    // One-minute bars of a stock: the sessions (09:30 to 16:00 in New York,
    // stamped in its exchange's time) of the last `days` weekdays up to `now`
    // (New York time).
    std::vector<Bar> StockMinutes(const std::string& symbol, const Stamp& now, int days) const;
    // Today's daily bar of a stock (its exchange's today) as far as its
    // one-minute bars have formed it at `now` (New York time): the first minute's open, the highest high,
    // the lowest low and the summed volume of the finished minutes, and the
    // price of the moment as its last price; after the close, the day's
    // finished bar. Nothing on a weekend, before the session opens, for a
    // forex pair, or for a stock whose daily history ends more than a week
    // before `now` (old sample history only).
    std::optional<Bar> StockDayAt(const std::string& symbol, const Stamp& now) const;
    // One-minute bars of a forex pair in UTC from `from` to `now`, while the
    // market trades (ForexMarketOpenAt).
    std::vector<Bar> ForexMinutes(const std::string& symbol, const Stamp& from, const Stamp& now) const;
    // The price of the symbol at a moment (a smooth deterministic path around
    // the last daily close).
    double PriceAt(const std::string& symbol, std::int64_t seconds) const;

private:
    struct Series {
        SymbolDetails details;
        std::vector<Bar> daily;
    };
    void LoadCsv(const std::string& path, const std::string& symbol);
    void AddGeneratedForex(const std::string& pair, double base);
    // `tradingDays`: the days of the week a bar is made for (see
    // ExchangeSession::tradingDays).
    // `move`: the largest change of a day's close against its open;
    // `revert`: the closes are drawn back toward `base` (a currency pair's).
    static std::vector<Bar> Generate(const std::string& symbol, Stamp start, int days, double base,
                                     std::uint8_t tradingDays, int split, double move = 0.0, bool revert = false);
    // The days of a listed symbol up to the last trading day before the
    // market's start, around `base`.
    void AddListedSeries(Series series, double base, int days, double move, bool revert);
    const Series* Find(const std::string& symbol) const;

    Stamp m_start;  // the served clock (New York) when the market was made
    std::vector<ServedSplit> m_splits;
    std::map<std::string, Series> m_series;
    ExchangeSession m_newYork;  // the session of a symbol the market lacks
};

} // namespace standin
