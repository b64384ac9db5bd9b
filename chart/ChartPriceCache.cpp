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
//   A stock priced in another currency than dollars adds, after the bars,
//   "CURRENCY" (8 bytes) and its code as a text ("JPY"); a file without it
//   is in dollars, and a stock in dollars writes none, so its file is the
//   same as before currencies were kept (readers that stop after the bars
//   read either).
//
// Times: version 10 holds New York times as the chart does; versions 8 and 9
// held UTC; version 7 held daily bars whose time of day is rebuilt from the
// session open. Files of versions below 10 give only their header in stocks
// mode (the bars are fetched again).
//
// A file is read through a buffer and checked whole before anything is
// applied, so a damaged or cut file leaves the chart as it was; writes go in
// chunks to a temporary file that is renamed over the old one. The chart's data
// feed reads and writes the file.
#include "chart/Chart.h"

#include "chart/SymbolFiles.h"
#include "foundation/DataFolder.h"
#include "foundation/Log.h"
#include "foundation/PriceCurrency.h"
#include "foundation/PriceBarRecord.h"
#include "foundation/TimeZoneConverter.h"
#include "platform/core/Archive.h"
#include "platform/core/FileUtil.h"
#include "platform/core/LittleEndian.h"
#include "chart/ChartHost.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <memory>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr char kCacheMagic[12] = {'Q', 'R', 'N', '-', 'K', 'V', '-', 'C', 'A', 'C', 'H', 'E'};
constexpr std::int32_t kCacheVersion = 10;
constexpr std::int32_t kOldestCacheVersion = 7;
constexpr std::int32_t kFirstNewYorkVersion = 10;
constexpr std::int32_t kLastVersionWithExtraWords = 8;
constexpr std::int32_t kDailyTimeRebuiltVersion = 7;

constexpr DATE kFirstCalendarDay = 2.0;  // 1 January 1900

// The mark of the currency after the bars.
constexpr char kCurrencyMark[8] = {'C', 'U', 'R', 'R', 'E', 'N', 'C', 'Y'};

// Every price the bar holds (by its presence bits) is above zero.
bool PricesPositive(const PriceBar& bar)
{
    double value = 0.0;
    for (bool (PriceBar::*get)(double&) const : {&PriceBar::GetOpen, &PriceBar::GetHigh, &PriceBar::GetLow,
                                                  &PriceBar::GetClose})
        if ((bar.*get)(value) && !(value > 0.0))
            return false;
    return true;
}

// A bar the reader takes back: in the calendar, every price positive, and
// not earlier than the bar stored before it.
bool Storable(const PriceBar& bar, DATE previous)
{
    return bar.GetTimeValue() >= kFirstCalendarDay && PricesPositive(bar) && bar.GetTimeValue() >= previous;
}

// The bars the reader takes back, in their order; a bar the data server sent
// that no cache would read again (priced 0, before 1900, behind its
// predecessor) is left out of the file, so that the file stays readable.
std::vector<PriceBar> StorableBars(const std::vector<PriceBar>& bars)
{
    std::vector<PriceBar> kept;
    kept.reserve(bars.size());
    DATE previous = kFirstCalendarDay;
    for (const PriceBar& bar : bars) {
        if (Storable(bar, previous)) {
            kept.push_back(bar);
            previous = bar.GetTimeValue();
        }
    }
    return kept;
}

bool AllStorable(const std::vector<PriceBar>& bars)
{
    DATE previous = kFirstCalendarDay;
    for (const PriceBar& bar : bars) {
        if (!Storable(bar, previous))
            return false;
        previous = bar.GetTimeValue();
    }
    return true;
}

// ---- Writing bytes ----------------------------------------------------------

// Collects the file's bytes; with a flush function the bytes go out in
// chunks, so a large cache is never held in memory twice.
class CacheWriter {
public:
    using Flush = std::function<bool(const std::uint8_t* data, std::size_t size)>;

    explicit CacheWriter(std::vector<std::uint8_t>& out, Flush flush = {}) : m_out(out), m_flush(std::move(flush)) {}

    bool Ok() const { return m_ok; }

    void Bytes(const void* data, std::size_t size)
    {
        const auto* p = static_cast<const std::uint8_t*>(data);
        m_out.insert(m_out.end(), p, p + size);
        FlushIfFull();
    }
    template <typename T>
    void Number(T value)
    {
        std::uint8_t bytes[sizeof(T)];
        qrn::StoreLittleEndian(bytes, value);
        Bytes(bytes, sizeof(T));
    }
    void Text(const std::string& text)
    {
        Number<std::int32_t>(static_cast<std::int32_t>(text.size()));
        Bytes(text.data(), text.size());
    }
    void Bars(const std::vector<PriceBar>& bars)
    {
        if (AllStorable(bars))
            StoredBars(bars);
        else
            StoredBars(StorableBars(bars));
    }
    void StoredBars(const std::vector<PriceBar>& bars)
    {
        Number<std::int32_t>(static_cast<std::int32_t>(bars.size()));
        const std::size_t batch = m_flush ? kChunk / PriceBarRecord::kSize : bars.size();
        for (std::size_t first = 0; first < bars.size() && m_ok; first += batch) {
            const std::size_t count = std::min(batch, bars.size() - first);
            const std::size_t at = m_out.size();
            m_out.resize(at + count * PriceBarRecord::kSize);
            std::uint8_t* p = m_out.data() + at;
            for (std::size_t i = first; i < first + count; ++i, p += PriceBarRecord::kSize)
                PriceBarRecord::Write(bars[i], p);
            FlushIfFull();
        }
    }
    // Sends what is left (with a flush function).
    bool Finish()
    {
        if (m_flush && m_ok && !m_out.empty()) {
            m_ok = m_flush(m_out.data(), m_out.size());
            m_out.clear();
        }
        return m_ok;
    }

    static constexpr std::size_t kChunk = 1u << 20;

private:

    void FlushIfFull()
    {
        if (m_flush && m_out.size() >= kChunk)
            Finish();
    }

    std::vector<std::uint8_t>& m_out;
    Flush m_flush;
    bool m_ok = true;
};

// A new file written beside the target and renamed over it only when all of
// it is written; dropped without a trace otherwise. Readers, and a program
// killed part-way, see the old file or the new one whole. The cache holds
// what the data server sends again, so the save does not wait for the disk
// (a flush of the file and of its folder per chart held the response worker
// for most of the time fifty charts' histories take to arrive); after a power
// loss a damaged cache is refused by its reader and fetched again.
class AtomicFile {
public:
    explicit AtomicFile(const std::string& path) : m_path(path), m_temp(path + ".tmpXXXXXX")
    {
        m_fd = ::mkostemp(m_temp.data(), O_CLOEXEC);
        if (m_fd < 0)
            Fail("cannot create a temporary file");
    }
    ~AtomicFile()
    {
        if (m_fd >= 0) {
            ::close(m_fd);
            ::unlink(m_temp.c_str());
        }
    }
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    bool Write(const std::uint8_t* data, std::size_t size)
    {
        while (size > 0 && m_fd >= 0) {
            const ssize_t n = ::write(m_fd, data, size);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return Fail("cannot write");
            data += n;
            size -= static_cast<std::size_t>(n);
        }
        return m_fd >= 0;
    }
    // Keeps the old file's permission bits and puts the new file in its place.
    bool Commit()
    {
        if (m_fd < 0)
            return false;
        struct stat st{};
        const bool exists = ::stat(m_path.c_str(), &st) == 0;
        const mode_t mode = exists ? (st.st_mode & 07777) : 0600;
        if (::fchmod(m_fd, mode) != 0)
            return Fail("cannot write");
        const int fd = m_fd;
        m_fd = -1;
        if (::close(fd) != 0) {
            ::unlink(m_temp.c_str());
            return Fail("cannot write");
        }
        if (exists && S_ISREG(st.st_mode) && ExchangeWithTarget())
            return true;
        if (::rename(m_temp.c_str(), m_path.c_str()) != 0) {
            const int saved = errno;
            ::unlink(m_temp.c_str());
            errno = saved;
            return Fail("cannot replace");
        }
        return true;
    }
    const std::string& Error() const { return m_error; }
    int ErrorCode() const { return m_errno; }

private:
    // Swaps the new file with the old one in one step, then removes the old
    // one (left under the temporary name, which a later start clears when a
    // kill comes between). A rename over an existing file would make the file
    // system write the new file's blocks out at once (about 2 ms a cache,
    // waited for by the response worker); an exchange does not.
    bool ExchangeWithTarget()
    {
        if (::renameat2(AT_FDCWD, m_temp.c_str(), AT_FDCWD, m_path.c_str(), RENAME_EXCHANGE) != 0)
            return false;  // not offered here: a plain rename follows
        ::unlink(m_temp.c_str());
        return true;
    }

    bool Fail(const char* what)
    {
        if (m_error.empty()) {
            m_errno = errno;
            m_error = std::string(what) + " " + m_path + ": " + std::strerror(m_errno);
        }
        return false;
    }

    std::string m_path;
    std::string m_temp;
    int m_fd = -1;
    int m_errno = 0;
    std::string m_error;
};

// The bytes of a save on their way to the file: one buffer per thread that
// saves, kept between saves, so that a save fills memory already in place
// rather than new pages. A chunk of bars may follow a part-full chunk.
std::vector<std::uint8_t>& SaveBuffer()
{
    thread_local std::vector<std::uint8_t> buffer;
    buffer.clear();
    buffer.reserve(2 * CacheWriter::kChunk);
    return buffer;
}

// The file's fields in their order.
void WriteCacheFields(const CChart& chart, CacheWriter& out)
{
    const SecurityInfo security = chart.GetSecurity();
    out.Bytes(kCacheMagic, sizeof kCacheMagic);
    out.Number<std::int32_t>(kCacheVersion);
    out.Number<std::int32_t>(chart.GetServerSplitFactor());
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
        const auto daily = chart.Daily();
        out.Bars(*daily);
    }
    {
        const auto intraday = chart.Intraday();
        out.Bars(*intraday);
    }
    if (const PriceCurrency currency = PriceCurrency::Of(security.m_currency); !currency.IsDollar()) {
        out.Bytes(kCurrencyMark, sizeof kCurrencyMark);
        out.Text(currency.Code());
    }
}

} // namespace

// ---- Reading bytes ----------------------------------------------------------

// The bytes of a cache: a range in memory, or a file read through a buffer so
// that the only large memory a read needs is the bars themselves.
class CacheSource {
public:
    CacheSource(const std::uint8_t* data, std::size_t size) : m_data(data), m_left(size) {}
    CacheSource(int fd, std::size_t fileSize)
        : m_fd(fd), m_left(fileSize), m_capacity(std::max<std::size_t>(1, std::min(kChunk, fileSize))),
          m_buffer(std::make_unique_for_overwrite<std::uint8_t[]>(m_capacity))
    {
    }

    // Bytes still to come.
    std::size_t Left() const { return m_left; }

    // The next n bytes, contiguous; null when fewer remain or the file fails.
    const std::uint8_t* Take(std::size_t n)
    {
        if (n > m_left)
            return nullptr;
        if (m_fd >= 0 && !Fill(n))
            return nullptr;
        const std::uint8_t* p = m_data;
        m_data += n;
        m_left -= n;
        return p;
    }

    static constexpr std::size_t kChunk = 1u << 20;

private:

    // Makes n bytes available at m_data, keeping the ones not yet taken.
    bool Fill(std::size_t n)
    {
        const std::size_t have = m_data ? static_cast<std::size_t>(m_end - m_data) : 0;
        if (have >= n)
            return true;
        if (m_capacity < n) {
            auto bigger = std::make_unique_for_overwrite<std::uint8_t[]>(n);
            if (have > 0)
                std::memcpy(bigger.get(), m_data, have);
            m_buffer = std::move(bigger);
            m_capacity = n;
        } else if (have > 0) {
            std::memmove(m_buffer.get(), m_data, have);
        }
        std::size_t filled = have;
        const std::size_t want = std::min(m_capacity, m_left);
        while (filled < want) {
            const ssize_t got = ::read(m_fd, m_buffer.get() + filled, want - filled);
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                return false;  // an error, or the file got shorter than it was
            filled += static_cast<std::size_t>(got);
        }
        m_data = m_buffer.get();
        m_end = m_data + filled;
        return filled >= n;
    }

    const std::uint8_t* m_data = nullptr;
    const std::uint8_t* m_end = nullptr;
    int m_fd = -1;
    std::size_t m_left;
    std::size_t m_capacity = 0;
    std::unique_ptr<std::uint8_t[]> m_buffer;
};

namespace {

// Reads fields from a source; every read checks the bytes left, and the first
// failure stays recorded with its reason.
class CacheReader {
public:
    explicit CacheReader(CacheSource& source) : m_in(source) {}

    bool Ok() const { return m_error.empty(); }
    const std::string& Error() const { return m_error; }

    const std::uint8_t* Take(std::size_t size, const char* what)
    {
        if (!Ok())
            return nullptr;
        if (size > m_in.Left()) {
            Fail(std::string("file ends inside ") + what);
            return nullptr;
        }
        const std::uint8_t* p = m_in.Take(size);
        if (!p)
            Fail(std::string("cannot read ") + what);
        return p;
    }
    bool Bytes(void* out, std::size_t size, const char* what)
    {
        const std::uint8_t* p = Take(size, what);
        if (p && size > 0)
            std::memcpy(out, p, size);
        return p != nullptr;
    }
    template <typename T>
    bool Number(T& value, const char* what)
    {
        const std::uint8_t* bytes = Take(sizeof(T), what);
        if (!bytes)
            return false;
        value = qrn::LoadLittleEndian<T>(bytes);
        return true;
    }
    bool Text(std::string& text, const char* what)
    {
        std::int32_t length = 0;
        if (!Number(length, what))
            return false;
        if (length < 0 || static_cast<std::size_t>(length) > m_in.Left())
            return Fail(std::string("length of ") + what + " beyond the file");
        const std::uint8_t* p = Take(static_cast<std::size_t>(length), what);
        if (p)
            text.assign(reinterpret_cast<const char*>(p), static_cast<std::size_t>(length));
        return p != nullptr;
    }
    bool Bars(std::vector<PriceBar>& bars, int version, const char* what)
    {
        std::int32_t count = 0;
        if (!Number(count, what))
            return false;
        const std::size_t size = PriceBarRecord::SizeForVersion(version);
        if (count < 0 || static_cast<std::size_t>(count) > m_in.Left() / size)
            return Fail(std::string("count of ") + what + " beyond the file");
        bars.resize(static_cast<std::size_t>(count));
        DATE previous = 0.0;
        for (std::size_t i = 0; i < bars.size(); ++i) {
            PriceBar& bar = bars[i];
            const std::uint8_t* record = Take(size, what);
            if (!record)
                return false;
            if (!PriceBarRecord::Read(record, size, version, bar))
                return Fail(std::string("a bar of ") + what + " holds no number or no date");
            // What a cut write or a power loss leaves (records of zeros: 30
            // December 1899, priced 0) is no bar: a bar lies in the calendar
            // from 1 January 1900, every price it holds is positive, and the
            // bars run forward in time.
            if (bar.GetTimeValue() < kFirstCalendarDay)
                return Fail(std::string("a bar of ") + what + " lies before 1 January 1900");
            if (!PricesPositive(bar))
                return Fail(std::string("a bar of ") + what + " has a price that is not positive");
            if (i > 0 && bar.GetTimeValue() < previous)
                return Fail(std::string("the bars of ") + what + " are not in time order");
            previous = bar.GetTimeValue();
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
    CacheSource& m_in;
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
    std::string currency;  // empty: dollars
};

// The currency after the bars, when the file names one.
bool ReadCacheCurrency(CacheReader& in, CacheSource& source, CacheContents& c)
{
    if (source.Left() < sizeof kCurrencyMark)
        return true;
    char mark[sizeof kCurrencyMark];
    if (!in.Bytes(mark, sizeof mark, "the currency's mark"))
        return false;
    if (std::memcmp(mark, kCurrencyMark, sizeof mark) != 0)
        return true;  // bytes of no kind this reader knows: left alone
    if (!in.Text(c.currency, "the currency"))
        return false;
    if (!PriceCurrency::IsCode(c.currency) || PriceCurrency::Of(c.currency).IsDollar())
        return in.Fail("the currency \"" + c.currency.substr(0, 16) + "\" is no other currency than dollars");
    return true;
}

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

bool ParseCache(CacheSource& source, bool readOldBars, CacheContents& c, std::string& error)
{
    CacheReader in(source);
    if (ReadCacheHeader(in, c)) {
        c.hasBars = c.version >= kFirstNewYorkVersion || readOldBars;
        if (c.hasBars) {
            in.Bars(c.daily, c.version, "the daily bars");
            in.Bars(c.intraday, c.version, "the intraday bars");
            if (in.Ok())
                ReadCacheCurrency(in, source, c);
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
    qrn::StoreLittleEndian<DATE>(bytes, time.m_dt);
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
    return ChartHost::DataMode() != 0;
}

// Moves the bars read into an empty series, or appends them.
void AppendBars(std::vector<PriceBar>& series, std::vector<PriceBar>& bars)
{
    if (series.empty())
        series.swap(bars);
    else
        series.insert(series.end(), bars.begin(), bars.end());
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

std::string ChartDataFeed::GetCacheFolder()
{
    const std::string data = GetDataFolder();
    if (data.empty())
        return {};
    const int mode = ChartHost::DataMode();
    const char* name = mode == 0 ? "Cache_Stocks" : mode == 1 ? "Cache_FX" : "Cache";
    return data.back() == '/' ? data + name : data + "/" + name;
}

std::string ChartDataFeed::GetCacheFilePath() const
{
    return qrn::SymbolFilePath(GetCacheFolder(), m_chart.GetSymbolCopy(), ".tch");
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

std::vector<std::uint8_t> ChartDataFeed::BuildCacheBytes() const
{
    std::vector<std::uint8_t> bytes;
    {
        CSingleLock daily(&m_chart.m_dailyLock, TRUE);
        CSingleLock intraday(&m_chart.m_intradayLock, TRUE);
        bytes.reserve(100 + (m_chart.m_daily.size() + m_chart.m_intraday.size()) * PriceBarRecord::kSize);
    }
    CacheWriter out(bytes);
    WriteCacheFields(m_chart, out);
    return bytes;
}

bool ChartDataFeed::WriteCacheFile() const
{
    const std::string path = PrepareCachePath(m_chart);
    if (path.empty())
        return false;
    AtomicFile file(path);
    std::vector<std::uint8_t>& buffer = SaveBuffer();
    CacheWriter out(buffer, [&file](const std::uint8_t* data, std::size_t size) { return file.Write(data, size); });
    WriteCacheFields(m_chart, out);
    if (!out.Finish() || !file.Commit()) {
        QRN_LOG_DEBUG("Cache Error! [ %s ] Could not open file for write. GetLastError()==%d\n", path.c_str(),
                      file.ErrorCode());
        QRN_LOG_ERROR("Cache Error! [ %s ] %s\n", path.c_str(), file.Error().c_str());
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

bool ChartDataFeed::ApplyCacheBytes(const std::uint8_t* data, std::size_t size, std::string& error)
{
    CacheSource source(data, size);
    return ApplyCacheSource(source, error);
}

bool ChartDataFeed::ApplyCacheSource(CacheSource& source, std::string& error)
{
    CacheContents c;
    if (!ParseCache(source, ReadsOldBars(), c, error))
        return false;

    SecurityInfo security = m_chart.GetSecurity();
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
    if (!c.currency.empty())
        security.m_currency = c.currency;
    m_chart.SetSecurity(security);
    SetServerSplitFactor(c.serverSplitFactor);
    if (!c.hasBars)
        return true;

    const bool newYorkTimes = c.version >= kFirstNewYorkVersion;
    const COleDateTime openUtc = ConvertNewYorkToUtc(m_chart.GetMarketOpenTime());
    const bool splits = !m_chart.IsForexSymbol();

    CSingleLock dailyLock(&m_chart.m_dailyLock, TRUE);
    // Split records compare each bar with the last bar before it that carries
    // a factor, so a bar without one (0) never makes a zero or infinite ratio.
    int lastFactor = 0;
    for (auto it = m_chart.m_daily.rbegin(); it != m_chart.m_daily.rend() && lastFactor == 0; ++it)
        lastFactor = it->GetSplitFactorValue();
    bool haveBar = !m_chart.m_daily.empty();
    for (PriceBar& bar : c.daily) {
        if (c.version == kDailyTimeRebuiltVersion)
            bar = WithTime(bar, RebuildDailyTime(bar, openUtc));
        else if (!newYorkTimes)
            bar = UtcBarToNewYork(bar);
        const int factor = bar.GetSplitFactorValue();
        if (splits && haveBar && factor != 0 && lastFactor != 0 && factor != lastFactor) {
            m_chart.m_dayRecords.Insert(SplitRecord{COleDateTime(bar.GetTimeValue()),
                                                    static_cast<double>(lastFactor) / static_cast<double>(factor)});
            m_chart.NoteSplitRecordsChanged();
        }
        if (factor != 0)
            lastFactor = factor;
        haveBar = true;
    }
    AppendBars(m_chart.m_daily, c.daily);

    CSingleLock intradayLock(&m_chart.m_intradayLock, TRUE);
    if (!newYorkTimes)
        for (PriceBar& bar : c.intraday)
            bar = UtcBarToNewYork(bar);
    AppendBars(m_chart.m_intraday, c.intraday);
    intradayLock.Unlock();
    dailyLock.Unlock();
    return true;
}

bool ChartDataFeed::ReadCache()
{
    const std::string path = PrepareCachePath(m_chart);
    if (path.empty())
        return false;
    // Non-blocking: something other than a file under the name (a pipe) must
    // not stall the reader; for a file the flag changes nothing.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        if (errno != ENOENT)  // no cache yet: the data sources fill the chart
            QRN_LOG_ERROR("Cache Error! [ %s ] cannot open: %s\n", path.c_str(), std::strerror(errno));
        return false;
    }
    struct stat st{};
    std::string error;
    bool applied = false;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        error = "not a readable file";
    } else {
        ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
        CacheSource source(fd, static_cast<std::size_t>(st.st_size));
        applied = ApplyCacheSource(source, error);
    }
    ::close(fd);
    if (!applied)
        QRN_LOG_ERROR("Cache Error! [ %s ] %s; the file was not read.\n", path.c_str(), error.c_str());
    return applied;
}
