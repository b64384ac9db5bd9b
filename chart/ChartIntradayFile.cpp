// The intraday data file of a forex chart: a long gap in the one-minute
// history is filled from a file on the intraday-data web endpoint rather than
// from the data server.
//
// File (little-endian): a 22-byte magic (0x92 "VMR" CR LF "KDSDataRecord"
// 0x1A LF NUL), a 16-bit word that is not used, then 52-byte bar records to
// the end (a partial record at the end is ignored). A price of 0 is missing:
// the open falls back to the previous record's close, the high to the open,
// the close to the high, the low to the lower of close and open.
//
// The download, the reading and the hand-over run on a worker thread through
// the platform's HTTP service: nothing blocks the user-interface thread, no
// message loop runs inside a chart lock. The bars reach the chart like any
// other intraday history: into the pending intraday bars, then OnIntradayDataReady,
// which merges them, writes the cache and posts RWM_SET_CHART_TYPE.
#include "chart/Chart.h"

#include "chart/IntradayFileSize.h"
#include "chart/SymbolFiles.h"
#include "foundation/DataFolder.h"
#include "foundation/Log.h"
#include "marketdata/KDSDataRecord.h"
#include "platform/core/FileUtil.h"
#include "platform/framework/DownloadJob.h"
#include "chart/ChartHost.h"

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <set>
#include <unistd.h>

namespace {

constexpr std::uint8_t kIntradayMagic[22] = {0x92, 'V', 'M', 'R', 0x0D, 0x0A, 'K', 'D', 'S', 'D', 'a',
                                             't',  'a', 'R', 'e', 'c',  'o',  'r', 'd', 0x1A, 0x0A, 0x00};
constexpr std::size_t kIntradayHeaderSize = 24;

std::mutex g_baseUrlLock;
std::string g_baseUrl = "http://127.0.0.1/qrnkv/";

// Local files being downloaded or read now: one download per file at a time.
std::mutex g_inFlightLock;
std::set<std::string> g_inFlight;

bool ClaimLocalFile(const std::string& path)
{
    std::lock_guard lock(g_inFlightLock);
    return g_inFlight.insert(path).second;
}

void ReleaseLocalFile(const std::string& path)
{
    std::lock_guard lock(g_inFlightLock);
    g_inFlight.erase(path);
}

bool AllFinite(const KDSDataRecord& r)
{
    const double prices[] = {r.open, r.high, r.low, r.close};
    for (double p : prices)
        if (!std::isfinite(p))
            return false;
    return true;
}

void LogBoth(const std::string& message)
{
    // An error line is copied to the debug log by the log itself.
    if (LogStreams::Instance().IsEnabled(LogLevel::Error))
        QRN_LOG_ERROR("%s", message.c_str());
    else
        QRN_LOG_DEBUG("%s", message.c_str());
}

} // namespace

// ---- The running download ----------------------------------------------------------

namespace {

// How far a download has come; shared with the waiters.
struct DownloadProgress {
    std::string path;
    std::atomic<bool> finished{false};
    std::atomic<bool> chartGoing{false};
    std::atomic<std::thread::id> workerThread{};
    std::mutex lock;
    std::condition_variable signal;

    void Finish()
    {
        {
            std::lock_guard wake(lock);
            finished = true;
        }
        signal.notify_all();
    }
    bool Wait(std::optional<std::chrono::milliseconds> timeout)
    {
        std::unique_lock wait(lock);
        auto done = [this] { return finished.load(); };
        if (!timeout) {
            signal.wait(wait, done);
            return true;
        }
        return signal.wait_for(wait, *timeout, done);
    }
};

} // namespace

struct ChartDataFeed::IntraDownload {
    std::shared_ptr<DownloadProgress> progress = std::make_shared<DownloadProgress>();
    DownloadJob job;  // last: cancelled and joined first
};

void ChartDataFeed::IntraDownloadDeleter::operator()(IntraDownload* download) const
{
    if (!download)
        return;
    download->progress->chartGoing = true;
    delete download;  // the job's destructor cancels and joins
}

// ---- Address and file --------------------------------------------------------------

void ChartDataFeed::SetIntradayFileBaseUrl(const std::string& url)
{
    std::lock_guard lock(g_baseUrlLock);
    g_baseUrl = url;
}

std::string ChartDataFeed::GetIntradayFileBaseUrl()
{
    std::lock_guard lock(g_baseUrlLock);
    return g_baseUrl;
}

std::string ChartDataFeed::GetIntradayFileUrl() const
{
    const std::string symbol = m_chart.GetSymbolCopy();
    if (!qrn::IsSymbolFileNameSafe(symbol))
        return {};
    return GetIntradayFileBaseUrl() + qrn::PercentEncodeUrlPart(symbol) + ".bin";
}

// ---- Decoding ----------------------------------------------------------------------

bool ChartDataFeed::DecodeIntradayFile(const std::uint8_t* data, std::size_t size, std::map<DATE, PriceBar>& bars)
{
    if (!data || size < kIntradayHeaderSize || std::memcmp(data, kIntradayMagic, sizeof kIntradayMagic) != 0)
        return false;
    double previousClose = 0.0;
    for (std::size_t at = kIntradayHeaderSize; size - at >= KDSDataRecord::kSize; at += KDSDataRecord::kSize) {
        const KDSDataRecord r = KDSDataRecord::FromBytes(data + at);
        const COleDateTime time(r.year, r.month, r.day, r.hour, r.minute, r.second);
        if (time.GetStatus() != COleDateTime::valid || !AllFinite(r))
            continue;  // no calendar moment or no number: the record is skipped
        const double open = r.open != 0.0 ? r.open : previousClose;
        const double high = r.high != 0.0 ? r.high : open;
        const double close = r.close != 0.0 ? r.close : high;
        double low = r.low != 0.0 ? r.low : std::min(close, open);
        // A borrowed price can lie outside the record's own range: the high
        // and low are widened to enclose the open and the close. An open of 0
        // (a first record without one) is no price and widens nothing.
        const double enclosingHigh = std::max({high, open, close});
        low = std::min(low, close);
        if (open != 0.0)
            low = std::min(low, open);
        previousClose = close;
        const PriceBar bar(r.year, r.month, r.day, r.hour, r.minute, r.second, open, enclosingHigh, low, close, r.volume,
                           r.splitFactor, 0);
        bars.insert_or_assign(bar.GetTimeValue(), bar);
    }
    return true;
}

// ---- Download and hand-over ----------------------------------------------------------

bool ChartDataFeed::IsIntraDownloadRunning() const
{
    std::lock_guard lock(m_intraDownloadLock);
    return m_intraDownload && !m_intraDownload->progress->finished;
}

bool ChartDataFeed::WaitIntraDownload(std::optional<std::chrono::milliseconds> timeout)
{
    std::shared_ptr<DownloadProgress> progress;
    {
        std::lock_guard lock(m_intraDownloadLock);
        if (!m_intraDownload)
            return true;
        progress = m_intraDownload->progress;
    }
    if (progress->workerThread.load() == std::this_thread::get_id())
        return false;  // the hand-over cannot wait for its own end
    return progress->Wait(timeout);
}

bool ChartDataFeed::RequestIntraDownload(IntraDownloadDone done)
{
    if (!ChartHost::Active())
        return false;
    const std::string symbol = m_chart.GetSymbolCopy();
    const std::string url = GetIntradayFileUrl();
    const std::string path = qrn::SymbolFilePath(GetDataFolder(), symbol, ".bin");
    if (url.empty() || path.empty()) {
        QRN_LOG_ERROR("\t: RequestIntraDownload(): Symbol [ %s ] cannot name an intraday data file.\n",
                      symbol.c_str());
        return false;
    }

    std::lock_guard lock(m_intraDownloadLock);
    if (m_intraDownload) {
        const DownloadProgress& last = *m_intraDownload->progress;
        if (!last.finished || last.workerThread.load() == std::this_thread::get_id())
            return false;  // one download per chart at a time
    }
    if (!ClaimLocalFile(path))
        return false;  // another chart of the symbol is fetching the same file
    m_intraDownload.reset();  // joins the finished worker of the last download

    auto download = std::unique_ptr<IntraDownload, IntraDownloadDeleter>(new IntraDownload);
    std::shared_ptr<DownloadProgress> state = download->progress;
    state->path = path;

    QRN_LOG_DEBUG("\t: RequestIntraDownload(): Request Intraday File: %s.\n", url.c_str());
    HttpRequest request;
    request.url = url;
    request.maxFileBytes = kMaxIntradayFileBytes;
    const bool started = download->job.Start(
        request, path, {}, [this, state, url, done = std::move(done)](const HttpResponse& response) {
            state->workerThread = std::this_thread::get_id();
            const bool filled = !state->chartGoing && AdoptIntradayFile(response, url, state->path);
            ::unlink(state->path.c_str());
            ReleaseLocalFile(state->path);
            if (done && !state->chartGoing)
                done(filled);
            state->Finish();
        });
    if (!started) {
        ReleaseLocalFile(path);
        return false;
    }
    m_intraDownload = std::move(download);
    return true;
}

bool ChartDataFeed::AdoptIntradayFile(const HttpResponse& response, const std::string& url, const std::string& path)
{
    if (!response.Ok()) {
        LogBoth("\t: RequestIntraDownload(): The buffer length is invalid or there was insufficient memory to "
                "complete the operation.\n");
        QRN_LOG_DEBUG("\t: RequestIntraDownload(): %s: %s\n", url.c_str(), response.error.c_str());
        return false;
    }
    QRN_LOG_DEBUG("\t: RequestIntraDownload(): Received Intraday File: %s.\n", url.c_str());

    std::vector<std::uint8_t> bytes;
    std::string error;
    if (!qrn::ReadWholeFile(path, bytes, error, kMaxIntradayFileBytes)) {
        QRN_LOG_ERROR("\t: RequestIntraDownload(): %s\n", error.c_str());
        return false;
    }
    ::unlink(path.c_str());

    std::map<DATE, PriceBar> bars;
    const bool valid = DecodeIntradayFile(bytes.data(), bytes.size(), bars);
    std::vector<std::uint8_t>().swap(bytes);  // read: not held while the bars are taken in
    {
        CSingleLock lock(&m_chart.m_intradayLock, TRUE);
        SetIntradayLoaded(false);
        m_chart.m_intraday.clear();
        if (valid)
            for (const auto& [time, bar] : bars)
                m_chart.m_pendingIntraday.insert_or_assign(time, bar);
    }
    if (!valid) {
        LogBoth("\t: RequestIntraDownload(): [ " + path + " ] not a valid KDSDataRecord bin.\n");
        return false;
    }
    QRN_LOG_DEBUG("\t: RequestIntraDownload(): Read [ %s ]\n", path.c_str());
    OnIntradayDataReady(false);
    if (bars.empty()) {
        QRN_LOG_DEBUG("\t: RequestIntraDownload(): [ %s ] no KDSDataRecords found.\n", path.c_str());
        return false;
    }
    QRN_LOG_DEBUG("\t: RequestIntraDownload(): [ %s ] read %zu KDSDataRecords.\n", path.c_str(), bars.size());
    return true;
}
