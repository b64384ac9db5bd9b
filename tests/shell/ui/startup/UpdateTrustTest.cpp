/*
 * Checks the two decisions that come before an update is fetched: whether its address is
 * acceptable and which publisher key applies. Addresses are judged with the tests' loopback
 * exemption off and on, and the key is read back through the preference store in a temporary data
 * folder.
 */
#include "foundation/DataFolder.h"
#include "foundation/DetachedSignature.h"
#include "foundation/PreferenceStore.h"
#include "shell/ui/startup/UpdateTrust.h"
#include "standin/UpdatePackage.h"
#include "tests/support/TestData.h"

#include <gtest/gtest.h>

namespace {

TEST(UpdateTrust, OnlyHttpsIsFetchedAndLoopbackHttpOnlyForTheTests)
{
    UpdateTrust program;
    UpdateTrust tests;
    tests.loopbackHttpForTests = true;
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
    qrn::test::TempDir dir;
    // Points the settings at a new folder, so the first read finds no stored key and falls back to
    // the default.
    SetDataFolderOverride(dir.Path());
    const UpdateTrust fresh = UpdateTrust::FromSettings();
    EXPECT_EQ(fresh.publicKey, kPublisherUpdateKey);
    EXPECT_TRUE(fresh.HasKey());
    EXPECT_FALSE(fresh.loopbackHttpForTests) << "the program never lets http through";
    std::array<std::uint8_t, signature::kPublicKeyBytes> raw{};
    EXPECT_TRUE(signature::DecodePublicKey(kPublisherUpdateKey, raw)) << "the default is a valid key";
    EXPECT_NE(std::string(kPublisherUpdateKey), standin::kDemoUpdatePublicKey) << "the demo key is not trusted";

    SetPrefString(kUpdatePublicKeyPref, standin::kDemoUpdatePublicKey);
    EXPECT_EQ(UpdateTrust::FromSettings().publicKey, standin::kDemoUpdatePublicKey);
    // A stored empty value differs from a setting never written: it does not bring the default key
    // back.
    SetPrefString(kUpdatePublicKeyPref, "");
    EXPECT_FALSE(UpdateTrust::FromSettings().HasKey()) << "an empty setting trusts no key";
    // Ends the override, so later tests do not use this test's folder.
    SetDataFolderOverride("");
}

} // namespace
