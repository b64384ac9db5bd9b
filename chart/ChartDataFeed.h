// A chart's data feed: what it has asked the data sources for and what it has
// received, the requests for the history it lacks, the adoption of the bars
// delivered and the decisions on error answers, quotes and live minutes and
// their building into the display, the intraday data file's download and
// the price cache file.
//
// Threads: the request state is atomic (the market-data response worker sets
// it); the bars are adopted into the chart's series under the series' locks,
// in the chart's lock order. The feed belongs to one chart and is its last
// member, so a running download is cancelled and joined before any other part
// of the chart goes.
#pragma once

#include "chart/ChartDataOutcome.h"
#include "foundation/PriceBar.h"
#include "marketdata/QuoteRecord.h"
#include "platform/core/OleDateTime.h"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class CacheSource;
class CChart;
struct HttpResponse;

class ChartDataFeed {
public:
    explicit ChartDataFeed(CChart& chart) : m_chart(chart) {}
    ChartDataFeed(const ChartDataFeed&) = delete;
    ChartDataFeed& operator=(const ChartDataFeed&) = delete;

    // ---- What was received and asked for --------------------------------------
    bool IsDailyLoaded() const { return m_hasDaily.load(); }
    void SetDailyLoaded(bool v) { m_hasDaily.store(v); }
    bool IsIntradayLoaded() const { return m_hasIntraday.load(); }
    void SetIntradayLoaded(bool v) { m_hasIntraday.store(v); }
    bool HasSymbolSpec() const { return m_hasSymbolSpec.load(); }
    void SetHasSymbolSpec(bool v) { m_hasSymbolSpec.store(v); }
    bool IsHistoryRequested() const { return m_historyRequested.load(); }
    void SetHistoryRequested(bool v) { m_historyRequested.store(v); }
    int GetServerSplitFactor() const { return m_serverSplitFactor.load(); }
    void SetServerSplitFactor(int v) { m_serverSplitFactor.store(v); }
    int GetDaysRequested() const { return m_daysRequested.load(); }
    void SetDaysRequested(int v) { m_daysRequested.store(v); }
    int GetMinutesRequested() const { return m_minutesRequested.load(); }
    void SetMinutesRequested(int v) { m_minutesRequested.store(v); }

    // ---- History requests and the answers to them ------------------------------
    bool RequestHistoryData();
    bool RequestIntraData();
    bool OnDailyDataReady(bool skip);
    bool OnIntradayDataReady(bool skip);
    bool MergePendingBars();
    void AwaitHistoryAgain();
    HistoryErrorDecision OnDailyHistoryError(int code);
    HistoryErrorDecision OnIntradayHistoryError(int code);
    void StopWatching();

    // ---- Quotes and live minutes -----------------------------------------------
    // A quote or live tick whose last price is 0 is no price yet and changes
    // nothing; a missing open, high or low is taken from the prices it has.
    void OnQuote(const QuoteRecord& quote);
    void OnLiveQuote(PriceBar bar);
    // The quote or tick as the chart takes it; false when it has no last price.
    static bool PricedQuote(QuoteRecord& quote);
    static bool PricedLiveBar(PriceBar& bar);
    void AddLiveMinute(PriceBar bar);
    LiveRebuildOutcome RebuildWithLiveUpdate();

    // A split the chart's days hold only now (its day and ratio), once: one a
    // quote named while the days lacked it, held since its whole history
    // came, or one whose first day came after every day held before. Every
    // order standing then was placed against the old scale, those dated on
    // the split's day and after it too. Nothing when there is none or it was
    // taken.
    struct LearnedSplit {
        COleDateTime day;
        double ratio = 0.0;
    };
    std::optional<LearnedSplit> TakeSplitJustLearned();

    // ---- Intraday data file (see CChart::RequestIntraDownload) -----------------
    static void SetIntradayFileBaseUrl(const std::string& url);
    static std::string GetIntradayFileBaseUrl();
    std::string GetIntradayFileUrl() const;
    using IntraDownloadDone = std::function<void(bool filled)>;
    bool RequestIntraDownload(IntraDownloadDone done);
    bool IsIntraDownloadRunning() const;
    bool WaitIntraDownload(std::optional<std::chrono::milliseconds> timeout);
    static bool DecodeIntradayFile(const std::uint8_t* data, std::size_t size, std::map<DATE, PriceBar>& bars);

    // ---- Price cache file (see CChart::ReadCache) ------------------------------
    static std::string GetCacheFolder();
    std::string GetCacheFilePath() const;
    bool ReadCache();
    bool WriteCacheFile() const;
    std::vector<std::uint8_t> BuildCacheBytes() const;
    bool ApplyCacheBytes(const std::uint8_t* data, std::size_t size, std::string& error);

private:
    bool PostIntradayRequest();
    // A stock's held days moved off their dates (see ShiftedStockDays.h),
    // or standing at the scale before a split (see SplitAfterHeldDays.h),
    // as the answer waiting in the pending daily bars shows them, are
    // replaced by the whole history, asked once for the chart for each
    // reason: the answer is put aside, and true when the whole history was
    // asked for.
    bool AskWholeHistoryAgain();
    // A renewal of the last days answered while the whole history is on its
    // way, at another scale than the held days, is dropped: the whole
    // history brings its days. True when it was.
    bool RenewalWaitsForTheWholeHistory(bool forex);
    // The first day to ask for when the held days (read under the daily
    // lock) are replaced.
    static COleDateTime WholeHistoryAgainFrom(const std::vector<PriceBar>& days);
    // The first held day the pending daily bars replace (both read under
    // the daily lock): the whole history asked for moved days replaces
    // every held day.
    COleDateTime FirstReplacedDay(const std::vector<PriceBar>& days, const COleDateTime& firstPending);
    // The one road of received bars into the history: the pending bars
    // replace those from their first time on, and the change is noted for
    // the readers of the bars. True (the daily) or the bars merged (the
    // one-minute) when anything was pending.
    bool MergePendingDaily();
    // The same, with the split it learns (see TakeSplitJustLearned), if any.
    bool MergePendingDays(std::optional<LearnedSplit>& learned);
    std::size_t MergePendingIntraday();
    void AnnounceAdopted();
    bool HasDailyBars() const;
    bool HasIntradayBars() const;
    int FollowingShift(int step) const;
    // Applies a whole cache read from the source, or nothing.
    bool ApplyCacheSource(CacheSource& source, std::string& error);
    // Adopts a pending daily bar after the last one: a bar without a split
    // factor takes the last bar's; differing factors store a split record.
    bool InsertSplitRecord(PriceBar& pending, int lastFactor);
    // A quote that names a split the chart's days lack stands at the new
    // scale, its days at the old one: the chart asks for the whole history
    // (once for that split) and the quote waits until it has come, so that
    // no bar mixes the two scales. True when the quote waits.
    bool WaitsForTheSplitsHistory(const QuoteRecord& quote);
    bool HoldsSplit(const COleDateTime& day, double ratio) const;
    // The whole history asked for a split a quote named; false when it is
    // on its way already.
    bool AskWholeHistoryForSplit(const QuoteRecord& quote);
    // The quote that waited, taken once the whole history has come (and
    // the split it named noted as just learned when the days now hold it).
    void TakeWaitingQuote();
    // Reads the downloaded file into the pending intraday bars and adopts them;
    // true when it held at least one bar.
    bool AdoptIntradayFile(const HttpResponse& response, const std::string& url, const std::string& path);

    CChart& m_chart;
    std::atomic<bool> m_hasDaily{false};
    std::atomic<bool> m_hasIntraday{false};
    std::atomic<bool> m_hasSymbolSpec{false};
    std::atomic<bool> m_historyRequested{false};
    std::atomic<int> m_serverSplitFactor{0};
    std::atomic<int> m_daysRequested{0};
    std::atomic<int> m_minutesRequested{0};
    // The mending of held days moved off their dates: judged by the answers
    // until they are found moved, then the whole history wanted, asked (and
    // its answer replacing every held day), never judged again.
    enum class MovedDays { Unjudged, WholeHistoryWanted, WholeHistoryAsked, Mended };
    std::atomic<MovedDays> m_movedDays{MovedDays::Unjudged};
    std::string WhyWholeHistoryAgain(MovedDays state, bool forex, const std::vector<PriceBar>& held,
                                     const std::map<DATE, PriceBar>& answer);
    // The quote waiting for a split's whole history, and the split (its
    // day's key and ratio) that history was asked for; both under
    // m_splitQuoteLock.
    std::mutex m_splitQuoteLock;
    std::optional<QuoteRecord> m_waitingQuote;
    std::optional<std::pair<int, double>> m_splitAsked;
    std::optional<LearnedSplit> m_splitJustLearned;  // under m_splitQuoteLock

    // The running download (declared last, so it is cancelled and joined
    // before any other member goes).
    struct IntraDownload;
    struct IntraDownloadDeleter {
        void operator()(IntraDownload* download) const;
    };
    mutable std::mutex m_intraDownloadLock;
    std::unique_ptr<IntraDownload, IntraDownloadDeleter> m_intraDownload;
};
