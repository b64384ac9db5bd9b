// The chart's section of the book: exact layout, round trips, reading by
// version, time frames and offered frames, windows closing up over dropped
// studies, tool classes by kind, and damaged sections failing cleanly.
#include "tests/chart/ChartSerializeSupport.h"
#include "tests/chart/ChartTestSupport.h"
#include "tools/DrawingTool_Arc.h"
#include "tools/DrawingTool_Crosshair.h"
#include "tools/DrawingTool_PitchFork.h"
#include "tools/DrawingTool_Rectangle.h"

#include <typeinfo>

using namespace qrn::test;

namespace {

// Offsets in a section of a six-letter symbol such as EURUSD.
constexpr std::size_t kFrameAt = 12;
// Each offset is the sum of the fields ahead of it. The opening tag takes a 4-byte length and 8
// characters, which puts the frame at 12 and the minutes at 16; five 4-byte minutes lead to 36,
// and five one-byte flags to 41. A symbol of another length shifts them all.
constexpr std::size_t kMinutesAt = 16;
constexpr std::size_t kFlagsAt = 36;
constexpr std::size_t kLookAt = 41;
constexpr std::size_t kLookBytes = 2008;
// 41 + 2008 = 2049. This holds for the current book version only, because the length of the look
// block depends on the version.
constexpr std::size_t kWindowCountAt = kLookAt + kLookBytes;

// Measures a study by storing it into a throwaway archive, so the size follows the study's own
// Serialize and no table of sizes has to be kept in step.
std::size_t StudyBytes(CP_IndSettings& study, int version = kCurrentBookVersion)
{
    Bytes bytes;
    CArchive ar(bytes, CArchive::store);
    study.Serialize(ar, static_cast<unsigned char>(version));
    return bytes.size();
}

std::size_t ToolBytes(DrawingTool& tool)
{
    Bytes bytes;
    CArchive ar(bytes, CArchive::store);
    tool.Serialize(ar, kCurrentBookVersion);
    return bytes.size();
}

// Where the parts of a stored section begin.
struct SectionMap {
    // Offset of the 4-byte count that precedes the tools.
    std::size_t toolCountAt = 0;
    // Stays 0 for a chart without tools. Offset 0 is the length of the opening tag, so use this
    // field only when the chart has a tool.
    std::size_t firstToolKindAt = 0;
    // Offset of the length in front of the notes text, which directly follows the last tool.
    std::size_t notesAt = 0;
};

// Finds the offsets by walking the chart and adding up sizes, not by parsing the bytes. The bytes
// must therefore come from this very chart, unchanged since, at the current version and with a
// six-letter symbol. Studies without a kind and zoom rectangles are not stored but would be
// counted here, so the chart must hold none.
SectionMap MapSection(CChart& chart, const Bytes& bytes)
{
    SectionMap map;
    std::size_t at = kWindowCountAt + 4;
    for (int w = 0; w < chart.GetIndicatorWindowCount(); ++w) {
        // Each window begins with a 4-byte study count, which is there in addition to the studies'
        // own bytes.
        at += 4;
        for (int s = 0; s < chart.GetIndicatorWindow(w)->GetIndicatorCount(); ++s)
            at += StudyBytes(*chart.GetIndicator(w, s));
    }
    map.toolCountAt = at;
    at += 4;
    // A tool starts with a length-prefixed string and its kind comes right after. With a string of
    // n bytes the kind is at + 4 + n, so the length has to be read from the section itself.
    if (!chart.GetTools().empty())
        map.firstToolKindAt = at + 4 + ReadLE<std::uint32_t>(bytes, at);
    for (DrawingTool* tool : chart.GetTools())
        at += ToolBytes(*tool);
    map.notesAt = at;
    return map;
}

class ChartSerialize : public ChartFixture {
protected:
    void TearDown() override
    {
        // The study reader is static and shared by all charts. Without this reset, the one set by
        // a test would go on dropping studies in the tests that run after it.
        CChart::SetBookStudyReader(nullptr);
        ChartFixture::TearDown();
    }

    // A chart with something of every part: a weekly frame, own minutes,
    // three windows, a tool of every storable kind and notes.
    std::unique_ptr<CChart> FullChart(const std::string& symbol = "EURUSD")
    {
        auto chart = std::make_unique<CChart>(true);
        chart->SetSymbol(symbol);
        chart->MutablePrefs().VAL_CHART_TYPE = TIMEFRAME_WEEKLY;
        chart->MutablePrefs().VAL_OVERLAY_ZZ_CHANGE = 7.5;
        // The windows hold two, one and four studies, so window and slot numbers cannot be mixed
        // up unnoticed. Kind 26 is the highest that reads; the damaged-section cases expect 27 to
        // be refused.
        AddWindows(*chart, {{STUDY_RSI, STUDY_MACD}, {STUDY_VOL}, {STUDY_CCI, STUDY_DMI, STUDY_KST, 26}});
        chart->GetIndicator(0, 0)->m_settings.VAL_INDICATOR_PERIOD_RSI = 21;
        int seed = 0;
        // The rising seed varies the tools: they get 2, 3 and 4 points in turn and alternate
        // between two pane numbers. Kinds are added from 0 up, and the damaged-section test counts
        // on the first tool being kind 0.
        for (int kind : StorableToolKinds())
            NewTool(*chart, kind, seed++);
        chart->SetNotes("Watch the gap\r\nat 1.0850");
        return chart;
    }

    // Stores the chart, checks that a damaged copy fails and leaves the
    // loading chart exactly as it was.
    void ExpectFailsCleanly(const Bytes& damaged, const char* what)
    {
        // The victim differs from the damaged section in symbol and time frame, so a read that
        // applied even its first fields before failing would show up in the stored bytes.
        auto victim = FullChart("GBPUSD");
        victim->MutablePrefs().VAL_CHART_TYPE = TIMEFRAME_MONTHLY;
        const Bytes before = StoreSection(*victim);
        // Equal bytes alone would also accept tools that were rebuilt with the same content.
        // Comparing the pointers demands that the very same objects are still in the chart.
        const std::vector<DrawingTool*> toolsBefore = victim->GetTools();
        EXPECT_FALSE(LoadSection(*victim, damaged)) << what;
        EXPECT_EQ(StoreSection(*victim), before) << what;
        EXPECT_EQ(victim->GetTools(), toolsBefore) << what;
    }
};

// ---- Layout -------------------------------------------------------------------

TEST_F(ChartSerialize, EmptyEurusdSectionIsLaidOutFieldByField)
{
    CChart chart(true);
    chart.SetSymbol("EURUSD");
    ASSERT_EQ(chart.GetIndicatorWindowCount(), 0);
    const Bytes bytes = StoreSection(chart);
    // 2049 bytes up to the window count, then 4 for that count, 4 for the tool count, 4 for the
    // notes length, 4 for the closing tag's length and 9 for its characters: 2074.
    ASSERT_EQ(bytes.size(), 2074u);

    EXPECT_EQ(ReadLE<std::int32_t>(bytes, 0), 8);
    EXPECT_EQ(std::string(bytes.begin() + 4, bytes.begin() + 12), "<EURUSD>");
    EXPECT_EQ(ReadLE<std::int32_t>(bytes, kFrameAt), chart.GetTimeFrame());
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(ReadLE<std::int32_t>(bytes, kMinutesAt + 4 * i), chart.GetCustomMinutes()[i]);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(bytes[kFlagsAt + i], chart.GetShowTypes()[i] ? 1 : 0);

    // The look block is stored on its own and compared as a whole, so this test pins its place and
    // length in the section but not the order of its fields.
    Bytes look;
    CArchive lookAr(look, CArchive::store);
    chart.MutablePrefs().Serialize(lookAr, kCurrentBookVersion);
    ASSERT_EQ(look.size(), kLookBytes);
    EXPECT_TRUE(std::equal(look.begin(), look.end(), bytes.begin() + kLookAt));

    EXPECT_EQ(ReadLE<std::int32_t>(bytes, kWindowCountAt), 0);      // no windows, nothing after
    EXPECT_EQ(ReadLE<std::int32_t>(bytes, kWindowCountAt + 4), 0);  // no tools
    EXPECT_EQ(ReadLE<std::int32_t>(bytes, kWindowCountAt + 8), 0);  // empty notes
    // The closing tag's length is at 2061, which is why its text starts at 2065 below. Strings are
    // stored without a terminator.
    EXPECT_EQ(ReadLE<std::int32_t>(bytes, kWindowCountAt + 12), 9);
    EXPECT_EQ(std::string(bytes.begin() + 2065, bytes.end()), "</EURUSD>");
}

TEST_F(ChartSerialize, FactoryChartStoresItsVolumeWindow)
{
    ASSERT_EQ(ChartHost::DataMode(), 0);
    CChart chart(false);
    chart.SetSymbol("EURUSD");
    ASSERT_EQ(WindowKinds(chart), (std::vector<std::vector<int>>{{STUDY_VOL}}));
    const Bytes bytes = StoreSection(chart);
    // One window with one study adds 165 bytes to the empty section's 2074: 4 for the window's
    // study count and 161 for the study block, whose first 4 bytes are the kind.
    ASSERT_EQ(bytes.size(), 2239u);
    EXPECT_EQ(ReadLE<std::int32_t>(bytes, kWindowCountAt), 1);
    EXPECT_EQ(ReadLE<std::int32_t>(bytes, kWindowCountAt + 4), 1);
    EXPECT_EQ(ReadLE<std::int32_t>(bytes, kWindowCountAt + 8), STUDY_VOL);
    EXPECT_EQ(ReadLE<std::int32_t>(bytes, kWindowCountAt + 8 + 161), 0);  // no tools
}

TEST_F(ChartSerialize, TagsCarryTheSymbolInAngleBrackets)
{
    CChart chart(true);
    chart.SetSymbol("^DJI");
    const Bytes bytes = StoreSection(chart);
    EXPECT_EQ(ReadLE<std::int32_t>(bytes, 0), 6);
    EXPECT_EQ(std::string(bytes.begin() + 4, bytes.begin() + 10), "<^DJI>");
    // The closing tag ends the section, so its length is found from the back: 7 characters plus
    // the 4 bytes of the length itself make 11.
    EXPECT_EQ(ReadLE<std::int32_t>(bytes, bytes.size() - 11), 7);
    EXPECT_EQ(std::string(bytes.end() - 7, bytes.end()), "</^DJI>");
}

// ---- Round trip -----------------------------------------------------------------

TEST_F(ChartSerialize, EverythingReadsBackAndStoresTheSameBytes)
{
    auto source = FullChart();
    const Bytes bytes = StoreSection(*source);

    CChart read(true);
    read.SetSymbol("EURUSD");
    // Starts at a value other than 0, so the check below passes only if LoadSection really
    // reported that nothing was left over.
    std::size_t left = 99;
    ASSERT_TRUE(LoadSection(read, bytes, kCurrentBookVersion, &left));
    EXPECT_EQ(left, 0u);
    // Storing again covers every field that goes into the section. The checks that follow look at
    // the same data through the getters, where an error made alike in reading and storing would
    // not cancel out.
    EXPECT_EQ(StoreSection(read), bytes);

    EXPECT_EQ(read.GetTimeFrame(), TIMEFRAME_WEEKLY);
    EXPECT_EQ(read.Prefs().VAL_OVERLAY_ZZ_CHANGE, 7.5);
    EXPECT_EQ(WindowKinds(read), WindowKinds(*source));
    EXPECT_EQ(read.GetIndicator(0, 0)->m_settings.VAL_INDICATOR_PERIOD_RSI, 21);
    for (int w = 0; w < read.GetIndicatorWindowCount(); ++w) {
        for (int s = 0; s < read.GetIndicatorWindow(w)->GetIndicatorCount(); ++s) {
            // A study carries its own window and slot number, which the read has to set to match
            // the place it was put in.
            EXPECT_EQ(read.GetIndicator(w, s)->m_window, w);
            EXPECT_EQ(read.GetIndicator(w, s)->m_slot, s);
        }
    }
    EXPECT_EQ(read.GetSelectedWindow(), 0);
    ASSERT_EQ(read.GetTools().size(), source->GetTools().size());
    for (std::size_t i = 0; i < read.GetTools().size(); ++i) {
        EXPECT_EQ(read.GetTools()[i]->GetToolType(), source->GetTools()[i]->GetToolType());
        EXPECT_EQ(read.GetTools()[i]->GetPointCount(), source->GetTools()[i]->GetPointCount());
    }
    EXPECT_EQ(read.GetNotes(), "Watch the gap\r\nat 1.0850");
}

// A section stored at an older version reads back at that version to its
// end and stores the same bytes again; a version the look-and-overlay block
// cannot be laid out at stores nothing.
TEST_F(ChartSerialize, ASectionStoredAtAnOlderVersionReadsBackAtIt)
{
    auto source = FullChart();
    // 23 is the oldest version a chart can be stored at. Versions 22 and one past the current,
    // tried after the loop, mark both ends of the range.
    for (int version = 23; version <= kCurrentBookVersion; ++version) {
        SCOPED_TRACE(testing::Message() << "version " << version);
        const Bytes bytes = StoreSection(*source, version);
        CChart read(true);
        read.SetSymbol("EURUSD");
        std::size_t left = 99;
        ASSERT_TRUE(LoadSection(read, bytes, version, &left));
        EXPECT_EQ(left, 0u);
        EXPECT_EQ(StoreSection(read, version), bytes);
        EXPECT_EQ(WindowKinds(read), WindowKinds(*source));
        EXPECT_EQ(read.GetTools().size(), source->GetTools().size());
        EXPECT_EQ(read.GetNotes(), source->GetNotes());
    }
    for (const int version : {22, kCurrentBookVersion + 1}) {
        Bytes bytes;
        CArchive ar(bytes, CArchive::store);
        EXPECT_FALSE(source->Serialize(ar, version)) << version;
        // The refusal must come before the first byte is written, since a tag already in the
        // archive would leave a broken section in the book.
        EXPECT_TRUE(bytes.empty()) << version;
    }
}

TEST_F(ChartSerialize, EachStoredKindMakesItsClass)
{
    struct Case {
        std::vector<int> kinds;
        const std::type_info& type;
    };
    // The lists cover kinds 0 to 25, each exactly once. A kind moved to another class has to move
    // here too.
    const Case cases[] = {
        {{0}, typeid(DrawingTool_Crosshair)},
        {{1, 15, 17, 19, 24, 25}, typeid(DrawingTool_Line)},
        {{2, 3, 4, 7, 8, 9, 10, 11}, typeid(DrawingTool_MultiLine)},
        {{5, 6, 12, 14, 16, 20, 22, 23}, typeid(DrawingTool_Rectangle)},
        {{13}, typeid(DrawingTool_PitchFork)},
        {{18}, typeid(DrawingTool_Arc)},
        {{21}, typeid(DrawingTool_Text)},
    };
    for (const Case& c : cases) {
        for (int kind : c.kinds) {
            CChart source(true);
            source.SetSymbol("IBM");
            NewTool(source, kind, kind);
            // This chart gets no symbol, so the read must succeed without the stored tags matching
            // the chart's own symbol.
            CChart read(true);
            ASSERT_TRUE(LoadSection(read, StoreSection(source))) << kind;
            ASSERT_EQ(read.GetTools().size(), 1u) << kind;
            const DrawingTool& tool = *read.GetTools()[0];
            // typeid on the reference gives the object's dynamic type, so the class must match
            // exactly and a class derived from it would not pass.
            EXPECT_EQ(typeid(tool), c.type) << kind;
            EXPECT_EQ(tool.GetToolType(), kind);
        }
    }
}

// ---- Time frames and offered frames ---------------------------------------------

TEST_F(ChartSerialize, IntradayFramesOpenDailyWithTheirMinutesKept)
{
    // Stored frames below 5, negative ones included, open as 5 (daily), while 5, 6 and 7 open as
    // stored. The other end is strict: 8 makes the read fail, as the damaged-section cases check.
    const struct {
        int stored;
        int opened;
    } cases[] = {{0, 5}, {2, 5}, {4, 5}, {-3, 5}, {5, 5}, {6, 6}, {7, 7}};
    for (const auto& c : cases) {
        CChart source(true);
        source.SetSymbol("EURUSD");
        Bytes bytes = StoreSection(source);
        WriteLE<std::int32_t>(bytes, kFrameAt, c.stored);
        const std::int32_t minutes[5] = {1, 3, 15, 45, 240};
        for (int i = 0; i < 5; ++i)
            WriteLE<std::int32_t>(bytes, kMinutesAt + 4 * i, minutes[i]);
        CChart read(true);
        ASSERT_TRUE(LoadSection(read, bytes)) << c.stored;
        EXPECT_EQ(read.GetTimeFrame(), c.opened) << c.stored;
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(read.GetCustomMinutes()[i], minutes[i]) << c.stored;
    }
}

TEST_F(ChartSerialize, StocksModeClearsTheOfferedIntradayFrames)
{
    for (int mode : {0, 1}) {
        app->SetAppMode(mode);
        CChart source(true);
        source.SetSymbol("EURUSD");
        Bytes bytes = StoreSection(source);
        // The mix of set and clear flags tells filtering from copying: mode 0 must give five times
        // false, mode 1 must give back 1, 0, 1, 1, 0.
        const std::uint8_t flags[5] = {1, 0, 1, 1, 0};
        std::memcpy(bytes.data() + kFlagsAt, flags, 5);
        CChart read(true);
        ASSERT_TRUE(LoadSection(read, bytes)) << mode;
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(read.GetShowTypes()[i], mode == 1 && flags[i] == 1) << mode << " " << i;
    }
    app->SetAppMode(0);
}

// ---- Reading by version -----------------------------------------------------------

// A section as a book of the given version holds it: the look block of that
// version's length, one window with a study block of that version, no tools,
// the notes only after version 13.
Bytes OldSection(int version, const std::string& notes)
{
    // A chart refuses to store below version 23, so the sections of versions 13 and 14 are put
    // together by hand, field by field in the order the chart reads them.
    CChart chart(true);
    Bytes look;
    CArchive lookAr(look, CArchive::store);
    chart.MutablePrefs().Serialize(lookAr, kCurrentBookVersion);
    // Reading the current look at the old version shows how many bytes that version takes. If it
    // reads n of the 2008 bytes, 2008 - n are left and the block is cut to n. This relies on the
    // old layout being the front part of the current one.
    ChartPreferences probe;
    CArchive probeAr(look.data(), look.size());
    // EXPECT and not ASSERT, because a fatal assertion can only be used in a function that returns
    // void.
    EXPECT_TRUE(probe.Serialize(probeAr, version));
    look.resize(look.size() - probeAr.BytesLeft());

    Bytes bytes;
    CArchive ar(bytes, CArchive::store);
    ar.WriteString("<EURUSD>");
    ar << std::int32_t{6};
    for (int i = 0; i < 5; ++i)
        ar << std::int32_t{10 * (i + 1)};
    // A bool goes into the archive as one byte, so the five flags take 5 bytes, not 20.
    for (int i = 0; i < 5; ++i)
        ar << false;
    ar.Write(look.data(), look.size());
    ar << std::int32_t{1} << std::int32_t{1};
    std::unique_ptr<CP_IndSettings> rsi(NewStudy(STUDY_RSI));
    rsi->m_settings.VAL_INDICATOR_PERIOD_RSI = 9;
    rsi->Serialize(ar, static_cast<unsigned char>(version));
    ar << std::int32_t{0};
    // Up to version 13 the closing tag follows the tool count directly, with not even an empty
    // string in place of the notes.
    if (version > 13)
        ar.WriteString(notes);
    ar.WriteString("</EURUSD>");
    return bytes;
}

TEST_F(ChartSerialize, NotesAreReadFromVersionFourteenOn)
{
    for (int version : {13, 14}) {
        const Bytes bytes = OldSection(version, "old note");
        CChart read(true);
        std::size_t left = 99;
        ASSERT_TRUE(LoadSection(read, bytes, version, &left)) << version;
        // At version 13 this also proves that the closing tag was not taken for the notes, which
        // would have left the reader short of a tag.
        EXPECT_EQ(left, 0u) << version;
        EXPECT_EQ(read.GetNotes(), version == 13 ? "" : "old note") << version;
        EXPECT_EQ(read.GetTimeFrame(), TIMEFRAME_WEEKLY) << version;
        ASSERT_EQ(WindowKinds(read), (std::vector<std::vector<int>>{{STUDY_RSI}})) << version;
        EXPECT_EQ(read.GetIndicator(0, 0)->m_settings.VAL_INDICATOR_PERIOD_RSI, 9) << version;
    }
}

// ---- Windows closing up ---------------------------------------------------------

TEST_F(ChartSerialize, WindowsAndSlotsCloseUpOverDroppedStudies)
{
    // MACD stands in for a study whose read fails: read whole, then dropped.
    CChart::SetBookStudyReader([](CP_IndSettings& study, CArchive& ar, int version) {
        // The reader has two ways to reject: an exception for bytes that cannot be read, and false
        // to drop just this study. The study has to be read to its end before false is returned,
        // or the next one would start in the middle of it.
        if (!study.Serialize(ar, static_cast<unsigned char>(version)))
            throw CArchiveException(CArchiveException::badLength, "study");
        return study.m_studyId != STUDY_MACD;
    });
    CChart source(true);
    source.SetSymbol("EURUSD");
    // The first window loses all its studies and vanishes, so the second becomes window 0 and the
    // third window 1. In the second, RSI moves from slot 1 to 0 and CCI from slot 3 to 1.
    AddWindows(source, {{STUDY_MACD, STUDY_MACD}, {STUDY_MACD, STUDY_RSI, STUDY_MACD, STUDY_CCI}, {STUDY_VOL}});
    NewTool(source, TOOL_LINE);

    CChart read(true);
    std::size_t left = 99;
    ASSERT_TRUE(LoadSection(read, StoreSection(source), kCurrentBookVersion, &left));
    EXPECT_EQ(left, 0u);
    EXPECT_EQ(WindowKinds(read), (std::vector<std::vector<int>>{{STUDY_RSI, STUDY_CCI}, {STUDY_VOL}}));
    EXPECT_EQ(read.GetIndicator(0, 1)->m_slot, 1);
    EXPECT_EQ(read.GetIndicator(1, 0)->m_window, 1);
    EXPECT_EQ(read.GetTools().size(), 1u);  // the section read on past the dropped studies
}

TEST_F(ChartSerialize, AStoredWindowWithoutStudiesTakesNoPlace)
{
    CChart source(true);
    source.SetSymbol("EURUSD");
    AddWindows(source, {{STUDY_RSI}, {STUDY_CCI}});
    Bytes bytes = StoreSection(source);
    // Put an empty window in front of the two.
    WriteLE<std::int32_t>(bytes, kWindowCountAt, 3);
    // A window without studies is nothing but its study count of 0. AddWindows cannot make one, as
    // an empty list leads to no SetIndicator call, so the four bytes are spliced in right after
    // the window count, itself raised from 2 to 3.
    const std::uint8_t empty[4] = {0, 0, 0, 0};
    bytes.insert(bytes.begin() + kWindowCountAt + 4, empty, empty + 4);
    CChart read(true);
    ASSERT_TRUE(LoadSection(read, bytes));
    EXPECT_EQ(WindowKinds(read), (std::vector<std::vector<int>>{{STUDY_RSI}, {STUDY_CCI}}));
}

TEST_F(ChartSerialize, ReadingReplacesWhatTheChartHeld)
{
    CChart source(true);
    source.SetSymbol("EURUSD");
    AddWindows(source, {{STUDY_CCI}});
    source.SetNotes("new");
    // Starts with windows, tools and notes of its own, so anything the read merged instead of
    // replacing would remain visible.
    auto chart = FullChart();
    ASSERT_TRUE(LoadSection(*chart, StoreSection(source)));
    EXPECT_EQ(WindowKinds(*chart), (std::vector<std::vector<int>>{{STUDY_CCI}}));
    EXPECT_TRUE(chart->GetTools().empty());
    EXPECT_EQ(chart->GetNotes(), "new");
}

TEST_F(ChartSerialize, StudiesWithoutAKindAndZoomRectanglesAreNotStored)
{
    CChart source(true);
    source.SetSymbol("EURUSD");
    // The first window holds only a study without a kind and must leave no empty window behind; in
    // the second, CCI closes up to slot 1.
    AddWindows(source, {{-1}, {STUDY_RSI, -1, STUDY_CCI}});
    NewTool(source, TOOL_LINE);
    source.AddTool(CreateDrawingTool(TOOL_ZOOM, &source).release());
    CChart read(true);
    ASSERT_TRUE(LoadSection(read, StoreSection(source)));
    EXPECT_EQ(WindowKinds(read), (std::vector<std::vector<int>>{{STUDY_RSI, STUDY_CCI}}));
    ASSERT_EQ(read.GetTools().size(), 1u);
    EXPECT_EQ(read.GetTools()[0]->GetToolType(), TOOL_LINE);
}

// ---- Damaged sections ---------------------------------------------------------------

TEST_F(ChartSerialize, DamagedCountsAndKindsFailCleanly)
{
    auto source = FullChart();
    const Bytes good = StoreSection(*source);
    const SectionMap map = MapSection(*source, good);
    // Confirms the computed offsets on the intact section first. With a wrong offset the cases
    // below would damage some other field and could fail for the wrong reason.
    ASSERT_EQ(ReadLE<std::int32_t>(good, map.toolCountAt), static_cast<std::int32_t>(source->GetTools().size()));
    ASSERT_EQ(ReadLE<std::int32_t>(good, map.firstToolKindAt), 0);
    // Past the window count and the first window's study count, 4 bytes each.
    const std::size_t firstStudyKindAt = kWindowCountAt + 8;

    const struct {
        const char* what;
        std::size_t offset;
        std::int32_t value;
    } cases[] = {
        {"2^31 windows", kWindowCountAt, INT32_MIN},
        {"11 windows", kWindowCountAt, 11},
        {"-1 windows", kWindowCountAt, -1},
        {"5 studies", kWindowCountAt + 4, 5},
        {"-1 studies", kWindowCountAt + 4, -1},
        {"study kind 27", firstStudyKindAt, 27},
        {"study kind -1", firstStudyKindAt, -1},
        {"tool count past the bytes", map.toolCountAt, 1000},
        {"2^31 tools", map.toolCountAt, INT32_MIN},
        {"tool kind 27", map.firstToolKindAt, 27},
        {"zoom tool kind", map.firstToolKindAt, TOOL_ZOOM},
        {"tool kind -5", map.firstToolKindAt, -5},
        {"notes past the bytes", map.notesAt, 1 << 30},
        {"negative notes length", map.notesAt, -2},
        {"time frame 8", kFrameAt, 8},
    };
    for (const auto& c : cases) {
        // Every case starts from a fresh copy of the good section, so exactly one field is wrong
        // at a time.
        Bytes damaged = good;
        WriteLE<std::int32_t>(damaged, c.offset, c.value);
        ExpectFailsCleanly(damaged, c.what);
    }
}

TEST_F(ChartSerialize, ASectionCutAnywhereFails)
{
    auto source = FullChart();
    const Bytes good = StoreSection(*source);
    auto victim = FullChart("GBPUSD");
    const Bytes before = StoreSection(*victim);
    // Steps of 7 sample cuts in all parts of the section; lengths 0 and 7 end inside the opening
    // tag. The same victim goes through every cut and is compared once at the end.
    for (std::size_t length = 0; length < good.size(); length += 7) {
        EXPECT_FALSE(LoadSection(*victim, good.data(), length)) << length;
    }
    // Only the last character of the closing tag is missing here, so the chart's data is complete
    // and the read must still fail without having applied it.
    EXPECT_FALSE(LoadSection(*victim, good.data(), good.size() - 1));
    EXPECT_EQ(StoreSection(*victim), before);
}

TEST_F(ChartSerialize, ABookVersionOutsideAByteFails)
{
    auto source = FullChart();
    const Bytes good = StoreSection(*source);
    CChart read(true);
    // Studies take the version as an unsigned char, in which 256 would turn into 0 and -1 into
    // 255. The chart has to refuse both before narrowing them.
    EXPECT_FALSE(LoadSection(read, good, 256));
    EXPECT_FALSE(LoadSection(read, good, -1));
    EXPECT_TRUE(read.GetTools().empty());
}

} // namespace
