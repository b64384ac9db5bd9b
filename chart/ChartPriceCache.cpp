// The chart's price cache file: one file per symbol in the cache folder of the
// data mode, holding part of the security description and the daily and
// intraday series, so that a chart opens with data at once and works offline.
//
// Layout (little-endian; texts are an int32 byte count and the bytes):
//   magic "QRN-KV-CACHE" (12 bytes), int32 version (10 written, 7 to 10 read),
//   int32 server split factor, exchange, name, the four SIC names, CUSIP
//   (12 bytes), start time (3 x int16), int32 extra word, (versions 7 and 8:
//   two int16, dropped), int32 SIC code, int8 primary market code, int32 data
//   version, int32 daily count and the daily bar records, int32 intraday count
//   and the intraday bar records (60 bytes each; 64 in versions 7 and 8).
//
// Times: version 10 holds New York times as the chart does; versions 8 and 9
// held UTC; version 7 held daily bars whose time of day is rebuilt from the
// session open. Files of versions below 10 give only their header in stocks
// mode (the bars are fetched again).
//
// A file is read whole and checked before anything is applied, so a damaged
// or cut file leaves the chart as it was; writes go to a temporary file that
// is renamed over the old one.
#include "chart/Chart.h"

#include "chart/SymbolFiles.h"
#include "foundation/DataFolder.h"
#include "foundation/Log.h"
#include "foundation/PriceBarRecord.h"
#include "foundation/TimeZoneConverter.h"
#include "platform/core/Archive.h"
#include "platform/core/FileUtil.h"
#include "shell/QRN.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace {

constexpr char kCacheMagic[12] = {'Q', 'R', 'N', '-', 'K', 'V', '-', 'C', 'A', 'C', 'H', 'E'};
constexpr std::int32_t kCacheVersion = 10;
constexpr std::int32_t kOldestCacheVersion = 7;
constexpr std::int32_t kFirstNewYorkVersion = 10;
constexpr std::int32_t kLastVersionWithExtraWords = 8;
constexpr std::int32_t kDailyTimeRebuiltVersion = 7;

// ---- Writing bytes ----------------------------------------------------------

class CacheWriter {
public:
    explicit CacheWriter(std::vector<std::uint8_t>& out) : m_out(out) {}

    void Bytes(const void* data, std::size_t size)
    {
        const auto* p = static_cast<const std::uint8_t*>(data);
        m_out.insert(m_out.end(), p, p + size);
    }
    template <typename T>
    void Number(T value)
    {
        std::uint8_t bytes[sizeof(T)];
        std::uint64_t bits = 0;
        std::memcpy(&bits, &value, sizeof(T));
        for (std::size_t i = 0; i < sizeof(T); ++i)
            bytes[i] = static_cast<std::uint8_t>(bits >> (8 * i));
        Bytes(bytes, sizeof(T));
    }
    void Text(const std::string& text)
    {
        Number<std::int32_t>(static_cast<std::int32_t>(text.size()));
        Bytes(text.data(), text.size());
    }
    void Bars(const std::vector<PriceBar>& bars)
    {
        Number<std::int32_t>(static_cast<std::int32_t>(bars.size()));
        const std::size_t at = m_out.size();
        m_out.resize(at + bars.size() * PriceBarRecord::kSize);
        std::uint8_t* p = m_out.data() + at;
        for (const PriceBar& bar : bars) {
            PriceBarRecord::Write(bar, p);
            p += PriceBarRecord::kSize;
        }
    }

private:
    std::vector<std::uint8_t>& m_out;
};

// ---- Reading bytes ----------------------------------------------------------

// Reads fields from a byte range; every read checks the bytes left, and the
// first failure stays recorded with its reason.
class CacheReader {
public:
    CacheReader(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}

    bool Ok() const { return m_error.empty(); }
    const std::string& Error() const { return m_error; }
    std::size_t Left() const { return m_size - m_pos; }

    bool Bytes(void* out, std::size_t size, const char* what)
    {
        if (!Ok())
            return false;
        if (size > Left())
            return Fail(std::string("file ends inside ") + what);
        if (size > 0)
            std::memcpy(out, m_data + m_pos, size);
        m_pos += size;
        return true;
    }
    template <typename T>
    bool Number(T& value, const char* what)
    {
        std::uint8_t bytes[sizeof(T)];
        if (!Bytes(bytes, sizeof(T), what))
            return false;
        std::uint64_t bits = 0;
        for (std::size_t i = 0; i < sizeof(T); ++i)
            bits |= static_cast<std::uint64_t>(bytes[i]) << (8 * i);
        if constexpr (sizeof(T) == 8) {
            std::memcpy(&value, &bits, 8);
        } else {
            const auto narrow = static_cast<std::uint32_t>(bits);
            std::memcpy(&value, &narrow, sizeof(T));
        }
        return true;
    }
    bool Text(std::string& text, const char* what)
    {
        std::int32_t length = 0;
        if (!Number(length, what))
            return false;
        if (length < 0 || static_cast<std::size_t>(length) > Left())
            return Fail(std::string("length of ") + what + " beyond the file");
        text.assign(reinterpret_cast<const char*>(m_data + m_pos), static_cast<std::size_t>(length));
        m_pos += static_cast<std::size_t>(length);
        return true;
    }
    bool Bars(std::vector<PriceBar>& bars, int version, const char* what)
    {
        std::int32_t count = 0;
        if (!Number(count, what))
            return false;
        const std::size_t size = PriceBarRecord::SizeForVersion(version);
        if (count < 0 || static_cast<std::size_t>(count) > Left() / size)
            return Fail(std::string("count of ") + what + " beyond the file");
        bars.resize(static_cast<std::size_t>(count));
        for (PriceBar& bar : bars) {
            if (!PriceBarRecord::Read(m_data + m_pos, Left(), version, bar))
                return Fail(std::string("a bar of ") + what + " holds no number");
            m_pos += size;
        }
        return true;
    }
    bool Fail(const std::string& reason)
    {
        if (Ok())
            m_error = reason;
        return false;
    }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_pos = 0;
    std::string m_error;
};

// Everything a cache file holds, read before any of it is applied.
struct CacheContents {
    std::int32_t version = 0;
    std::int32_t serverSplitFactor = 0;
    std::string exchange;
    std::string name;
    std::string sicNames[4];
    char cusip[12] = {};
    std::int16_t startTime[3] = {0, 0, 0};
    std::int32_t cacheExtra = 0;
    std::int32_t sicCode = 0;
    std::int8_t primaryMarketCode = -1;
    std::int32_t dataVersion = 0;
    bool hasBars = false;
    std::vector<PriceBar> daily;
    std::vector<PriceBar> intraday;
};

bool ReadCacheHeader(CacheReader& in, CacheContents& c)
{
    char magic[sizeof kCacheMagic];
    if (!in.Bytes(magic, sizeof magic, "the magic"))
        return false;
    if (std::memcmp(magic, kCacheMagic, sizeof magic) != 0)
        return in.Fail("not a price cache file (wrong magic)");
    if (!in.Number(c.version, "the version"))
        return false;
    if (c.version < kOldestCacheVersion || c.version > kCacheVersion)
        return in.Fail("version " + std::to_string(c.version) + " is not read");
    in.Number(c.serverSplitFactor, "the split factor");
    in.Text(c.exchange, "the exchange");
    in.Text(c.name, "the name");
    for (std::string& sicName : c.sicNames)
        in.Text(sicName, "an industry name");
    in.Bytes(c.cusip, sizeof c.cusip, "the CUSIP");
    for (std::int16_t& part : c.startTime)
        in.Number(part, "the start time");
    in.Number(c.cacheExtra, "the extra word");
    if (c.version <= kLastVersionWithExtraWords) {
        std::int16_t dropped = 0;
        in.Number(dropped, "the old extra words");
        in.Number(dropped, "the old extra words");
    }
    in.Number(c.sicCode, "the SIC code");
    in.Number(c.primaryMarketCode, "the market code");
    in.Number(c.dataVersion, "the data version");
    return in.Ok();
}

bool ParseCache(const std::uint8_t* data, std::size_t size, bool readOldBars, CacheContents& c, std::string& error)
{
    CacheReader in(data, size);
    if (ReadCacheHeader(in, c)) {
        c.hasBars = c.version >= kFirstNewYorkVersion || readOldBars;
        if (c.hasBars) {
            in.Bars(c.daily, c.version, "the daily bars");
            in.Bars(c.intraday, c.version, "the intraday bars");
        }
    }
    error = in.Error();
    return in.Ok();
}

// The bar with another time; its presence bits stay as the file had them.
PriceBar WithTime(const PriceBar& bar, const COleDateTime& time)
{
    std::uint8_t bytes[PriceBarRecord::kSize];
    PriceBarRecord::Write(bar, bytes);
    const DATE value = time.m_dt;
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    for (int i = 0; i < 8; ++i)
        bytes[i] = static_cast<std::uint8_t>(bits >> (8 * i));
    PriceBar moved = bar;
    PriceBarRecord::Read(bytes, sizeof bytes, kCacheVersion, moved);
    return moved;
}

PriceBar UtcBarToNewYork(const PriceBar& bar)
{
    return WithTime(bar, ConvertUtcToNewYork(COleDateTime(bar.GetTimeValue())));
}

// Version 7 kept the day of a daily bar only: its time becomes the session
// open of that day, taken through UTC as the file's writer did.
COleDateTime RebuildDailyTime(const PriceBar& bar, const COleDateTime& openUtc)
{
    const COleDateTime day(bar.GetTimeValue());
    const COleDateTime utc(day.GetYear(), day.GetMonth(), day.GetDay(), openUtc.GetHour(), openUtc.GetMinute(), 0);
    return ConvertUtcToNewYork(utc);
}

// Old files keep their bars only outside stocks mode.
bool ReadsOldBars()
{
    return QRNApp::GetAppMode() != 0;
}

} // namespace

// ---- Bar records through an archive ---------------------------------------------

void WritePriceBar(CArchive& ar, const PriceBar& bar)
{
    std::uint8_t bytes[PriceBarRecord::kSize];
    PriceBarRecord::Write(bar, bytes);
    ar.Write(bytes, sizeof bytes);
}

bool ReadPriceBar(CArchive& ar, PriceBar& bar, int version)
{
    const std::size_t size = PriceBarRecord::SizeForVersion(version);
    if (ar.BytesLeft() < size)
        return false;
    std::uint8_t bytes[PriceBarRecord::kOldSize];
    ar.Read(bytes, size);
    return PriceBarRecord::Read(bytes, size, version, bar);
}

// ---- Where the file lies ----------------------------------------------------------

std::string CChart::GetCacheFolder()
{
    const std::string data = GetDataFolder();
    if (data.empty())
        return {};
    const int mode = QRNApp::GetAppMode();
    const char* name = mode == 0 ? "Cache_Stocks" : mode == 1 ? "Cache_FX" : "Cache";
    return data.back() == '/' ? data + name : data + "/" + name;
}

std::string CChart::GetCacheFilePath() const
{
    return qrn::SymbolFilePath(GetCacheFolder(), GetSymbolCopy(), ".tch");
}

namespace {

// The cache file's path with its folder made; empty (and logged) when the
// symbol cannot name a file.
std::string PrepareCachePath(const CChart& chart)
{
    const std::string folder = CChart::GetCacheFolder();
    if (folder.empty())
        return {};
    const std::string path = chart.GetCacheFilePath();
    if (path.empty()) {
        QRN_LOG_ERROR("Cache Error! Symbol [ %s ] cannot name a cache file.\n", chart.GetSymbolCopy().c_str());
        return {};
    }
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        QRN_LOG_ERROR("Cache Error! [ %s ] Could not create the folder: %s\n", folder.c_str(), std::strerror(errno));
    return path;
}

} // namespace

// ---- Writing ------------------------------------------------------------------------

std::vector<std::uint8_t> CChart::BuildCacheBytes() const
{
    const SecurityInfo security = GetSecurity();
    std::vector<std::uint8_t> bytes;
    CacheWriter out(bytes);
    out.Bytes(kCacheMagic, sizeof kCacheMagic);
    out.Number<std::int32_t>(kCacheVersion);
    out.Number<std::int32_t>(GetServerSplitFactor());
    out.Text(security.m_exchange);
    out.Text(security.m_name);
    for (const std::string& sicName : security.m_sicNames)
        out.Text(sicName);
    out.Bytes(security.m_cusip, sizeof security.m_cusip);
    for (std::int16_t part : security.m_startTime)
        out.Number<std::int16_t>(part);
    out.Number<std::int32_t>(security.m_cacheExtra);
    out.Number<std::int32_t>(security.m_sicCode);
    out.Number<std::int8_t>(security.m_primaryMarketCode);
    out.Number<std::int32_t>(security.m_dataVersion);
    {
        CSingleLock lock(&m_dailyLock, TRUE);
        bytes.reserve(bytes.size() + 8 + m_daily.size() * PriceBarRecord::kSize);
        out.Bars(m_daily);
    }
    {
        CSingleLock lock(&m_intradayLock, TRUE);
        bytes.reserve(bytes.size() + 4 + m_intraday.size() * PriceBarRecord::kSize);
        out.Bars(m_intraday);
    }
    return bytes;
}

bool CChart::WriteCacheFile() const
{
    const std::string path = PrepareCachePath(*this);
    if (path.empty())
        return false;
    const std::vector<std::uint8_t> bytes = BuildCacheBytes();
    std::string error;
    if (!qrn::WriteFileAtomically(path, bytes.data(), bytes.size(), error)) {
        QRN_LOG_DEBUG("Cache Error! [ %s ] Could not open file for write. GetLastError()==%d\n", path.c_str(), errno);
        QRN_LOG_ERROR("Cache Error! [ %s ] %s\n", path.c_str(), error.c_str());
        return false;
    }
    return true;
}

void WriteCache(const CChart* chart)
{
    if (chart)
        chart->WriteCacheFile();
}

// ---- Reading ------------------------------------------------------------------------

bool CChart::ApplyCacheBytes(const std::uint8_t* data, std::size_t size, std::string& error)
{
    CacheContents c;
    if (!ParseCache(data, size, ReadsOldBars(), c, error))
        return false;

    SecurityInfo security = GetSecurity();
    security.m_exchange = c.exchange;
    security.m_name = c.name;
    for (int i = 0; i < 4; ++i)
        security.m_sicNames[i] = c.sicNames[i];
    std::memcpy(security.m_cusip, c.cusip, sizeof security.m_cusip);
    for (int i = 0; i < 3; ++i)
        security.m_startTime[i] = c.startTime[i];
    security.m_cacheExtra = c.cacheExtra;
    security.m_sicCode = c.sicCode;
    security.m_primaryMarketCode = c.primaryMarketCode;
    security.m_dataVersion = c.dataVersion;
    SetSecurity(security);
    SetServerSplitFactor(c.serverSplitFactor);
    if (!c.hasBars)
        return true;

    const bool newYorkTimes = c.version >= kFirstNewYorkVersion;
    const COleDateTime openUtc = ConvertNewYorkToUtc(GetMarketOpenTime());
    const bool splits = !IsForexSymbol();

    CSingleLock dailyLock(&m_dailyLock, TRUE);
    m_daily.reserve(m_daily.size() + c.daily.size());
    // Split records compare each bar with the last bar that carries a factor,
    // so a bar without one (0) never makes a zero or infinite ratio.
    int lastFactor = 0;
    for (auto it = m_daily.rbegin(); it != m_daily.rend() && lastFactor == 0; ++it)
        lastFactor = it->GetSplitFactorValue();
    for (PriceBar& bar : c.daily) {
        if (c.version == kDailyTimeRebuiltVersion)
            bar = WithTime(bar, RebuildDailyTime(bar, openUtc));
        else if (!newYorkTimes)
            bar = UtcBarToNewYork(bar);
        const int factor = bar.GetSplitFactorValue();
        if (splits && !m_daily.empty() && factor != 0 && lastFactor != 0 && factor != lastFactor)
            m_dayRecords.Insert(SplitRecord{COleDateTime(bar.GetTimeValue()),
                                            static_cast<double>(lastFactor) / static_cast<double>(factor)});
        if (factor != 0)
            lastFactor = factor;
        m_daily.push_back(bar);
    }

    CSingleLock intradayLock(&m_intradayLock, TRUE);
    if (!newYorkTimes)
        for (PriceBar& bar : c.intraday)
            bar = UtcBarToNewYork(bar);
    m_intraday.insert(m_intraday.end(), c.intraday.begin(), c.intraday.end());
    intradayLock.Unlock();
    dailyLock.Unlock();
    return true;
}

bool CChart::ReadCache()
{
    const std::string path = PrepareCachePath(*this);
    if (path.empty())
        return false;
    struct stat st{};
    if (::stat(path.c_str(), &st) != 0 && errno == ENOENT)
        return false;  // no cache yet: the data sources fill the chart
    std::vector<std::uint8_t> bytes;
    std::string error;
    if (!qrn::ReadWholeFile(path, bytes, error)) {
        QRN_LOG_ERROR("Cache Error! [ %s ] %s\n", path.c_str(), error.c_str());
        return false;
    }
    if (!ApplyCacheBytes(bytes.data(), bytes.size(), error)) {
        QRN_LOG_ERROR("Cache Error! [ %s ] %s; the file was not read.\n", path.c_str(), error.c_str());
        return false;
    }
    return true;
}
