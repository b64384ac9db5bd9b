// Fakes of what the account asks of the book: a chart with bar tables and a
// host with a settable clock, mode, charts, scripted answers and records of
// what the account asked for.
#pragma once

#include "account/Account.h"
#include "account/AccountHost.h"
#include "account/SimulationClock.h"
#include "platform/framework/MessageBoxService.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace fakes {

inline COleDateTime At(int y, int mo, int d, int h = 0, int mi = 0) { return COleDateTime(y, mo, d, h, mi, 0); }

struct Ohlc {
    COleDateTime time;
    double open, high, low, close;
};

// Sets time, prices and split factor only; the other fields keep PriceBar's defaults.
inline PriceBar MakeBar(const Ohlc& b, int splitFactor = PriceBar::kNoSplit)
{
    PriceBar bar;
    bar.SetDateTime(b.time);
    bar.SetOpen(b.open);
    bar.SetHigh(b.high);
    bar.SetLow(b.low);
    bar.SetClose(b.close);
    bar.SetSplitFactor(splitFactor);
    return bar;
}

// A chart that answers from public fields a test fills in. The walk reads main and tail, while the
// displayed-bar lookups read displayed, so a test that sets one by hand must set the other as
// well.
class FakeChart : public AccountChart {
public:
    // A walker over the numbered series (WalkBar).
    class Walk : public AccountBarWalk {
    public:
        // Any place below -1 becomes -1, the place just before the first bar. The walker reads at
        // once, so it stands somewhere before the first Next or Prev.
        Walk(const FakeChart& chart, long place) : m_chart(chart), m_at(std::max(place, -1L)) { Read(); }
        // Stops one place past the last bar, as Prev stops at -1. With three intraday bars and no
        // tail, places 0 to 2 have bars and -1 and 3 have none, and one step back from either end
        // finds a bar again.
        void Next() override
        {
            if (m_at < m_chart.WalkLength())
                ++m_at;
            Read();
        }
        void Prev() override
        {
            if (m_at >= 0)
                --m_at;
            Read();
        }

    private:
        // Hands over null where the series has no bar, which is how a walker stands off either
        // end.
        void Read()
        {
            PriceBar bar;
            Stand(m_at, m_chart.WalkBar(m_at, bar) ? &bar : nullptr);
        }
        // The chart is read at every step, so it must outlive the walker, and bars added meanwhile
        // are seen.
        const FakeChart& m_chart;
        long m_at;
    };

    std::string symbol = "IBM";
    // 5 and above counts as daily in the walk, anything below as intraday.
    int timeFrame = 5;
    bool forex = false;
    int priceDigits = 2;
    // 30 December 1899 is day zero of COleDateTime, so the value holds a time of day alone.
    COleDateTime marketOpen{1899, 12, 30, 9, 30, 0};
    COleDateTime marketClose{1899, 12, 30, 16, 0, 0};
    ExchangeCalendar clock;  // the clock the bars keep; New York's unless told
    bool loaded = true;
    std::vector<PriceBar> main;     // daily or intraday
    std::vector<PriceBar> tail;     // live tail
    std::vector<PriceBar> displayed;
    std::map<int, std::vector<double>> overlays;
    std::vector<std::pair<int, bool>> pivots;
    double zigZagPercent = 5.0;
    int basis = 0;
    double dailyFactor = 1.0;  // -1: no daily bar
    int labelHeight = 16;  // the label font's ascent
    PriceCurrency currency;  // of the prices: dollars unless told

    // A Tokyo stock's chart: Tokyo's clock and its 09:00 to 15:30 session.
    void KeepTokyosSession()
    {
        clock = ExchangeCalendar("Asia/Tokyo");
        marketOpen = COleDateTime(1899, 12, 30, 9, 0, 0);
        marketClose = COleDateTime(1899, 12, 30, 15, 30, 0);
    }

    // A Chicago stock's chart whose session runs from 19:00 the evening
    // before to 17:00.
    void KeepChicagosOvernightSession()
    {
        clock = ExchangeCalendar("America/Chicago");
        marketOpen = COleDateTime(1899, 12, 30, 19, 0, 0);
        marketClose = COleDateTime(1899, 12, 30, 17, 0, 0);
    }

    // Fills both main and displayed, but leaves timeFrame and tail as they are.
    void SetDaily(const std::vector<Ohlc>& bars)
    {
        main.clear();
        for (const Ohlc& b : bars)
            main.push_back(MakeBar(b));
        displayed = main;
    }

    std::string GetSymbol() const override { return symbol; }
    PriceCurrency GetPriceCurrency() const override { return currency; }
    int GetTimeFrame() const override { return timeFrame; }
    bool IsForexSymbol() const override { return forex; }
    int GetPriceDigits() const override { return priceDigits; }
    COleDateTime GetMarketOpenTime() const override { return marketOpen; }
    COleDateTime GetMarketCloseTime() const override { return marketClose; }
    ExchangeCalendar ExchangeClock() const override { return clock; }
    bool IsDataLoaded() const override { return loaded; }

    std::unique_ptr<AccountBarWalk> WalkFrom(const COleDateTime& time) const override
    {
        return std::make_unique<Walk>(*this, WalkStart(time));
    }
    std::unique_ptr<AccountBarWalk> WalkAt(long place) const override { return std::make_unique<Walk>(*this, place); }

    // The walk as one numbered series: the main bars, for a daily chart an
    // empty bar being built, then the tail.
    long WalkLength() const
    {
        // 20 daily bars with no tail give 21, because place 20 is the bar being built; 20 intraday
        // bars give 20.
        return static_cast<long>(main.size() + (timeFrame >= 5 ? 1 : 0) + tail.size());
    }
    // Place of the first bar at or after the time. Take 20 daily bars and a tail starting on the
    // next day at 9:30: 9:00 that day gives place 20, the bar being built, and 9:30 gives place
    // 21, the first tail bar.
    long WalkStart(const COleDateTime& time) const
    {
        const bool daily = timeFrame >= 5;
        COleDateTime from = time;
        // Cuts the time to its day, so that an afternoon still finds the daily bar dated at that
        // day's midnight.
        if (daily)
            from.m_dt = static_cast<double>(static_cast<long long>(time.m_dt));
        const long n = static_cast<long>(main.size());
        // The binary search needs main in rising order of time.
        const long i = static_cast<long>(
            std::lower_bound(main.begin(), main.end(), from,
                             [](const PriceBar& b, const COleDateTime& t) { return b.GetDate() < t; }) -
            main.begin());
        if (i < n)
            return i;
        if (daily) {
            // Compares the uncut time, since tail bars carry times of day even on a daily chart.
            if (!tail.empty() && !(time < tail.front().GetDate()))
                return n + 1 + TailStart(time);
            return n;
        }
        return n + TailStart(time);
    }
    // Index of the first tail bar at or after the time. When all are earlier it is the tail's
    // size, which puts the walk one place past its end.
    long TailStart(const COleDateTime& time) const
    {
        long i = 0;
        while (i < static_cast<long>(tail.size()) && tail[static_cast<size_t>(i)].GetDate() < time)
            ++i;
        return i;
    }
    // Turns a place into a bar. With 20 daily bars and 3 in the tail, places 0 to 19 are main, 20
    // is the empty bar, 21 to 23 are the tail, and 24 returns false with bar untouched.
    bool WalkBar(long position, PriceBar& bar) const
    {
        if (position < 0)
            return false;
        size_t at = static_cast<size_t>(position);
        if (at < main.size()) {
            bar = main[at];
            return true;
        }
        at -= main.size();
        if (timeFrame >= 5) {
            if (at == 0) {
                // Returns true with a default bar: the place exists in a daily walk even though
                // nothing is being built there.
                bar = PriceBar();  // no bar being built
                return true;
            }
            --at;
        }
        if (at < tail.size()) {
            bar = tail[at];
            return true;
        }
        return false;
    }
    // The chart rebuilt its bars from a time (after a correction, a late
    // bar, the forming bar's growth), as the book's charts note it.
    void NoteRebuild(const COleDateTime& from) { rebuilds.push_back(from); }
    // The number of rebuilds noted so far. A caller keeps it and later passes it to GetRebuiltFrom
    // to learn what changed since.
    std::uint64_t GetRebuildStamp() const override { return rebuilds.size(); }
    // Gives the earliest start among the rebuilds noted after the stamp. After rebuilds from the
    // 5th, the 3rd and the 4th, stamp 1 gives the 3rd. Stamp 3 returns true with from untouched,
    // as nothing is newer, and stamp 4 returns false because this chart has not reached it.
    bool GetRebuiltFrom(std::uint64_t since, COleDateTime& from) const override
    {
        if (since > rebuilds.size())
            return false;
        // The first rebuild is taken without comparing, because from may hold anything on entry.
        for (std::size_t i = since; i < rebuilds.size(); ++i)
            if (i == since || rebuilds[i] < from)
                from = rebuilds[i];
        return true;
    }
    std::vector<COleDateTime> rebuilds;

    std::size_t GetDisplayedCount() const override { return displayed.size(); }
    PriceBar GetDisplayedBar(std::size_t i) const override { return i < displayed.size() ? displayed[i] : PriceBar(); }
    using AccountChart::FindDisplayedBar;
    using AccountChart::GetBarValue;
    using AccountChart::GetDailyBarValue;
    using AccountChart::TimeToPoint;
    // Index of the last bar at or before the time. With daily bars from the 1st to the 20th, the
    // 8th at 15:00 gives 7, the bar of the 8th. A time before the first bar gives 0, and so does
    // an empty chart, so callers must check for bars themselves.
    std::size_t FindDisplayedBar(const ExchangeTime& at) const override
    {
        const COleDateTime& t = at.Local();
        if (displayed.empty())
            return 0;
        const auto after = std::upper_bound(displayed.begin(), displayed.end(), t,
                                            [](const COleDateTime& x, const PriceBar& b) { return x < b.GetDate(); });
        return after == displayed.begin() ? 0 : static_cast<std::size_t>(after - displayed.begin()) - 1;
    }
    // Knows closes only and returns -1 for any other field or an empty chart. With exact set, a
    // bar must carry precisely that time; otherwise the bar in force counts, and times before the
    // first bar get the first close.
    double GetBarValue(int field, const ExchangeTime& at, bool exact) const override
    {
        const COleDateTime& t = at.Local();
        if (displayed.empty() || field != ACCOUNT_BAR_CLOSE)
            return -1.0;
        const PriceBar& bar = displayed[FindDisplayedBar(at)];
        if (exact && bar.GetDate() != t)
            return -1.0;
        if (t < displayed.front().GetDate())
            return exact ? -1.0 : displayed.front().GetCloseValue();
        return bar.GetCloseValue();
    }
    // The time is ignored: one split factor serves every day.
    double GetDailyBarValue(int field, const ExchangeTime&) const override
    {
        return field == ACCOUNT_BAR_SPLIT_FACTOR ? dailyFactor : -1.0;
    }
    // The closing prices the quotes after a day's close brought, by day.
    std::map<DATE, double> closingQuotes;
    // How many times the closing prices were looked up.
    mutable int closingQuoteLooks = 0;
    // Looks up by whole day number, so 16:05 finds the entry of its day, and the keys of
    // closingQuotes must be whole days. Every look is counted, found or not.
    std::optional<double> ClosingQuoteOf(const COleDateTime& day) const override
    {
        ++closingQuoteLooks;
        const auto found = closingQuotes.find(static_cast<DATE>(static_cast<long long>(day.m_dt)));
        return found == closingQuotes.end() ? std::nullopt : std::optional<double>(found->second);
    }
    // A series that was not filled, or a bar outside it, reads as 0 instead of failing.
    double GetOverlayValue(int series, int bar) override
    {
        const auto it = overlays.find(series);
        if (it == overlays.end() || bar < 0 || static_cast<size_t>(bar) >= it->second.size())
            return 0.0;
        return it->second[static_cast<size_t>(bar)];
    }
    int GetZigZagPivotCount() override { return static_cast<int>(pivots.size()); }
    void GetZigZagPivot(int k, int& bar, bool& high) override
    {
        // Out of range gives bar -1 and a low, the same values as a default Ziggy record.
        if (k < 0 || static_cast<size_t>(k) >= pivots.size()) {
            bar = -1;
            high = false;
            return;
        }
        bar = pivots[static_cast<size_t>(k)].first;
        high = pivots[static_cast<size_t>(k)].second;
    }
    double GetZigZagPercent() const override { return zigZagPercent; }
    int GetForexPriceBasis() const override { return basis; }
    // Ten points to a day, counted from day 39000, so day 39001.5 lands on 15.
    int TimeToPoint(const ExchangeTime& t) override { return static_cast<int>((t.Local().m_dt - 39000.0) * 10.0); }
    // Higher prices get smaller values, as on a screen: 50 gives 500 and 60 gives 400.
    int PriceToPoint(double price) override { return static_cast<int>(1000.0 - price * 10.0); }
    int GetLabelTextAscent(const LOGFONT&) override { return labelHeight; }
};

// Serves as both account host and simulation clock, and registers itself for both. Keep one alive
// at a time, since the end of any of them clears both registrations.
class FakeHost : public AccountHost, public SimulationClock {
public:
    // Tests move this clock by hand; nothing in the host advances it.
    COleDateTime now{2024, 3, 1, 0, 0, 0};
    // The data server's clock (New York time).
    COleDateTime serverTime{2024, 1, 2, 3, 4, 5};
    int mode = 0;
    std::map<std::string, int> spreads;
    std::map<std::string, std::shared_ptr<FakeChart>> charts;
    // Charts of other kinds (a real chart as the book hands it over), found first.
    std::map<std::string, std::shared_ptr<AccountChart>> views;
    std::string activeSymbol;
    int playback = kPlaybackStop;
    int sounds = 0;
    struct Message {
        std::string text, caption;
        UINT type;
        std::string key;
    };
    std::vector<Message> messages;
    std::vector<int> answers;          // given in order; IDNO when exhausted
    std::vector<double> deposits;      // amounts the deposit dialog returns; cancel when exhausted
    std::vector<double> shownBalances;
    std::vector<std::pair<COleDateTime, int>> playToRequests;

    // The host is also the book's clock, as the book is both.
    FakeHost()
    {
        SetAccountHost(this);
        SimulationClock::SetActive(this);
    }
    // Clears the registrations, so that neither is left pointing at a destroyed host.
    ~FakeHost() override { CloseBook(); }
    // No book open: neither host nor clock.
    void CloseBook()
    {
        SetAccountHost(nullptr);
        SimulationClock::SetActive(nullptr);
    }

    // The first chart added becomes the active one. The reference stays good while the map holds
    // the chart, but adding the same symbol again replaces it.
    FakeChart& AddChart(const std::string& symbol)
    {
        auto chart = std::make_shared<FakeChart>();
        chart->symbol = symbol;
        charts[symbol] = chart;
        if (activeSymbol.empty())
            activeSymbol = symbol;
        return *chart;
    }

    BookTime GetSimulationTime() const override { return BookTime(now); }
    int GetAppMode() const override { return mode; }
    int GetPipSpread(const std::string& s) const override
    {
        const auto it = spreads.find(s);
        return it == spreads.end() ? 0 : it->second;
    }
    bool IsForexPair(const std::string& s) const override { return s == "EURUSD" || s == "USDJPY"; }
    std::shared_ptr<AccountChart> FindChart(const std::string& s) override
    {
        // Only the part before a slash names the chart, so "IBM/2" finds "IBM"; without a slash
        // the whole text is used.
        const std::string symbol = s.substr(0, s.find('/'));
        if (const auto view = views.find(symbol); view != views.end())
            return view->second;
        const auto it = charts.find(symbol);
        return it == charts.end() ? nullptr : it->second;
    }
    std::shared_ptr<AccountChart> GetActiveChart() override { return FindChart(activeSymbol); }
    // Lists the views first and then the charts they do not hide, each group in the map's
    // alphabetical order, so a symbol held in both appears once.
    std::vector<std::string> GetChartSymbolsById() override
    {
        std::vector<std::string> out;
        for (const auto& [s, c] : views)
            out.push_back(s);
        for (const auto& [s, c] : charts)
            if (!views.count(s))
                out.push_back(s);
        return out;
    }
    std::vector<std::string> GetChartSymbolList() override { return GetChartSymbolsById(); }
    int GetPlaybackCommand() const override { return playback; }
    void SetPlaybackCommand(int command) override { playback = command; }
    void PlayOrderFilledSound() override { ++sounds; }
    int ShowMessage(const std::string& text, const std::string& caption, UINT type, const std::string& key) override
    {
        // Recorded before the answers are looked at, so a test sees the message even when nothing
        // was scripted.
        messages.push_back({text, caption, type, key});
        // 7 is the value of IDNO.
        if (answers.empty())
            return 7;
        const int answer = answers.front();
        answers.erase(answers.begin());
        return answer;
    }
    // The balance is recorded even when the dialog is cancelled. A cancel returns false and leaves
    // amount as it was.
    bool AskDeposit(double& amount, const COleDateTime&, double balance) override
    {
        shownBalances.push_back(balance);
        if (deposits.empty())
            return false;
        amount = deposits.front();
        deposits.erase(deposits.begin());
        return true;
    }
    // Only notes the request; a test that wants the clock to follow must set now.
    void RequestPlayToDate(const COleDateTime& time, int force) override { playToRequests.emplace_back(time, force); }
    COleDateTime GetServerTime() const override { return serverTime; }

    // The currency pairs' closes by pair and day (the date's whole day
    // number), the pairs whose data are still on their way, and the rates
    // the account told missing.
    std::map<std::string, std::map<long, double>> pairCloses;
    std::set<std::string> waitingPairs;
    struct MissingRate {
        std::string pair;
        COleDateTime day;
        std::string symbol;
    };
    std::vector<MissingRate> missingRates;
    int pairAsks = 0;
    // The time of day is dropped, and a second close for the same day replaces the first.
    void SetPairClose(const std::string& pair, const COleDateTime& day, double close)
    {
        pairCloses[pair][static_cast<long>(day.m_dt)] = close;
    }
    // Three outcomes are possible: a close for that day, no close but still waiting, or neither,
    // meaning the rate is missing. A pair in waitingPairs counts as waiting only for days without
    // a close.
    PairClose GetPairClose(const std::string& pair, const COleDateTime& day) override
    {
        ++pairAsks;
        PairClose result;
        const auto closes = pairCloses.find(pair);
        if (closes != pairCloses.end())
            if (const auto found = closes->second.find(static_cast<long>(day.m_dt)); found != closes->second.end())
                result.close = found->second;
        result.waiting = !result.close && waitingPairs.count(pair) != 0;
        return result;
    }
    void TellMissingRate(const std::string& pair, const COleDateTime& day, const std::string& symbol) override
    {
        missingRates.push_back({pair, day, symbol});
    }
};

// A confirmed order with one placement.
inline AccountOrder MakeOrder(int id, const std::string& symbol, int type, bool buy, double price, int quantity,
                              const COleDateTime& placed, double commission = 0.0)
{
    AccountOrder order;
    order.SetId(id);
    order.SetPart(0);
    order.SetSymbol(symbol);
    order.SetOrderType(type);
    order.SetBuy(buy);
    order.SetCommission(commission);
    order.SetUnconfirmed(false);
    order.AddEvent(OrderEvent(placed, price, quantity, ORDER_EVENT_PLACEMENT));
    return order;
}

// A confirmed order placed and filled.
inline AccountOrder FilledOrder(int id, const std::string& symbol, bool buy, double price, int quantity,
                                const COleDateTime& placed, const COleDateTime& filled, double commission = 0.0)
{
    AccountOrder order = MakeOrder(id, symbol, ORDER_MKT, buy, price, quantity, placed, commission);
    // The whole quantity fills at the placement's price in one event. It is added after the
    // placement, so filled should not be earlier than placed.
    order.AddEvent(OrderEvent(filled, price, quantity, ORDER_EVENT_FILL));
    return order;
}

} // namespace fakes
