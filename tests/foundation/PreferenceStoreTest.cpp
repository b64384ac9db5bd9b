/*
 * Checks how preferences are kept in the settings file: the encoded key names, the section and
 * text form of each type, and what a reader gets when text is absent, partial or malformed. A
 * typical test writes through SetPref or one of its wrappers, inspects the raw text with Stored,
 * and reads it back; others plant raw text with Store and read it through GetPref. In the read
 * calls the caller's variable is both the default and the result, so its value beforehand matters.
 * The later tests cover file modes, single replacement of the file, cached reads and failed
 * writes.
 */
#include "foundation/PreferenceStore.h"

#include "SettingsFolder.h"
#include "foundation/DataFolder.h"
#include "foundation/Log.h"
#include "platform/core/ProfileIni.h"
#include "tests/support/TestData.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using ::testing::HasSubstr;
using qrn::test::ReadFileBytes;
using qrn::test::SettingsFolder;

// Stored and Store go straight to the settings file, past GetPref and SetPref, so each direction
// can be tested without relying on the other. Both encode the name and append the suffix
// unencoded, which is how array elements and record parts are keyed.
class PreferenceStore : public ::testing::Test {
protected:
    // The text stored for a preference, or "<absent>".
    std::string Stored(const std::string& section, const std::string& name, const std::string& suffix = "")
    {
        // The marker tells a missing key from one stored with empty text, which
        // EmptyStringIsWrittenButReportsZero depends on.
        return ReadProfileString(GetIniFilePath(), section, EncodePrefKey(name) + suffix, std::string("<absent>"));
    }
    void Store(const std::string& section, const std::string& name, const std::string& text,
               const std::string& suffix = "")
    {
        // A fatal assertion needs a void function, and it leaves just this helper: the calling
        // test carries on after a failure here.
        ASSERT_TRUE(WriteProfileString(GetIniFilePath(), section, EncodePrefKey(name) + suffix, text));
    }

    // Declared in the fixture, so each test gets its own settings folder and what one test writes
    // is not seen by the next.
    SettingsFolder m_settings;
};

// ---- key encoding -------------------------------------------------------------------

TEST(EncodePrefKey, TheTableNeverChanges)
{
    // These keys are in users' settings files; a change here loses them.
    EXPECT_EQ(EncodePrefKey("BOOL_CHART_SCALE_LOG"), "E@&O}|!HZ`QGIE(F?J/!");
    EXPECT_EQ(EncodePrefKey("VAL_ACCT_QTY"), "-M->,|JV%NMF");
    EXPECT_EQ(EncodePrefKey("<TOOL_CrossHair>"), "$&&*{^J,A{2IY6^9");
    // A byte above 0x7F is negative where char is signed, so the encoder must not use it directly
    // as an index.
    EXPECT_EQ(EncodePrefKey("\xE9"), "/");
}

TEST(EncodePrefKey, KeepsTheLengthAndUsesOnlyKeySafeCharacters)
{
    for (const std::string& name : std::vector<std::string>{"", "A", "COLOR_CHART_BACKGROUND", std::string(99, 'z'), std::string(150, '#')}) {
        const std::string key = EncodePrefKey(name);
        EXPECT_EQ(key.size(), name.size());
        // Each of these characters has a meaning in the file: "=" would end the key, "[" would
        // open a section, ";" would start a comment, and blanks at the ends may be trimmed.
        EXPECT_EQ(key.find_first_of("=[]; \t\r\n#\"'"), std::string::npos) << key;
    }
}

TEST(EncodePrefKey, CharactersSixtyFourApartShareAKey)
{
    // "p" is 112 and "0" is 48, exactly 64 apart. Encoding therefore cannot be reversed, and two
    // preference names that differ only in this way would share one stored value.
    EXPECT_EQ(EncodePrefKey("p"), EncodePrefKey("0"));
    EXPECT_NE(EncodePrefKey("p"), EncodePrefKey("q"));
    // The position takes part: the same character encodes differently along the name.
    const std::string key = EncodePrefKey("AAAA");
    EXPECT_NE(key[0], key[1]);
}

// ---- scalar types -------------------------------------------------------------------

TEST_F(PreferenceStore, AbsentDoubleComesBackRoundedToSixDigits)
{
    // The default takes the same route through six-digit text as a stored value, so it comes back
    // as 1.23457 although nothing is stored. The call still returns 1.
    double value = 1.23456789;
    EXPECT_EQ(GetPref("VAL_X", &value, sizeof value, PREF_DOUBLE, -1), 1);
    EXPECT_DOUBLE_EQ(value, 1.23457);
    EXPECT_EQ(Stored("DOUBLES", "VAL_X"), "<absent>");
}

TEST_F(PreferenceStore, DoubleIsStoredWithSixSignificantDigits)
{
    double value = 2.5;
    ASSERT_EQ(SetPref("VAL_D", &value, sizeof value, PREF_DOUBLE, -1), 1);
    EXPECT_EQ(Stored("DOUBLES", "VAL_D"), "2.5");
    value = 3.14159265;
    ASSERT_EQ(SetPref("VAL_D", &value, sizeof value, PREF_DOUBLE, -1), 1);
    EXPECT_EQ(Stored("DOUBLES", "VAL_D"), "3.14159");
    double read = 0;
    GetPref("VAL_D", &read, sizeof read, PREF_DOUBLE, 0);
    EXPECT_DOUBLE_EQ(read, 3.14159);
}

// Writes one value of each scalar type, checks the raw text, then reads several back. BOOL keeps
// its number, so 5 stays 5, while the one-byte form is reduced to 0 or 1. A colour is stored as
// red, green, blue in hex, although a COLORREF holds red in its lowest byte. A pen is stored as
// colour, style and width.
TEST_F(PreferenceStore, EachScalarTypeHasItsSectionAndTextForm)
{
    float f = 0.25f;
    int i = -42;
    BYTE b = 200;
    BOOL big = 5;
    BYTE little = 5;
    std::int16_t s = -7;
    COLORREF red = RGB(255, 0, 0);
    LOGPEN pen{PS_DOT, {3, 0}, RGB(0, 255, 0)};
    EXPECT_EQ(SetPref("F", &f, 4, PREF_FLOAT, -1), 1);
    EXPECT_EQ(SetPref("I", &i, 4, PREF_INT, -1), 1);
    EXPECT_EQ(SetPref("B", &b, 1, PREF_BYTE, -1), 1);
    EXPECT_EQ(SetPref("BOOL_BIG", &big, 4, PREF_BOOL, -1), 1);
    EXPECT_EQ(SetPref("BOOL_LITTLE", &little, 1, PREF_LITTLE_BOOL, -1), 1);
    EXPECT_EQ(SetPref("S", &s, 2, PREF_SHORT, -1), 1);
    EXPECT_EQ(SetPref("COLOR_RED", &red, 4, PREF_COLORREF, -1), 1);
    EXPECT_EQ(SetPref("PEN", &pen, 16, PREF_LOGPEN, -1), 1);

    EXPECT_EQ(Stored("FLOATS", "F"), "0.25");
    EXPECT_EQ(Stored("INTS", "I"), "-42");
    EXPECT_EQ(Stored("BYTES", "B"), "200");
    EXPECT_EQ(Stored("BOOLS", "BOOL_BIG"), "5");
    EXPECT_EQ(Stored("LITTLE_BOOLS", "BOOL_LITTLE"), "1");
    EXPECT_EQ(Stored("SHORTS", "S"), "-7");
    EXPECT_EQ(Stored("COLORREFS", "COLOR_RED"), "ff0000");
    EXPECT_EQ(Stored("LOGPENS", "PEN"), "00ff00,2,3");

    // The variables start at zero, unlike the stored values, so a read that did nothing would fail
    // the checks below.
    BOOL bigRead = 0;
    BYTE littleRead = 0;
    std::int16_t shortRead = 0;
    COLORREF colourRead = 0;
    GetPref("BOOL_BIG", &bigRead, 4, PREF_BOOL, -1);
    GetPref("BOOL_LITTLE", &littleRead, 1, PREF_LITTLE_BOOL, -1);
    GetPref("S", &shortRead, 2, PREF_SHORT, -1);
    GetPref("COLOR_RED", &colourRead, 4, PREF_COLORREF, -1);
    EXPECT_EQ(bigRead, 5);
    EXPECT_EQ(littleRead, 1);
    EXPECT_EQ(shortRead, -7);
    EXPECT_EQ(colourRead, RGB(255, 0, 0));
}

TEST_F(PreferenceStore, FontRoundTripsWithTheWholeFaceName)
{
    LOGFONT font{};
    font.lfHeight = -13;
    font.lfWeight = 700;
    font.lfItalic = 1;
    font.lfCharSet = 204;
    font.lfPitchAndFamily = 0x22;
    std::strcpy(font.lfFaceName, "Times New Roman");
    ASSERT_TRUE(SetPrefLogFont(font, "LOGFONT_ORDER"));
    // Thirteen numbers come first and the face name last, so the blanks inside the name survive.
    // The pitch value 0x22 appears in decimal as 34.
    EXPECT_EQ(Stored("LOGFONTS", "LOGFONT_ORDER"), "-13,0,0,0,700,1,0,0,204,0,0,0,34,Times New Roman");
    LOGFONT read{};
    EXPECT_TRUE(GetPrefLogFont(read, "LOGFONT_ORDER"));
    EXPECT_STREQ(read.lfFaceName, "Times New Roman");
    EXPECT_EQ(read.lfHeight, -13);
    EXPECT_EQ(read.lfWeight, 700);
    EXPECT_EQ(read.lfCharSet, 204);
    EXPECT_EQ(read.lfPitchAndFamily, 0x22);
}

// The face field holds 32 characters, so a stored name of 200 is cut to 31 plus the terminator.
TEST_F(PreferenceStore, StoredFontWithAnOverlongFaceNeverOverrunsTheField)
{
    const std::string face(200, 'W');
    Store("LOGFONTS", "FONT_HUD", "-10,0,0,0,400,0,0,0,0,0,0,0,0," + face);
    LOGFONT fonts[2];
    // The fill pattern makes a write past the first record visible in the second one.
    std::memset(fonts, 0x5A, sizeof fonts);
    GetPref("FONT_HUD", &fonts[0], sizeof(LOGFONT), PREF_LOGFONT, -1);
    EXPECT_EQ(std::string(fonts[0].lfFaceName), std::string(31, 'W'));
    // The neighbouring record is untouched.
    EXPECT_EQ(fonts[1].lfHeight, 0x5A5A5A5A);
}

TEST_F(PreferenceStore, StoredPensAreCheckedForStyleAndWidth)
{
    // Style 7 and width 9 are refused one by one and replaced by 0 and 1, while the colour of the
    // same entry is still used. The caller's own style 2 and width 2 are not what comes back for a
    // refused value.
    Store("LOGPENS", "PEN_BAD", "ff0000,7,9");
    Store("LOGPENS", "PEN_GOOD", "00ff00,2,3");
    LOGPEN pen{PS_SOLID, {2, 4}, 0};
    GetPrefLogPen(pen, "PEN_BAD");
    EXPECT_EQ(pen.lopnColor, RGB(255, 0, 0));
    EXPECT_EQ(pen.lopnStyle, 0u);
    EXPECT_EQ(pen.lopnWidth.x, 1);
    EXPECT_EQ(pen.lopnWidth.y, 4);  // not stored: taken from the default
    // The helper takes the pen by reference or by pointer; both forms are exercised here.
    GetPrefLogPen(&pen, "PEN_GOOD");
    EXPECT_EQ(pen.lopnColor, RGB(0, 255, 0));
    EXPECT_EQ(pen.lopnStyle, 2u);
    EXPECT_EQ(pen.lopnWidth.x, 3);
}

// Two hex digits supply only red. Green and blue stay at the caller's 2 and 3, and the top byte is
// cleared whether or not the key exists.
TEST_F(PreferenceStore, PartialColourKeepsTheDefaultsComponentsAndLosesTheTopByte)
{
    Store("COLORREFS", "COLOR_PART", "ff");
    COLORREF colour = RGB(1, 2, 3) | 0xFF000000u;
    EXPECT_TRUE(GetPrefColor(colour, "COLOR_PART"));
    EXPECT_EQ(colour, RGB(255, 2, 3));
    COLORREF absent = 0x12345678;
    GetPrefColor(&absent, "COLOR_NONE");
    EXPECT_EQ(absent, 0x00345678u);
}

TEST_F(PreferenceStore, LittleBoolWrappers)
{
    bool flag = true;
    EXPECT_TRUE(GetPrefBool(flag, "SHOW_HOWTO_VIDEO"));
    EXPECT_TRUE(flag);  // absent: unchanged
    EXPECT_TRUE(SetPrefBool(false, "SHOW_HOWTO_VIDEO"));
    EXPECT_EQ(Stored("LITTLE_BOOLS", "SHOW_HOWTO_VIDEO"), "0");
    EXPECT_TRUE(GetPrefBool(&flag, "SHOW_HOWTO_VIDEO"));
    EXPECT_FALSE(flag);
    // Any number other than zero reads as true, including a negative one.
    Store("LITTLE_BOOLS", "ONE_TIME_CACHE_WIPE", "-3");
    GetPrefBool(flag, "ONE_TIME_CACHE_WIPE");
    EXPECT_TRUE(flag);
}

// ---- invalid arguments ---------------------------------------------------------------

TEST_F(PreferenceStore, InvalidTypeCodesReadAndWriteNothing)
{
    for (int type : {8, 12, -1, 21, 1000}) {
        int value = 77;
        EXPECT_EQ(GetPref("VAL_BAD", &value, 4, type, 1), 0) << type;
        EXPECT_EQ(value, 77);
        EXPECT_EQ(SetPref("VAL_BAD", &value, 4, type, 1), 0) << type;
    }
    // Refused writes must not leave an empty section or any other text in the file.
    EXPECT_TRUE(ReadFileBytes(GetIniFilePath()).empty());
}

TEST_F(PreferenceStore, ArraysWithoutElementsReadAndWriteNothing)
{
    int values[3] = {1, 2, 3};
    // A first element is planted, so the unchanged values show that the count is checked before
    // anything is read.
    Store("INT ARRAYS", "VAL_ARR", "9", "_0");
    for (int count : {0, -1}) {
        EXPECT_EQ(GetPref("VAL_ARR", values, 12, PREF_INT_ARRAY, count), 0);
        EXPECT_EQ(values[0], 1);
        EXPECT_EQ(SetPref("VAL_NEW", values, 12, PREF_INT_ARRAY, count), 0);
    }
    EXPECT_EQ(Stored("INT ARRAYS", "VAL_NEW", "_0"), "<absent>");
}

// ---- arrays -------------------------------------------------------------------------------

TEST_F(PreferenceStore, ArrayElementsGoUnderPlainNumberedSuffixes)
{
    int widths[3] = {10, 20, 30};
    ASSERT_EQ(SetPref("CHARTS_TAB_LIST_COLUMN_WIDTHS", widths, 12, PREF_INT_ARRAY, 3), 1);
    // The suffix is added after encoding. If it were part of the encoded name, its characters
    // would change with their position and the elements could not be found again.
    const std::string key = EncodePrefKey("CHARTS_TAB_LIST_COLUMN_WIDTHS");
    EXPECT_EQ(ReadProfileSectionKeys(GetIniFilePath(), "INT ARRAYS"),
              (std::vector<std::string>{key + "_0", key + "_1", key + "_2"}));
    EXPECT_EQ(Stored("INT ARRAYS", "CHARTS_TAB_LIST_COLUMN_WIDTHS", "_2"), "30");

    int read[4] = {0, 0, 0, 99};
    EXPECT_EQ(GetPref("CHARTS_TAB_LIST_COLUMN_WIDTHS", read, 16, PREF_INT_ARRAY, 4), 1);
    EXPECT_THAT(read, ::testing::ElementsAre(10, 20, 30, 99));  // the absent fourth keeps its value
}

// Pairs each array type with its section and element text, then reads into zeroed arrays. Booleans
// are reduced for each element, so {0, 7, 1} comes back as {0, 1, 1}, and the shorts cover both
// ends of their range.
TEST_F(PreferenceStore, EveryArrayTypeRoundTrips)
{
    double d[2] = {1.5, -2.25};
    float f[2] = {0.5f, 8.0f};
    BYTE flags[3] = {0, 7, 1};
    LOGPEN pens[2] = {{PS_DASH, {2, 0}, RGB(1, 2, 3)}, {PS_SOLID, {0, 0}, RGB(9, 8, 7)}};
    COLORREF colours[2] = {RGB(255, 0, 0), RGB(0, 0, 255)};
    std::int16_t shorts[2] = {-32768, 32767};
    ASSERT_EQ(SetPref("D", d, 16, PREF_DOUBLE_ARRAY, 2), 1);
    ASSERT_EQ(SetPref("F", f, 8, PREF_FLOAT_ARRAY, 2), 1);
    ASSERT_EQ(SetPref("L", flags, 3, PREF_LITTLE_BOOL_ARRAY, 3), 1);
    ASSERT_EQ(SetPref("P", pens, 32, PREF_LOGPEN_ARRAY, 2), 1);
    ASSERT_EQ(SetPref("C", colours, 8, PREF_COLORREF_ARRAY, 2), 1);
    ASSERT_EQ(SetPref("S", shorts, 4, PREF_SHORT_ARRAY, 2), 1);

    EXPECT_EQ(Stored("DOUBLE ARRAYS", "D", "_1"), "-2.25");
    EXPECT_EQ(Stored("LITTLE_BOOL ARRAYS", "L", "_1"), "1");
    EXPECT_EQ(Stored("LOGPEN ARRAYS", "P", "_0"), "010203,1,2");
    // Colour arrays hold the colour word in decimal, not the colour form.
    EXPECT_EQ(Stored("COLORREF ARRAYS", "C", "_0"), "255");
    // Blue is the third byte of the colour word: 255 times 65536 is 16711680. The single colour
    // form would have been 0000ff.
    EXPECT_EQ(Stored("COLORREF ARRAYS", "C", "_1"), "16711680");
    EXPECT_EQ(Stored("SHORT ARRAYS", "S", "_0"), "-32768");

    double d2[2] = {};
    float f2[2] = {};
    BYTE flags2[3] = {};
    LOGPEN pens2[2] = {};
    COLORREF colours2[2] = {};
    std::int16_t shorts2[2] = {};
    GetPref("D", d2, 16, PREF_DOUBLE_ARRAY, 2);
    GetPref("F", f2, 8, PREF_FLOAT_ARRAY, 2);
    GetPref("L", flags2, 3, PREF_LITTLE_BOOL_ARRAY, 3);
    GetPref("P", pens2, 32, PREF_LOGPEN_ARRAY, 2);
    GetPref("C", colours2, 8, PREF_COLORREF_ARRAY, 2);
    GetPref("S", shorts2, 4, PREF_SHORT_ARRAY, 2);
    EXPECT_THAT(d2, ::testing::ElementsAre(1.5, -2.25));
    EXPECT_THAT(f2, ::testing::ElementsAre(0.5f, 8.0f));
    EXPECT_THAT(flags2, ::testing::ElementsAre(0, 1, 1));
    EXPECT_EQ(pens2[0].lopnStyle, PS_DASH);
    EXPECT_EQ(pens2[0].lopnColor, RGB(1, 2, 3));
    // A stored width of 0 is accepted and must not be mistaken for a refused one, which would come
    // back as 1.
    EXPECT_EQ(pens2[1].lopnWidth.x, 0);
    EXPECT_THAT(colours2, ::testing::ElementsAre(RGB(255, 0, 0), RGB(0, 0, 255)));
    EXPECT_THAT(shorts2, ::testing::ElementsAre(-32768, 32767));
}

TEST_F(PreferenceStore, ByteArrayIsOneKeyWithACommaAfterEveryNumber)
{
    BYTE bytes[3] = {1, 200, 0};
    ASSERT_EQ(SetPref("CS_METRICS", bytes, 3, PREF_BYTE_ARRAY, 3), 1);
    EXPECT_EQ(Stored("BYTES ARRAYS", "CS_METRICS"), "1,200,0,");
    BYTE read[3] = {9, 9, 9};
    GetPref("CS_METRICS", read, 3, PREF_BYTE_ARRAY, 3);
    EXPECT_THAT(read, ::testing::ElementsAre(1, 200, 0));
}

TEST_F(PreferenceStore, ByteArrayIgnoresANumberWithoutAComma)
{
    // A number counts only once a comma closes it. In "7,8" the 8 is dropped, so the second byte
    // keeps the caller's 2.
    Store("BYTES ARRAYS", "CS_METRICS", "7,8");
    BYTE read[3] = {1, 2, 3};
    EXPECT_EQ(GetPref("CS_METRICS", read, 3, PREF_BYTE_ARRAY, 3), 1);
    EXPECT_THAT(read, ::testing::ElementsAre(7, 2, 3));
    Store("BYTES ARRAYS", "CS_METRICS", "1,2,3,4,5,258,");
    GetPref("CS_METRICS", read, 3, PREF_BYTE_ARRAY, 3);  // never more than count bytes
    EXPECT_THAT(read, ::testing::ElementsAre(1, 2, 3));
    // 258 is reduced to one byte, 258 - 256 = 2, and "x" counts as 0. The third byte keeps the 3
    // left by the read before.
    Store("BYTES ARRAYS", "CS_METRICS", "258,x,");
    GetPref("CS_METRICS", read, 3, PREF_BYTE_ARRAY, 3);
    EXPECT_THAT(read, ::testing::ElementsAre(2, 0, 3));
}

TEST_F(PreferenceStore, LongByteArrayReadsBackWhole)
{
    // Runs from 255 down to 0 and starts again for the last four, so each byte value occurs. The
    // text is far longer than 255 characters, and a reader with a buffer of that size would lose
    // the end.
    std::vector<BYTE> bytes(260);
    for (size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<BYTE>(255 - i % 256);
    }
    ASSERT_EQ(SetPref("USER:someone", bytes.data(), 260, PREF_BYTE_ARRAY, 260), 1);
    EXPECT_GT(Stored("BYTES ARRAYS", "USER:someone").size(), 255u);
    std::vector<BYTE> read(260, 0);
    GetPref("USER:someone", read.data(), 260, PREF_BYTE_ARRAY, 260);
    EXPECT_EQ(read, bytes);
}

// ---- tool style record -------------------------------------------------------------------

ToolStyleRecord SampleRecord()
{
    // Zeroing the record also clears the bytes after the face name, which the memcmp checks below
    // include.
    ToolStyleRecord r{};
    r.foreground = {PS_DASH, {2, 2}, RGB(10, 20, 30)};
    r.background = {PS_SOLID, {1, 1}, RGB(200, 100, 0)};
    r.font.lfHeight = -12;
    r.font.lfWeight = 400;
    std::strcpy(r.font.lfFaceName, "Arial");
    r.fontColor = RGB(0, 0, 255);
    // Stored in decimal: 0x80000 is 524288, and adding 5 gives 524293.
    r.flags = 0x80000 | 5;
    r.optional[0] = 1;
    r.optional[1] = 0xFFFFFFFFu;
    r.optional[2] = 3;
    r.optional[3] = 4;
    return r;
}

// A tool record has no section of its own. Its parts go under the sections of their types, with
// suffixes on one encoded name: pens, font, colour, flags and four optional words.
TEST_F(PreferenceStore, ToolRecordIsSpreadOverFiveSections)
{
    const ToolStyleRecord record = SampleRecord();
    ASSERT_EQ(SetPref("<TOOL_Line>", &record, sizeof record, PREF_TOOL, -1), 1);
    EXPECT_EQ(Stored("LOGPENS", "<TOOL_Line>", "_Foreground"), "0a141e,1,2");
    EXPECT_EQ(Stored("LOGPENS", "<TOOL_Line>", "_Background"), "c86400,0,1");
    EXPECT_EQ(Stored("LOGFONTS", "<TOOL_Line>", "_Font"), "-12,0,0,0,400,0,0,0,0,0,0,0,0,Arial");
    EXPECT_EQ(Stored("COLORREFS", "<TOOL_Line>", "_Color"), "0000ff");
    EXPECT_EQ(Stored("INTS", "<TOOL_Line>", "_Flags"), "524293");
    EXPECT_EQ(Stored("DWORDS", "<TOOL_Line>", "_Optional"), "1");
    // The optional words are written as signed numbers, so 0xFFFFFFFF appears as -1 and must be
    // read back to the same bits.
    EXPECT_EQ(Stored("DWORDS", "<TOOL_Line>", "_Optional2"), "-1");
    EXPECT_EQ(Stored("DWORDS", "<TOOL_Line>", "_Optional4"), "4");
    EXPECT_TRUE(ReadProfileSectionKeys(GetIniFilePath(), "TOOLS").empty());

    ToolStyleRecord read{};
    EXPECT_EQ(GetPref("<TOOL_Line>", &read, sizeof read, PREF_TOOL, -1), 1);
    ToolStyleRecord expected = record;
    // The pens' second width component is not stored; it keeps the reader's value.
    expected.foreground.lopnWidth.y = 0;
    expected.background.lopnWidth.y = 0;
    // A comparison of raw bytes also catches stray characters after the end of the face name.
    EXPECT_EQ(std::memcmp(&read, &expected, sizeof read), 0);
}

// A record whose face the file cannot keep is refused before any of its
// parts is written.
TEST_F(PreferenceStore, ToolRecordWithAFaceTheFileCannotKeepWritesNothing)
{
    // The face name ends its line in the file. A trailing blank could be trimmed there, and a line
    // break would start a new line, so neither name would read back as it was.
    for (const char* face : {"Arial ", "Two\nLines"}) {
        ToolStyleRecord record = SampleRecord();
        std::memset(record.font.lfFaceName, 0, sizeof record.font.lfFaceName);
        std::strcpy(record.font.lfFaceName, face);
        EXPECT_EQ(SetPref("<TOOL_Line>", &record, sizeof record, PREF_TOOL, -1), 0) << face;
        // The pen and colour are valid by themselves; their absence shows that the face was
        // checked before the first part was stored.
        EXPECT_EQ(Stored("LOGPENS", "<TOOL_Line>", "_Foreground"), "<absent>") << face;
        EXPECT_EQ(Stored("COLORREFS", "<TOOL_Line>", "_Color"), "<absent>") << face;
    }
}

// Defaults pass the same checks as stored text: style 9 becomes 0, width 30 becomes 1 and the
// colour loses its top byte. The second width component and the other fields stay as the caller
// set them.
TEST_F(PreferenceStore, AbsentToolRecordComesBackNormalised)
{
    ToolStyleRecord record = SampleRecord();
    record.foreground.lopnStyle = 9;
    record.foreground.lopnWidth.x = 30;
    record.fontColor |= 0xAB000000u;
    EXPECT_EQ(GetPref("<TOOL_Arc>", &record, sizeof record, PREF_TOOL, -1), 1);
    ToolStyleRecord expected = SampleRecord();
    expected.foreground.lopnStyle = 0;
    expected.foreground.lopnWidth.x = 1;
    EXPECT_EQ(std::memcmp(&record, &expected, sizeof record), 0);
}

// ---- strings ------------------------------------------------------------------------------

TEST_F(PreferenceStore, StringsKeepTheCallersTextWhenAbsent)
{
    std::string value = "abc";
    EXPECT_EQ(GetPrefString("USERNAME", value), 1);
    EXPECT_EQ(value, "abc");
    // The result says whether the text handed back is non-empty, not whether the key was found.
    // The same missing key gives 1 with "abc" and 0 with an empty string.
    value.clear();
    EXPECT_EQ(GetPrefString("USERNAME", value), 0);
    EXPECT_EQ(SetPrefString("USERNAME", "trader"), 1);
    EXPECT_EQ(GetPrefString("USERNAME", value), 1);
    EXPECT_EQ(value, "trader");
}

TEST_F(PreferenceStore, EmptyStringIsWrittenButReportsZero)
{
    // The return value follows the text here too, so 0 alone does not mean that the write failed;
    // the next check shows that the key is in the file.
    EXPECT_EQ(SetPrefString("STRING_123_AB", ""), 0);
    EXPECT_EQ(Stored("STRINGS", "STRING_123_AB"), "");
}

TEST_F(PreferenceStore, LongStringReadsBackWhole)
{
    // Long enough that a reader with a small fixed buffer would cut the text.
    const std::string spreads(1000, 'x');
    ASSERT_EQ(SetPrefString("FX_PIP_SPREADS", spreads), 1);
    std::string read;
    GetPrefString("FX_PIP_SPREADS", read);
    EXPECT_EQ(read, spreads);
}

// ---- modes and failures --------------------------------------------------------------------

TEST_F(PreferenceStore, SwitchingTheModeSwitchesTheFile)
{
    int value = 1;
    SetPref("VAL_ACCT_QTY", &value, 4, PREF_INT, -1);
    m_settings.SetMode(1);
    value = 2;
    SetPref("VAL_ACCT_QTY", &value, 4, PREF_INT, -1);
    m_settings.SetMode(0);
    int read = 0;
    GetPref("VAL_ACCT_QTY", &read, 4, PREF_INT, -1);
    EXPECT_EQ(read, 1);
    m_settings.SetMode(1);
    // The variable still holds 1 from the read before, so a 2 can only come from the other file.
    GetPref("VAL_ACCT_QTY", &read, 4, PREF_INT, -1);
    EXPECT_EQ(read, 2);
    EXPECT_THAT(ReadFileBytes(m_settings.Folder() + "/ZIVIR.INI"), HasSubstr("[INTS]"));
    EXPECT_THAT(ReadFileBytes(m_settings.Folder() + "/QRNKV.INI"), HasSubstr("[INTS]"));
}

// Each write of an array or a tool record replaces the settings file once,
// with every line of it.
TEST_F(PreferenceStore, AnArrayOrARecordIsWrittenInOneReplacementOfTheFile)
{
    // A first write makes sure the folder and the file exist before the watch is set, so it counts
    // replacements and not the creation of the file.
    int first = 0;
    ASSERT_EQ(SetPref("VAL_FIRST", &first, 4, PREF_INT, -1), 1);
    // Without IN_NONBLOCK the reading loop below would hang once the events are used up; with it,
    // read returns -1 and the loop ends.
    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(inotify_add_watch(watch, m_settings.Folder().c_str(), IN_CREATE), 0);
    // Replacements of the settings file since the last call: each writes a
    // temporary file of its own ("QRNKV.INI.tmp" and six letters).
    const auto replacements = [&] {
        int count = 0;
        // The buffer is read as inotify_event records, so it needs their alignment.
        alignas(inotify_event) char buffer[8192];
        for (ssize_t n; (n = read(watch, buffer, sizeof buffer)) > 0;)
            for (ssize_t at = 0; at < n;) {
                const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
                // Events without a name have len 0 and are passed over; rfind with position 0
                // tests whether the name starts with the given text.
                count += e->len > 0 && std::string(e->name).rfind("QRNKV.INI.tmp", 0) == 0;
                // Events vary in length: the next one starts after the fixed header and the len
                // bytes of the name.
                at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
            }
        return count;
    };

    const int widths[4] = {60, 120, 80, 90};
    ASSERT_EQ(SetPref("CHARTS_TAB_LIST_COLUMN_WIDTHS", widths, 4, PREF_INT_ARRAY, 4), 1);
    // Four elements, one replacement. Reading the events also empties the queue, so the count for
    // the record below starts from zero.
    EXPECT_EQ(replacements(), 1);
    const char* suffixes[4] = {"_0", "_1", "_2", "_3"};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(Stored("INT ARRAYS", "CHARTS_TAB_LIST_COLUMN_WIDTHS", suffixes[i]), std::to_string(widths[i]));
    ToolStyleRecord record{};
    std::strcpy(record.font.lfFaceName, "Arial");
    ASSERT_EQ(SetPref("<TOOL_Line>", &record, sizeof record, PREF_TOOL, -1), 1);
    EXPECT_EQ(replacements(), 1);
    EXPECT_EQ(Stored("DWORDS", "<TOOL_Line>", "_Optional4"), "0");
    close(watch);
}

TEST_F(PreferenceStore, ReadsLeaveAMissingDataFolderMissing)
{
    // The starting values matter: each read finds nothing and must return them unchanged, and
    // GetPrefString returns 1 because "abc" is not empty.
    int value = 4;
    bool flag = true;
    std::string text = "abc";
    EXPECT_EQ(GetPref("VAL_ACCT_QTY", &value, 4, PREF_INT, -1), 1);
    EXPECT_TRUE(GetPrefBool(flag, "BOOL_X"));
    EXPECT_EQ(GetPrefString("USERNAME", text), 1);
    EXPECT_EQ(value, 4);
    EXPECT_TRUE(flag);
    EXPECT_EQ(text, "abc");
    struct stat st{};
    EXPECT_NE(::stat(m_settings.Folder().c_str(), &st), 0) << "a read made the data folder";
    // A write makes it.
    EXPECT_EQ(SetPref("VAL_ACCT_QTY", &value, 4, PREF_INT, -1), 1);
    // Compares the whole file, so an extra section, blank line or key would fail.
    EXPECT_EQ(ReadFileBytes(GetIniFilePath()), "[INTS]\n" + EncodePrefKey("VAL_ACCT_QTY") + "=4\n");
}

// The program watches its settings files: once a file is read, reading any
// preference asks the disk nothing until the file changes.
TEST_F(PreferenceStore, WatchedSettingsAreReadFromMemoryOnceLoaded)
{
    // The cache and the watching belong to the process, so they are set up and undone by an
    // object: its destructor runs even when a fatal check leaves the test early. Clearing on both
    // sides keeps content from other tests out and this test's content in.
    struct Watching {
        Watching() { ClearProfileCache(), WatchProfileFilesForChanges(true); }
        ~Watching() { WatchProfileFilesForChanges(false), ClearProfileCache(); }
    } watching;
    int value = 7;
    ASSERT_EQ(SetPref("VAL_ACCT_QTY", &value, 4, PREF_INT, -1), 1);
    ASSERT_EQ(SetPrefString("USERNAME", "someone"), 1);
    value = 0;
    // This read loads the file after the two writes, so the counter taken next already includes
    // that work.
    GetPref("VAL_ACCT_QTY", &value, 4, PREF_INT, -1);
    const unsigned long checks = ProfileFileChecks();
    // BOOL_X is never stored, so the loop also shows that a missing key is answered from memory.
    for (int i = 0; i < 50; ++i) {
        value = 0;
        bool flag = true;
        std::string text;
        GetPref("VAL_ACCT_QTY", &value, 4, PREF_INT, -1);
        GetPrefBool(flag, "BOOL_X");
        GetPrefString("USERNAME", text);
        ASSERT_EQ(value, 7);
        ASSERT_TRUE(flag);
        ASSERT_EQ(text, "someone");
    }
    EXPECT_EQ(ProfileFileChecks(), checks);
    // The program's own write is read back at once.
    value = 8;
    ASSERT_EQ(SetPref("VAL_ACCT_QTY", &value, 4, PREF_INT, -1), 1);
    value = 0;
    GetPref("VAL_ACCT_QTY", &value, 4, PREF_INT, -1);
    EXPECT_EQ(value, 8);
}

TEST_F(PreferenceStore, FailedWriteReturnsZeroAndLogsOneErrorLine)
{
    // The log gets a folder of its own because the settings path is deliberately made unusable.
    qrn::test::TempDir logs;
    ASSERT_TRUE(LogStreams::Instance().Open(LogLevel::Error, logs.File("logerror.txt")));
    // A settings "file" that is a folder cannot be written.
    ASSERT_EQ(::mkdir(GetIniFilePath().c_str(), 0700), 0);
    int value = 3;
    EXPECT_EQ(SetPref("VAL_ACCT_QTY", &value, 4, PREF_INT, -1), 0);
    EXPECT_FALSE(SetPrefColor(RGB(1, 2, 3), "COLOR_X"));
    EXPECT_EQ(SetPrefString("USERNAME", "x"), 0);
    // Closed before the file is read and before its folder is removed at the end of the test.
    LogStreams::Instance().Close(LogLevel::Error);
    const std::string log = ReadFileBytes(logs.File("logerror.txt"));
    EXPECT_THAT(log, HasSubstr("VAL_ACCT_QTY"));
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 4);  // banner + three failures
    // Reading from the unusable path behaves like a missing key: the caller's 3 stays and the call
    // returns 1.
    EXPECT_EQ(GetPref("VAL_ACCT_QTY", &value, 4, PREF_INT, -1), 1);
    EXPECT_EQ(value, 3);
}

TEST_F(PreferenceStore, StringWithALineBreakIsRefusedNotSplit)
{
    // Written as it stands, the text would end its own line, open the INTS section and add a key
    // there.
    EXPECT_EQ(SetPrefString("STRING_X", "one\n[INTS]\nevil=1"), 0);
    EXPECT_TRUE(ReadProfileSectionKeys(GetIniFilePath(), "INTS").empty());
}

TEST_F(PreferenceStore, GarbageTextReadsAsZeroNotAsNonsense)
{
    Store("DOUBLES", "VAL_NAN", "nan");
    Store("DOUBLES", "VAL_BIG", "1e999");
    Store("INTS", "VAL_HUGE", "99999999999999999999");
    Store("INTS", "VAL_WORD", "abc");
    // Starting values differ from the expected results, so each variable must really be written.
    // Text that is not a number, or a double that is not finite, gives 0, while an integer too
    // large for its type stops at the largest int, 2147483647.
    double nan = 5, big = 5;
    int huge = 0, word = 5;
    GetPref("VAL_NAN", &nan, 8, PREF_DOUBLE, -1);
    GetPref("VAL_BIG", &big, 8, PREF_DOUBLE, -1);
    GetPref("VAL_HUGE", &huge, 4, PREF_INT, -1);
    GetPref("VAL_WORD", &word, 4, PREF_INT, -1);
    EXPECT_EQ(nan, 0.0);
    EXPECT_EQ(big, 0.0);
    EXPECT_EQ(huge, 2147483647);
    EXPECT_EQ(word, 0);
}

} // namespace
