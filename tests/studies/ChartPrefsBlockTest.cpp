// The preferences block of a book: exact layout, round trip, old versions,
// short blocks and out-of-range values.
#include "tests/studies/ChartPrefsTestSupport.h"

#include <cmath>
#include <limits>
#include <set>

using namespace chartprefs_test;
using chartprefs::BlockEntry;
using chartprefs::BlockItem;
using chartprefs::BlockLayout;

namespace {

using Block = ChartPrefsTest;

// The layout entry that holds the field at this offset of ChartPrefsData.
const BlockEntry* EntryAt(int blockOffset)
{
    // Searches by position in the block (offset), which is not the position in memory (field). An
    // offset that falls inside an entry is not found and gives null.
    for (const BlockEntry& e : BlockLayout())
        if (e.offset == blockOffset) return &e;
    return nullptr;
}

// Position of a setting in memory, for comparison with the field member of an entry.
#define FIELD_OFFSET(name) offsetof(ChartPrefsData, name)

TEST(ChartPrefsLayout, EntriesAreContiguousAndEndAt2008)
{
    // Each entry must start where the one before it ended. A size changed anywhere therefore shows
    // up as a gap or overlap at the next entry, and the total of 2008 guards the last one.
    int next = 0;
    for (const BlockEntry& e : BlockLayout()) {
        EXPECT_EQ(e.offset, next);
        EXPECT_GT(e.size, 0);
        next = e.offset + e.size;
    }
    EXPECT_EQ(next, 2008);
}

TEST(ChartPrefsLayout, NamedOffsetsHoldTheirFields)
{
    // Here since is the first book version that holds the entry, with 0 for one that has been
    // there from the start. Some fields appear twice: VAL_OVERLAY_KLT_TYPE at 1305 and 1373, and
    // VAL_OVERLAY_KLT_WHICH at 1369 and 1377. A field with + 1 or + 4 is a later element of an
    // array stored as an entry of its own.
    struct Case { int offset; std::size_t field; int size; int since; };
    const Case cases[] = {
        {9, FIELD_OFFSET(COLOR_RULER_BG), 4, 0},
        {21, FIELD_OFFSET(unkeyedChartColor), 4, 0},
        {101, FIELD_OFFSET(PEN_CHART_XX), 16, 0},
        {177, FIELD_OFFSET(BOOL_CHART_SCALE_LOG), 8, 0},
        {202, FIELD_OFFSET(BOOL_CHART_USE_HEIKIN), 8, 31},
        {415, FIELD_OFFSET(PEN_CHART_BIDASK_LINE), 16, 11},
        {440, FIELD_OFFSET(legendAtTop), 1, 0},
        {833, FIELD_OFFSET(VAL_OVERLAY_BB_PERIOD), 4, 0},
        {1051, FIELD_OFFSET(BOOL_OVERLAY_SHOW_VOLBP), 1, 38},
        {1079, FIELD_OFFSET(showZigZagRetraceTarget), 1, 36},
        {1092, FIELD_OFFSET(VAL_OVERLAY_ZZ_UPPER), 8, 15},
        {1305, FIELD_OFFSET(VAL_OVERLAY_KLT_TYPE), 4, 0},
        {1361, FIELD_OFFSET(VAL_OVERLAY_KLT_MULT), 8, 3},
        {1369, FIELD_OFFSET(VAL_OVERLAY_KLT_WHICH), 4, 3},
        {1373, FIELD_OFFSET(VAL_OVERLAY_KLT_TYPE), 4, 3},
        {1377, FIELD_OFFSET(VAL_OVERLAY_KLT_WHICH), 4, 3},
        {1383, FIELD_OFFSET(BOOL_OVERLAY_RLGL_SHOWBLUE), 4, 9},
        {1557, FIELD_OFFSET(VAL_SHOW_OPEN_T_ZONE) + 1, 1, 29},
        {1609, FIELD_OFFSET(COLOR_T_ZONE) + 4, 4, 29},
        {1759, FIELD_OFFSET(BOOL_OVERLAY_ADV_PERIOD2), 4, 20},
        {1764, FIELD_OFFSET(BOOL_OVERLAY_SHOW_PAT), 1, 34},
        {1984, FIELD_OFFSET(BOOL_PAT_HHM_ENABLED), 1, 33},
        {1995, FIELD_OFFSET(FLT_CHART_MARGINS), 12, 6},
        {2007, FIELD_OFFSET(BOOL_OVERLAY_SHOW_KLT), 1, 40},
    };
    for (const Case& c : cases) {
        const BlockEntry* e = EntryAt(c.offset);
        // Stops the test on a missing entry, since the lines below dereference the pointer.
        ASSERT_NE(e, nullptr) << c.offset;
        EXPECT_EQ(e->field, c.field) << c.offset;
        EXPECT_EQ(e->size, c.size) << c.offset;
        EXPECT_EQ(e->since, c.since) << c.offset;
    }
}

TEST(ChartPrefsLayout, FieldsNotInTheBlock)
{
    // Collects single bytes rather than field starts, so a setting that is only partly covered by
    // the block is noticed too.
    std::set<std::size_t> inBlock;
    // The two markers are fixed text and hold no setting, so their field values must not count.
    for (const BlockEntry& e : BlockLayout())
        if (e.item != BlockItem::kStartMarker && e.item != BlockItem::kEndMarker)
            for (int i = 0; i < e.size; ++i) inBlock.insert(e.field + i);
    for (std::size_t absent : {FIELD_OFFSET(VAL_CHART_TYPE), FIELD_OFFSET(BOOL_CHART_SHOW_BUY_SELL),
                               FIELD_OFFSET(BOOL_CHART_BY_CLOSE), FIELD_OFFSET(showPivotsIntraday),
                               FIELD_OFFSET(rlglUnkeyedFlag)})
        EXPECT_EQ(inBlock.count(absent), 0u) << absent;
    // Every other keyed setting travels in the book.
    for (const chartprefs::SettingField& f : chartprefs::SettingFields()) {
        // These three have a key but are not stored in the book; they are the same ones listed as
        // absent above.
        if (f.offset == FIELD_OFFSET(VAL_CHART_TYPE) || f.offset == FIELD_OFFSET(BOOL_CHART_SHOW_BUY_SELL) ||
            f.offset == FIELD_OFFSET(BOOL_CHART_BY_CLOSE))
            continue;
        for (std::size_t i = 0; i < f.size; ++i) EXPECT_EQ(inBlock.count(f.offset + i), 1u) << f.key;
    }
}

TEST_F(Block, WriterEmitsTheMarkersMarginsAndFieldsAtTheirOffsets)
{
    ChartPreferences prefs;
    // Values unlike the factory ones, so that finding them in the block proves they came from this
    // store.
    prefs.VAL_OVERLAY_BB_PERIOD = 1234;
    prefs.FLT_CHART_MARGINS[0] = 11.5f;
    prefs.FLT_CHART_MARGINS[1] = 22.5f;
    prefs.FLT_CHART_MARGINS[2] = 33.5f;
    const std::vector<std::uint8_t> bytes = WriteBlock(prefs);

    ASSERT_EQ(bytes.size(), 2008u);
    // The lengths are given explicitly because both markers end in two zero bytes, which a plain C
    // string comparison would not see. Seven characters and two zeros put the first setting at
    // offset 9.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data()), 9), std::string("<Prefs>\0\0", 9));
    // Ten bytes from 1985 end at 1995, where the three margins of four bytes each begin. They end
    // at 2007, leaving one byte for the last flag.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data()) + 1985, 10),
              std::string("</Prefs>\0\0", 10));
    EXPECT_EQ(ReadAt<std::int32_t>(bytes, 833), 1234);
    EXPECT_EQ(ReadAt<float>(bytes, 1995), 11.5f);
    EXPECT_EQ(ReadAt<float>(bytes, 1999), 22.5f);
    EXPECT_EQ(ReadAt<float>(bytes, 2003), 33.5f);
    EXPECT_EQ(ReadAt<COLORREF>(bytes, 9), RGB(51, 51, 51));
    EXPECT_EQ(ReadAt<std::int32_t>(bytes, 1383), 2); // the blue-dot setting is an int
    EXPECT_EQ(bytes[1381], 1);                        // Red Light Green Light shown
    EXPECT_EQ(ReadAt<double>(bytes, 1361), 2.5);
}

TEST_F(Block, EveryEntryHoldsTheBytesOfItsField)
{
    ChartPreferences prefs;
    FillDistinct(prefs, 7);
    prefs.legendAtTop = true;
    const std::vector<std::uint8_t> bytes = WriteBlock(prefs);
    // The field positions count from the start of ChartPrefsData, so the raw address has to be
    // taken from that base part and not from the derived object.
    const ChartPrefsData& data = prefs;
    for (const BlockEntry& e : BlockLayout()) {
        if (e.item == BlockItem::kStartMarker || e.item == BlockItem::kEndMarker) continue;
        // Compares raw bytes, so an entry wired to the wrong field or with the wrong size fails
        // without a line of its own for each setting.
        EXPECT_EQ(std::memcmp(bytes.data() + e.offset, reinterpret_cast<const char*>(&data) + e.field, e.size), 0)
            << "entry at " << e.offset;
    }
}

TEST_F(Block, RoundTripAtTheCurrentVersionGivesBackEveryField)
{
    ChartPreferences written;
    FillDistinct(written, 11);
    // This setting and the flags set below are not reached by the loop over keyed settings, so
    // they are given values here and compared by hand at the end.
    written.unkeyedChartColor = RGB(1, 2, 3);
    written.showZigZagRetraceTarget = false;
    written.showTradingSessionText = false;
    const std::vector<std::uint8_t> bytes = WriteBlock(written);

    ChartPreferences read;
    // A copy of the untouched defaults, needed for the three settings the block does not carry:
    // these must come out as they went in.
    const ChartPreferences before = read;
    // Starts at a value that cannot be right, so the check for 0 proves that the reader reported
    // the count.
    std::size_t left = 99;
    ASSERT_TRUE(ReadBlock(read, bytes, 40, &left));
    EXPECT_EQ(left, 0u);

    for (const chartprefs::SettingField& f : chartprefs::SettingFields()) {
        const bool outside = f.offset == FIELD_OFFSET(VAL_CHART_TYPE) ||
                             f.offset == FIELD_OFFSET(BOOL_CHART_SHOW_BUY_SELL) ||
                             f.offset == FIELD_OFFSET(BOOL_CHART_BY_CLOSE);
        // Settings outside the block are compared with the reader's own earlier values, the rest
        // with what was written.
        const ChartPreferences& expected = outside ? before : written;
        EXPECT_EQ(std::memcmp(FieldAddress(read, f), FieldAddress(expected, f), f.size), 0) << f.key;
    }
    EXPECT_EQ(read.unkeyedChartColor, RGB(1, 2, 3));
    EXPECT_FALSE(read.showZigZagRetraceTarget);
    EXPECT_FALSE(read.showTradingSessionText);
    EXPECT_TRUE(read.legendAtTop);
}

// Builds an old book's block from a current one: the entries the version had,
// the zig-zag in its old form before 36, and the spare 16 bytes after the
// second Roduzoviv Avedo pen from 16 to 34 (each the given byte).
std::vector<std::uint8_t> OldBlock(const std::vector<std::uint8_t>& current, int version,
                                   std::uint8_t spare = 0xEE)
{
    // Walks the current layout in order and copies the entries the old version had, so the result
    // is independent of the code that writes old versions.
    std::vector<std::uint8_t> out;
    auto copy = [&](int offset, int size) {
        out.insert(out.end(), current.begin() + offset, current.begin() + offset + size);
    };
    // The current zig-zag region spans many entries but is replaced by a single old group; this
    // flag makes sure the group goes out once, at the first of them.
    bool oldZigZagDone = false;
    for (const BlockEntry& e : BlockLayout()) {
        // Bytes 1068 to 1220 of the current block, 153 in all, give way to the old form: 1 + 8 +
        // 16 = 25 bytes before version 15, and two further doubles, 41 bytes, from 15 to 35.
        if (version < 36 && e.offset >= 1068 && e.offset < 1221) {
            if (!oldZigZagDone) {
                copy(1076, 1);  // retracement flag
                copy(1080, 8);  // change
                copy(1108, 16); // pen
                if (version >= 15) {
                    copy(1092, 8);
                    copy(1100, 8);
                }
                oldZigZagDone = true;
            }
            continue;
        }
        // An entry younger than the requested version is dropped without a gap, so everything
        // after it moves forward.
        if (version < e.since) continue;
        copy(e.offset, e.size);
        // The spare bytes are inserted right behind the entry at 1527. Version 34 has them and
        // version 35 does not, though both still use the old zig-zag.
        if (e.offset == 1527 && version >= 16 && version <= 34) out.insert(out.end(), 16, spare);
    }
    return out;
}

// Stored at an older version the block takes that version's layout (its
// rows, the zig-zag's old form before 36, zeros for the spare bytes up to 34),
// reads back at that version to its end and stores the same bytes again.
TEST_F(Block, EachVersionFrom23OnIsWrittenInItsOwnLayout)
{
    ChartPreferences written;
    FillDistinct(written, 13);
    const std::vector<std::uint8_t> current = WriteBlock(written);
    // 23 is the oldest version the writer accepts; the test further down covers those it refuses.
    for (int version = 23; version <= chartprefs::kBookVersion; ++version) {
        SCOPED_TRACE(testing::Message() << "version " << version);
        bool stored = false;
        const std::vector<std::uint8_t> bytes = WriteBlock(written, version, &stored);
        EXPECT_TRUE(stored);
        // The writer fills the spare bytes with zeros, hence the 0 in place of the helper's
        // default.
        EXPECT_EQ(bytes, OldBlock(current, version, 0));
        if (version == 38) {
            // One byte less than the current 2008, because the flag at 2007 arrived with version
            // 40.
            EXPECT_EQ(bytes.size(), 2007u);
        }

        ChartPreferences read;
        std::size_t left = 1;
        ASSERT_TRUE(ReadBlock(read, bytes, version, &left));
        EXPECT_EQ(left, 0u);
        // This value changed its place with version 36, so it checks the zig-zag separately on
        // both sides of that change.
        EXPECT_EQ(read.VAL_OVERLAY_ZZ_CHANGE, written.VAL_OVERLAY_ZZ_CHANGE);
        // Catches a reader and writer that disagree in a field that no line here names.
        EXPECT_EQ(WriteBlock(read, version), bytes) << "stored, read and stored again";
    }
}

// A version whose layout the writer cannot give is refused: nothing is
// written. Before 23 the Roduzoviv Avedo period flags read back exchanged.
TEST_F(Block, VersionsItCannotLayOutAreRefused)
{
    ChartPreferences prefs;
    // Four versions below the oldest writable one and two above the current. Reading is wider than
    // writing: older blocks are still read in the tests below.
    for (const int version : {-1, 0, 15, 22, chartprefs::kBookVersion + 1, 255}) {
        // Starts as true, so a writer that left the result untouched would fail.
        bool stored = true;
        EXPECT_TRUE(WriteBlock(prefs, version, &stored).empty()) << version;
        EXPECT_FALSE(stored) << version;
    }
}

TEST_F(Block, KeltnerCopiesAreWrittenEqualAndTheLaterOneWins)
{
    ChartPreferences prefs;
    prefs.VAL_OVERLAY_KLT_TYPE = 3;
    prefs.VAL_OVERLAY_KLT_WHICH = 1;
    std::vector<std::uint8_t> bytes = WriteBlock(prefs);
    EXPECT_EQ(ReadAt<std::int32_t>(bytes, 1305), 3);
    EXPECT_EQ(ReadAt<std::int32_t>(bytes, 1373), 3);
    EXPECT_EQ(ReadAt<std::int32_t>(bytes, 1369), 1);
    EXPECT_EQ(ReadAt<std::int32_t>(bytes, 1377), 1);

    // All four copies get different values, which the writer itself does not produce, to show
    // which copy the reader keeps. For the type, 4 is read first and 5 replaces it; for the other
    // setting, 7 replaces 6.
    WriteAt<std::int32_t>(bytes, 1305, 4);
    WriteAt<std::int32_t>(bytes, 1373, 5);
    WriteAt<std::int32_t>(bytes, 1369, 6);
    WriteAt<std::int32_t>(bytes, 1377, 7);
    ChartPreferences read;
    // The bytes have the current layout but are read as version 38, so the last byte, the flag
    // added with version 40, is not part of what is read.
    ASSERT_TRUE(ReadBlock(read, bytes, 38));
    EXPECT_EQ(read.VAL_OVERLAY_KLT_TYPE, 5);
    EXPECT_EQ(read.VAL_OVERLAY_KLT_WHICH, 7);

    // Before the second copies existed the first type stands.
    ChartPreferences old;
    std::size_t left = 1;
    // The three copies from 1369 on came with version 3 and are missing here, so the type keeps
    // the 4 stored at 1305.
    ASSERT_TRUE(ReadBlock(old, OldBlock(bytes, 2), 2, &left));
    EXPECT_EQ(left, 0u);
    EXPECT_EQ(old.VAL_OVERLAY_KLT_TYPE, 4);
    EXPECT_EQ(old.VAL_OVERLAY_KLT_WHICH, 0); // factory, not in a version-2 book
}

// The Keltner overlay's show flag ends the block from version 40 on: shown
// or not, it comes back from the book, and the block read then written again
// gives the same bytes. A version-39 block (as every older one) lacks it and
// is read as before, to its end, the flag left as it was.
TEST_F(Block, TheKeltnerShowFlagIsKeptFromVersion40On)
{
    for (const bool shown : {true, false}) {
        ChartPreferences written;
        FillDistinct(written, 5);
        written.BOOL_OVERLAY_SHOW_KLT = shown;
        const std::vector<std::uint8_t> bytes = WriteBlock(written);
        ASSERT_EQ(bytes.size(), 2008u);
        EXPECT_EQ(bytes[2007], shown ? 1 : 0);

        ChartPreferences read;
        // Preset to the opposite of the stored value, so a reader that skipped the flag could not
        // pass by chance.
        read.BOOL_OVERLAY_SHOW_KLT = !shown;
        std::size_t left = 1;
        ASSERT_TRUE(ReadBlock(read, bytes, 40, &left));
        EXPECT_EQ(left, 0u);
        EXPECT_EQ(read.BOOL_OVERLAY_SHOW_KLT, shown);
        EXPECT_EQ(WriteBlock(read), bytes) << "stored, read and stored again";

        // The same preset is used the other way round: with no flag in the block it has to
        // survive, while a neighbouring Keltner setting is still read.
        for (const int version : {39, 38, 30}) {
            const std::vector<std::uint8_t> old = OldBlock(bytes, version);
            if (version >= 38) {
                EXPECT_EQ(old.size(), 2007u) << version;
            }
            ChartPreferences before;
            before.BOOL_OVERLAY_SHOW_KLT = !shown;
            left = 1;
            ASSERT_TRUE(ReadBlock(before, old, version, &left)) << version;
            EXPECT_EQ(left, 0u) << version;
            EXPECT_EQ(before.BOOL_OVERLAY_SHOW_KLT, !shown) << "a version-" << version << " book holds no flag";
            EXPECT_EQ(before.VAL_OVERLAY_KLT_MULT, written.VAL_OVERLAY_KLT_MULT) << version;
        }
    }
}

TEST_F(Block, Version30LeavesLaterFieldsUntouched)
{
    ChartPreferences source;
    FillDistinct(source, 3);
    source.BOOL_OVERLAY_SHOW_ZZ_RETRACE = true;
    source.VAL_OVERLAY_ZZ_CHANGE = 7.25;
    source.VAL_OVERLAY_ZZ_UPPER = 9.5;
    source.VAL_OVERLAY_BB_PERIOD = 44;
    source.VAL_OVERLAY_RBN_BASE = 9;
    const std::vector<std::uint8_t> v30 = OldBlock(WriteBlock(source), 30);

    ChartPreferences read;
    // The reader gets values of its own in settings that came after version 30. They differ from
    // anything version 30 can supply, so an overwrite is visible.
    read.BOOL_OVERLAY_SHOW_PAT = true;
    read.VAL_PAT_PERIOD_MA = 77;
    read.BOOL_PAT_HHM_ENABLED = false;
    read.BOOL_OVERLAY_SHOW_VOLBP = true;
    read.VAL_VOLBP_BAR_NUMBER = 66;
    read.COLOR_OVERLAY_ZZ_ARROW = RGB(9, 9, 9);
    read.VAL_OVERLAY_ZZ_NUM_ALT_LINES = 55;
    read.LOGPEN_OVERLAY_ZZ3.lopnColor = RGB(8, 8, 8);
    read.BOOL_CHART_USE_HEIKIN[3] = true;
    const bool heikin3 = source.BOOL_CHART_USE_HEIKIN[3];
    std::size_t left = 1;
    ASSERT_TRUE(ReadBlock(read, v30, 30, &left));
    EXPECT_EQ(left, 0u);

    EXPECT_TRUE(read.BOOL_OVERLAY_SHOW_PAT);
    EXPECT_EQ(read.VAL_PAT_PERIOD_MA, 77);
    EXPECT_FALSE(read.BOOL_PAT_HHM_ENABLED);
    EXPECT_TRUE(read.BOOL_OVERLAY_SHOW_VOLBP);
    EXPECT_EQ(read.VAL_VOLBP_BAR_NUMBER, 66);
    EXPECT_EQ(read.COLOR_OVERLAY_ZZ_ARROW, RGB(9, 9, 9));
    EXPECT_EQ(read.VAL_OVERLAY_ZZ_NUM_ALT_LINES, 55);
    EXPECT_EQ(read.LOGPEN_OVERLAY_ZZ3.lopnColor, RGB(8, 8, 8));
    // One version makes the difference: this array starts with 31, so a version-30 block has no
    // bytes for it.
    EXPECT_TRUE(read.BOOL_CHART_USE_HEIKIN[3]); // a version-31 field
    (void)heikin3;

    // What version 30 had is read, the zig-zag in its old order.
    EXPECT_TRUE(read.BOOL_OVERLAY_SHOW_ZZ_RETRACE);
    EXPECT_EQ(read.VAL_OVERLAY_ZZ_CHANGE, 7.25);
    EXPECT_EQ(read.VAL_OVERLAY_ZZ_UPPER, 9.5);
    EXPECT_EQ(read.VAL_OVERLAY_BB_PERIOD, 44);
    EXPECT_EQ(read.VAL_OVERLAY_RBN_BASE, 9);
    EXPECT_EQ(read.VAL_OVERLAY_ALL_PERIOD_JAWS, source.VAL_OVERLAY_ALL_PERIOD_JAWS);
    EXPECT_EQ(std::memcmp(&read.FONT_T_ZONE, &source.FONT_T_ZONE, sizeof(LOGFONT)), 0);
    // The margins lie near the end of the block. They come out right only if every missing entry,
    // the old zig-zag and the 16 spare bytes before them were counted correctly.
    EXPECT_EQ(read.FLT_CHART_MARGINS[1], source.FLT_CHART_MARGINS[1]);
}

TEST_F(Block, OldVersionsConsumeExactlyTheirLayout)
{
    ChartPreferences source;
    FillDistinct(source, 5);
    const std::vector<std::uint8_t> current = WriteBlock(source);
    // Picked on both sides of layout changes: 14 and 15 for the zig-zag limits, 15 and 16 for the
    // start of the spare bytes, 34 and 35 for their end, 35 and 36 for the new zig-zag form.
    for (int version : {1, 3, 5, 8, 11, 14, 15, 16, 19, 20, 22, 23, 25, 29, 32, 34, 35, 36, 37}) {
        // The spare bytes are 0xEE here, unlike the zeros of the writer, so the reader must skip
        // them whatever they hold.
        const std::vector<std::uint8_t> old = OldBlock(current, version);
        ChartPreferences read;
        std::size_t left = 1;
        ASSERT_TRUE(ReadBlock(read, old, version, &left)) << version;
        // A block that is read too far fails outright; one that is not read far enough leaves a
        // count above 0. Together the two checks pin the exact length.
        EXPECT_EQ(left, 0u) << version;
        EXPECT_EQ(read.LOGPEN_OVERLAY_ALL_LIPS.lopnColor, source.LOGPEN_OVERLAY_ALL_LIPS.lopnColor) << version;
        EXPECT_EQ(read.VAL_OVERLAY_ZZ_CHANGE, source.VAL_OVERLAY_ZZ_CHANGE) << version;
    }
}

TEST_F(Block, AdvantagePeriodsOfOldBooksAreExchanged)
{
    ChartPreferences source;
    // The stored periods 7 and 9 differ from each other and from the factory values, so each
    // result shows where its number came from.
    source.BOOL_OVERLAY_ADV_PERIOD = 7;
    source.BOOL_OVERLAY_ADV_PERIOD2 = 9;
    const std::vector<std::uint8_t> current = WriteBlock(source);

    ChartPreferences v18; // factory periods 5 and 10
    ASSERT_TRUE(ReadBlock(v18, OldBlock(current, 18), 18));
    // Version 18 stores one period. The 7 is read into the first field and then exchanged with the
    // factory 10 of the second, which gives 10 and 7.
    EXPECT_EQ(v18.BOOL_OVERLAY_ADV_PERIOD, 10);
    EXPECT_EQ(v18.BOOL_OVERLAY_ADV_PERIOD2, 7);

    ChartPreferences v20;
    ASSERT_TRUE(ReadBlock(v20, OldBlock(current, 20), 20));
    // Version 20 also stores the second period. The first field again ends with the factory 10,
    // and the stored 9 takes the second field in place of the 7.
    EXPECT_EQ(v20.BOOL_OVERLAY_ADV_PERIOD, 10);
    EXPECT_EQ(v20.BOOL_OVERLAY_ADV_PERIOD2, 9);

    ChartPreferences v23;
    ASSERT_TRUE(ReadBlock(v23, OldBlock(current, 23), 23));
    // From 23 on there is no exchange and both periods arrive as stored.
    EXPECT_EQ(v23.BOOL_OVERLAY_ADV_PERIOD, 7);
    EXPECT_EQ(v23.BOOL_OVERLAY_ADV_PERIOD2, 9);
}

TEST_F(Block, BorderBeforeVersion25IsOffAndLegendIsAlwaysAtTop)
{
    ChartPreferences source;
    source.BOOL_CHART_SHOW_BOARDER = true;
    source.legendAtTop = false;
    const std::vector<std::uint8_t> current = WriteBlock(source);
    // The writer does store the flag as it is, so the true seen after reading comes from the
    // reader and not from the book.
    EXPECT_EQ(current[440], 0);

    ChartPreferences v24;
    // Set to true beforehand and true in the source, so the false below can only come from the
    // rule for versions before 25.
    v24.BOOL_CHART_SHOW_BOARDER = true;
    ASSERT_TRUE(ReadBlock(v24, OldBlock(current, 24), 24));
    EXPECT_FALSE(v24.BOOL_CHART_SHOW_BOARDER);
    EXPECT_TRUE(v24.legendAtTop);

    ChartPreferences v25;
    ASSERT_TRUE(ReadBlock(v25, OldBlock(current, 25), 25));
    EXPECT_TRUE(v25.BOOL_CHART_SHOW_BOARDER);
    EXPECT_TRUE(v25.legendAtTop);
}

TEST_F(Block, OverlappingMarginsAreMirrored)
{
    ChartPreferences source;
    std::vector<std::uint8_t> bytes = WriteBlock(source);
    WriteAt<float>(bytes, 1995, 70.0f);
    WriteAt<float>(bytes, 1999, 40.0f);
    ChartPreferences read;
    ASSERT_TRUE(ReadBlock(read, bytes, 38));
    // The margins are percentages, and 70 + 40 exceeds 100. Each becomes 100 minus the other: 100
    // - 40 = 60 and 100 - 70 = 30, which leaves 10 between them.
    EXPECT_EQ(read.FLT_CHART_MARGINS[0], 60.0f);
    EXPECT_EQ(read.FLT_CHART_MARGINS[1], 30.0f);

    // Before version 6 the margins are not in the block.
    ChartPreferences v5;
    ASSERT_TRUE(ReadBlock(v5, OldBlock(bytes, 5), 5));
    // The overlapping values are not in a version-5 block, so the reader keeps its own 10 and 10.
    EXPECT_EQ(v5.FLT_CHART_MARGINS[0], 10.0f);
    EXPECT_EQ(v5.FLT_CHART_MARGINS[1], 10.0f);
}

TEST_F(Block, ValuesThatWouldBreakTheChartAreBroughtIntoRange)
{
    ChartPreferences source;
    std::vector<std::uint8_t> bytes = WriteBlock(source);
    WriteAt<std::int32_t>(bytes, 218, 0);           // bar spacing of the first time frame
    WriteAt<std::int32_t>(bytes, 218 + 4, 500);     // and of the second
    WriteAt<std::int32_t>(bytes, 833, 0);           // Bollinger period
    WriteAt<std::int32_t>(bytes, 995, -4);          // Donchian period
    WriteAt<double>(bytes, 809, std::numeric_limits<double>::quiet_NaN()); // MAX power
    WriteAt<double>(bytes, 350, std::numeric_limits<double>::infinity());  // vertical ruling
    // Mirroring does not help here, since 100 - 50 is 50 again; the reader has to reduce the
    // margins further so that their sum stays below 100.
    WriteAt<float>(bytes, 1995, 50.0f);             // margins that fill the pane
    WriteAt<float>(bytes, 1999, 50.0f);
    WriteAt<float>(bytes, 2003, std::numeric_limits<float>::quiet_NaN());
    // In C++ a bool must hold 0 or 1, so this byte may not be copied straight into one; it has to
    // be tested for nonzero first.
    bytes[1381] = 2;                                // a flag byte that is neither 0 nor 1

    ChartPreferences read;
    ASSERT_TRUE(ReadBlock(read, bytes, 38));
    // The spacing is held between 1 and 70: 0 rises to the lower limit and 500 falls to the upper
    // one. The periods have the same lower limit of 1.
    EXPECT_EQ(read.VAL_CHART_TIC_WIDTHS[0], 1);
    EXPECT_EQ(read.VAL_CHART_TIC_WIDTHS[1], 70);
    EXPECT_EQ(read.VAL_OVERLAY_BB_PERIOD, 1);
    EXPECT_EQ(read.VAL_OVERLAY_DON_PERIOD, 1);
    // Clamping has no meaning for a value that is not a number, so a fixed usable one takes its
    // place; the infinite ruling and the third margin are treated likewise.
    EXPECT_EQ(read.VAL_OVERLAY_MAX_POWER, 0.5);
    EXPECT_EQ(read.VAL_CHART_VERT_RULING[0], 5.0);
    EXPECT_LT(read.FLT_CHART_MARGINS[0] + read.FLT_CHART_MARGINS[1], 100.0f);
    EXPECT_GE(read.FLT_CHART_MARGINS[1], 2.0f);
    EXPECT_EQ(read.FLT_CHART_MARGINS[2], 15.0f);
    EXPECT_TRUE(read.BOOL_OVERLAY_SHOW_RLGL);
    // The odd flag byte reads as true and is stored again as a plain 1, so a second round trip is
    // stable.
    EXPECT_EQ(WriteBlock(read)[1381], 1);
}

TEST_F(Block, FontFaceIsEndedInsideItsField)
{
    ChartPreferences source;
    std::vector<std::uint8_t> bytes = WriteBlock(source);
    // The font entry starts at 117 and the face name lies 28 bytes into a LOGFONT, so the 32
    // characters fill the name field completely.
    std::memset(bytes.data() + 117 + 28, 'X', 32); // face of the ruler font, no terminator
    ChartPreferences read;
    ASSERT_TRUE(ReadBlock(read, bytes, 38));
    // The last of the 32 bytes is forced to zero, leaving 31 characters. Without that, strlen
    // would run on into the settings behind the font.
    EXPECT_EQ(std::strlen(read.FONT_RULER_FG.lfFaceName), 31u);
}

TEST_F(Block, AShortBlockFailsAndChangesNothing)
{
    ChartPreferences source;
    // Both values differ from the factory ones (20 and RGB(51, 51, 51)), so anything that leaks
    // out of a failed read is visible.
    source.VAL_OVERLAY_BB_PERIOD = 99;
    source.COLOR_RULER_BG = RGB(1, 1, 1);
    std::vector<std::uint8_t> bytes = WriteBlock(source);
    // The cuts fall before the start marker, inside it, after both checked settings (at 9 and 833)
    // and one byte before the end.
    for (std::size_t length : {std::size_t(0), std::size_t(5), std::size_t(900), std::size_t(2007)}) {
        std::vector<std::uint8_t> cut(bytes.begin(), bytes.begin() + length);
        ChartPreferences read;
        EXPECT_FALSE(ReadBlock(read, cut, 40)) << length;
        // At 900 and 2007 bytes the stored 99 was within reach, yet the reader still has its
        // factory 20: a failed read must leave the store as a whole untouched, not half updated.
        EXPECT_EQ(read.VAL_OVERLAY_BB_PERIOD, 20) << length;
        EXPECT_EQ(read.COLOR_RULER_BG, RGB(51, 51, 51)) << length;
    }
}

} // namespace
