// The quote poll's period: two minutes unless the setting names another,
// kept between one second and one hour.
#include "foundation/DataFolder.h"
#include "foundation/PreferenceStore.h"
#include "marketdata/YQClient.h"
#include "tests/support/TestData.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

TEST(QuotePollPeriodTest, TheSettingsTextGivesThePeriod)
{
    struct Case {
        const char* text;
        std::chrono::milliseconds period;
    };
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
    SetDataFolderOverride(folder.Path());
    EXPECT_EQ(api::YQ::ClientConfig::FromSettings().pollPeriod, 120000ms) << "two minutes by default";
    SetPrefString(api::YQ::kPollPeriodKey, "2500");
    EXPECT_EQ(api::YQ::ClientConfig::FromSettings().pollPeriod, 2500ms);
    SetDataFolderOverride({});
}

} // namespace
