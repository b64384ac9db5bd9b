// The book file: the frame around the chart sections and the account section.
//
//   17 bytes  magic "QRNS_FILE_STOCKS" or "QRNS_FILE_FX", NUL-padded
//    1 byte   version (40 written; up to 40 read; 39 adds an order's
//             good-till-cancelled flag and cancellation to the account section,
//             40 the Keltner overlay's show flag to each chart's block)
//    4 bytes  chart count n, then n records:
//               [in-grid byte (version 2 on)] "<Chart>"+2 NUL, chart section, "</Chart>"+2 NUL
//    4+4      solo and active chart (version 5 on)
//    1        playback flag, 1 for Autofollow (version 8 on)
//   11        "<Account>"+2 NUL, account section, "</Account>"+2 NUL
//
// A book may hold charts of both data modes (the magic names the mode it was
// saved in; the reader goes by each record's symbol). The records a book does
// not open (the other mode's charts, symbols that cannot be opened) are kept
// as the file holds them and written back unchanged, before the book's own
// charts, so that no book loses charts by a save in the other mode. The one
// solo and active pair is the view of the mode that saved the book: read in
// the other mode, where it names none of the charts opened, the charts open
// in a grid with the grid's first chart active.
//
// Reading never touches the open book: the whole file is read into a staged
// book first (every count and length checked against the bytes left, every
// section read into fresh objects), and only a staged book read to its end
// is handed to the document. Writing builds the bytes in memory and saves
// them through a temporary file renamed over the book.
#pragma once

#include "studies/ChartPrefsTables.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CArchive;
class CChart;

namespace book {

// The book's version is the one its newest chart block carries.
constexpr int kVersion = chartprefs::kBookVersion;
constexpr std::size_t kMagicSize = 17;
constexpr char kMagicPrefix[] = "QRNS_FILE";
constexpr char kStocksMagic[] = "QRNS_FILE_STOCKS";
constexpr char kForexMagic[] = "QRNS_FILE_FX";
constexpr char kChartMarker[] = "<Chart>";      // 9 bytes with its padding
constexpr char kChartEndMarker[] = "</Chart>";  // 10 bytes
constexpr char kAccountMarker[] = "<Account>";  // 11 bytes
constexpr char kAccountEndMarker[] = "</Account>"; // 12 bytes
constexpr std::size_t kChartMarkerSize = 9;
constexpr std::size_t kChartEndMarkerSize = 10;
constexpr std::size_t kAccountMarkerSize = 11;
constexpr std::size_t kAccountEndMarkerSize = 12;
// The longest symbol a chart record may name.
constexpr std::size_t kMaxSymbolLength = 32;

// Versions from which the frame holds a field.
constexpr int kFirstVersionWithGridFlag = 2;
constexpr int kFirstVersionWithSoloAndActive = 5;
constexpr int kFirstVersionWithPlaybackFlag = 8;
// Stock books up to this version spell symbols the old way.
constexpr int kLastVersionWithOldSymbols = 36;

constexpr char kInvalidFileText[] = "The file you are attempting to load\ndoes not appear to be valid.";
constexpr char kInvalidFileCaption[] = "Invalid File Type!";

} // namespace book

// The account as the book file stores it.
class BookAccount {
public:
    virtual ~BookAccount() = default;
    virtual void StoreToBook(CArchive& ar, int version) const = 0;
    // Reads the section into this fresh account; false (or a CArchiveException)
    // when the section is damaged.
    virtual bool LoadFromBook(CArchive& ar, int version) = 0;
    // The symbols that have orders.
    virtual std::vector<std::string> GetSymbols() const = 0;
};

using BookAccountFactory = std::function<std::unique_ptr<BookAccount>()>;

// One chart record as the file holds it: in-grid flag, markers and section.
using BookRecord = std::vector<std::uint8_t>;

// What a book file is written from.
struct BookContents {
    struct Chart {
        std::shared_ptr<CChart> chart;
        bool inGrid = true;
    };
    int appMode = 0;                 // 0 stocks, 1 forex: chooses the magic
    std::vector<Chart> charts;       // in ascending chart-id order
    std::vector<BookRecord> skippedRecords;  // written first, byte for byte (of a book of kVersion)
    int soloChartId = -1;            // -1: grid mode
    int activeChartId = -1;          // -1: none
    bool autofollow = false;
    const BookAccount* account = nullptr;
};

// The bytes of a book: the skipped records first, then the charts. The solo
// and active charts are stored as their record's position counted from 1
// (the ids a fresh program gives the charts it reads), -1 for none.
std::vector<std::uint8_t> BuildBookBytes(const BookContents& contents);

// Writes the book to a temporary file beside `path` and renames it over the
// book: the old book survives any failure. False with a reason on failure.
bool SaveBookFile(const std::string& path, const BookContents& contents, std::string& error);

// A book read whole and not yet applied.
struct StagedBook {
    // A solo or active chart: an index into `charts`, or one of these.
    static constexpr int kNone = -1;        // grid mode / no stored choice
    static constexpr int kLastLoaded = -2;  // what opening the charts leaves: the last chart into the grid

    struct Chart {
        std::string symbol;                  // as it is to be opened (converted when old)
        std::string oldSymbol;               // set when the cache file is to follow the conversion
        bool inGrid = true;
        std::shared_ptr<CChart> chart;       // holds the section; no bars yet
    };

    int version = 0;
    std::vector<Chart> charts;           // the records of the current data mode, one per symbol
    int wrongPlatformCount = 0;          // records of the other data mode (skipped)
    int refusedCount = 0;                // records that name no symbol (skipped)
    // The skipped records, whole, in file order; kept only from a book of
    // kVersion, whose records a book written now holds unchanged.
    std::vector<BookRecord> skippedRecords;
    // Records were skipped from a book of an older version: no book written
    // now can hold them, so only the file keeps them.
    bool skippedRecordsOfOlderVersion = false;
    // The stored view, or, from a view of the other mode that names none of
    // these charts, a grid (kNone) with its first chart active.
    int solo = kLastLoaded;
    int active = kLastLoaded;
    bool autofollow = false;             // false: the book opens stopped
    std::unique_ptr<BookAccount> account;
    std::vector<std::string> accountSymbols;
};

struct BookReadResult {
    enum class Status { Ok, NotABook, Damaged };
    Status status = Status::Damaged;
    std::string error;                   // for the error log
    std::unique_ptr<StagedBook> book;    // set when Ok
    bool ok() const { return status == Status::Ok; }
};

// Reads a whole book. appMode 0 stocks, 1 forex: symbols of the other mode are
// counted and skipped, and old stock symbols converted in stocks mode.
BookReadResult ReadBookBytes(const std::uint8_t* data, std::size_t size, int appMode,
                             const BookAccountFactory& makeAccount);
BookReadResult ReadBookFile(const std::string& path, int appMode, const BookAccountFactory& makeAccount);

// The data modes whose charts a book file holds, read from its frame and
// chart records alone (the account is not read). A book without a chart
// that can be opened belongs to the mode its magic names, or to both when the
// magic names neither. Nothing when the file is no whole book up to its
// account.
struct BookModes {
    bool stocks = false;
    bool forex = false;
    bool Holds(int appMode) const { return appMode == 1 ? forex : stocks; }
};
std::optional<BookModes> ReadBookModes(const std::string& path);

// Whether the first bytes are a book's magic ("QRNS_FILE" and anything up to
// the 17th byte).
bool HasBookMagic(const std::uint8_t* data, std::size_t size);
