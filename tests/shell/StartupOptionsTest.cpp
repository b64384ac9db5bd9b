// Command-line switches, the forex settings file's seeding, the mode a
// double-clicked book presets, and the pip spreads' stored form.
#include "shell/PipSpreads.h"
#include "shell/StartupOptions.h"
#include "tests/support/TestData.h"

#include <gtest/gtest.h>

#include <filesystem>

using qrn::test::ReadFileBytes;
using qrn::test::TempDir;
using qrn::test::WriteFileBytes;

TEST(CommandLine, SwitchesAreWholeArguments)
{
    // The first argument is the program path and contains a switch name on purpose. A switch
    // placed after the book path must still be recognised.
    const CommandLineSwitches s =
        ParseCommandLine({"/opt/logdebug/qrnkv", "/logerror", "/home/u/copyupdate/old.QRNKV", "/forgetful"});
    EXPECT_FALSE(s.logDebug) << "the program's own path does not count";
    EXPECT_TRUE(s.logError);
    EXPECT_FALSE(s.copyUpdate) << "a book path that contains a switch is a book path";
    EXPECT_TRUE(s.forgetful);
    EXPECT_FALSE(s.logTrade);
    EXPECT_EQ(s.bookPath, "/home/u/copyupdate/old.QRNKV");

    // An argument that matches no switch exactly is taken as the book path, even when it starts
    // with a slash, as /LOGERROR does here.
    const CommandLineSwitches all = ParseCommandLine({"qrnkv", "/logdebug", "/logtrade", "/copyupdate", "/LOGERROR"});
    EXPECT_TRUE(all.logDebug && all.logTrade && all.copyUpdate);
    EXPECT_FALSE(all.logError) << "case-sensitive";
    EXPECT_EQ(all.bookPath, "/LOGERROR");
}

// Walks through three states in order: no source file, a source without a target, and a target
// that already exists. Only the second one copies and returns true.
TEST(StartupOptions, ForexSettingsFileSeededOnlyWhenMissing)
{
    TempDir dir;
    const std::string stocks = dir.File("QRNKV.INI");
    const std::string forex = dir.File("ZIVIR.INI");
    EXPECT_FALSE(SeedForexSettingsFile(stocks, forex)) << "nothing to copy";
    WriteFileBytes(stocks, "[STRINGS]\nA=1\n");
    EXPECT_TRUE(SeedForexSettingsFile(stocks, forex));
    EXPECT_EQ(ReadFileBytes(forex), "[STRINGS]\nA=1\n");
    // Replaces the copied text, so a second seeding that overwrote the file would show.
    WriteFileBytes(forex, "mine");
    EXPECT_FALSE(SeedForexSettingsFile(stocks, forex));
    EXPECT_EQ(ReadFileBytes(forex), "mine");
}

TEST(StartupOptions, BookModePresetFromTheFirstWord)
{
    TempDir dir;
    struct Case {
        std::string bytes;
        BookModePreset preset;
    };
    // The explicit length keeps the embedded zero bytes; without it the string would end at the
    // first one. The count is 12 letters, 5 zeros and 5 more bytes, 22 in all.
    const std::string fx("QRNS_FILE_FX\0\0\0\0\0\x26\x01\0\0\0", 22);
    const std::string stocks("QRNS_FILE_STOCKS\0\x26", 18);
    // Blanks and line breaks before the word are skipped, and FXCM counts as forex too. The
    // unknown words part ways: the 10-byte text is too old, while the 21-byte one gives no preset.
    for (const Case& c : {Case{fx, BookModePreset::Forex}, Case{stocks, BookModePreset::Stocks},
                          Case{std::string("QRNS_FILE_FXCM\0\0\0\x26", 18), BookModePreset::Forex},
                          Case{"  \n" + stocks, BookModePreset::Stocks}, Case{"short word", BookModePreset::TooOld},
                          Case{"", BookModePreset::TooOld}, Case{"SomethingElseEntirely", BookModePreset::None}}) {
        WriteFileBytes(dir.File("b.QRNKV"), c.bytes);
        EXPECT_EQ(GetBookModePreset(dir.File("b.QRNKV")), c.preset) << c.bytes;
    }
    // A file that cannot be found gives no preset, and is not reported as too old.
    EXPECT_EQ(GetBookModePreset(dir.File("missing.QRNKV")), BookModePreset::None);
}

TEST(PipSpreads, StoredTextOverlaysTheDefaults)
{
    struct Case {
        const char* stored;
        const char* symbol;
        int pips;
    };
    // Stray semicolons are ignored, and a symbol that the text leaves out keeps its default, such
    // as 5 for GBPUSD. An entry with no value after the symbol leaves the default of 3, but text
    // that is not a number stores 0, and a negative number is kept.
    for (const Case& c : {Case{"EURUSD:2;XAUUSD:50", "EURUSD", 2}, Case{"EURUSD:2;XAUUSD:50", "XAUUSD", 50},
                          Case{"EURUSD:2;XAUUSD:50", "GBPUSD", 5}, Case{";;EURUSD:2;;", "EURUSD", 2},
                          Case{"EURUSD", "EURUSD", 3}, Case{"EURUSD:", "EURUSD", 3}, Case{"EURUSD:x", "EURUSD", 0},
                          Case{"EURUSD:-4", "EURUSD", -4}, Case{"", "EURNZD", 30}}) {
        // Each case starts from fresh defaults, so no overlay carries over into the next.
        PipSpreadTable table = DefaultPipSpreads();
        ApplyStoredPipSpreads(c.stored, table);
        EXPECT_EQ(table[c.symbol], c.pips) << c.stored << " " << c.symbol;
    }
    const PipSpreadTable defaults = DefaultPipSpreads();
    EXPECT_EQ(defaults.size(), 22u);
    EXPECT_EQ(defaults.count("eurusd"), 0u) << "symbols are case-sensitive";
}

TEST(PipSpreads, StoredFormAndListOrder)
{
    PipSpreadTable table{{"EURUSD", 3}, {"AUDCAD", 10}, {"GBPUSD", 5}};
    // The stored text runs in symbol order, whatever order the table was filled in.
    EXPECT_EQ(FormatPipSpreads(table), "AUDCAD:10;EURUSD:3;GBPUSD:5");
    EXPECT_EQ(FormatPipSpreads({}), "");
    // The list has an order of its own: GBPUSD comes first and AUDCAD last, the reverse of the
    // stored text at both ends.
    const auto rows = PipSpreadListRows(table);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows.front(), (std::pair<std::string, std::string>{"GBPUSD", "5"}));
    EXPECT_EQ(rows.back(), (std::pair<std::string, std::string>{"AUDCAD", "10"}));
    // Reading starts from a bare table, so the final match proves that the text alone carries all
    // the defaults.
    PipSpreadTable read;
    ApplyStoredPipSpreads(FormatPipSpreads(DefaultPipSpreads()), read);
    EXPECT_EQ(read, DefaultPipSpreads());
}
