/*
 * Checks which download addresses the updater accepts and which public key it takes from the
 * settings. The address cases run CheckUpdateAddress against two UpdateTrust values that differ
 * only in the loopback flag. The key cases store a key with SetPrefString, read it back through
 * UpdateTrust::FromSettings and look at the key, at the refusal text and at the error log. The
 * data folder override is shared by the whole process, so each key test points it at its own
 * temporary folder before it touches a preference and resets it at the end.
 */
#include "foundation/DataFolder.h"
#include "foundation/DetachedSignature.h"
#include "foundation/Log.h"
#include "foundation/PreferenceStore.h"
#include "shell_ui/startup/UpdateTrust.h"
#include "standin/UpdatePackage.h"
#include "tests/support/TestData.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

TEST(UpdateTrust, OnlyHttpsIsFetchedAndLoopbackHttpOnlyForTheTests)
{
    UpdateTrust program;
    UpdateTrust tests;
    // The two values differ in this flag alone, so a row with two different results shows exactly
    // what the flag lets through.
    tests.loopbackHttpForTests = true;
    // The loopback rows with an @, with more host labels or with a letter in the port only look
    // local: what stands before an @ is user information and the host comes after it, so a plain
    // prefix test on the address would let them pass. They must stay NotSecure even with the flag
    // set.
    const struct {
        const char* url;
        UpdateAddress forProgram;
        UpdateAddress forTests;
    } cases[] = {
        {"https://dl.vamorsoftware.example/qrnkv.exe", UpdateAddress::Secure, UpdateAddress::Secure},
        {"HTTPS://dl.vamorsoftware.example/qrnkv.exe", UpdateAddress::Secure, UpdateAddress::Secure},
        {"http://dl.vamorsoftware.example/qrnkv.exe", UpdateAddress::NotSecure, UpdateAddress::NotSecure},
        {"http://127.0.0.1:8080/qrnkv.exe", UpdateAddress::NotSecure, UpdateAddress::TestLoopback},
        {"http://localhost/qrnkv.exe", UpdateAddress::NotSecure, UpdateAddress::TestLoopback},
        {"http://[::1]:99/qrnkv.exe", UpdateAddress::NotSecure, UpdateAddress::TestLoopback},
        {"http://127.0.0.1@evil.example/qrnkv.exe", UpdateAddress::NotSecure, UpdateAddress::NotSecure},
        {"http://127.0.0.1.evil.example/qrnkv.exe", UpdateAddress::NotSecure, UpdateAddress::NotSecure},
        {"http://127.0.0.1:80x/qrnkv.exe", UpdateAddress::NotSecure, UpdateAddress::NotSecure},
        {"https://h/a b.exe", UpdateAddress::NotSecure, UpdateAddress::NotSecure},
        {"ftp://127.0.0.1/qrnkv.exe", UpdateAddress::NotSecure, UpdateAddress::NotSecure},
        {"", UpdateAddress::NotSecure, UpdateAddress::NotSecure},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CheckUpdateAddress(c.url, program), c.forProgram) << c.url;
        EXPECT_EQ(CheckUpdateAddress(c.url, tests), c.forTests) << c.url;
    }
}

TEST(UpdateTrust, TheKeyIsASettingWhoseDefaultIsThePublishers)
{
    // The folder is new and holds no stored key, so FromSettings has to answer with its default.
    qrn::test::TempDir dir;
    SetDataFolderOverride(dir.Path());
    const UpdateTrust fresh = UpdateTrust::FromSettings();
    EXPECT_EQ(fresh.publicKey, kPublisherUpdateKey);
    EXPECT_TRUE(fresh.HasKey());
    EXPECT_FALSE(fresh.loopbackHttpForTests) << "the program never lets http through";
    std::array<std::uint8_t, signature::kPublicKeyBytes> raw{};
    EXPECT_TRUE(signature::DecodePublicKey(kPublisherUpdateKey, raw)) << "the default is a valid key";
    EXPECT_EQ(signature::PublicKeyProblem(kPublisherUpdateKey), "") << "a sound key";
    EXPECT_NE(std::string(kPublisherUpdateKey), standin::kDemoUpdatePublicKey) << "the demo key is not trusted";

    // A stored key takes the place of the default; it is not accepted beside it.
    SetPrefString(kUpdatePublicKeyPref, standin::kDemoUpdatePublicKey);
    EXPECT_EQ(UpdateTrust::FromSettings().publicKey, standin::kDemoUpdatePublicKey);
    SetPrefString(kUpdatePublicKeyPref, "");
    EXPECT_FALSE(UpdateTrust::FromSettings().HasKey()) << "an empty setting trusts no key";
    SetDataFolderOverride("");
}

// A key of small order (the all-zero key, the identity) or no point of the
// curve would let anyone sign: it is refused when read, with one line in the
// log, and no key is trusted.
TEST(UpdateTrust, AKeyOfSmallOrderOrOffTheCurveIsRefusedWithOneLogLine)
{
    qrn::test::TempDir dir;
    SetDataFolderOverride(dir.Path());
    const std::string log = dir.File("logerror.txt");
    // The log is opened before the first key is read, because the refusals are counted in this
    // file.
    LogStreams::Instance().Open(LogLevel::Error, log);
    // The reason is a fragment looked for twice, in keyRefusal and in the log line, so both have
    // to name the same cause.
    const struct {
        const char* what;
        const char* key;
        const char* reason;
    } cases[] = {
        {"the all-zero key", "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA=", "small order"},
        {"the identity", "AQAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA=", "small order"},
        {"no point of the curve", "AgAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA=", "not a point"},
        {"31 bytes", "h9L3pqsoewTWiiGj/GMxvD90r8bsHy9/TPvhbJZqxw==", "32 bytes"},
    };
    // The file is read anew at each call, so a refusal counts only once its line has reached the
    // disk.
    const auto lineCount = [&] {
        const std::string text = qrn::test::ReadFileBytes(log);
        return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
    };
    std::size_t lines = lineCount(); // the banner
    for (const auto& c : cases) {
        SetPrefString(kUpdatePublicKeyPref, c.key);
        const UpdateTrust trust = UpdateTrust::FromSettings();
        EXPECT_FALSE(trust.HasKey()) << c.what;
        EXPECT_NE(trust.keyRefusal.find(c.reason), std::string::npos) << c.what << ": " << trust.keyRefusal;
        const std::string text = qrn::test::ReadFileBytes(log);
        EXPECT_EQ(lineCount(), lines + 1) << c.what << ": one line\n" << text;
        lines = lineCount();
        // The text ends with a line break, so the search starts one character before it. For
        // "a\nb\n", of size 4, it starts at 2, finds the break at 1 and leaves "b\n".
        const std::string last = text.substr(text.rfind('\n', text.size() - 2) + 1);
        EXPECT_NE(last.find("UPDATE_PUBLIC_KEY is refused: "), std::string::npos) << last;
        EXPECT_NE(last.find(c.reason), std::string::npos) << last;
    }
    // The log lies inside the temporary folder, so it is closed while that folder still exists.
    LogStreams::Instance().CloseAll();
    SetDataFolderOverride("");
}

} // namespace
