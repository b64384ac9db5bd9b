// The intraday data file of a forex chart: fetched over HTTP on a worker
// thread, decoded, deleted, and handed to the chart like any other intraday
// history.
#include "chart/Chart.h"

#include "chart/SymbolFiles.h"

#include <mutex>

namespace {

std::mutex g_baseUrlLock;
std::string g_baseUrl = "http://127.0.0.1/qrnkv/";

} // namespace

struct CChart::IntraDownload {
};

void CChart::IntraDownloadDeleter::operator()(IntraDownload* download) const
{
    delete download;
}

void CChart::SetIntradayFileBaseUrl(const std::string& url)
{
    std::lock_guard lock(g_baseUrlLock);
    g_baseUrl = url;
}

std::string CChart::GetIntradayFileBaseUrl()
{
    std::lock_guard lock(g_baseUrlLock);
    return g_baseUrl;
}

std::string CChart::GetIntradayFileUrl() const
{
    const std::string symbol = GetSymbolCopy();
    if (!qrn::IsSymbolFileNameSafe(symbol))
        return {};
    return GetIntradayFileBaseUrl() + qrn::PercentEncodeUrlPart(symbol) + ".bin";
}

bool CChart::RequestIntraDownload(IntraDownloadDone)
{
    return false;
}

bool CChart::IsIntraDownloadRunning() const
{
    return false;
}

bool CChart::WaitIntraDownload(std::optional<std::chrono::milliseconds>)
{
    return true;
}

bool CChart::DecodeIntradayFile(const std::uint8_t*, std::size_t, std::map<DATE, PriceBar>&)
{
    return false;
}
