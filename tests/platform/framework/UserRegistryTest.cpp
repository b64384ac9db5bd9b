/*
 * Writes typed values under a key and a name to a registry kept in registry.ini, then reads them
 * back. Each test makes its own temporary folder, so no value passes from one test to another.
 * Reads report a missing, damaged or wrongly typed value by returning false. The last test finds
 * the file of a sound event through the same kind of keys.
 */
#include "platform/framework/Services.h"
#include "platform/framework/SoundService.h"
#include "platform/framework/UserRegistry.h"
#include "platform/core/ProfileIni.h"
#include "tests/support/TestData.h"

#include <gtest/gtest.h>

TEST(UserRegistry, ValuesOfEveryTypeReadBackExactly)
{
    qrn::test::TempDir dir;
    UserRegistry registry(dir.Path());
    EXPECT_EQ(registry.FilePath(), dir.Path() + "/registry.ini");
    // Chosen for what a file of lines could lose or misread: blanks at the ends, line breaks, the
    // backslash itself, characters of the ini syntax and a very long value.
    const std::string texts[] = {"plain", "", "  leading and trailing  ", "tab\there", "line\r\nbreak",
                                 "back\\slash\\", "=;#[]", std::string(5000, 'x'), "ends in a vertical tab\v",
                                 "ends in a form feed\f", "\v\f inside \f\v", " \t\v\f\r "};
    int n = 0;
    for (const auto& text : texts) {
        // Gives v0, v1 and so on, so all the texts sit side by side in one key and the failure
        // message tells which one broke.
        const std::string name = 'v' + std::to_string(n++);
        ASSERT_TRUE(registry.WriteString("Software\\QRNKV\\Texts", name, text));
        std::string back;
        ASSERT_TRUE(registry.ReadString("Software\\QRNKV\\Texts", name, back)) << name;
        EXPECT_EQ(back, text) << name;
    }
    ASSERT_TRUE(registry.WriteDword("Software\\QRNKV", "Count", 0xDEADBEEF));
    DWORD number = 0;
    ASSERT_TRUE(registry.ReadDword("Software\\QRNKV", "Count", number));
    EXPECT_EQ(number, 0xDEADBEEFu);
    // Includes a zero byte and bytes with the high bit set, which must survive being stored in a
    // text file.
    const std::vector<std::uint8_t> blob{0, 1, 0x7F, 0x80, 0xFF};
    ASSERT_TRUE(registry.WriteBinary("Software\\QRNKV\\Bars", "MainToolBars", blob));
    std::vector<std::uint8_t> back;
    ASSERT_TRUE(registry.ReadBinary("Software\\QRNKV\\Bars", "MainToolBars", back));
    EXPECT_EQ(back, blob);
}

TEST(UserRegistry, TypesDoNotMixAndKeysIgnoreCase)
{
    qrn::test::TempDir dir;
    UserRegistry registry(dir.Path());
    registry.WriteDword("Key", "Number", 7);
    std::string text;
    // The value exists but was written as a number, so reading it as a string fails; it is not
    // converted to "7".
    EXPECT_FALSE(registry.ReadString("Key", "Number", text));
    DWORD number = 0;
    // Key and value names are both found in another case than they were written in.
    EXPECT_TRUE(registry.ReadDword("KEY", "number", number));
    EXPECT_EQ(number, 7u);
    EXPECT_FALSE(registry.ReadDword("Key", "Missing", number));
    EXPECT_TRUE(registry.KeyExists("key"));
    EXPECT_FALSE(registry.KeyExists("Other"));
}

TEST(UserRegistry, DefaultValueAndDeletion)
{
    qrn::test::TempDir dir;
    UserRegistry registry(dir.Path());
    // The empty name is the key's default value. It is listed by ValueNames like the others, as an
    // empty string.
    ASSERT_TRUE(registry.WriteString("AppEvents\\Schemes\\Apps\\QRNKV", "", "Ostrel Kalvenor"));
    ASSERT_TRUE(registry.WriteString("AppEvents\\Schemes\\Apps\\QRNKV", "Extra", "x"));
    std::string value;
    ASSERT_TRUE(registry.ReadString("AppEvents\\Schemes\\Apps\\QRNKV", "", value));
    EXPECT_EQ(value, "Ostrel Kalvenor");
    EXPECT_EQ(registry.ValueNames("AppEvents\\Schemes\\Apps\\QRNKV"), (std::vector<std::string>{"", "Extra"}));
    EXPECT_TRUE(registry.DeleteValue("AppEvents\\Schemes\\Apps\\QRNKV", "Extra"));
    EXPECT_FALSE(registry.ReadString("AppEvents\\Schemes\\Apps\\QRNKV", "Extra", value));
}

TEST(UserRegistry, DamagedValuesAreRefusedAndNoFolderMeansNoRegistry)
{
    qrn::test::TempDir dir;
    const std::string file = dir.File("registry.ini");
    // Each line is damaged in its own way: an odd count of hex digits, letters that are not hex,
    // nine digits where 32 bits hold at most eight, an unknown escape, and a value without a type.
    qrn::test::WriteFileBytes(file, "[K]\nodd=hex:abc\nbad=hex:zz\nnum=dword:123456789\nesc=sz:bad\\q\nraw=text\n");
    UserRegistry registry(dir.Path());
    // The outputs start with recognisable contents, so the checks also show that a refused read
    // leaves them as they were.
    std::vector<std::uint8_t> bytes{9};
    EXPECT_FALSE(registry.ReadBinary("K", "odd", bytes));
    EXPECT_FALSE(registry.ReadBinary("K", "bad", bytes));
    EXPECT_EQ(bytes, std::vector<std::uint8_t>{9});
    DWORD number = 5;
    EXPECT_FALSE(registry.ReadDword("K", "num", number));
    EXPECT_EQ(number, 5u);
    std::string text = "kept";
    EXPECT_FALSE(registry.ReadString("K", "esc", text));
    EXPECT_FALSE(registry.ReadString("K", "raw", text));
    EXPECT_EQ(text, "kept");

    // Built without a folder, it has nowhere to keep values, so writes fail as well as reads.
    UserRegistry none;
    EXPECT_FALSE(none.WriteString("K", "v", "x"));
    EXPECT_FALSE(none.ReadString("K", "v", text));
}

TEST(UserRegistry, SoundEventFileComesFromTheCurrentSubkey)
{
    qrn::test::TempDir dir;
    UserRegistry registry(dir.Path());
    // The file is the default value of the event's .current subkey. A subkey that is absent, as
    // here, and one whose default is empty, as at the end, both mean that there is no sound.
    EXPECT_FALSE(SoundEventFile(registry, "QRNKV", "QRNKV_OrderFilled").has_value());
    registry.WriteString("AppEvents\\Schemes\\Apps\\QRNKV\\QRNKV_OrderFilled\\.current", "", "/sounds/fill.wav");
    EXPECT_EQ(SoundEventFile(registry, "QRNKV", "QRNKV_OrderFilled"), std::string("/sounds/fill.wav"));
    registry.WriteString("AppEvents\\Schemes\\Apps\\QRNKV\\QRNKV_MarketUpdated\\.current", "", "");
    EXPECT_FALSE(SoundEventFile(registry, "QRNKV", "QRNKV_MarketUpdated").has_value());
}
