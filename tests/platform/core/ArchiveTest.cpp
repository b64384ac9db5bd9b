/*
 * Pins down the byte format of CArchive and its behaviour on bad input. Values are stored into a
 * vector or file and compared byte by byte, or loaded back in the same order, since nothing in the
 * stream names a type. Numbers are little-endian, and a text is a four-byte length followed by its
 * bytes. Failures come as CArchiveException, and the tests also check what a failure leaves
 * unchanged: the target variable, the read position or the old file.
 */
#include "platform/core/Archive.h"

#include "tests/support/TestData.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Writes each byte as two lowercase digits, high half first, so 0x3f becomes "3f" and a mismatch
// can be read byte by byte.
std::string Hex(const std::vector<std::uint8_t>& bytes)
{
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (std::uint8_t b : bytes) {
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

TEST(Archive, StoresExactLittleEndianBytes)
{
    std::vector<std::uint8_t> buffer;
    CArchive ar(buffer, CArchive::store);
    ASSERT_TRUE(ar.IsStoring());
    ar << std::int32_t{1} << 1.5;
    ar.WriteString("<EURUSD>");
    // The groups are the integer 1, the double 1.5 (0x3FF8000000000000 with its lowest byte
    // first), the text length 8 and the eight characters.
    EXPECT_EQ(Hex(buffer), "01000000" "000000000000f83f" "08000000" "3c4555525553443e");
}

// Storing turns UTF-8 into Windows-1252 only if every character fits and the result would not
// itself read as UTF-8. Otherwise the bytes go out unchanged. The whole text is decided at once:
// one arrow outside the code page keeps the euro sign beside it in UTF-8 too.
TEST(Archive, TextsGoOutOneBytePerCharacterWhenWindows1252HoldsThem)
{
    const struct {
        const char* what;
        std::string text;
        std::string stored;
    } cases[] = {
        {"plain", "IBM", "IBM"},
        {"accent and euro", "Caf\xC3\xA9 \xE2\x82\xAC" "5", "Caf\xE9 \x80" "5"},
        {"quotes, dash, ellipsis", "\xE2\x80\x9Cx\xE2\x80\x9D \xE2\x80\x93 \xE2\x80\xA6", "\x93x\x94 \x96 \x85"},
        {"latin-1 top", "\xC3\xBF\xC2\xA0", "\xFF\xA0"},
        {"a character outside the code page keeps the text UTF-8", "\xE2\x82\xAC \xE2\x86\x92", "\xE2\x82\xAC \xE2\x86\x92"},
        {"bytes that are not UTF-8 stay", "Caf\xE9", "Caf\xE9"},
        {"cut-short UTF-8 stays", "Caf\xC3", "Caf\xC3"},
        {"an encoded surrogate stays", "\xED\xA0\x80", "\xED\xA0\x80"},
        // "Ã©" in Windows-1252 is C3 A9, which reads as UTF-8 "é".
        {"code-page bytes that would read as other UTF-8 keep the text UTF-8", "\xC3\x83\xC2\xA9",
         "\xC3\x83\xC2\xA9"},
    };
    for (const auto& c : cases) {
        std::vector<std::uint8_t> buffer;
        {
            CArchive ar(buffer, CArchive::store);
            ar << c.text;
        }
        ASSERT_GE(buffer.size(), 4u) << c.what;
        // The first four bytes are the length, the text follows.
        const std::string stored(buffer.begin() + 4, buffer.end());
        EXPECT_EQ(stored, c.stored) << c.what;
        // Comparing the lowest length byte is enough because the texts in the table are far
        // shorter than 256 bytes.
        EXPECT_EQ(buffer[0], c.stored.size()) << c.what;
        // What was stored reads back and stores again to the same bytes.
        CArchive in(buffer.data(), buffer.size());
        std::string back;
        in >> back;
        EXPECT_EQ(back, c.stored) << c.what;
        std::vector<std::uint8_t> again;
        {
            CArchive ar(again, CArchive::store);
            ar << back;
        }
        // Loading does not convert back to UTF-8, so a loaded text may hold code-page bytes.
        // Storing must leave these alone, or a book would change each time it is loaded and saved.
        EXPECT_EQ(again, buffer) << c.what;
    }
    // File names keep the bytes the system names them by.
    std::vector<std::uint8_t> buffer;
    {
        CArchive ar(buffer, CArchive::store);
        // The operator << would store the accented letter as the single byte E9, and the path
        // would then no longer name the same file.
        ar.WriteBytesString("/home/jos\xC3\xA9/flag.png");
    }
    EXPECT_EQ(std::string(buffer.begin() + 4, buffer.end()), "/home/jos\xC3\xA9/flag.png");
}

TEST(Archive, EveryTypeRoundTrips)
{
    std::vector<std::uint8_t> buffer;
    {
        CArchive ar(buffer, CArchive::store);
        ar << std::int8_t{-5} << std::uint8_t{250} << std::int16_t{-12345} << std::uint16_t{54321}
           << std::int32_t{-123456789} << std::uint32_t{4000000000u} << std::int64_t{-1234567890123456789}
           << std::uint64_t{18000000000000000000u} << 3.25f << -2.5e300 << true << false;
        ar << std::string("abc") << std::string();
        const char raw[3] = {'x', '\0', 'y'};
        ar.Write(raw, 3);
    }
    // One term per value in the order written, 58 bytes in all. The text "abc" takes 4 + 3 bytes,
    // the empty text just its length, and the raw block has no length in front.
    EXPECT_EQ(buffer.size(), 1u + 1 + 2 + 2 + 4 + 4 + 8 + 8 + 4 + 8 + 1 + 1 + 7 + 4 + 3);

    CArchive ar(buffer, CArchive::load);
    ASSERT_TRUE(ar.IsLoading());
    std::int8_t i8; std::uint8_t u8; std::int16_t i16; std::uint16_t u16;
    std::int32_t i32; std::uint32_t u32; std::int64_t i64; std::uint64_t u64;
    float f; double d; bool yes, no;
    std::string s1, s2;
    // The order and the types must mirror the writes exactly, since a wrong width would shift all
    // values after it.
    ar >> i8 >> u8 >> i16 >> u16 >> i32 >> u32 >> i64 >> u64 >> f >> d >> yes >> no >> s1 >> s2;
    EXPECT_EQ(i8, -5);
    EXPECT_EQ(u8, 250);
    EXPECT_EQ(i16, -12345);
    EXPECT_EQ(u16, 54321);
    EXPECT_EQ(i32, -123456789);
    EXPECT_EQ(u32, 4000000000u);
    EXPECT_EQ(i64, -1234567890123456789);
    EXPECT_EQ(u64, 18000000000000000000u);
    // Exact comparison is right for both floating-point values, because their bits are stored and
    // not a rounded text.
    EXPECT_EQ(f, 3.25f);
    EXPECT_EQ(d, -2.5e300);
    EXPECT_TRUE(yes);
    EXPECT_FALSE(no);
    EXPECT_EQ(s1, "abc");
    EXPECT_EQ(s2, "");
    char raw[3];
    ar.Read(raw, 3);
    // The explicit length 3 keeps the zero byte in the middle, where a plain literal would end the
    // string.
    EXPECT_EQ(std::string(raw, 3), std::string("x\0y", 3));
    EXPECT_EQ(ar.BytesLeft(), 0u);
}

TEST(Archive, BoolReadsAnyNonZeroByteAsTrue)
{
    const std::uint8_t bytes[] = {0, 1, 0x7f};
    CArchive ar(bytes, sizeof bytes);
    bool a, b, c;
    ar >> a >> b >> c;
    EXPECT_FALSE(a);
    EXPECT_TRUE(b);
    EXPECT_TRUE(c);
}

// A read that needs more bytes than are left throws before it changes the target or moves the
// position, so a caller can still read something smaller.
TEST(Archive, ShortReadsThrow)
{
    const std::uint8_t bytes[] = {1, 2, 3};
    {
        CArchive ar(bytes, sizeof bytes);
        std::int32_t v = 77;
        EXPECT_THROW(ar >> v, CArchiveException);
        EXPECT_EQ(v, 77); // untouched
    }
    {
        CArchive ar(bytes, sizeof bytes);
        std::int16_t v;
        ar >> v;
        // Bytes 1 and 2 with the low byte first make 0x0201, and the single byte 3 remains.
        EXPECT_EQ(v, 0x0201);
        EXPECT_EQ(ar.BytesLeft(), 1u);
        double d;
        EXPECT_THROW(ar >> d, CArchiveException);
        char four[4];
        EXPECT_THROW(ar.Read(four, 4), CArchiveException);
        std::uint8_t last;
        ar >> last; // a failed read consumes nothing
        EXPECT_EQ(last, 3);
        EXPECT_THROW(ar >> last, CArchiveException);
    }
    {
        CArchive ar(bytes, 0);
        bool b;
        EXPECT_THROW(ar >> b, CArchiveException);
    }
}

// The length is a signed 32-bit number and has to be checked against the bytes left before any
// text is taken. The cases decode to -1, the smallest integer, 5 with only four bytes following,
// 2147483647 with one, and a length that itself breaks off.
TEST(Archive, BadTextLengthsThrow)
{
    struct Case {
        std::vector<std::uint8_t> bytes;
        const char* name;
    };
    const Case cases[] = {
        {{0xff, 0xff, 0xff, 0xff}, "negative"},
        {{0x00, 0x00, 0x00, 0x80}, "most negative"},
        {{0x05, 0, 0, 0, 'a', 'b', 'c', 'd'}, "beyond the bytes left"},
        {{0xff, 0xff, 0xff, 0x7f, 'a'}, "huge"},
        {{0x05, 0}, "length cut short"},
    };
    for (const auto& c : cases) {
        CArchive ar(c.bytes.data(), c.bytes.size());
        std::string text = "kept";
        EXPECT_THROW(ar.ReadString(text), CArchiveException) << c.name;
        EXPECT_EQ(text, "kept") << c.name;
    }
}

TEST(Archive, WrongDirectionThrows)
{
    // Holds a complete 32-bit integer, so the loading archive does not throw for want of data but
    // because of its direction.
    std::vector<std::uint8_t> buffer{1, 0, 0, 0};
    CArchive loading(buffer, CArchive::load);
    EXPECT_THROW(loading << 1, CArchiveException);
    CArchive storing(buffer, CArchive::store);
    int v;
    EXPECT_THROW(storing >> v, CArchiveException);
}

TEST(Archive, FileStoreCommitsOnlyOnClose)
{
    qrn::test::TempDir dir;
    const std::string path = dir.File("book.bin");
    qrn::test::WriteFileBytes(path, "old");
    {
        CArchive ar = CArchive::ForFile(path, CArchive::store);
        ar << std::int32_t{42};
        // Abandoned without Close: the old file stays.
    }
    EXPECT_EQ(qrn::test::ReadFileBytes(path), "old");
    {
        CArchive ar = CArchive::ForFile(path, CArchive::store);
        ar << std::int32_t{42};
        ar.WriteString("hi");
        // Four bytes for the integer, four for the length and two for "hi".
        EXPECT_EQ(ar.GetPosition(), 10u);
        ar.Close();
    }
    // The length is given because the expected bytes contain zeros.
    EXPECT_EQ(qrn::test::ReadFileBytes(path), std::string("\x2a\0\0\0\x02\0\0\0hi", 10));

    CArchive in = CArchive::ForFile(path, CArchive::load);
    std::int32_t v = 0;
    std::string s;
    in >> v >> s;
    EXPECT_EQ(v, 42);
    EXPECT_EQ(s, "hi");
    // All ten bytes are used up, so another read fails just as it does on a memory buffer.
    EXPECT_THROW(in >> v, CArchiveException);
}

TEST(Archive, MissingFileOrFolderFails)
{
    qrn::test::TempDir dir;
    EXPECT_THROW(CArchive::ForFile(dir.File("absent"), CArchive::load), CArchiveException);
    // Opening for storing succeeds even though the folder does not exist, and so does the write.
    // The failure appears only at Close, so a caller that skips Close never learns of it.
    CArchive ar = CArchive::ForFile(dir.File("no/such/folder/file"), CArchive::store);
    ar << 1;
    EXPECT_THROW(ar.Close(), CArchiveException);
}

} // namespace
