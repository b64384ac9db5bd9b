// The quote poll's period: two minutes unless the setting or, without it,
// the environment variable QRN_YQ_QUOTE_POLL_MS names another, kept between
// one second and one hour.
#include "foundation/DataFolder.h"
#include "foundation/PreferenceStore.h"
#include "marketdata/YQClient.h"
#include "tests/support/TestData.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using namespace std::chrono_literals;

TEST(QuotePollPeriodTest, TheSettingsTextGivesThePeriod)
{
    struct Case {
        const char* text;
        std::chrono::milliseconds period;
    };
    // A number outside the range is moved to the nearer limit, so "500" and "-5" both give one
    // second and "99999999" gives one hour. Text that isn't wholly a number, such as "12x", gives
    // the default rather than its leading digits.
    const Case cases[] = {
        {"2000", 2000ms},  {"120000", 120000ms}, {"500", 1000ms},     {"99999999", 3600000ms},
        {"", 120000ms},    {"abc", 120000ms},    {"12x", 120000ms},   {"-5", 1000ms},
    };
    for (const Case& c : cases)
        EXPECT_EQ(api::YQ::PollPeriodFromText(c.text), c.period) << '"' << c.text << '"';
}

TEST(QuotePollPeriodTest, TheClientTakesThePeriodFromTheSettings)
{
    qrn::test::TempDir folder;
    // Points the settings at an empty folder, so that the preferences kept on this computer can't
    // change the result.
    SetDataFolderOverride(folder.Path());
    EXPECT_EQ(api::YQ::ClientConfig::FromSettings().pollPeriod, 120000ms) << "two minutes by default";
    SetPrefString(api::YQ::kPollPeriodKey, "2500");
    EXPECT_EQ(api::YQ::ClientConfig::FromSettings().pollPeriod, 2500ms);
    SetDataFolderOverride({});
}

TEST(QuotePollPeriodTest, WithoutTheSettingTheEnvironmentGivesThePeriod)
{
    qrn::test::TempDir folder;
    SetDataFolderOverride(folder.Path());
    setenv(api::YQ::kPollPeriodVariable, "3000", 1);
    EXPECT_EQ(api::YQ::ClientConfig::FromSettings().pollPeriod, 3000ms);
    setenv(api::YQ::kPollPeriodVariable, "soon", 1);
    EXPECT_EQ(api::YQ::ClientConfig::FromSettings().pollPeriod, 120000ms) << "no number: two minutes";
    // A usable number again, so that the setting is seen to win over a valid variable and not over
    // a rejected one.
    setenv(api::YQ::kPollPeriodVariable, "3000", 1);
    SetPrefString(api::YQ::kPollPeriodKey, "2500");
    EXPECT_EQ(api::YQ::ClientConfig::FromSettings().pollPeriod, 2500ms) << "the setting comes first";
    // The environment belongs to the whole process, so a variable left set would reach later
    // tests, among them the one that expects the default.
    unsetenv(api::YQ::kPollPeriodVariable);
    SetDataFolderOverride({});
}

} // namespace
