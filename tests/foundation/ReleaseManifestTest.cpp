/*
 * Checks the text that describes a released program file: its version, name, length and SHA-256
 * digest. A manifest is made from the file's bytes, written as text, parsed back and finally held
 * against bytes again. Parsing is strict, so a text is accepted in just one spelling, and writing
 * a parsed manifest gives the same text. The digest function is checked against known values on
 * its own, because the other tests use it to compute what they expect.
 */
#include "foundation/ReleaseManifest.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const std::string kProgram = "#!/bin/sh\necho 2.0.1\n";
// sha256sum of kProgram.
constexpr char kProgramSha256[] = "a3540f3a1d4d79f88a764e567bf91c189e87d2cd439adec9bed4ab5903367b9d";

TEST(ReleaseManifest, ItsTextIsFiveFixedLinesAndReadsBackTheSame)
{
    // The version holds one number per byte, highest first: 0x02000100 is 2, 0, 1, 0.
    const ReleaseManifest manifest = ReleaseManifest::Of(0x02000100, "qrnkv-2.0.1.exe", kProgram);
    EXPECT_EQ(manifest.length, kProgram.size());
    EXPECT_EQ(manifest.sha256, Sha256Hex(kProgram));
    EXPECT_EQ(manifest.Text(), "QRN-KV release manifest 1\nversion 2.0.1.0\nfile qrnkv-2.0.1.exe\nlength " +
                                   std::to_string(kProgram.size()) + "\nsha256 " + Sha256Hex(kProgram) + "\n");
    const auto back = ReleaseManifest::Parse(manifest.Text());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->version, 0x02000100u);
    EXPECT_EQ(back->fileName, "qrnkv-2.0.1.exe");
    EXPECT_EQ(back->length, kProgram.size());
    EXPECT_EQ(back->sha256, manifest.sha256);
    EXPECT_EQ(back->Text(), manifest.Text());
}

TEST(ReleaseManifest, Sha256IsTheStandardDigest)
{
    EXPECT_EQ(Sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(Sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(Sha256Hex(kProgram), kProgramSha256);
}

// Only the exact text is a manifest: a signature over a text another reader
// might take differently proves nothing.
TEST(ReleaseManifest, AnyOtherTextIsRefused)
{
    const std::string good = ReleaseManifest::Of(0x02000100, "qrnkv.exe", kProgram).Text();
    const std::string sha = Sha256Hex(kProgram);
    const std::string length = std::to_string(kProgram.size());
    const std::string head = "QRN-KV release manifest 1\n";
    // Builds a manifest in the right form with replaceable field values, so a case can spoil one
    // field and keep the rest correct.
    const auto with = [&](const std::string& version, const std::string& file, const std::string& len,
                          const std::string& digest) {
        return head + "version " + version + "\nfile " + file + "\nlength " + len + "\nsha256 " + digest + "\n";
    };
    // Proves that the template itself is accepted; otherwise the refusals below could come from
    // the template and not from the spoiled field.
    ASSERT_TRUE(ReleaseManifest::Parse(with("2.0.1.0", "qrnkv.exe", length, sha)));
    // The length past 64 bits is 2 to the power of 64, one more than the largest value, so a
    // parser that wraps would read it as 0. The leading zero and the upper-case digest would mean
    // the same to a lenient reader, yet are refused because they are second spellings.
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"empty", ""},
        {"no last line end", good.substr(0, good.size() - 1)},
        {"a line more", good + "extra 1\n"},
        {"carriage returns", with("2.0.1.0\r", "qrnkv.exe", length, sha)},
        {"another heading", "QRN-KV release manifest 2\n" + good.substr(head.size())},
        {"three version numbers", with("2.0.1", "qrnkv.exe", length, sha)},
        {"a version number over 255", with("2.0.256.0", "qrnkv.exe", length, sha)},
        {"a signed version number", with("2.0.+1.0", "qrnkv.exe", length, sha)},
        {"a file in a folder", with("2.0.1.0", "bin/qrnkv.exe", length, sha)},
        {"a file name with a blank", with("2.0.1.0", "qrnkv 2.exe", length, sha)},
        {"no file name", with("2.0.1.0", "", length, sha)},
        {"a length with a leading zero", with("2.0.1.0", "qrnkv.exe", "0" + length, sha)},
        {"a negative length", with("2.0.1.0", "qrnkv.exe", "-1", sha)},
        {"a length past 64 bits", with("2.0.1.0", "qrnkv.exe", "18446744073709551616", sha)},
        {"an upper-case digest", with("2.0.1.0", "qrnkv.exe", length, std::string(64, 'A'))},
        {"a short digest", with("2.0.1.0", "qrnkv.exe", length, sha.substr(1))},
        {"lines in another order", head + "file qrnkv.exe\nversion 2.0.1.0\nlength " + length + "\nsha256 " + sha +
                                       "\n"},
    };
    for (const auto& c : cases) {
        // Fresh for each case, so a message left by an earlier refusal cannot satisfy the check.
        std::string error;
        EXPECT_FALSE(ReleaseManifest::Parse(c.text, &error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
}

TEST(ReleaseManifest, ItDescribesOnlyBytesOfItsLengthAndDigest)
{
    const ReleaseManifest manifest = ReleaseManifest::Of(0x02000100, "qrnkv.exe", kProgram);
    std::string error;
    EXPECT_TRUE(manifest.Describes(kProgram, &error)) << error;
    std::string changed = kProgram;
    // Replaces a byte without changing the length, so only the digest can tell the two apart.
    changed[3] = 'X';
    EXPECT_FALSE(manifest.Describes(changed, &error));
    EXPECT_NE(error.find("SHA-256"), std::string::npos) << error;
    // With the extra byte both the length, 22 instead of 21, and the digest are wrong. The message
    // must name the length.
    EXPECT_FALSE(manifest.Describes(kProgram + "\n", &error));
    EXPECT_NE(error.find("bytes long"), std::string::npos) << error;
}

TEST(ReleaseManifest, VersionsAreFourNumbersOfOneByte)
{
    EXPECT_EQ(ReleaseVersionText(0x0102000F), "1.2.0.15");
    EXPECT_EQ(ParseReleaseVersion("1.2.0.15"), 0x0102000Fu);
    EXPECT_EQ(ParseReleaseVersion("255.255.255.255"), 0xFFFFFFFFu);
    for (const char* bad : {"", "1.2.3", "1.2.3.4.5", "1..2.3", "1.2.3.256", "a.b.c.d", " 1.2.3.4", "1.2.3.4 "})
        EXPECT_FALSE(ParseReleaseVersion(bad)) << bad;
    EXPECT_TRUE(IsPlainFileName("qrnkv-2.0.1.exe"));
    // Both kinds of slash are refused, so a name cannot lead into another folder, and so are the
    // folder names "." and "..". Blanks and tabs are refused too.
    for (const char* bad : {"", ".", "..", "a/b.exe", "a\\b.exe", "a b.exe", "tab\t.exe"})
        EXPECT_FALSE(IsPlainFileName(bad)) << bad;
}

} // namespace
