// Factory defaults, the user's saved defaults and the show-flag rule.
#include "tests/studies/ChartPrefsTestSupport.h"

#include "foundation/PreferenceStore.h"
#include "tests/support/ScopedLocale.h"

#include <cstdio>

#include <set>

using namespace chartprefs_test;
using chartprefs::Block;
using chartprefs::SectionCovers;
using chartprefs::SettingField;
using chartprefs::SettingFields;

namespace {

using Settings = ChartPrefsTest;

// Checks where a ChartPreferences gets its values: the factory defaults, the user's saved
// settings, and the rules that correct what was read. The tests change members, call SetDefaults,
// SaveSettings or LoadSettings with a section number and a flag that keeps the show switches, then
// look at what changed. Constructing a ChartPreferences loads the settings file, so saving from
// one object and constructing another is a full round trip. The app mode and the data folder are
// global state that the fixture sets, and a mode must be chosen before the object that depends on
// it is constructed.
bool LogPenIs(const LOGPEN& pen, UINT style, int width, COLORREF color)
{
    return pen.lopnStyle == style && pen.lopnWidth.x == width && pen.lopnColor == color;
}

// The face name is turned into a std::string because comparing the char array with a literal would
// compare addresses, not text.
bool FontIs(const LOGFONT& font, int height, int weight)
{
    return font.lfHeight == height && font.lfWeight == weight && std::string(font.lfFaceName) == "Arial";
}

TEST(ChartPrefsTables, KeysAreUniqueAndShowFlagsAreTheOverlaySwitches)
{
    // insert() reports false in its second member for a key already present, so a duplicate is
    // named in the failure. The size check then pins the table's length: adding or removing a
    // setting means changing 275 as well.
    std::set<std::string> keys;
    std::set<std::string> showFlags;
    for (const SettingField& f : SettingFields()) {
        EXPECT_TRUE(keys.insert(f.key).second) << f.key;
        if (f.flags & chartprefs::kShowFlag) showFlags.insert(f.key);
    }
    EXPECT_EQ(keys.size(), 275u);
    // Comparing whole sets fails for a missing switch and for an extra one. BOOL_OVERLAY_SHOW_MA_1
    // is not listed: despite its name it is an ordinary setting, which SetDefaults resets even
    // when show flags are kept.
    const std::set<std::string> expected = {
        "BOOL_OVERLAY_SHOW_MA", "BOOL_OVERLAY_SHOW_BB", "BOOL_OVERLAY_SHOW_DON", "BOOL_OVERLAY_SHOW_PSAR",
        "BOOL_OVERLAY_SHOW_MAC", "BOOL_OVERLAY_SHOW_ZZ", "BOOL_OVERLAY_SHOW_ALLIGATOR", "BOOL_OVERLAY_SHOW_KLT",
        "BOOL_OVERLAY_SHOW_RLGL", "BOOL_OVERLAY_SHOW_ADV", "BOOL_OVERLAY_SHOW_RBN", "BOOL_OVERLAY_SHOW_PAT",
        "BOOL_OVERLAY_SHOW_PVT_DAILY", "BOOL_OVERLAY_SHOW_PVT_WEEKLY", "BOOL_OVERLAY_SHOW_PVT_MONTHLY",
        "BOOL_OVERLAY_SHOW_MAX", "BOOL_OVERLAY_SHOW_VOLBP", "BOOL_OVERLAY_SHOW_T_ZONE"};
    EXPECT_EQ(showFlags, expected);
}

TEST(ChartPrefsTables, SectionsCoverTheirBlocks)
{
    // Section 0 covers the look, the sessions and every block in this list. Section 1 covers the
    // look, legend font and sessions but no overlay, while section 4 covers the overlays and
    // legend font but neither the look nor the sessions.
    const Block overlays[] = {Block::kBollinger, Block::kMovingAverages, Block::kDonchian, Block::kPivots,
                              Block::kParabolicSar, Block::kChannels, Block::kZigZag, Block::kAlligator,
                              Block::kKeltner, Block::kRlgl, Block::kAdvantage, Block::kRibbon,
                              Block::kCandlePatterns, Block::kVolumeByPrice};
    EXPECT_TRUE(SectionCovers(0, Block::kLook));
    EXPECT_TRUE(SectionCovers(0, Block::kSessions));
    EXPECT_TRUE(SectionCovers(1, Block::kLook));
    EXPECT_TRUE(SectionCovers(1, Block::kLegendFont));
    EXPECT_TRUE(SectionCovers(1, Block::kSessions));
    EXPECT_TRUE(SectionCovers(4, Block::kLegendFont));
    EXPECT_FALSE(SectionCovers(4, Block::kLook));
    EXPECT_FALSE(SectionCovers(4, Block::kSessions));
    EXPECT_TRUE(SectionCovers(16, Block::kSessions));
    for (Block b : overlays) {
        EXPECT_TRUE(SectionCovers(0, b));
        EXPECT_FALSE(SectionCovers(1, b));
        EXPECT_TRUE(SectionCovers(4, b));
        // A block's enumerator value doubles as its own section number, so renumbering the enum
        // would change what callers reset, save and load.
        EXPECT_TRUE(SectionCovers(static_cast<int>(b), b));
        for (int s : {-1, 2, 3, 20, 99}) EXPECT_FALSE(SectionCovers(s, b)) << s;
    }
}

TEST_F(Settings, FactoryDefaultsOfEveryBlock)
{
    // Nothing has been saved in this test, so the constructor can only yield factory values.
    ChartPreferences p;
    EXPECT_EQ(p.FLT_CHART_MARGINS[0], 10.0f);
    EXPECT_EQ(p.FLT_CHART_MARGINS[2], 15.0f);
    EXPECT_EQ(p.COLOR_CHART_TICK_HIGHER, RGB(124, 252, 0));
    EXPECT_TRUE(LogPenIs(p.PEN_CHART_LAST_LINE, PS_DOT, 2, RGB(220, 20, 60)));
    EXPECT_TRUE(FontIs(p.FONT_RULER_FG, 70, 0));
    EXPECT_TRUE(FontIs(p.FONT_OVERLAY_HUD, 90, 700));
    EXPECT_EQ(p.VAL_CHART_SHOW_BIDASK_LINE, 1);
    EXPECT_EQ(p.VAL_CHART_TYPE, 5);
    EXPECT_EQ(p.VAL_CHART_TIC_TYPE[5], 4);
    EXPECT_EQ(p.VAL_CHART_TIC_WIDTHS[7], 9);
    EXPECT_EQ(p.VAL_CHART_HORZ_RULING_MODE[4], 2);
    EXPECT_EQ(p.VAL_CHART_HORZ_RULING[2], 3);
    EXPECT_EQ(p.VAL_CHART_VERT_RULING[6], 5.0);
    // Elements 5 and 6 have different defaults, so filling the whole array with one value would
    // fail on one of these two lines.
    EXPECT_FALSE(p.BOOL_CHART_PROP_WIDTH[5]);
    EXPECT_TRUE(p.BOOL_CHART_PROP_WIDTH[6]);
    EXPECT_FALSE(p.BOOL_CHART_SHOW_BOARDER);
    EXPECT_TRUE(p.legendAtTop);
    EXPECT_TRUE(p.VAL_USE_OVERLAP_T_ZONE[1]);
    EXPECT_FALSE(p.VAL_USE_OVERLAP_T_ZONE[0]);
    EXPECT_EQ(p.COLOR_T_ZONE[3], RGB(209, 77, 15));
    EXPECT_TRUE(p.showTradingSessionText);
    EXPECT_EQ(p.VAL_OVERLAY_MA_PERIOD_6, 60);
    EXPECT_EQ(p.VAL_OVERLAY_MAX_POWER, 0.5);
    EXPECT_EQ(p.VAL_OVERLAY_BB_DEVIATION, 200);
    EXPECT_EQ(p.VAL_OVERLAY_MAC_10X8_Data_2, 2);
    EXPECT_EQ(p.VAL_OVERLAY_PSAR_LIMIT_ACC, 200);
    EXPECT_EQ(p.VAL_VOLBP_BAR_NUMBER, 40);
    EXPECT_TRUE(LogPenIs(p.LOGPEN_OVERLAY_ZZ3, PS_DOT, 1, RGB(188, 143, 143)));
    EXPECT_TRUE(p.VAL_OVERLAY_ZZ_SHOW_TEXT);
    EXPECT_TRUE(p.showZigZagRetraceTarget);
    EXPECT_EQ(p.VAL_OVERLAY_ALL_TYPE, 2);
    EXPECT_EQ(p.VAL_OVERLAY_KLT_MULT, 2.5);
    EXPECT_EQ(p.BOOL_OVERLAY_RLGL_SHOWBLUE, 2);
    EXPECT_EQ(p.VAL_OVERLAY_RLGL_KLT_ATRMULT, 2.5);
    EXPECT_EQ(p.BOOL_OVERLAY_ADV_PERIOD2, 10);
    EXPECT_TRUE(p.BOOL_OVERLAY_RBN_ARITH_OR_GEO);
    EXPECT_EQ(p.VAL_PAT_ENGULF_LENGTH, 500);
    EXPECT_EQ(p.VAL_PAT_3WS3BC_LBMM, 2.0);
    EXPECT_TRUE(LogPenIs(p.PEN_OVERLAY_PAT_HIGHLIGHT, PS_DOT, 1, RGB(240, 255, 255)));
    EXPECT_TRUE(FontIs(p.FONT_OVERLAY_PAT, 70, 0));
    // No factory value: the grid pens keep what the constructor gave them.
    EXPECT_TRUE(LogPenIs(p.PEN_CHART_GRID, PS_DOT, 1, RGB(51, 51, 51)));
}

TEST_F(Settings, FactoryDefaultsShowOnlyRedLightGreenLight)
{
    ChartPreferences p;
    // All switches are turned on first; a show flag that SetDefaults forgot would stay true and be
    // caught below. The cast relies on each show flag being stored as a bool.
    for (const SettingField& f : SettingFields()) {
        if (f.flags & chartprefs::kShowFlag) *reinterpret_cast<bool*>(FieldAddress(p, f)) = true;
    }
    // Set by hand because the loop above reaches just the fields listed in the table.
    p.showPivotsIntraday = true;
    p.SetDefaults(0, false);
    for (const SettingField& f : SettingFields()) {
        if (!(f.flags & chartprefs::kShowFlag)) continue;
        const bool shown = *reinterpret_cast<const bool*>(FieldAddress(p, f));
        EXPECT_EQ(shown, std::string(f.key) == "BOOL_OVERLAY_SHOW_RLGL") << f.key;
    }
    EXPECT_FALSE(p.showPivotsIntraday);
}

TEST_F(Settings, DefaultsWithShowFlagsKeptLeaveTheSwitches)
{
    ChartPreferences p;
    p.BOOL_OVERLAY_SHOW_MA = true;
    p.BOOL_OVERLAY_SHOW_MAX = true;
    // Set opposite to its factory value, to prove that keeping the show flags does not protect the
    // switches of single lines.
    p.BOOL_OVERLAY_SHOW_MA_1 = false;
    p.VAL_OVERLAY_MA_PERIOD_1 = 99;
    p.VAL_OVERLAY_MAX_PERIOD = 3;
    p.VAL_OVERLAY_BB_PERIOD = 77; // another section
    // Section 6 holds both the MA and the MAX settings. Their periods return to 5 and 20 while the
    // two overlay switches stay on.
    p.SetDefaults(6, true);
    EXPECT_TRUE(p.BOOL_OVERLAY_SHOW_MA);
    EXPECT_TRUE(p.BOOL_OVERLAY_SHOW_MAX);
    EXPECT_TRUE(p.BOOL_OVERLAY_SHOW_MA_1);
    EXPECT_EQ(p.VAL_OVERLAY_MA_PERIOD_1, 5);
    EXPECT_EQ(p.VAL_OVERLAY_MAX_PERIOD, 20);
    EXPECT_EQ(p.VAL_OVERLAY_BB_PERIOD, 77);

    // The same section without the keep flag now turns both overlays off, which shows that the
    // argument alone made the difference.
    p.SetDefaults(6, false);
    EXPECT_FALSE(p.BOOL_OVERLAY_SHOW_MA);
    EXPECT_FALSE(p.BOOL_OVERLAY_SHOW_MAX);
}

TEST_F(Settings, FieldsWithoutKeysFollowTheirSections)
{
    ChartPreferences p;
    p.showPivotsIntraday = true;
    // The intraday pivots flag behaves like a show flag: section 8 with true leaves it on, section
    // 5 does not concern it, and section 4 with false clears it.
    p.SetDefaults(8, true);
    EXPECT_TRUE(p.showPivotsIntraday);
    p.SetDefaults(5, false);
    EXPECT_TRUE(p.showPivotsIntraday);
    p.SetDefaults(4, false);
    EXPECT_FALSE(p.showPivotsIntraday);

    // This one is not treated as a show flag, so section 11 restores it even with true, whereas
    // section 1 leaves it alone.
    p.showZigZagRetraceTarget = false;
    p.SetDefaults(1, false);
    EXPECT_FALSE(p.showZigZagRetraceTarget);
    p.SetDefaults(11, true);
    EXPECT_TRUE(p.showZigZagRetraceTarget);

    // Section 4 leaves out the sessions, so only the later call for section 16 can bring the text
    // back.
    p.showTradingSessionText = false;
    p.SetDefaults(4, false);
    EXPECT_FALSE(p.showTradingSessionText);
    p.SetDefaults(16, true);
    EXPECT_TRUE(p.showTradingSessionText);

    p.rlglUnkeyedFlag = true;
    p.SetDefaults(14, true);
    EXPECT_FALSE(p.rlglUnkeyedFlag);

    // Section 4 covers the legend's font but not its position. Nothing was saved here, so
    // LoadSettings for section 1 gives the factory value, true.
    p.legendAtTop = false;
    p.SetDefaults(4, false);
    EXPECT_FALSE(p.legendAtTop);
    p.LoadSettings(1, false);
    EXPECT_TRUE(p.legendAtTop);
}

TEST_F(Settings, OtherSectionsChangeNothing)
{
    ChartPreferences p;
    // Values unlike the defaults are needed here: on a fresh object, an unwanted reset would leave
    // no trace.
    FillDistinct(p, 21);
    const ChartPreferences before = p;
    for (int s : {2, 3, 20, -5}) {
        p.SetDefaults(s, false);
        p.LoadSettings(s, false);
    }
    for (const SettingField& f : SettingFields())
        EXPECT_EQ(std::memcmp(FieldAddress(p, f), FieldAddress(before, f), f.size), 0) << f.key;
}

TEST_F(Settings, SavedDefaultsComeBackInANewChart)
{
    g_mode = 1; // forex, so the sessions' show flag is kept
    ChartPreferences saved;
    FillDistinct(saved, 42);
    // Section 0 with false writes every keyed setting, show flags included; with true the switches
    // would be missing from the comparison below.
    ASSERT_TRUE(saved.SaveSettings(0, false));

    ChartPreferences loaded;
    // Whole fields are compared byte by byte, so the unused tail of a font's face name has to
    // match too.
    for (const SettingField& f : SettingFields())
        EXPECT_EQ(std::memcmp(FieldAddress(loaded, f), FieldAddress(saved, f), f.size), 0) << f.key;
}

// The settings file holds the same bytes whichever locale wrote it, and reads
// back the same values in any locale: decimal fractions keep their point.
TEST_F(Settings, TheSettingsFileIsTheSameInEveryLocale)
{
    // Mode 1 keeps the sessions' show flag on loading. It also decides which file IniPath() names,
    // so it must not change between the save, the removal and the read.
    g_mode = 1;
    ChartPreferences saved;
    FillDistinct(saved, 42);
    std::string first;
    for (const char* writer : qrn::test::kNumberLocales) {
        // Each writer starts without a file, so the bytes read below are its own work and not left
        // over from the previous locale. On the first pass there is nothing to remove, hence the
        // ignored result.
        std::remove(IniPath().c_str());
        {
            // The inner block ends the writer's locale object before any reader's locale is set.
            // Under a decimal-comma locale, careless formatting would turn the margin 12.5 into
            // 12,5.
            qrn::test::ScopedLocale locale(writer);
            ASSERT_TRUE(locale.Ok()) << writer << " is not installed (scripts/setup.sh --tests generates it)";
            ASSERT_TRUE(saved.SaveSettings(0, false)) << writer;
        }
        const std::string bytes = qrn::test::ReadFileBytes(IniPath());
        ASSERT_FALSE(bytes.empty());
        if (first.empty())
            first = bytes;
        EXPECT_EQ(bytes, first) << "written under " << writer;
        // Every writer is paired with every reader, since a matching pair could hide an error that
        // both sides share.
        for (const char* reader : qrn::test::kNumberLocales) {
            qrn::test::ScopedLocale locale(reader);
            ChartPreferences loaded;
            for (const SettingField& f : SettingFields())
                EXPECT_EQ(std::memcmp(FieldAddress(loaded, f), FieldAddress(saved, f), f.size), 0)
                    << f.key << " written under " << writer << ", read under " << reader;
        }
    }
}

TEST_F(Settings, ShowFlagsAreNeitherSavedNorReadWhenKept)
{
    ChartPreferences p;
    p.BOOL_OVERLAY_SHOW_BB = true;
    p.VAL_OVERLAY_BB_PERIOD = 33;
    ASSERT_TRUE(p.SaveSettings(5, true));

    ChartPreferences fresh;
    // A new object reads saved show flags, so false here means the switch was never written, while
    // 33 shows that the rest of the section was.
    EXPECT_FALSE(fresh.BOOL_OVERLAY_SHOW_BB);
    EXPECT_EQ(fresh.VAL_OVERLAY_BB_PERIOD, 33);

    ASSERT_TRUE(p.SaveSettings(11, false)); // saves the zig-zag switch (off)
    ChartPreferences q;
    // Both members get values that differ from the file's. The first load must restore the font
    // height to 70 and leave the switch on; the second must read the stored off state.
    q.BOOL_OVERLAY_SHOW_ZZ = true;
    q.FONT_OVERLAY_ZZ.lfHeight = 1;
    q.LoadSettings(11, true);
    EXPECT_TRUE(q.BOOL_OVERLAY_SHOW_ZZ);
    EXPECT_EQ(q.FONT_OVERLAY_ZZ.lfHeight, 70);
    q.LoadSettings(11, false);
    EXPECT_FALSE(q.BOOL_OVERLAY_SHOW_ZZ);
}

TEST_F(Settings, SavedTimeFrameBelowDailyStartsDaily)
{
    // Just 5, 6 and 7 come back unchanged. Anything else becomes 5, whether too low (2, 0, -3) or
    // too high (9).
    struct Case { int saved; int loaded; };
    for (const Case c : {Case{2, 5}, Case{0, 5}, Case{5, 5}, Case{6, 6}, Case{7, 7}, Case{9, 5}, Case{-3, 5}}) {
        std::int32_t value = c.saved;
        // A single value is passed with -1 as its count; the array calls further down pass their
        // number of elements instead.
        ASSERT_EQ(SetPref("VAL_CHART_TYPE", &value, 4, PREF_INT, -1), 1);
        ChartPreferences p;
        EXPECT_EQ(p.VAL_CHART_TYPE, c.loaded) << c.saved;
    }
}

TEST_F(Settings, TradingSessionsStayOffInStocksMode)
{
    for (int mode : {0, 1}) {
        // Set before the object is constructed, because the mode affects both the constructor's
        // load and the file in use.
        g_mode = mode;
        ChartPreferences p;
        p.BOOL_OVERLAY_SHOW_T_ZONE = true;
        ASSERT_TRUE(p.SaveSettings(16, false));
        // Cleared after saving, so that a true value in mode 1 can only have come from the file.
        p.BOOL_OVERLAY_SHOW_T_ZONE = false;
        p.LoadSettings(16, false);
        EXPECT_EQ(p.BOOL_OVERLAY_SHOW_T_ZONE, mode == 1) << mode;
        // Kept show flags are not read, yet stocks mode still turns the sessions off.
        p.BOOL_OVERLAY_SHOW_T_ZONE = true;
        p.LoadSettings(16, true);
        EXPECT_EQ(p.BOOL_OVERLAY_SHOW_T_ZONE, mode == 1) << mode;
    }
}

TEST_F(Settings, ZigZagTextFlagIsTheLowByteOfABool)
{
    ChartPreferences p;
    p.VAL_OVERLAY_ZZ_SHOW_TEXT = false;
    ASSERT_TRUE(p.SaveSettings(11, false));
    // Starts at 7 so that the expected 0 must have been written by GetPref.
    std::int32_t stored = 7;
    GetPref("VAL_OVERLAY_ZZ_SHOW_TEXT", &stored, 4, PREF_BOOL, -1);
    EXPECT_EQ(stored, 0);

    // Only the low byte counts: 0x102 ends in 0x02 and reads as true, while 0x100 ends in 0x00 and
    // reads as false although the integer is not zero.
    for (const auto& [value, expected] : {std::pair{0x102, true}, std::pair{0x100, false}, std::pair{1, true}}) {
        std::int32_t v = value;
        ASSERT_EQ(SetPref("VAL_OVERLAY_ZZ_SHOW_TEXT", &v, 4, PREF_BOOL, -1), 1);
        ChartPreferences q;
        EXPECT_EQ(q.VAL_OVERLAY_ZZ_SHOW_TEXT, expected) << value;
    }
}

TEST_F(Settings, SavedValuesThatWouldBreakTheChartAreBroughtIntoRange)
{
    const std::int32_t period = -2;
    // The first two widths lie on either side of the allowed range: 0 is raised to 1 and 300 is
    // cut to 70.
    std::int32_t widths[8] = {0, 300, 9, 9, 9, 9, 9, 9};
    ASSERT_EQ(SetPref("VAL_CHART_TIC_WIDTHS", widths, 4, PREF_INT_ARRAY, 8), 1);
    ASSERT_EQ(SetPref("VAL_OVERLAY_ALL_PERIOD_LIPS", &period, 4, PREF_INT, -1), 1);
    // The first two margins are limited together. 70 is kept, and 40 is cut to 28, so that the
    // pair adds up to 98.
    float margins[3] = {70.0f, 40.0f, 15.0f};
    ASSERT_EQ(SetPref("FLT_CHART_MARGINS", margins, 4, PREF_FLOAT_ARRAY, 3), 1);

    ChartPreferences p;
    EXPECT_EQ(p.VAL_CHART_TIC_WIDTHS[0], 1);
    EXPECT_EQ(p.VAL_CHART_TIC_WIDTHS[1], 70);
    EXPECT_EQ(p.VAL_OVERLAY_ALL_PERIOD_LIPS, 1);
    EXPECT_EQ(p.FLT_CHART_MARGINS[0], 70.0f);
    EXPECT_EQ(p.FLT_CHART_MARGINS[1], 28.0f);
}

TEST_F(Settings, ResetSettingsLoadsTheUsersDefaultsOnlyWhenAsked)
{
    ChartPreferences p;
    p.VAL_OVERLAY_DON_PERIOD = 21;
    ASSERT_TRUE(p.SaveSettings(7, true));
    // 3 is neither the factory value nor the saved one, so each reset has to replace it: with 14
    // when the saved defaults are not asked for, with 21 when they are.
    p.VAL_OVERLAY_DON_PERIOD = 3;
    p.ResetSettings(false, 7, true);
    EXPECT_EQ(p.VAL_OVERLAY_DON_PERIOD, 14);
    p.ResetSettings(true, 7, true);
    EXPECT_EQ(p.VAL_OVERLAY_DON_PERIOD, 21);
}

} // namespace
