// The web client's fetch time limit and retry period: each from its own
// setting or, without it, its own environment variable; one never takes the
// other's value.
#include "foundation/DataFolder.h"
#include "foundation/PreferenceStore.h"
#include "marketdata/YQClient.h"
#include "tests/support/TestData.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using namespace std::chrono_literals;

// Each case gets a fresh data folder and sets or clears both environment variables, then builds a
// ClientConfig from them and compares its two periods. The retry period is looked up first in the
// stored setting, then in its variable, and falls back to one minute; the time limit comes from
// its variable or the built-in default.
TEST(WebFetchSettingsTest, TheTimeLimitAndTheRetryPeriodAreEachTheirOwn)
{
    struct Case {
        const char* what;
        const char* timeoutVariable;  // nullptr: not set
        const char* retryVariable;
        const char* retrySetting;
        std::chrono::milliseconds timeout;
        std::chrono::milliseconds retry;
    };
    // Taken from a default-built config, so these cases follow a change of the default; the
    // one-minute retry period is written out and must be changed here by hand.
    const std::chrono::milliseconds usualTimeout = api::YQ::ClientConfig{}.limits.totalTimeout;
    const Case cases[] = {
        {"nothing set", nullptr, nullptr, nullptr, usualTimeout, 60000ms},
        {"a time limit only", "1000", nullptr, nullptr, 1000ms, 60000ms},
        {"a retry period only", nullptr, "2000", nullptr, usualTimeout, 2000ms},
        {"both", "1000", "2000", nullptr, 1000ms, 2000ms},
        {"a time limit and the retry setting", "1000", nullptr, "5000", 1000ms, 5000ms},
        {"the setting comes first", "1000", "2000", "5000", 1000ms, 5000ms},
    };
    for (const Case& c : cases) {
        qrn::test::TempDir folder;
        SetDataFolderOverride(folder.Path());
        auto put = [](const char* variable, const char* value) {
            if (value)
                setenv(variable, value, 1);
            else
                unsetenv(variable);
        };
        // A nullptr removes the variable, so a value inherited from the shell cannot decide a case
        // that expects the default.
        put(api::YQ::kTimeoutVariable, c.timeoutVariable);
        put(api::YQ::kRetryPeriodVariable, c.retryVariable);
        if (c.retrySetting)
            SetPrefString(api::YQ::kRetryPeriodKey, c.retrySetting);
        const api::YQ::ClientConfig config = api::YQ::ClientConfig::FromSettings();
        EXPECT_EQ(config.limits.totalTimeout, c.timeout) << c.what;
        EXPECT_EQ(config.retryPeriod, c.retry) << c.what;
        unsetenv(api::YQ::kTimeoutVariable);
        unsetenv(api::YQ::kRetryPeriodVariable);
        SetDataFolderOverride({});
    }
}

} // namespace
