// The book file: its frame byte for byte, every version it reads, the old
// stock symbols, the wrong-platform rule and what a damaged file does.
#include "tests/shell/BookFileSupport.h"

#include "shell/OldStockSymbols.h"
#include "tools/DrawingTool.h"

#include "platform/core/Cp1252.h"
#include "platform/core/FileUtil.h"
#include "tests/support/KillDuringWrites.h"
#include "tests/support/ScopedLocale.h"

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

using namespace qrn::test;

namespace {

// Puts every chart in the grid and leaves the solo and active ids, the autofollow flag and the
// skipped records at their defaults, for a test to change afterwards. The account is held by
// pointer, so it must outlive the returned contents.
BookContents Contents(int appMode, std::vector<std::shared_ptr<CChart>> charts, const BookAccount* account)
{
    BookContents contents;
    contents.appMode = appMode;
    for (auto& chart : charts)
        contents.charts.push_back({chart, true});
    contents.account = account;
    return contents;
}

// Joins the parts in the order given, so an expected book can be written down as the list of its
// fields.
Bytes Concat(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// The zero-filled field that the frame uses for its magic and tags. The text is copied at its full
// length without a check against the width, so the width must be at least that length.
Bytes Text(const char* text, std::size_t width)
{
    Bytes field(width, 0);
    std::memcpy(field.data(), text, std::strlen(text));
    return field;
}

// Lowest byte first, whatever the machine's own order: 2 becomes 02 00 00 00. The cast to unsigned
// comes before the shift so that -1 gives four FF bytes.
Bytes Int32(std::int32_t v)
{
    Bytes b(4);
    for (int i = 0; i < 4; ++i)
        b[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i));
    return b;
}

using BookFile = BookFixture;

} // namespace

// The header is 18 bytes: a 17-byte magic field and one version byte. "QRNS_FILE_FX" has 12
// characters and so five zeros after it, while "QRNS_FILE_STOCKS" has 16 and leaves one.
TEST_F(BookFile, MagicAndVersionOfEachMode)
{
    const FakeBookAccount account;
    const Bytes forex = BuildBookBytes(Contents(1, {}, &account));
    const Bytes expectForex = {'Q', 'R', 'N', 'S', '_', 'F', 'I', 'L', 'E', '_', 'F', 'X', 0, 0, 0, 0, 0, 40};
    // Stops the test on a short result, since the next line steps 18 bytes past the beginning.
    ASSERT_GE(forex.size(), expectForex.size());
    EXPECT_EQ(Bytes(forex.begin(), forex.begin() + 18), expectForex);

    const Bytes stocks = BuildBookBytes(Contents(0, {}, &account));
    EXPECT_EQ(Bytes(stocks.begin(), stocks.begin() + 18), Concat({Text("QRNS_FILE_STOCKS", 17), {40}}));
}

// The expected bytes are put together here from separate fields and not by the book writer, so a
// field that moves, grows or changes order in BuildBookBytes shows up as a difference.
TEST_F(BookFile, FrameLaidOutFieldByField)
{
    app->SetAppMode(1);
    auto eurusd = MakeDrawnChart("EURUSD");
    auto usdjpy = MakeChart("USDJPY");
    const FakeBookAccount account({"EURUSD"});
    BookContents contents = Contents(1, {eurusd, usdjpy}, &account);
    // The two charts differ in their grid flag so that the expected book holds both values of that
    // byte, 1 for the first record and 0 for the second.
    contents.charts[1].inGrid = false;
    contents.soloChartId = -1;
    // The contents name a chart by its id, but the file stores its place counted from 1. USDJPY is
    // the second record, so the active field is expected to be 2, and a solo id of -1 is stored as
    // -1.
    contents.activeChartId = usdjpy->GetChartId();
    contents.autofollow = true;

    Bytes accountBytes;
    {
        // The block ends the archive's life before accountBytes is used in the comparison below.
        CArchive ar(accountBytes, CArchive::store);
        account.StoreToBook(ar, 40);
    }
    const Bytes expected = Concat({Text("QRNS_FILE_FX", 17), {40}, Int32(2),
                                   {1}, Text("<Chart>", 9), StoreSection(*eurusd), Text("</Chart>", 10),
                                   {0}, Text("<Chart>", 9), StoreSection(*usdjpy), Text("</Chart>", 10),
                                   Int32(-1), Int32(2), {1},
                                   Text("<Account>", 11), accountBytes, Text("</Account>", 12)});
    EXPECT_EQ(BuildBookBytes(contents), expected);
}

// Checks the round trip in both directions: the fields of the staged book against the charts that
// were saved, and then the bytes of a second save against the first.
TEST_F(BookFile, TwoChartBookReopensEqualAndSavesIdentically)
{
    auto ibm = MakeDrawnChart("IBM");
    auto msft = MakeChart("MSFT");
    const FakeBookAccount account({"IBM", "MSFT"});
    BookContents contents = Contents(0, {ibm, msft}, &account);
    // With one chart out of the grid, and solo and active on different charts, a reader that mixed
    // up the flags or the two numbers would not pass.
    contents.charts[1].inGrid = false;
    contents.soloChartId = ibm->GetChartId();
    contents.activeChartId = msft->GetChartId();
    const Bytes saved = BuildBookBytes(contents);

    BookReadResult read = ReadBook(saved, 0);
    ASSERT_TRUE(read.ok()) << read.error;
    // A reference into read, which owns the staged book. The second save below also takes its
    // charts and its account from there, so read has to live until the end of the test.
    StagedBook& book = *read.book;
    ASSERT_EQ(book.charts.size(), 2u);
    EXPECT_EQ(book.charts[0].symbol, "IBM");
    EXPECT_TRUE(book.charts[0].inGrid);
    EXPECT_FALSE(book.charts[1].inGrid);
    ASSERT_EQ(book.charts[0].chart->GetTools().size(), 1u);
    EXPECT_EQ(book.charts[0].chart->GetTools()[0]->GetToolType(), TOOL_LINE);
    EXPECT_EQ(book.charts[0].chart->GetNotes(), ibm->GetNotes());
    // The staged book counts from 0 where the file counts from 1: IBM is stored as 1 and read as
    // 0, MSFT is stored as 2 and read as 1.
    EXPECT_EQ(book.solo, 0);
    EXPECT_EQ(book.active, 1);
    EXPECT_FALSE(book.autofollow);
    EXPECT_EQ(book.accountSymbols, (std::vector<std::string>{"IBM", "MSFT"}));

    // Saved again from what was read (new chart ids): the same bytes.
    BookContents again;
    again.appMode = 0;
    for (const StagedBook::Chart& c : book.charts)
        again.charts.push_back({c.chart, c.inGrid});
    again.soloChartId = book.charts[0].chart->GetChartId();
    again.activeChartId = book.charts[1].chart->GetChartId();
    again.account = book.account.get();
    EXPECT_EQ(BuildBookBytes(again), saved);
}

// A book holds the same bytes whichever locale wrote it, and one written in
// German reads back whole in the plain locale and the reverse: fractional
// settings, a tool's anchors and the notes alike.
TEST_F(BookFile, ABookWrittenInOneLocaleReadsTheSameInAnother)
{
    auto ibm = MakeDrawnChart("IBM");
    // Both values have a fractional part, which a German or French locale would write with a
    // comma. Both are also exact in binary, so the reads below can compare them with plain
    // equality.
    ibm->MutablePrefs().VAL_OVERLAY_KLT_MULT = 0.75;
    ibm->MutablePrefs().VAL_OVERLAY_ZZ_CHANGE = 6.5;
    const FakeBookAccount account({"IBM"});
    const BookContents contents = Contents(0, {ibm}, &account);
    Bytes plain;
    {
        // The book written under the "C" locale is the reference that every other writer's bytes
        // are compared with.
        ScopedLocale locale("C");
        plain = BuildBookBytes(contents);
    }
    // The pairs go from comma to point, from point to comma, and between two locales that both use
    // a comma.
    const struct {
        const char* writer;
        const char* reader;
    } cases[] = {{"de_DE.UTF-8", "C"}, {"C", "de_DE.UTF-8"}, {"fr_FR.UTF-8", "de_DE.UTF-8"}};
    for (const auto& c : cases) {
        Bytes saved;
        {
            // The writer's locale is held just for this block, so it has ended before the reader's
            // locale is set.
            ScopedLocale locale(c.writer);
            ASSERT_TRUE(locale.Ok()) << c.writer << " is not installed (scripts/setup.sh --tests generates it)";
            saved = BuildBookBytes(contents);
        }
        EXPECT_EQ(saved, plain) << "written under " << c.writer;
        // Stays in force to the end of the loop body, so the second save further down runs under
        // the reader's locale and must still give the writer's bytes.
        ScopedLocale locale(c.reader);
        ASSERT_TRUE(locale.Ok()) << c.reader << " is not installed (scripts/setup.sh --tests generates it)";
        BookReadResult read = ReadBook(saved, 0);
        ASSERT_TRUE(read.ok()) << read.error;
        ASSERT_EQ(read.book->charts.size(), 1u);
        const CChart& chart = *read.book->charts[0].chart;
        EXPECT_EQ(chart.Prefs().VAL_OVERLAY_KLT_MULT, 0.75);
        EXPECT_EQ(chart.Prefs().VAL_OVERLAY_ZZ_CHANGE, 6.5);
        ASSERT_EQ(chart.GetTools().size(), 1u);
        EXPECT_EQ(chart.GetNotes(), ibm->GetNotes());
        // Saved again where it was read: the same bytes.
        BookContents again = Contents(0, {read.book->charts[0].chart}, read.book->account.get());
        EXPECT_EQ(BuildBookBytes(again), saved) << c.writer << " to " << c.reader;
    }
}

// Goes through a real file, where most tests here stay in memory. The failing save aims at a
// folder that was never created, which makes the write fail without any change to permissions.
TEST_F(BookFile, SaveAndReadThroughTheFile)
{
    auto ibm = MakeDrawnChart("IBM");
    const FakeBookAccount account({"IBM"});
    const std::string path = dir.File("book.QRNKV");
    std::string error;
    ASSERT_TRUE(SaveBookFile(path, Contents(0, {ibm}, &account), error)) << error;
    BookReadResult read = ReadBookFile(path, 0, FakeAccounts());
    ASSERT_TRUE(read.ok()) << read.error;
    EXPECT_EQ(read.book->charts.size(), 1u);

    // A save that cannot be written leaves nothing behind and reports it.
    EXPECT_FALSE(SaveBookFile(dir.File("missing/book.QRNKV"), Contents(0, {ibm}, &account), error));
    EXPECT_FALSE(error.empty());
}

// What a book of one version is expected to give when its second chart is stored out of the grid,
// its solo and active charts are both stored as 1 and its playback flag as 1.
struct VersionCase {
    int version;
    bool allInGrid;        // the in-grid byte is not read
    bool soloActiveRead;   // the stored solo and active charts are used
    bool autofollow;       // the stored flag is 1
};

class BookVersions : public BookFixture, public ::testing::WithParamInterface<VersionCase> {};

// Runs the same chain of calls at every version; the builder leaves out the fields that a version
// lacks. Each stored value differs from what the reader falls back to, so a field that was read
// can be told from one that was not.
TEST_P(BookVersions, FieldsReadByVersion)
{
    const VersionCase c = GetParam();
    const Bytes bytes = BookBytes(c.version)
                            .Count(2)
                            .OldChart("IBM", true)
                            .OldChart("MSFT", false)
                            .SoloActive(1, 1)
                            .Playback(1)
                            .Account({"IBM"})
                            .bytes();
    BookReadResult read = ReadBook(bytes, 0);
    ASSERT_TRUE(read.ok()) << read.error;
    const StagedBook& book = *read.book;
    ASSERT_EQ(book.charts.size(), 2u);
    // A version 1 book has no grid byte, so MSFT counts as in the grid there although the chain
    // passes false. From version 2 the stored 0 is read.
    EXPECT_EQ(book.charts[1].inGrid, c.allInGrid);
    // A stored 1 is read as index 0. Before version 5 there is nothing stored, and both fields
    // hold kLastLoaded instead.
    EXPECT_EQ(book.solo, c.soloActiveRead ? 0 : StagedBook::kLastLoaded);
    EXPECT_EQ(book.active, c.soloActiveRead ? 0 : StagedBook::kLastLoaded);
    EXPECT_EQ(book.autofollow, c.autofollow);
    EXPECT_EQ(book.accountSymbols, std::vector<std::string>{"IBM"});
}

// The versions stand on both sides of each change in the layout: 1 and 2 for the grid byte, 4 and
// 5 for the solo and active charts, 7 and 8 for the playback flag. A new field in the format needs
// its own pair here.
INSTANTIATE_TEST_SUITE_P(Book, BookVersions,
                         ::testing::Values(VersionCase{1, true, false, false}, VersionCase{2, false, false, false},
                                           VersionCase{4, false, false, false}, VersionCase{5, false, true, false},
                                           VersionCase{7, false, true, false}, VersionCase{8, false, true, true},
                                           VersionCase{38, false, true, true}, VersionCase{39, false, true, true},
                                           VersionCase{40, false, true, true}));

// A stored number is used when it is a place from 1 to the number of records, here 2. Everything
// else falls back, and the fallback for -1 differs between the two fields.
TEST_F(BookFile, StoredSoloAndActiveOnlyWhenTheyNameAnOpenedChart)
{
    auto a = MakeChart("IBM");
    auto b = MakeChart("MSFT");
    struct Case {
        std::int32_t solo, active;
        int wantSolo, wantActive;
    };
    // In the first case a solo of -1 is a real answer, kNone, while an active of -1 gives
    // kLastLoaded. The pair 2, 1 becomes the indexes 1, 0. In the third case 3 is one past the
    // last record and 0 is below the first, since places start at 1.
    for (const Case& c : {Case{-1, -1, StagedBook::kNone, StagedBook::kLastLoaded}, Case{2, 1, 1, 0},
                          Case{3, 0, StagedBook::kLastLoaded, StagedBook::kLastLoaded},
                          Case{57, 1000, StagedBook::kLastLoaded, StagedBook::kLastLoaded}}) {
        const Bytes bytes =
            BookBytes(book::kVersion).Count(2).Chart(*a).Chart(*b).SoloActive(c.solo, c.active).Playback(0).Account({}).bytes();
        BookReadResult read = ReadBook(bytes, 0);
        ASSERT_TRUE(read.ok()) << read.error;
        EXPECT_EQ(read.book->solo, c.wantSolo) << c.solo;
        EXPECT_EQ(read.book->active, c.wantActive) << c.active;
    }
}

// The stored solo and active charts are the view of the mode that saved the
// book. Read in the other mode, a view that names none of that mode's charts
// (a chart of the saving mode, none at all, or no record) opens them in a
// grid with the first chart of the grid active; a stored chart that is one of
// them is kept.
TEST_F(BookFile, AViewOfTheOtherModeOpensThisModesChartsInAGridWithTheFirstActive)
{
    struct Record {
        const char* symbol;
        bool inGrid;
    };
    // The solo and active numbers are places among all the records of the file, from 1. The wanted
    // ones are indexes among the charts opened in this mode, from 0.
    struct Case {
        const char* name;
        const char* magic;
        std::vector<Record> records;
        std::int32_t solo, active;
        int mode;
        int wantSolo, wantActive;
    };
    // The forex and stock records share one list, so a place in the file and an index among the
    // opened charts differ. AAPL is place 4, but in stocks mode only MSFT and AAPL open, and its
    // index is 1.
    const std::vector<Record> mixed{{"EURUSD", true}, {"GBPUSD", true}, {"MSFT", true}, {"AAPL", true}};
    const int none = StagedBook::kNone;
    // Some cases traced: solo 2 with active 4 in forex keeps GBPUSD, index 1, as solo, and active
    // follows it because AAPL is not opened. Solo 3 with active 2 drops MSFT as solo and keeps
    // GBPUSD active in a grid. Where IBM is out of the grid and MSFT in it, the active chart is
    // MSFT, index 1, and not simply the first one opened.
    const Case cases[] = {
        {"stocks view on AAPL, in forex", book::kStocksMagic, mixed, 4, 4, 1, none, 0},
        {"stocks view on AAPL, in stocks", book::kStocksMagic, mixed, 4, 4, 0, 1, 1},
        {"stocks grid with MSFT active, in forex", book::kStocksMagic, mixed, -1, 3, 1, none, 0},
        {"stocks book without stock charts, in forex", book::kStocksMagic, {{"EURUSD", true}, {"GBPUSD", true}},
         -1, -1, 1, none, 0},
        {"stocks view past the records, in forex", book::kStocksMagic, mixed, 57, 1000, 1, none, 0},
        {"forex view, in stocks: first chart of the grid", book::kForexMagic,
         {{"EURUSD", true}, {"GBPUSD", true}, {"IBM", false}, {"MSFT", true}}, 2, 2, 0, none, 1},
        {"forex view, in stocks: no chart in the grid", book::kForexMagic,
         {{"EURUSD", true}, {"IBM", false}, {"MSFT", false}}, 1, 1, 0, none, 0},
        {"stored charts of this mode kept", book::kStocksMagic, mixed, 2, 1, 1, 1, 0},
        {"stored solo of this mode kept, active follows it", book::kStocksMagic, mixed, 2, 4, 1, 1, 1},
        {"stored active of this mode kept, in a grid", book::kStocksMagic, mixed, 3, 2, 1, none, 1},
    };
    for (const Case& c : cases) {
        // The app is put in the reading mode before the charts are made, and the same mode is
        // passed to ReadBook, so the two agree in every case.
        app->SetAppMode(c.mode);
        BookBytes bytes(book::kVersion, c.magic);
        bytes.Count(static_cast<std::int32_t>(c.records.size()));
        for (const Record& record : c.records)
            bytes.Chart(*MakeChart(record.symbol), record.inGrid);
        // The account comes last in the file and has to be there even when it is empty, since the
        // reader goes on to it after the charts.
        bytes.SoloActive(c.solo, c.active).Playback(0).Account({});
        BookReadResult read = ReadBook(bytes.bytes(), c.mode);
        ASSERT_TRUE(read.ok()) << c.name << ": " << read.error;
        EXPECT_EQ(read.book->solo, c.wantSolo) << c.name;
        EXPECT_EQ(read.book->active, c.wantActive) << c.name;
    }
}

// GBPUSD carries a tool and notes, so the two skipped sections differ in length. The account can
// be read after them only if each skip ends exactly where its record does.
TEST_F(BookFile, ForexBookInStocksModeSkipsItsChartsAndReadsTheAccount)
{
    app->SetAppMode(1);
    auto eurusd = MakeChart("EURUSD");
    auto gbpusd = MakeDrawnChart("GBPUSD");
    const FakeBookAccount account({"EURUSD"});
    const Bytes forexBook = BuildBookBytes(Contents(1, {eurusd, gbpusd}, &account));
    // The forex book is finished before the app goes back to stocks mode, as the charts are
    // serialized inside BuildBookBytes.
    app->SetAppMode(0);

    BookReadResult read = ReadBook(forexBook, 0);
    ASSERT_TRUE(read.ok()) << read.error;
    EXPECT_TRUE(read.book->charts.empty());
    // Skipped charts are counted, not reported as damage: the read succeeds with no chart and a
    // count of 2.
    EXPECT_EQ(read.book->wrongPlatformCount, 2);
    EXPECT_EQ(read.book->accountSymbols, std::vector<std::string>{"EURUSD"});
}

// The forex records a stocks book skips are kept whole, byte for byte, and a
// book saved in stocks mode writes them back ahead of its own charts: read in
// forex mode again, that book opens both forex charts with their tool.
TEST_F(BookFile, SkippedRecordsAreKeptWholeAndWrittenBackFirst)
{
    app->SetAppMode(1);
    auto eurusd = MakeDrawnChart("EURUSD");
    auto gbpusd = MakeChart("GBPUSD");
    const FakeBookAccount account({"EURUSD"});
    BookContents forex = Contents(1, {eurusd, gbpusd}, &account);
    // One record is stored out of the grid, so that the kept bytes show whether the grid byte is
    // part of what is kept.
    forex.charts[1].inGrid = false;
    // A record runs from its grid byte to the end of its closing tag. These expected bytes are
    // built from the charts themselves, to be compared both with what the reader kept and with
    // what the next save writes.
    const Bytes eurusdRecord = Concat({{1}, Text("<Chart>", 9), StoreSection(*eurusd), Text("</Chart>", 10)});
    const Bytes gbpusdRecord = Concat({{0}, Text("<Chart>", 9), StoreSection(*gbpusd), Text("</Chart>", 10)});
    const Bytes forexBook = BuildBookBytes(forex);
    app->SetAppMode(0);

    BookReadResult read = ReadBook(forexBook, 0);
    ASSERT_TRUE(read.ok()) << read.error;
    EXPECT_TRUE(read.book->charts.empty());
    EXPECT_FALSE(read.book->skippedRecordsOfOlderVersion);
    EXPECT_EQ(read.book->skippedRecords, (std::vector<BookRecord>{eurusdRecord, gbpusdRecord}));

    // Saved in stocks mode with a chart of its own, solo and active.
    auto ibm = MakeChart("IBM");
    // The account read from the forex book goes straight into the stocks book, and must come out
    // with the same bytes.
    BookContents stocks = Contents(0, {ibm}, read.book->account.get());
    // The records are handed over by the caller: a save writes back what is in skippedRecords, so
    // leaving out this step would drop the forex charts from the file.
    stocks.skippedRecords = read.book->skippedRecords;
    stocks.soloChartId = ibm->GetChartId();
    stocks.activeChartId = ibm->GetChartId();
    const Bytes mixed = BuildBookBytes(stocks);
    Bytes accountBytes;
    {
        CArchive ar(accountBytes, CArchive::store);
        account.StoreToBook(ar, 40);
    }
    // The count covers both kinds of record, two kept and one new. IBM is the third record in the
    // file, so its solo and active numbers are 3 although it is the one chart open in stocks mode.
    EXPECT_EQ(mixed, Concat({Text("QRNS_FILE_STOCKS", 17), {40}, Int32(3), eurusdRecord, gbpusdRecord,
                             {1}, Text("<Chart>", 9), StoreSection(*ibm), Text("</Chart>", 10),
                             Int32(3), Int32(3), {0},
                             Text("<Account>", 11), accountBytes, Text("</Account>", 12)}));

    // In stocks mode the stocks chart is solo and active.
    BookReadResult inStocks = ReadBook(mixed, 0);
    ASSERT_TRUE(inStocks.ok()) << inStocks.error;
    ASSERT_EQ(inStocks.book->charts.size(), 1u);
    EXPECT_EQ(inStocks.book->charts[0].symbol, "IBM");
    // The stored 3 is turned back into index 0, because the two records ahead of IBM are not
    // opened in this mode.
    EXPECT_EQ(inStocks.book->solo, 0);
    EXPECT_EQ(inStocks.book->active, 0);
    EXPECT_EQ(inStocks.book->skippedRecords.size(), 2u);

    // In forex mode the forex charts open as they were saved; the stocks
    // record is the one kept.
    app->SetAppMode(1);
    BookReadResult inForex = ReadBook(mixed, 1);
    ASSERT_TRUE(inForex.ok()) << inForex.error;
    ASSERT_EQ(inForex.book->charts.size(), 2u);
    EXPECT_EQ(inForex.book->charts[0].symbol, "EURUSD");
    EXPECT_EQ(inForex.book->charts[1].symbol, "GBPUSD");
    EXPECT_FALSE(inForex.book->charts[1].inGrid);
    ASSERT_EQ(inForex.book->charts[0].chart->GetTools().size(), 1u);
    EXPECT_EQ(inForex.book->charts[0].chart->GetTools()[0]->GetToolType(), TOOL_LINE);
    // Compares the serialized sections, which covers more of the chart than the tool count and
    // type checked above.
    EXPECT_EQ(StoreSection(*inForex.book->charts[0].chart), StoreSection(*eurusd));
    EXPECT_EQ(inForex.book->wrongPlatformCount, 1);
    ASSERT_EQ(inForex.book->skippedRecords.size(), 1u);
    EXPECT_EQ(inForex.book->accountSymbols, std::vector<std::string>{"EURUSD"});
}

// Which records are kept: every skipped one of a book of the writer's
// version (the other mode's and the ones that name no symbol); of an older
// book none, which the book says.
TEST_F(BookFile, SkippedRecordsAreKeptOnlyFromABookOfTheWritersVersion)
{
    // The number of records the reader keeps, and whether it reports that records were skipped but
    // not kept because the book is older.
    struct Case {
        int version;
        std::vector<std::string> symbols;
        std::size_t kept;
        bool older;
    };
    // A stocks reader skips EURUSD and the record with an empty symbol, and keeps one record for
    // each. In the older books a skipped forex record gives a count of 0 and the flag. The last
    // case is just as old, but nothing in it is skipped, so the flag stays false.
    for (const Case& c : {Case{book::kVersion, {"IBM", "EURUSD", "MSFT"}, 1, false},
                          Case{book::kVersion, {"", "IBM"}, 1, false},
                          Case{book::kVersion, {"IBM", "MSFT"}, 0, false},
                          Case{book::kVersion - 1, {"IBM", "EURUSD"}, 0, true},
                          Case{38, {"USDJPY"}, 0, true},
                          Case{38, {"IBM"}, 0, false}}) {
        BookBytes bytes(c.version);
        bytes.Count(static_cast<std::int32_t>(c.symbols.size()));
        for (const std::string& symbol : c.symbols)
            bytes.OldChart(symbol);
        bytes.SoloActive(-1, -1).Playback(0).Account({});
        BookReadResult read = ReadBook(bytes.bytes(), 0);
        ASSERT_TRUE(read.ok()) << read.error;
        EXPECT_EQ(read.book->skippedRecords.size(), c.kept) << c.version << " " << c.symbols.front();
        EXPECT_EQ(read.book->skippedRecordsOfOlderVersion, c.older) << c.version << " " << c.symbols.front();
    }
}

// The modes a book file belongs to: those of its charts, else its magic's.
TEST_F(BookFile, ModesOfABookByItsChartsElseItsMagic)
{
    // The two flags are independent: a book with charts of both modes belongs to both, and so does
    // one without charts whose magic names neither mode.
    struct Case {
        const char* magic;
        std::vector<std::string> symbols;
        bool stocks, forex;
    };
    // The charts outweigh the magic: a stocks magic over EURUSD alone is a forex book. A record
    // with an empty symbol does not count as a chart, so that book falls back to its magic, while
    // "../../etc" counts as a stock symbol. A magic that goes on after QRNS_FILE_FX is still
    // forex.
    for (const Case& c : {Case{book::kForexMagic, {"EURUSD", "GBPUSD"}, false, true},
                          Case{book::kStocksMagic, {"EURUSD"}, false, true},
                          Case{book::kStocksMagic, {"EURUSD", "IBM"}, true, true},
                          Case{book::kForexMagic, {"IBM"}, true, false},
                          Case{book::kForexMagic, {}, false, true}, Case{"QRNS_FILE_FXCM", {}, false, true},
                          Case{book::kStocksMagic, {}, true, false}, Case{"QRNS_FILE_OTHER", {}, true, true},
                          Case{book::kForexMagic, {""}, false, true},
                          Case{book::kForexMagic, {"../../etc"}, true, false}}) {
        BookBytes bytes(book::kVersion, c.magic);
        bytes.Count(static_cast<std::int32_t>(c.symbols.size()));
        for (const std::string& symbol : c.symbols)
            bytes.OldChart(symbol);
        // The account is not read: a cut one does not matter.
        bytes.SoloActive(-1, -1).Playback(0);
        // Every case writes to the same path, so each one must replace the file of the case before
        // it.
        const std::string path = dir.File("modes.QRNKV");
        WriteFileBytes(path, std::string(bytes.bytes().begin(), bytes.bytes().end()));
        const std::optional<BookModes> modes = ReadBookModes(path);
        ASSERT_TRUE(modes.has_value()) << c.magic;
        EXPECT_EQ(modes->stocks, c.stocks) << c.magic << " " << c.symbols.size();
        EXPECT_EQ(modes->forex, c.forex) << c.magic << " " << c.symbols.size();
        EXPECT_EQ(modes->Holds(0), c.stocks);
        EXPECT_EQ(modes->Holds(1), c.forex);
    }
    // The 16 characters of the magic alone are short of the 18-byte header, so the file has no
    // version to read. The result is empty, the same as for a file that does not exist.
    const std::string text = dir.File("text.QRNKV");
    WriteFileBytes(text, "QRNS_FILE_STOCKS");
    EXPECT_FALSE(ReadBookModes(text).has_value()) << "cut in its header";
    EXPECT_FALSE(ReadBookModes(dir.File("missing.QRNKV")).has_value());
}

// The first IBM has no tool and the second has one, so the tool count tells which section won.
// Both records lead to the same chart: the stored active place 2 is read as index 0.
TEST_F(BookFile, RepeatedSymbolOpensOneChartWithTheLaterSection)
{
    auto first = MakeChart("IBM");
    auto second = MakeDrawnChart("IBM");
    const Bytes bytes = BookBytes(book::kVersion).Count(2).Chart(*first).Chart(*second).SoloActive(-1, 2).Playback(0).Account({}).bytes();
    BookReadResult read = ReadBook(bytes, 0);
    ASSERT_TRUE(read.ok()) << read.error;
    ASSERT_EQ(read.book->charts.size(), 1u);
    EXPECT_EQ(read.book->charts[0].chart->GetTools().size(), 1u);
    EXPECT_EQ(read.book->active, 0);
}

TEST_F(BookFile, OldStockBookConvertsSymbols)
{
    // The symbol is checked in two places, the staged entry and the chart itself, because both
    // must carry the converted name.
    struct Case {
        int version;
        int appMode;
        const char* stored;
        const char* opened;
        const char* cacheFrom;  // "" when the cache file keeps its name
    };
    // Version 36 is the last whose symbols are converted: SPX becomes ^GSPC there and stays SPX in
    // version 37. COMPX is converted to ^IXIC but leaves oldSymbol empty, so an empty oldSymbol
    // does not mean that the symbol was unchanged.
    for (const Case& c : {Case{36, 0, "SPX", "^GSPC", "SPX"}, Case{37, 0, "SPX", "SPX", ""},
                          Case{36, 0, "ABC-T", "ABC.TO", "ABC-T"}, Case{36, 0, "COMPX", "^IXIC", ""},
                          Case{36, 0, "IBM", "IBM", ""}, Case{36, 0, "GE", "GE", ""}}) {
        const Bytes bytes = BookBytes(c.version).Count(1).OldChart(c.stored).SoloActive(-1, -1).Playback(0).Account({}).bytes();
        BookReadResult read = ReadBook(bytes, c.appMode);
        ASSERT_TRUE(read.ok()) << read.error;
        ASSERT_EQ(read.book->charts.size(), 1u) << c.stored;
        EXPECT_EQ(read.book->charts[0].symbol, c.opened) << c.stored;
        EXPECT_EQ(read.book->charts[0].chart->GetSymbolCopy(), c.opened) << c.stored;
        EXPECT_EQ(read.book->charts[0].oldSymbol, c.cacheFrom) << c.stored;
    }
}

// A book opens every chart it names, whatever its symbol: one that cannot
// name a file keeps its chart (and only loses its price cache). A record that
// names no symbol is no chart: it is skipped, and kept for the next save.
TEST_F(BookFile, EveryNamedChartIsOpenedAndARecordWithoutASymbolIsSkipped)
{
    const std::vector<std::string> named = {"../../etc", "BRK B", "A/B", "..", "IBM"};
    // The variable may share its name with the namespace, because a name followed by :: is looked
    // up among namespaces and types and not among variables.
    BookBytes book(book::kVersion);
    // Five named charts and the one without a symbol, so the file holds six records.
    book.Count(static_cast<int>(named.size()) + 1);
    auto empty = MakeChart("");
    // The record without a symbol goes first, which shifts every later place by one and so tests
    // how the stored active number is mapped.
    book.Chart(*empty);
    std::vector<std::shared_ptr<CChart>> charts;
    for (const std::string& symbol : named) {
        charts.push_back(MakeChart(symbol));
        book.Chart(*charts.back());
    }
    // Place 6 is IBM, the last record. The first record is not opened, so IBM ends up at index 4.
    const Bytes bytes = book.SoloActive(-1, 6).Playback(0).Account({}).bytes();
    BookReadResult read = ReadBook(bytes, 0);
    ASSERT_TRUE(read.ok()) << read.error;
    std::vector<std::string> opened;
    for (const StagedBook::Chart& chart : read.book->charts)
        opened.push_back(chart.chart->GetSymbolCopy());
    // Compares the whole list, so the charts must also open in the order of their records.
    EXPECT_EQ(opened, named);
    EXPECT_EQ(read.book->refusedCount, 1);
    EXPECT_EQ(read.book->skippedRecords.size(), 1u) << "the record without a symbol is written back";
    EXPECT_EQ(read.book->active, 4);
}

TEST_F(BookFile, NotABookIsRefused)
{
    // At 22 bytes the text is longer than the 18-byte header, so it is its content that gets it
    // refused, not its length. The three bytes on the line after next are the case that is too
    // short.
    const Bytes text = {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '\n', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(ReadBook(text, 0).status, BookReadResult::Status::NotABook);
    EXPECT_EQ(ReadBook(Bytes{'Q', 'R', 'N'}, 0).status, BookReadResult::Status::NotABook);
    // Version 41 is above the highest one read here, 40. Such a book is refused as NotABook and
    // not as Damaged, although its magic is right.
    const Bytes newer = BookBytes(41).Count(0).SoloActive(-1, -1).Playback(0).Account({}).bytes();
    EXPECT_EQ(ReadBook(newer, 0).status, BookReadResult::Status::NotABook);
    const Bytes fxcm = BookBytes(38, "QRNS_FILE_FXCM").Count(0).SoloActive(-1, -1).Playback(0).Account({}).bytes();
    EXPECT_TRUE(ReadBook(fxcm, 1).ok()) << "any magic starting QRNS_FILE is a book";
}

// Damaged means that the header was accepted and something after it was not. Either way the caller
// gets no book at all, never the part that could be read.
TEST_F(BookFile, CountsBeyondTheBytesLeftAreDamage)
{
    // One count below zero, one far beyond what the bytes could hold, and the largest value an
    // int32 can take.
    for (std::int32_t count : {-1, 1000000, 0x7fffffff}) {
        const Bytes bytes = BookBytes(38).Count(count).SoloActive(-1, -1).Playback(0).Account({}).bytes();
        const BookReadResult read = ReadBook(bytes, 0);
        EXPECT_EQ(read.status, BookReadResult::Status::Damaged) << count;
        EXPECT_EQ(read.book, nullptr);
    }
    auto ibm = MakeChart("IBM");
    const Bytes whole = BookBytes(book::kVersion).Count(1).Chart(*ibm).SoloActive(-1, -1).Playback(0).Account({"IBM"}).bytes();
    // Starts at 18 because a shorter cut would break the header and give NotABook instead. The
    // step of 7 makes the cuts (18, 25, 32 and so on) fall at changing places inside the fields
    // and not just between them.
    for (std::size_t cut = 18; cut < whole.size(); cut += 7) {
        const Bytes shortBook(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(cut));
        EXPECT_EQ(ReadBook(shortBook, 0).status, BookReadResult::Status::Damaged) << cut;
    }
}

// Calls the conversion directly, with no book and no app, so it needs no fixture.
TEST(OldStockSymbols, ConversionTable)
{
    struct Case {
        const char* old;
        const char* now;
        bool rename;
    };
    // An exchange suffix is replaced, and a dot inside the name becomes a hyphen: A.B-T gives
    // A-B.TO. Two old suffixes, -R and -3, share the new one .F. An apostrophe becomes a hyphen
    // when something follows it, so BRK'B changes and A' stays. The rename flag is separate from
    // the conversion: NIN.XA becomes ^NIN with the flag false.
    for (const Case& c : {Case{"ABC-T", "ABC.TO", true}, Case{"XYZ-V", "XYZ.V", true}, Case{"XYZ-L", "XYZ.L", true},
                          Case{"XYZ-Z", "XYZ.Z", true}, Case{"ABC-F", "ABC.PA", true}, Case{"ABC-U", "ABC.AS", true},
                          Case{"ABC-W", "ABC.ST", true}, Case{"ABC-R", "ABC.F", true}, Case{"ABC-3", "ABC.F", true},
                          Case{"A.B-T", "A-B.TO", true}, Case{"BRK'B", "BRK-B", true}, Case{"NDX", "^NDX", true},
                          Case{"DJI", "^DJI", true}, Case{"HUI", "^HUI", true}, Case{"NIN.XA", "^NIN", false},
                          Case{"NTM.X", "^NTM", false}, Case{"PSE.X", "^PSE", false}, Case{"COMPX", "^IXIC", false},
                          Case{"INDSX", "^IXID", false}, Case{"IXTC", "^IXUT", true}, Case{"HGD", "^HGX", false},
                          Case{"SPX", "^GSPC", true}, Case{"IBM", "IBM", false}, Case{"A'", "A'", false}}) {
        const OldSymbolConversion got = ConvertOldStockSymbol(c.old);
        EXPECT_EQ(got.symbol, c.now) << c.old;
        EXPECT_EQ(got.renameCache, c.rename) << c.old;
    }
}

// The steps build on each other: no folder, then a plain rename, then a target that exists, then
// names that contain a path. The later checks rely on the files left by the earlier ones.
TEST_F(BookFile, CacheFileFollowsTheConvertedSymbol)
{
    namespace fs = std::filesystem;
    EXPECT_FALSE(RenameStockCacheFile("SPX", "^GSPC")) << "no stocks cache folder yet";
    fs::create_directories(dir.File("Cache_Stocks"));
    WriteFileBytes(dir.File("Cache_Stocks/SPX.tch"), "spx");
    // A rename is judged by three things together: the return value, the old name being gone, and
    // the new name holding the old content.
    EXPECT_TRUE(RenameStockCacheFile("SPX", "^GSPC"));
    EXPECT_FALSE(fs::exists(dir.File("Cache_Stocks/SPX.tch")));
    EXPECT_EQ(ReadFileBytes(dir.File("Cache_Stocks/^GSPC.tch")), "spx");

    // The two files have different content, so the check below can tell whether the existing one
    // was overwritten.
    WriteFileBytes(dir.File("Cache_Stocks/NDX.tch"), "old");
    WriteFileBytes(dir.File("Cache_Stocks/^NDX.tch"), "new");
    EXPECT_FALSE(RenameStockCacheFile("NDX", "^NDX")) << "an existing file is never replaced";
    EXPECT_EQ(ReadFileBytes(dir.File("Cache_Stocks/^NDX.tch")), "new");
    // A path is refused on either side, as the old name and as the new one, so a rename cannot
    // reach outside the cache folder.
    EXPECT_FALSE(RenameStockCacheFile("../x", "y"));
    EXPECT_FALSE(RenameStockCacheFile("NDX", "../NDX"));
    // The source is still there after the refused renames, so a refusal loses no cached prices.
    EXPECT_TRUE(fs::exists(dir.File("Cache_Stocks/NDX.tch")));
}

// A save killed at any moment leaves the old book or the new one, whole, and
// nothing of the killed save after the next open.
TEST_F(BookFile, KilledSaveLeavesOneWholeBook)
{
    auto ibm = MakeDrawnChart("IBM");
    auto msft = MakeChart("MSFT");
    const FakeBookAccount account({"IBM"});
    // The two books hold a different number of charts, so their bytes differ and a mixture of them
    // would equal neither.
    const Bytes oldBook = BuildBookBytes(Contents(0, {ibm}, &account));
    const Bytes newBook = BuildBookBytes(Contents(0, {ibm, msft}, &account));
    const std::string path = dir.File("killed.QRNKV");
    std::string error;
    // The file must hold a whole book before the first kill, or a save killed early would leave
    // nothing to compare with.
    ASSERT_TRUE(qrn::WriteFileAtomically(path, oldBook.data(), oldBook.size(), error)) << error;

    qrn::test::KillDuringWrites(
        40, 7, 200, 3000,
        [&](int i) {
            // Odd writes store the old book and even ones the new, so the content keeps changing
            // and a kill can land in a change in either direction.
            const Bytes& book = i % 2 ? oldBook : newBook;
            std::string ignored;
            qrn::WriteFileAtomically(path, book.data(), book.size(), ignored);
        },
        [&](int round) {
            // The file is read before the leftovers are removed, so it is judged in the state in
            // which the killed save left it.
            const std::string now = ReadFileBytes(path);
            const Bytes onDisk(now.begin(), now.end());
            EXPECT_TRUE(onDisk == oldBook || onDisk == newBook) << "round " << round << ": " << onDisk.size() << " bytes";
            BookReadResult read = ReadBook(onDisk, 0);
            EXPECT_TRUE(read.ok()) << read.error;
            // The cleanup must run before the folder is listed. The check then looks for names
            // that begin with "killed.QRNKV." including the last dot: rfind from position 0 is a
            // prefix test, and the book itself, which has no such dot, does not match.
            qrn::RemoveLeftoversOf(path);
            for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
                EXPECT_EQ(entry.path().filename().string().rfind("killed.QRNKV.", 0), std::string::npos)
                    << "round " << round << ": " << entry.path().filename().string() << " left";
        });
}

// A tool's font face is a text of the book like any other: one byte per
// character when every character has one, UTF-8 only otherwise; both read
// back as the face they were.
TEST_F(BookFile, ToolFaceNamesAreStoredOneBytePerCharacter)
{
    // The form read back can differ from the one the program held at first, so each is listed
    // separately.
    struct Case {
        const char* face;  // as the program holds it (UTF-8)
        Bytes stored;      // the face field's text in the book
        const char* read;  // the face field read back
    };
    // The accented letter is two bytes in UTF-8, C3 A9, and one byte, E9, in the book. It is read
    // back as that single byte, not as UTF-8 again.
    const Case cases[] = {
        {"Caf\xC3\xA9", {0x43, 0x61, 0x66, 0xE9}, "Caf\xE9"},
        {"Arial", {'A', 'r', 'i', 'a', 'l'}, "Arial"},
        // Outside Windows-1252: kept as UTF-8, so nothing is lost.
        {"\xE6\xA5\xB7\xE4\xBD\x93", {0xE6, 0xA5, 0xB7, 0xE4, 0xBD, 0x93}, "\xE6\xA5\xB7\xE4\xBD\x93"},
    };
    for (const Case& c : cases) {
        auto ibm = MakeDrawnChart("IBM");
        LOGFONT& font = ibm->GetTools()[0]->Style().TOOL_FONT;
        // Clears the whole field first, so that nothing of an earlier, longer face name is left
        // behind the new one. The search below expects zeros up to the end of the field.
        std::memset(font.lfFaceName, 0, sizeof font.lfFaceName);
        std::memcpy(font.lfFaceName, c.face, std::strlen(c.face));
        const FakeBookAccount account({"IBM"});
        const Bytes saved = BuildBookBytes(Contents(0, {ibm}, &account));

        Bytes field = c.stored;
        // Padded to the full field, so the search finds the face name with the zeros after it and
        // would miss a longer name that merely begins the same way.
        field.resize(LF_FACESIZE, 0);
        const auto at = std::search(saved.begin(), saved.end(), field.begin(), field.end());
        EXPECT_NE(at, saved.end()) << c.face;
        // The bytes of the face as set above, without padding. For the accented name they must be
        // absent from the book; for the other two they are the stored form and must be found.
        const Bytes held(c.face, c.face + std::strlen(c.face));
        EXPECT_EQ(std::search(saved.begin(), saved.end(), held.begin(), held.end()) != saved.end(),
                  std::strcmp(c.face, c.read) == 0)
            << c.face << ": the face as the program held it is in the book only when it is the stored form";

        BookReadResult read = ReadBook(saved, 0);
        ASSERT_TRUE(read.ok()) << read.error;
        ASSERT_EQ(read.book->charts.size(), 1u);
        ASSERT_EQ(read.book->charts[0].chart->GetTools().size(), 1u);
        // Points into the chart held by read, so it is valid only while read is.
        const char* face = read.book->charts[0].chart->GetTools()[0]->Style().TOOL_FONT.lfFaceName;
        EXPECT_STREQ(face, c.read);
        // The byte E9 turns back into C3 A9 here, and a name that was kept as UTF-8 passes through
        // unchanged, so both forms end as the text that was chosen.
        EXPECT_EQ(qrn::ToUtf8Text(face), c.face) << "the face shows as it was chosen";
    }
}
