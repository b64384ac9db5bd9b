// What the simulated account needs from the book above it: the data mode,
// the price bars of a symbol's chart, questions to the user, the playback and
// the fill sound. The book implements these interfaces and makes itself the
// active host; tests put fakes in their place. The time comes from the book's
// one clock, the active SimulationClock.
#pragma once

#include "account/AccountBarWalk.h"
#include "foundation/ExchangeCalendar.h"
#include "foundation/PriceBar.h"
#include "foundation/PriceCurrency.h"
#include "foundation/SessionHours.h"
#include "platform/core/OleDateTime.h"
#include "platform/core/WinTypes.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// Fields of AccountChart::GetBarValue and GetDailyBarValue.
enum AccountBarField : int {
    ACCOUNT_BAR_OPEN = 0,
    ACCOUNT_BAR_HIGH = 1,
    ACCOUNT_BAR_LOW = 2,
    ACCOUNT_BAR_CLOSE = 3,
    ACCOUNT_BAR_SPLIT_FACTOR = 8,
};

// Forex price basis of a chart: which side of the spread its bars show.
enum ForexPriceBasis : int {
    FX_BASIS_MID = 0,
    FX_BASIS_BID = 1,
    FX_BASIS_ASK = 2,
};

// The chart of one symbol as the account reads it.
class AccountChart {
public:
    virtual ~AccountChart() = default;

    virtual std::string GetSymbol() const = 0;
    // The currency of the chart's prices (dollars unless its stock's answers
    // named another).
    virtual PriceCurrency GetPriceCurrency() const { return PriceCurrency(); }
    // Whether the prices are dollars: what a figure of every position asks
    // first, without copying the currency.
    virtual bool PricedInDollars() const { return GetPriceCurrency().IsDollar(); }
    // 0 to 4 intraday frames, 5 daily, 6 weekly, 7 monthly.
    virtual int GetTimeFrame() const = 0;
    virtual bool IsForexSymbol() const = 0;
    virtual int GetPriceDigits() const = 0;
    int GetPipDigits() const { return GetPriceDigits() - 1; }
    virtual COleDateTime GetMarketOpenTime() const = 0;
    // The session's close (its time of day), on the chart's exchange clock.
    virtual COleDateTime GetMarketCloseTime() const = 0;
    // The session's days: a stock's session that closes earlier on the clock
    // than it opens opens on the evening before the day it closes on; the
    // exchange's week and the days the market data told (a chart keeps them;
    // by default Monday to Friday at the regular hours).
    virtual SessionHours Session() const
    {
        return SessionHours(GetMarketOpenTime(), GetMarketCloseTime(), IsForexSymbol());
    }
    virtual bool IsDataLoaded() const = 0;
    // The clock of the chart's exchange, which its bars' times keep; the
    // book's times are New York's.
    virtual ExchangeCalendar ExchangeClock() const { return ExchangeCalendar(); }
    // Whether that clock is New York's, as the book's (asked without a copy
    // of the calendar where the chart can).
    virtual bool KeepsNewYorkTime() const { return ExchangeClock().KeepsNewYorkTime(); }
    // A time of the book on the chart's clock.
    virtual ExchangeTime OnChartClock(const BookTime& time) const { return ExchangeClock().FromNewYork(time); }

    // The bars the fill engine walks (AccountBarWalk). WalkFrom stands on the
    // walk's start bar for a working event of that time: the first bar at or
    // after it (the daily series is searched from the start of its day; the
    // tail only as the fill rules allow); past the last bar when none is.
    virtual std::unique_ptr<AccountBarWalk> WalkFrom(const COleDateTime& time) const = 0;
    // A walker at a place an earlier one stood (AccountBarWalk::Place).
    virtual std::unique_ptr<AccountBarWalk> WalkAt(long place) const = 0;
    // Where the walked bars changed: a stamp that moves on whenever the
    // chart rebuilds its bars, and the earliest time the rebuilds after an
    // earlier stamp started from (false when that is no longer known). A
    // chart that keeps no such record stays at stamp 0.
    virtual std::uint64_t GetRebuildStamp() const { return 0; }
    virtual bool GetRebuiltFrom(std::uint64_t /*since*/, COleDateTime& /*from*/) const { return false; }

    // The displayed series.
    virtual std::size_t GetDisplayedCount() const = 0;
    virtual PriceBar GetDisplayedBar(std::size_t index) const = 0;

    // Look-ups at a time on the chart's own clock (the fill engine's walk,
    // which takes an order's times there first):
    // The last displayed bar at or before the time, clamped to the first and
    // last bar; 0 when the series is empty.
    virtual std::size_t FindDisplayedBar(const ExchangeTime& time) const = 0;
    // A field of the displayed bar at the time (the last one before it
    // unless exact); -1 when there is none.
    virtual double GetBarValue(int field, const ExchangeTime& time, bool exact) const = 0;
    // A field of the last daily bar strictly before the time; -1 when none.
    virtual double GetDailyBarValue(int field, const ExchangeTime& time) const = 0;

    // The same at a time of the book (New York's: the play-to date, an
    // order's or a transaction's time), taken to the chart's clock first.
    std::size_t FindDisplayedBar(const BookTime& time) const { return FindDisplayedBar(OnChartClock(time)); }
    double GetBarValue(int field, const BookTime& time, bool exact) const
    {
        return GetBarValue(field, OnChartClock(time), exact);
    }
    double GetDailyBarValue(int field, const BookTime& time) const
    {
        return GetDailyBarValue(field, OnChartClock(time));
    }
    // The close of the displayed bar at or before the book's time (the first
    // bar for a time before every bar); nothing when the series has no bar.
    std::optional<double> DisplayedCloseAt(const BookTime& time) const
    {
        const double close = GetBarValue(ACCOUNT_BAR_CLOSE, time, false);
        return close < 0.0 ? std::nullopt : std::optional<double>(close);
    }
    // The time of a displayed bar on the book's clock.
    BookTime DisplayedBarTime(std::size_t index) const
    {
        return ExchangeClock().ToNewYork(ExchangeTime(GetDisplayedBar(index).GetDate()));
    }
    // The closing price of the session of the day (on the chart's clock)
    // that the first quote traded at or after its close brought; none before
    // such a quote came.
    virtual std::optional<double> ClosingQuoteOf(const COleDateTime& /*day*/) const { return std::nullopt; }

    // Studies the trailing stops follow.
    virtual double GetOverlayValue(int series, int bar) = 0;
    virtual int GetZigZagPivotCount() = 0;
    // Pivot k: its displayed-bar index (-1 out of range) and whether it is a high.
    virtual void GetZigZagPivot(int k, int& bar, bool& high) = 0;
    virtual double GetZigZagPercent() const = 0;
    virtual int GetForexPriceBasis() const = 0;

    // Screen places of an order's marker (at a time of the book), and the
    // text ascent of its label font (it sizes the marker).
    int TimeToPoint(const BookTime& time) { return TimeToPoint(OnChartClock(time)); }
    virtual int TimeToPoint(const ExchangeTime& time) = 0;
    virtual int PriceToPoint(double price) = 0;
    virtual int GetLabelTextAscent(const LOGFONT& font) = 0;
};

// The bits of the message boxes the account's questions and notices show
// (the values of the platform's message boxes).
constexpr UINT kMbOk = 0x00000000;
constexpr UINT kMbYesNo = 0x00000004;
constexpr UINT kMbIconQuestion = 0x00000020;
constexpr UINT kMbIconExclamation = 0x00000030;
constexpr UINT kMbHelp = 0x00004000;
// The "Don't ask me again" check box.
constexpr UINT kMbDontAskAgain = 0x01000000;

// A day's close of a currency pair against the dollar as the book holds it
// (see PriceCurrency::RatePair): none while it holds no such close; `waiting`
// while the pair's data are still on their way (they may bring it).
struct PairClose {
    std::optional<double> close;
    bool waiting = false;
};

// Playback commands the account reads or gives.
constexpr int kPlaybackAutofollow = 32881;
constexpr int kPlaybackStop = 32882;

class AccountHost {
public:
    virtual ~AccountHost() = default;

    // 0 stocks, 1 forex.
    virtual int GetAppMode() const = 0;
    virtual int GetPipSpread(const std::string& symbol) const = 0;
    // True for the forex pairs the chart model knows.
    virtual bool IsForexPair(const std::string& symbol) const = 0;
    // The first chart of the symbol (text from "/" on ignored), or none.
    virtual std::shared_ptr<AccountChart> FindChart(const std::string& symbol) = 0;
    virtual std::shared_ptr<AccountChart> GetActiveChart() = 0;
    // The symbols of the book's charts by chart id 1, 2, 3... up to the first
    // id without a chart.
    virtual std::vector<std::string> GetChartSymbolsById() = 0;
    // The book's list of chart symbols, for the data-loaded check.
    virtual std::vector<std::string> GetChartSymbolList() = 0;

    virtual int GetPlaybackCommand() const = 0;
    virtual void SetPlaybackCommand(int command) = 0;
    virtual void PlayOrderFilledSound() = 0;

    // A message box owned by the main window (none when owner is false);
    // rememberKey, when not empty, names the remembered "don't ask again"
    // answer. The button pressed.
    virtual int ShowMessage(const std::string& text, const std::string& caption, UINT type,
                           const std::string& rememberKey = std::string()) = 0;
    // The deposit dialog: proposes the amount at the date with the balance
    // shown; true and the amount when the user confirms.
    virtual bool AskDeposit(double& amount, const COleDateTime& date, double balance) = 0;
    // Moves the play-to date once the running account step has returned
    // (force as the book's clock takes it).
    virtual void RequestPlayToDate(const COleDateTime& time, int force) = 0;
    // The data server's clock.
    virtual COleDateTime GetServerTime() const = 0;

    // The close of the currency pair ("JPY=X") on a day (its date), the
    // rate of the stocks priced in that currency: the book fetches and
    // keeps the pair's data as a chart's, shown only where the user opens
    // one. A host that keeps no pairs knows none.
    virtual PairClose GetPairClose(const std::string& /*pair*/, const COleDateTime& /*day*/) { return {}; }
    // Tells the user, without waiting for an answer, that the symbol's
    // order waits for the pair's rate of the day, which is missing.
    virtual void TellMissingRate(const std::string& /*pair*/, const COleDateTime& /*day*/,
                                 const std::string& /*symbol*/)
    {
    }
};

// The host of the active book; null when no book is open.
AccountHost* GetAccountHost();
void SetAccountHost(AccountHost* host);

// The simulation time of the active book, read from its one clock (the
// active SimulationClock); false when no book is open.
bool GetActiveSimulationTime(COleDateTime& now);
