/*
 * Checks how a market symbol becomes a file name, a file path and a part of a URL. Symbols that
 * pass the safety test keep their spelling in the name, while refused ones give an empty string
 * from both the name and the path function, which callers can test for. The URL encoding is
 * separate and refuses nothing.
 */
#include "chart/SymbolFiles.h"

#include <gtest/gtest.h>

using namespace qrn;

TEST(SymbolFiles, AcceptsMarketSymbolsUnchanged)
{
    for (const char* symbol : {"GOOG", "EURUSD", "BRK.B", "^DJI", "ES=F", "ABC-T", "X_1", "usdjpy", "BRK B", "A  B"}) {
        EXPECT_TRUE(IsSymbolFileNameSafe(symbol)) << symbol;
        EXPECT_EQ(SymbolFileName(symbol, ".tch"), std::string(symbol) + ".tch");
    }
    // The separator is added only where the folder lacks one.
    EXPECT_EQ(SymbolFilePath("/data/Cache_FX", "EURUSD", ".tch"), "/data/Cache_FX/EURUSD.tch");
    EXPECT_EQ(SymbolFilePath("/data/", "EURUSD", ".bin"), "/data/EURUSD.bin");
    // The length limit applies to the symbol alone: the longest one passes and the four characters
    // of ".tch" come on top.
    EXPECT_EQ(SymbolFileName(std::string(kMaxSymbolFileLength, 'A'), ".tch").size(), kMaxSymbolFileLength + 4);
}

TEST(SymbolFiles, RefusesSymbolsThatCouldLeaveTheFolder)
{
    // The explicit length of 5 keeps the zero byte inside the string, which would otherwise end at
    // "AB".
    const std::string hostile[] = {
        "", "..", ".", "../x", "a/b", "/etc/passwd", "a\\b", ".hidden", " A", "A ", " ", ". .", "a\nb", "a\tb",
        std::string("AB\0CD", 5), "EUR%2FUSD", "x*", "\xC3\xA9", std::string(kMaxSymbolFileLength + 1, 'A'),
    };
    for (const std::string& symbol : hostile) {
        EXPECT_FALSE(IsSymbolFileNameSafe(symbol)) << symbol;
        EXPECT_EQ(SymbolFileName(symbol, ".tch"), "") << symbol;
        EXPECT_EQ(SymbolFilePath("/data", symbol, ".tch"), "") << symbol;
    }
    EXPECT_EQ(SymbolFilePath("", "GOOG", ".tch"), "") << "no folder, no path";
}

TEST(SymbolFiles, PercentEncodesEverythingButUnreservedCharacters)
{
    const struct {
        std::string in, out;
    } cases[] = {
        {"EURUSD", "EURUSD"},
        {"BRK.B", "BRK.B"},
        {"a-b_c~d", "a-b_c~d"},
        {"^DJI", "%5EDJI"},
        {"ES=F", "ES%3DF"},
        {"../x", "..%2Fx"},
        {"a b?c#d&e", "a%20b%3Fc%23d%26e"},
        {"AT&T", "AT%26T"},
        {std::string("\xFF\x00", 2), "%FF%00"},
    };
    // Encoding goes byte by byte, so "^" (0x5E) becomes %5E and even a zero byte becomes %00.
    for (const auto& c : cases)
        EXPECT_EQ(PercentEncodeUrlPart(c.in), c.out) << c.in;
}
