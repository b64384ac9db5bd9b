/*
 * Checks how CIni turns settings into the text of an INI file and back. The static Format and
 * Parse functions are tested first; the tests on a file then cover colours, flags, arrays, pens,
 * fonts and plain strings. Some rules run through them: a call that names no section uses the
 * current one, a missing key gives the caller's default in the form it would have after being
 * written and read back, and a refused write leaves the stored value alone.
 */
#include "foundation/Ini.h"

#include "foundation/DataFolder.h"
#include "platform/core/ProfileIni.h"
#include "tests/support/ScopedLocale.h"
#include "tests/support/TestData.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>
#include <cstring>

namespace {

using qrn::test::ReadFileBytes;
using qrn::test::TempDir;

// Each test gets its own temporary folder, so test.ini starts out absent and no key carries over.
class IniFile : public ::testing::Test {
protected:
    std::string Path() const { return m_dir.File("test.ini"); }
    TempDir m_dir;
};

TEST(IniTextForms, NumbersAndColours)
{
    EXPECT_EQ(CIni::FormatDouble(2.5), "2.5");
    // Six significant digits are kept, as with printf's %g, so a number with more of them does not
    // come back exactly.
    EXPECT_EQ(CIni::FormatDouble(1.23456789), "1.23457");
    EXPECT_EQ(CIni::FormatDouble(1e-5), "1e-05");
    EXPECT_EQ(CIni::FormatDouble(123456789.0), "1.23457e+08");
    EXPECT_EQ(CIni::FormatDouble(-0.0), "-0");
    // The text has red first, while a COLORREF keeps red in its lowest byte: RGB(10, 11, 12) is
    // 0x000c0b0a.
    EXPECT_EQ(CIni::FormatColor(RGB(10, 11, 12)), "0a0b0c");
    EXPECT_EQ(CIni::FormatByteArray(nullptr, 3), "");
    const BYTE bytes[] = {1, 200, 0};
    EXPECT_EQ(CIni::FormatByteArray(bytes, 3), "1,200,0,");
}

TEST(IniTextForms, ParsingFollowsAtoiAndAtof)
{
    EXPECT_EQ(CIni::ParseInt("  -12abc"), -12);
    EXPECT_EQ(CIni::ParseInt("+7"), 7);
    EXPECT_EQ(CIni::ParseInt("x1"), 0);
    // A value out of range stops at the smallest int. That is written as a subtraction because
    // 2147483648 does not fit an int.
    EXPECT_EQ(CIni::ParseInt("-99999999999"), -2147483647 - 1);
    EXPECT_DOUBLE_EQ(CIni::ParseDouble(" 2.5e2xyz"), 250.0);
    EXPECT_DOUBLE_EQ(CIni::ParseDouble("+.5"), 0.5);
    // strtod would read this as infinity; here it counts as no number.
    EXPECT_EQ(CIni::ParseDouble("inf"), 0.0);
    EXPECT_EQ(CIni::ParseDouble(""), 0.0);
}

TEST(IniTextForms, DecimalPointDoesNotFollowTheLocale)
{
    for (const char* name : qrn::test::kNumberLocales) {
        qrn::test::ScopedLocale locale(name);
        // A missing locale must stop the test, or the checks would pass without the locale having
        // been changed.
        ASSERT_TRUE(locale.Ok()) << name << " is not installed (scripts/setup.sh --tests generates it)";
        EXPECT_EQ(CIni::FormatDouble(2.5), "2.5") << name;
        EXPECT_DOUBLE_EQ(CIni::ParseDouble("2.5"), 2.5) << name;
    }
}

TEST_F(IniFile, ColourReadsFillOnlyTheComponentsFound)
{
    CIni ini(Path(), "COLORREFS");
    ASSERT_TRUE(ini.WriteString("full", "0a0b0c"));
    ASSERT_TRUE(ini.WriteString("part", "ff"));
    EXPECT_EQ(ini.GetColor("full", RGB(1, 1, 1)), RGB(10, 11, 12));
    // "ff" holds red alone, so green 2 and blue 3 come from the default.
    EXPECT_EQ(ini.GetColor("part", RGB(1, 2, 3)), RGB(255, 2, 3));
    // The default loses its top byte, as the six-digit text has no place for it.
    EXPECT_EQ(ini.GetColor("absent", 0xFF010203u), 0x00010203u);
}

TEST_F(IniFile, LittleBoolsAndSectionsThatStayCurrent)
{
    CIni ini(Path(), "FIRST");
    // The section named here becomes current, so the calls below that name none use LITTLE_BOOLS
    // too.
    ASSERT_TRUE(ini.WriteLittleBool("flag", true, "LITTLE_BOOLS"));
    EXPECT_EQ(ini.GetSection(), "LITTLE_BOOLS");
    bool seven = true;
    ASSERT_TRUE(ini.Exchange(CIni::Write, &seven, "seven", nullptr, false));
    // Section and key are found whatever their case.
    EXPECT_EQ(ReadProfileString(Path(), "little_bools", "SEVEN", std::string()), "1");
    ASSERT_TRUE(ini.WriteString("neg", "-3"));
    EXPECT_TRUE(ini.GetLittleBool("neg", false));
    EXPECT_FALSE(ini.GetLittleBool("absent", false));
}

TEST_F(IniFile, ArrayExchangesUseNumberedKeys)
{
    CIni ini(Path(), "INT ARRAYS");
    int values[3] = {4, 5, 6};
    ASSERT_TRUE(ini.ExchangeArray(CIni::Write, values, 3, "K", nullptr));
    EXPECT_EQ(ReadProfileSectionKeys(Path(), "INT ARRAYS"), (std::vector<std::string>{"K_0", "K_1", "K_2"}));
    // The 9s differ from both the stored values and the defaults, so an element left unread would
    // show.
    int read[3] = {9, 9, 9};
    const int defaults[3] = {7, 7, 7};
    ASSERT_TRUE(ini.ExchangeArray(CIni::Read, read, 3, "K", nullptr, defaults));
    EXPECT_THAT(read, ::testing::ElementsAre(4, 5, 6));
    // Without stored values or defaults, elements read as zero.
    ASSERT_TRUE(ini.ExchangeArray(CIni::Read, read, 3, "NONE", nullptr));
    EXPECT_THAT(read, ::testing::ElementsAre(0, 0, 0));
}

TEST_F(IniFile, ShortAndByteExchangesKeepTheLowBits)
{
    CIni ini(Path(), "X");
    // 70000 is 0x11170; its low 16 bits are 0x1170, or 4464. For the byte, -1 leaves 0xFF, or 255.
    ASSERT_TRUE(ini.WriteString("s", "70000"));
    ASSERT_TRUE(ini.WriteString("b", "-1"));
    std::int16_t s = 0;
    BYTE b = 0;
    ini.Exchange(CIni::Read, &s, "s", nullptr, std::int16_t{0});
    ini.Exchange(CIni::Read, &b, "b", nullptr, BYTE{0});
    EXPECT_EQ(s, static_cast<std::int16_t>(70000 & 0xFFFF));
    EXPECT_EQ(b, 255);
}

// A key the file does not hold reads exactly as the default would once
// written in its text form and read back, for defaults at the edges of each
// field: negative and huge numbers, a pen style and width out of range, a
// colour's fourth byte, a face with bytes after its terminator or none.
TEST_F(IniFile, AnAbsentKeyReadsAsItsDefaultWrittenAndReadBack)
{
    CIni ini(Path(), "DEFAULTS");
    // Stores the text and returns its key, so a read can wrap the call. The one key is overwritten
    // each time.
    const auto written = [&](const std::string& text) {
        EXPECT_TRUE(ini.WriteString("held", text));
        return std::string("held");
    };
    for (int def : {0, 1, -1, 7, INT_MIN, INT_MAX}) {
        EXPECT_EQ(ini.GetInt("absent", def), ini.GetInt(written(CIni::FormatInt(def)), 3)) << def;
        EXPECT_EQ(ini.GetBool("absent", def), ini.GetBool(written(CIni::FormatInt(def)), 3)) << def;
    }
    for (bool def : {false, true})
        EXPECT_EQ(ini.GetLittleBool("absent", def), ini.GetLittleBool(written(def ? "1" : "0"), !def)) << def;
    for (COLORREF def : {0u, 0x00123456u, 0xFF010203u, 0xFFFFFFFFu})
        EXPECT_EQ(ini.GetColor("absent", def), ini.GetColor(written(CIni::FormatColor(def)), 7u)) << def;

    for (const LOGPEN& def : {LOGPEN{0, {1, 4}, 0x00ABCDEFu}, LOGPEN{7, {-2, 9}, 0xFF000001u},
                              LOGPEN{0xFFFFFFF0u, {6, -1}, 0x80FFFFFFu}, LOGPEN{4, {5, 0}, 0u}}) {
        const LOGPEN absent = ini.GetLogPen("absent", def);
        // A pen's text has no height: the reader keeps the caller's.
        const LOGPEN held = ini.GetLogPen(written(CIni::FormatLogPen(def)), def);
        EXPECT_EQ(std::memcmp(&absent, &held, sizeof absent), 0) << def.lopnStyle << "," << def.lopnWidth.x;
    }

    LOGFONT plain{};
    plain.lfHeight = -13;
    plain.lfWeight = 700;
    plain.lfItalic = 1;
    plain.lfCharSet = 255;
    std::strcpy(plain.lfFaceName, "Times New Roman");
    LOGFONT trailing = plain;  // bytes after the terminator
    // Bytes 6 to the end become 'x' and byte 5 the terminator, so the face is "Times" with
    // leftovers after it. The text form cannot carry those, so the default must lose them as well.
    std::memset(trailing.lfFaceName + 6, 'x', sizeof trailing.lfFaceName - 6);
    trailing.lfFaceName[5] = '\0';
    LOGFONT unterminated = plain;  // 32 letters, no terminator
    std::memset(unterminated.lfFaceName, 'F', sizeof unterminated.lfFaceName);
    unterminated.lfHeight = INT_MIN;
    unterminated.lfPitchAndFamily = 0x31;
    LOGFONT faceless = plain;
    std::memset(faceless.lfFaceName, 0, sizeof faceless.lfFaceName);
    LOGFONT otherFont{};
    std::strcpy(otherFont.lfFaceName, "Other");
    for (const LOGFONT& def : {plain, trailing, unterminated, faceless}) {
        const LOGFONT absent = ini.GetLogFont("absent", def);
        const LOGFONT held = ini.GetLogFont(written(CIni::FormatLogFont(def)), otherFont);
        EXPECT_EQ(std::memcmp(&absent, &held, sizeof absent), 0) << CIni::FormatLogFont(def);
    }
}

TEST_F(IniFile, FontWithoutAFaceKeepsTheDefaultFace)
{
    CIni ini(Path(), "LOGFONTS");
    // Five fields, with the weight as the fifth. The missing italic becomes 0 despite the
    // default's 1, while the missing face comes from the default.
    ASSERT_TRUE(ini.WriteString("short", "-11,0,0,0,700"));
    LOGFONT def{};
    def.lfItalic = 1;
    std::strcpy(def.lfFaceName, "Arial");
    const LOGFONT font = ini.GetLogFont("short", def);
    EXPECT_EQ(font.lfHeight, -11);
    EXPECT_EQ(font.lfWeight, 700);
    EXPECT_EQ(font.lfItalic, 0);  // a byte field the text lacks is 0
    EXPECT_STREQ(font.lfFaceName, "Arial");
}

TEST_F(IniFile, FontFacesWithSpacesAndPunctuationReadBackWhole)
{
    CIni ini(Path(), "LOGFONTS");
    LOGFONT def{};
    std::strcpy(def.lfFaceName, "Arial");
    // "A,B" contains the separator of the fields, so the face has to run to the end of the text.
    // The last name has 32 characters and is cut to 31 by strncpy below, which is why the result
    // is compared with the struct and not with this list.
    for (const char* face : {"Liberation Sans", "DejaVu Sans Mono", "A,B", "X", "31 characters long face name 123"}) {
        LOGFONT font{};
        font.lfHeight = -13;
        font.lfWeight = 700;
        font.lfItalic = 1;
        font.lfPitchAndFamily = 34;
        std::strncpy(font.lfFaceName, face, LF_FACESIZE - 1);
        ASSERT_TRUE(ini.WriteLogFont("font", font));
        const LOGFONT back = ini.GetLogFont("font", def);
        EXPECT_STREQ(back.lfFaceName, font.lfFaceName) << face;
        EXPECT_EQ(std::memcmp(&back, &font, sizeof font), 0) << face;
    }
}

// Every text and face a writer takes reads back the same, or the write fails
// and changes nothing.
TEST_F(IniFile, TextsAndFacesReadBackAsWritten)
{
    CIni ini(Path(), "VALUES");
    // Blanks and quotes at the ends are what an INI reader commonly strips, so they have to
    // survive the write and the read.
    for (const char* text : {" lead", "trail ", "\"quoted\"", "\"", "\"\"", "a=b;c", "tab\t", " \" "}) {
        ASSERT_TRUE(ini.WriteString("s", text));
        EXPECT_EQ(ini.GetString("s", "default"), text);
    }
    // A line break would split the value over two lines of the file, so the write is refused.
    EXPECT_FALSE(ini.WriteString("s", "two\nlines"));
    EXPECT_EQ(ini.GetString("s", "default"), " \" ") << "a refused write changes nothing";

    LOGFONT def{};
    std::strcpy(def.lfFaceName, "Arial");
    LOGFONT font{};
    font.lfHeight = -12;
    ASSERT_TRUE(ini.WriteLogFont("font", font));
    // Unlike a text with no face field, a written empty face overrides the default.
    EXPECT_STREQ(ini.GetLogFont("font", def).lfFaceName, "") << "an empty face is the face written";
    std::memset(font.lfFaceName, 'x', LF_FACESIZE);  // no terminator: the face is its first 31 characters
    ASSERT_TRUE(ini.WriteLogFont("font", font));
    EXPECT_EQ(std::string(ini.GetLogFont("font", def).lfFaceName), std::string(LF_FACESIZE - 1, 'x'));
    std::strcpy(font.lfFaceName, "Trailing ");
    EXPECT_FALSE(ini.WriteLogFont("font", font)) << "the file keeps no blank at a line's end";
    EXPECT_EQ(std::string(ini.GetLogFont("font", def).lfFaceName), std::string(LF_FACESIZE - 1, 'x'));
}

TEST_F(IniFile, RawStringIsWholeAndTheDefaultWhenAbsent)
{
    CIni ini(Path(), "STRINGS");
    // Long enough to show a cut at a fixed buffer of 256 or 512 bytes.
    const std::string longText(700, 'q');
    ASSERT_TRUE(ini.WriteString("long", longText));
    EXPECT_EQ(ini.GetRawString("long"), longText);
    EXPECT_EQ(ini.GetRawString("absent", nullptr, "dflt"), "dflt");
    EXPECT_EQ(ini.GetRawString("absent"), "");
}

TEST(IniDefaults, FileNameAndSectionComeFromTheProgram)
{
    const CIni ini;
    EXPECT_THAT(ini.GetFile(), ::testing::StartsWith(GetProgramFolder()));
    EXPECT_THAT(ini.GetFile(), ::testing::EndsWith(".ini"));
    EXPECT_FALSE(ini.GetSection().empty());
    const CIni inCurrent({}, "S", 0);
    EXPECT_EQ(inCurrent.GetSection(), "S");
    EXPECT_THAT(inCurrent.GetFile(), ::testing::EndsWith(".ini"));
    // Joining a folder and a file name must not double the slash.
    EXPECT_EQ(inCurrent.GetFile().find("//"), std::string::npos);
}

} // namespace
