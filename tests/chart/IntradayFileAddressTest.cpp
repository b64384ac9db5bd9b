// The address of the intraday data files: the setting INTRADAY_SERVER_HOST,
// else the environment variable QRN_INTRADAY_HOST, else 127.0.0.1.
#include "chart/IntradayFileAddress.h"
#include "foundation/DataFolder.h"
#include "foundation/PreferenceStore.h"
#include "tests/support/TestData.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Covers the setting and the variable both present and missing, and an empty setting, which counts
// as not written. The host may carry a port, which goes into the address unchanged.
TEST(IntradayFileAddressTest, TheSettingThenTheEnvironmentNameTheHost)
{
    struct Case {
        const char* setting;  // null: not written
        const char* environment;  // null: not set
        const char* url;
    };
    const Case cases[] = {
        {nullptr, nullptr, "http://127.0.0.1/qrnkv/"},
        {nullptr, "127.0.0.1:60190", "http://127.0.0.1:60190/qrnkv/"},
        {"files.example:8080", nullptr, "http://files.example:8080/qrnkv/"},
        {"files.example:8080", "127.0.0.1:60190", "http://files.example:8080/qrnkv/"},
        {"", "127.0.0.1:60190", "http://127.0.0.1:60190/qrnkv/"},
    };
    for (const Case& c : cases) {
        // A fresh folder per case keeps a setting written by one from reaching the next.
        qrn::test::TempDir folder;
        SetDataFolderOverride(folder.Path());
        if (c.setting)
            SetPrefString("INTRADAY_SERVER_HOST", c.setting);
        // The variable may already be set in the process, so a case without it has to remove it.
        if (c.environment)
            setenv("QRN_INTRADAY_HOST", c.environment, 1);
        else
            unsetenv("QRN_INTRADAY_HOST");
        // EXPECT, unlike ASSERT, lets the cleanup below run after a mismatch.
        EXPECT_EQ(IntradayFileBaseUrlFromSettings(), c.url)
            << (c.setting ? c.setting : "(no setting)") << ", " << (c.environment ? c.environment : "(no variable)");
        unsetenv("QRN_INTRADAY_HOST");
        // Cleared while folder is still alive, so the override does not outlast the folder it
        // names.
        SetDataFolderOverride({});
    }
}

} // namespace
