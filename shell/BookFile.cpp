#include "shell/BookFile.h"

#include "chart/Chart.h"
#include "chart/ForexPairs.h"
#include "foundation/Log.h"
#include "foundation/PreferenceStore.h"
#include "platform/core/Archive.h"
#include "platform/core/FileUtil.h"
#include "shell/OldStockSymbols.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <new>

namespace {

// The smallest chart record: the markers and the symbol tag's length.
constexpr std::size_t kMinChartRecordBytes = book::kChartMarkerSize + 4 + book::kChartEndMarkerSize;
constexpr std::uint8_t kPlaybackAutofollow = 1;

void WritePadded(CArchive& ar, const char* text, std::size_t width)
{
    std::vector<char> field(width, '\0');
    std::memcpy(field.data(), text, std::min(std::strlen(text), width));
    ar.Write(field.data(), field.size());
}

void SkipBytes(CArchive& ar, std::size_t count)
{
    char field[32];
    ar.Read(field, count);  // markers: read, never compared
}

[[noreturn]] void Damaged(const std::string& what)
{
    throw CArchiveException(CArchiveException::badLength, "damaged book: " + what);
}

// The position of the chart among the records, counted from 1 after the
// `before` records written ahead of the charts; -1 for none.
std::int32_t StoredPosition(const std::vector<BookContents::Chart>& written, std::size_t before, int chartId)
{
    if (chartId < 0)
        return -1;
    for (std::size_t i = 0; i < written.size(); ++i) {
        if (written[i].chart->GetChartId() == chartId)
            return static_cast<std::int32_t>(before + i + 1);
    }
    return -1;
}

// The mode a magic names: "QRNS_FILE_STOCKS" stocks, "QRNS_FILE_FX" and
// "QRNS_FILE_FXCM" forex; any other both.
BookModes ModesOfMagic(const std::string& magic)
{
    BookModes modes;
    modes.stocks = magic != book::kForexMagic && magic != "QRNS_FILE_FXCM";
    modes.forex = magic != book::kStocksMagic;
    return modes;
}

bool IsSymbolOfMode(const std::string& symbol, int appMode)
{
    return (appMode == 1) == IsForexPair(symbol);
}

// The symbol a record names: its tag without the first and last character,
// without the '`' marks typed symbols lose too.
std::string SymbolOfTag(const std::string& tag)
{
    std::string symbol = tag.size() >= 2 ? tag.substr(1, tag.size() - 2) : std::string();
    symbol.erase(std::remove(symbol.begin(), symbol.end(), '`'), symbol.end());
    return symbol;
}

// What a stored solo or active chart names: no chart, a chart this mode
// opens (its index among the staged charts), a record this mode does not
// open, or no record at all.
struct StoredChart {
    enum class Kind { None, Opened, NotOpened, NoRecord };
    Kind kind = Kind::None;
    int index = StagedBook::kNone;
};

class BookReader {
public:
    // `data` is what the archive reads: the skipped records are copied from it.
    BookReader(CArchive& ar, const std::uint8_t* data, int appMode, const BookAccountFactory& makeAccount)
        : m_ar(ar), m_data(data), m_appMode(appMode), m_makeAccount(makeAccount),
          m_book(std::make_unique<StagedBook>())
    {
    }

    BookReadResult Read();
    // The header and the chart records only.
    BookReadResult ReadCharts(std::string& magic);

private:
    bool ReadHeader(std::string& error);
    void ReadChartRecords();
    void ReadChartRecord(std::size_t record);
    void KeepSkippedRecord(std::size_t start);
    int StageChart(StagedBook::Chart staged);
    void ReadSoloAndActive();
    void ChooseOtherModesView(const StoredChart& solo, const StoredChart& active);
    StoredChart ChartOfStored(std::int32_t stored) const;
    int FirstChartOfTheGrid() const;
    void ReadPlaybackFlag();
    void ReadAccount();

    CArchive& m_ar;
    const std::uint8_t* m_data;
    int m_appMode;
    std::string m_magic;
    const BookAccountFactory& m_makeAccount;
    std::unique_ptr<StagedBook> m_book;
    std::vector<int> m_recordToStaged;  // per record: index into the staged charts, or -1
    std::map<std::string, int> m_bySymbol;
};

BookReadResult BookReader::Read()
{
    BookReadResult result;
    std::string error;
    if (!ReadHeader(error)) {
        result.status = BookReadResult::Status::NotABook;
        result.error = error;
        return result;
    }
    ReadChartRecords();
    ReadSoloAndActive();
    ReadPlaybackFlag();
    ReadAccount();
    result.status = BookReadResult::Status::Ok;
    result.book = std::move(m_book);
    return result;
}

BookReadResult BookReader::ReadCharts(std::string& magic)
{
    BookReadResult result;
    if (!ReadHeader(result.error)) {
        result.status = BookReadResult::Status::NotABook;
        return result;
    }
    ReadChartRecords();
    magic = m_magic;
    result.status = BookReadResult::Status::Ok;
    result.book = std::move(m_book);
    return result;
}

bool BookReader::ReadHeader(std::string& error)
{
    char magic[book::kMagicSize];
    std::uint8_t version = 0;
    try {
        m_ar.Read(magic, sizeof magic);
        m_ar >> version;
    } catch (const CArchiveException&) {
        error = "too short for a book";
        return false;
    }
    if (!HasBookMagic(reinterpret_cast<const std::uint8_t*>(magic), sizeof magic)) {
        error = "no book magic";
        return false;
    }
    if (version > book::kVersion) {
        error = "version " + std::to_string(version) + " is newer than " + std::to_string(book::kVersion);
        return false;
    }
    m_book->version = version;
    m_magic.assign(magic, std::find(magic, magic + sizeof magic, '\0'));
    return true;
}

void BookReader::ReadChartRecords()
{
    std::int32_t count = 0;
    m_ar >> count;
    if (count < 0 || static_cast<std::size_t>(count) > m_ar.BytesLeft() / kMinChartRecordBytes)
        Damaged("chart count " + std::to_string(count));
    m_recordToStaged.reserve(static_cast<std::size_t>(count));
    for (std::int32_t record = 0; record < count; ++record)
        ReadChartRecord(static_cast<std::size_t>(record));
}

void BookReader::ReadChartRecord(std::size_t record)
{
    const int version = m_book->version;
    const std::size_t start = m_ar.GetPosition();
    StagedBook::Chart staged;
    if (version >= book::kFirstVersionWithGridFlag) {
        std::uint8_t inGrid = 1;
        m_ar >> inGrid;
        staged.inGrid = inGrid != 0;
    }
    SkipBytes(m_ar, book::kChartMarkerSize);

    std::string tag;
    m_ar.ReadString(tag);
    if (tag.size() > book::kMaxSymbolLength + 2)
        Damaged("symbol tag of " + std::to_string(tag.size()) + " bytes");
    staged.symbol = SymbolOfTag(tag);
    if (m_appMode == 0 && version <= book::kLastVersionWithOldSymbols && staged.symbol.size() > 2) {
        const OldSymbolConversion converted = ConvertOldStockSymbol(staged.symbol);
        if (converted.renameCache && converted.symbol != staged.symbol)
            staged.oldSymbol = staged.symbol;
        staged.symbol = converted.symbol;
    }

    // Every chart the book names is opened, whatever its symbol: one that
    // cannot name a file keeps no price cache, and each is asked for under
    // its own name. A record without a symbol names no chart.
    bool keep = true;
    if (staged.symbol.empty()) {
        QRN_LOG_ERROR("Book chart record %zu skipped: it names no symbol\n", record + 1);
        ++m_book->refusedCount;
        keep = false;
    } else if (!IsSymbolOfMode(staged.symbol, m_appMode)) {
        ++m_book->wrongPlatformCount;
        keep = false;
    }

    // A skipped record is still read whole, into a chart that is then dropped.
    auto chart = std::make_shared<CChart>(true);
    chart->SetSymbol(staged.symbol);
    if (!chart->Serialize(m_ar, version))
        Damaged("section of chart " + std::to_string(record + 1));
    SkipBytes(m_ar, book::kChartEndMarkerSize);

    if (!keep) {
        KeepSkippedRecord(start);
        m_recordToStaged.push_back(-1);
        return;
    }
    staged.chart = std::move(chart);
    m_recordToStaged.push_back(StageChart(std::move(staged)));
}

// A record of the writer's version goes back into the book as it stands; an
// older one would not fit a book written now.
void BookReader::KeepSkippedRecord(std::size_t start)
{
    if (m_book->version != book::kVersion) {
        m_book->skippedRecordsOfOlderVersion = true;
        return;
    }
    m_book->skippedRecords.emplace_back(m_data + start, m_data + m_ar.GetPosition());
}

// A symbol is opened once per book: a later record of the same symbol brings
// its section to the chart the first one opened.
int BookReader::StageChart(StagedBook::Chart staged)
{
    auto [it, added] = m_bySymbol.emplace(staged.symbol, static_cast<int>(m_book->charts.size()));
    if (!added) {
        m_book->charts[static_cast<std::size_t>(it->second)].chart = std::move(staged.chart);
        return it->second;
    }
    m_book->charts.push_back(std::move(staged));
    return it->second;
}

// The stored solo and active charts are the view of the mode that saved the
// book. A view of the other mode (one that names a record this mode does not
// open, or of a book whose magic names the other mode) chooses none of this
// mode's charts by its positions: they open in a grid with the grid's first
// chart active, except where a stored chart is one of them.
void BookReader::ReadSoloAndActive()
{
    if (m_book->version < book::kFirstVersionWithSoloAndActive)
        return;
    std::int32_t storedSolo = -1;
    std::int32_t storedActive = -1;
    m_ar >> storedSolo >> storedActive;
    const StoredChart solo = ChartOfStored(storedSolo);
    const StoredChart active = ChartOfStored(storedActive);
    using Kind = StoredChart::Kind;
    if (!ModesOfMagic(m_magic).Holds(m_appMode) || solo.kind == Kind::NotOpened || active.kind == Kind::NotOpened) {
        ChooseOtherModesView(solo, active);
        return;
    }
    // A stored chart that names no opened chart leaves what the loading left.
    m_book->solo = solo.kind == Kind::None ? StagedBook::kNone : solo.index;
    if (active.kind != Kind::None)
        m_book->active = active.index;
}

void BookReader::ChooseOtherModesView(const StoredChart& solo, const StoredChart& active)
{
    using Kind = StoredChart::Kind;
    m_book->solo = solo.kind == Kind::Opened ? solo.index : StagedBook::kNone;
    if (active.kind == Kind::Opened)
        m_book->active = active.index;
    else if (solo.kind == Kind::Opened)
        m_book->active = solo.index;
    else
        m_book->active = FirstChartOfTheGrid();
}

// A stored chart is its record's position counted from 1, -1 for none.
StoredChart BookReader::ChartOfStored(std::int32_t stored) const
{
    if (stored == -1)
        return {StoredChart::Kind::None, StagedBook::kNone};
    if (stored < 1 || static_cast<std::size_t>(stored) > m_recordToStaged.size())
        return {StoredChart::Kind::NoRecord, StagedBook::kLastLoaded};
    const int index = m_recordToStaged[static_cast<std::size_t>(stored) - 1];
    if (index < 0)
        return {StoredChart::Kind::NotOpened, StagedBook::kLastLoaded};
    return {StoredChart::Kind::Opened, index};
}

// The grid fills in the order the charts open: its first chart is the first
// one in the grid. Without a chart in the grid, the first chart; without
// charts, what the loading leaves.
int BookReader::FirstChartOfTheGrid() const
{
    const std::vector<StagedBook::Chart>& charts = m_book->charts;
    if (charts.empty())
        return StagedBook::kLastLoaded;
    const auto inGrid = std::find_if(charts.begin(), charts.end(), [](const StagedBook::Chart& c) { return c.inGrid; });
    return inGrid == charts.end() ? 0 : static_cast<int>(inGrid - charts.begin());
}

void BookReader::ReadPlaybackFlag()
{
    std::uint8_t flag = 0;
    if (m_book->version >= book::kFirstVersionWithPlaybackFlag)
        m_ar >> flag;
    m_book->autofollow = flag != 0;
}

void BookReader::ReadAccount()
{
    SkipBytes(m_ar, book::kAccountMarkerSize);
    std::unique_ptr<BookAccount> account = m_makeAccount ? m_makeAccount() : nullptr;
    if (!account)
        Damaged("no account to read into");
    if (!account->LoadFromBook(m_ar, m_book->version))
        Damaged("account section");
    SkipBytes(m_ar, book::kAccountEndMarkerSize);
    m_book->accountSymbols = account->GetSymbols();
    m_book->account = std::move(account);
}

} // namespace

bool HasBookMagic(const std::uint8_t* data, std::size_t size)
{
    constexpr std::size_t prefix = sizeof book::kMagicPrefix - 1;
    if (size < prefix)
        return false;
    return std::memcmp(data, book::kMagicPrefix, prefix) == 0;
}

std::vector<std::uint8_t> BuildBookBytes(const BookContents& contents)
{
    std::vector<BookContents::Chart> written;
    for (const BookContents::Chart& entry : contents.charts) {
        if (entry.chart)
            written.push_back(entry);
    }
    const std::size_t skipped = contents.skippedRecords.size();

    std::vector<std::uint8_t> bytes;
    CArchive ar(bytes, CArchive::store);
    WritePadded(ar, contents.appMode == 1 ? book::kForexMagic : book::kStocksMagic, book::kMagicSize);
    ar << static_cast<std::uint8_t>(book::kVersion);
    ar << static_cast<std::int32_t>(skipped + written.size());
    for (const BookRecord& record : contents.skippedRecords)
        ar.Write(record.data(), record.size());
    for (const BookContents::Chart& entry : written) {
        ar << static_cast<std::uint8_t>(entry.inGrid ? 1 : 0);
        WritePadded(ar, book::kChartMarker, book::kChartMarkerSize);
        entry.chart->Serialize(ar, book::kVersion);
        WritePadded(ar, book::kChartEndMarker, book::kChartEndMarkerSize);
    }
    ar << StoredPosition(written, skipped, contents.soloChartId);
    ar << StoredPosition(written, skipped, contents.activeChartId);
    ar << static_cast<std::uint8_t>(contents.autofollow ? kPlaybackAutofollow : 0);
    WritePadded(ar, book::kAccountMarker, book::kAccountMarkerSize);
    if (contents.account)
        contents.account->StoreToBook(ar, book::kVersion);
    WritePadded(ar, book::kAccountEndMarker, book::kAccountEndMarkerSize);
    return bytes;
}

bool SaveBookFile(const std::string& path, const BookContents& contents, std::string& error)
{
    std::vector<std::uint8_t> bytes;
    try {
        bytes = BuildBookBytes(contents);
    } catch (const std::exception& e) {
        error = e.what();
        return false;
    }
    qrn::RemoveLeftoversOf(path);  // of a save that was killed
    return qrn::WriteFileAtomically(path, bytes.data(), bytes.size(), error);
}

BookReadResult ReadBookBytes(const std::uint8_t* data, std::size_t size, int appMode,
                             const BookAccountFactory& makeAccount)
{
    QRN_LOG_DEBUG("QRNDoc::Serialize\n");
    // Every chart, study and tool starts from the same saved defaults.
    const PrefReadBatch batch;
    CArchive ar(data, size);
    BookReadResult result;
    try {
        result = BookReader(ar, data, appMode, makeAccount).Read();
    } catch (const CArchiveException& e) {
        result.status = BookReadResult::Status::Damaged;
        result.error = e.what();
    } catch (const std::bad_alloc&) {
        result.status = BookReadResult::Status::Damaged;
        result.error = "out of memory";
    }
    if (!result.ok()) {
        result.book.reset();
        QRN_LOG_ERROR("QRNDoc::Serialize invalid file: %s\n", result.error.c_str());
    }
    return result;
}

BookReadResult ReadBookFile(const std::string& path, int appMode, const BookAccountFactory& makeAccount)
{
    std::vector<std::uint8_t> bytes;
    std::string error;
    qrn::RemoveLeftoversOf(path);  // of a save that was killed: the book itself is whole
    if (!qrn::ReadWholeFile(path, bytes, error)) {
        BookReadResult result;
        result.status = BookReadResult::Status::Damaged;
        result.error = error;
        QRN_LOG_ERROR("QRNDoc::Serialize cannot read %s: %s\n", path.c_str(), error.c_str());
        return result;
    }
    return ReadBookBytes(bytes.data(), bytes.size(), appMode, makeAccount);
}

std::optional<BookModes> ReadBookModes(const std::string& path)
{
    std::vector<std::uint8_t> bytes;
    std::string error;
    if (!qrn::ReadWholeFile(path, bytes, error))
        return std::nullopt;
    const PrefReadBatch batch;
    CArchive ar(bytes.data(), bytes.size());
    std::string magic;
    BookReadResult read;
    try {
        // Read as stocks: the other mode's records are the forex charts.
        read = BookReader(ar, bytes.data(), 0, {}).ReadCharts(magic);
    } catch (const CArchiveException&) {
        return std::nullopt;
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
    if (!read.ok())
        return std::nullopt;
    BookModes modes;
    modes.stocks = !read.book->charts.empty();
    modes.forex = read.book->wrongPlatformCount > 0;
    if (!modes.stocks && !modes.forex)
        modes = ModesOfMagic(magic);
    return modes;
}
