/*
 * Checks MD5 digests against the published test values, then checks that a buffer, a series of
 * Update calls, a path and an open file give the same digest for the same bytes. The buffer digest
 * is pinned to known values first and then serves as the reference for the other routes. Files
 * that cannot be opened or read must throw.
 */
#include "foundation/MD5Checksum.h"

#include "tests/support/TestData.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <system_error>

namespace {

// Taken alone, i * 7 repeats every 256 bytes. Adding i / 251 breaks the repetition: byte 0 is 0
// but byte 256 is 1, so a block read twice or skipped shows in the digest.
std::string Pattern(std::size_t size)
{
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
    return bytes;
}

} // namespace

TEST(MD5Checksum, Rfc1321TestSuite)
{
    const struct {
        const char* text;
        const char* digest;
    } suite[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const auto& c : suite)
        EXPECT_EQ(CMD5Checksum::GetMD5OfBuffer(std::string(c.text)), c.digest) << c.text;
}

TEST(MD5Checksum, DigestTextIsTwoLowercaseDigitsPerByte)
{
    // The eleven bytes not listed are zero and give the last 22 digits.
    std::uint8_t digest[16] = {0x00, 0x0a, 0xff, 0x10, 0x01};
    EXPECT_EQ(CMD5Checksum::DigestToText(digest), "000aff10010000000000000000000000");
}

TEST(MD5Checksum, PiecesGiveTheDigestOfTheWhole)
{
    const std::string bytes = Pattern(1000);
    const std::string whole = CMD5Checksum::GetMD5OfBuffer(bytes);
    for (std::size_t piece : {1u, 7u, 63u, 64u, 65u, 200u}) {
        // Each size needs a fresh object, since Update accumulates. Pieces of 63 or 65 bytes leave
        // a partial 64-byte block between calls.
        CMD5Checksum md5;
        for (std::size_t at = 0; at < bytes.size(); at += piece)
            md5.Update(bytes.data() + at, std::min(piece, bytes.size() - at));
        EXPECT_EQ(md5.Final(), whole) << piece;
    }
}

TEST(MD5Checksum, FilesAroundTheBlockSizeAreDigestedWhole)
{
    qrn::test::TempDir dir;
    // Padding adds one marker byte and eight length bytes, so 55 is the largest size that fits one
    // 64-byte block; 56 needs a second.
    for (std::size_t size : {0u, 55u, 56u, 64u, 1024u, 1025u, 300000u}) {
        const std::string bytes = Pattern(size);
        const std::string path = dir.File("file" + std::to_string(size));
        qrn::test::WriteFileBytes(path, bytes);
        EXPECT_EQ(CMD5Checksum::GetMD5OfFile(path), CMD5Checksum::GetMD5OfBuffer(bytes)) << size;
    }
    // 1,025 bytes differ from their first 1,024.
    EXPECT_NE(CMD5Checksum::GetMD5OfFile(dir.File("file1025")), CMD5Checksum::GetMD5OfBuffer(Pattern(1024)));
}

TEST(MD5Checksum, OpenFileIsReadFromItsPosition)
{
    qrn::test::TempDir dir;
    const std::string bytes = Pattern(5000);
    qrn::test::WriteFileBytes(dir.File("f"), bytes);
    std::FILE* file = std::fopen(dir.File("f").c_str(), "rb");
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(std::fseek(file, 100, SEEK_SET), 0);
    EXPECT_EQ(CMD5Checksum::GetMD5OfOpenFile(file), CMD5Checksum::GetMD5OfBuffer(bytes.substr(100)));
    // The file is still the caller's to close after the digest.
    std::fclose(file);
}

// A failed read must not pass for the end of the file, which would yield the digest of no data.
TEST(MD5Checksum, UnopenableFileIsAnError)
{
    qrn::test::TempDir dir;
    EXPECT_THROW(CMD5Checksum::GetMD5OfFile(dir.File("missing")), std::system_error);
    // A folder opens but cannot be read.
    EXPECT_THROW(CMD5Checksum::GetMD5OfFile(dir.Path()), std::system_error);
    EXPECT_THROW(CMD5Checksum::GetMD5OfOpenFile(nullptr), std::system_error);
}
