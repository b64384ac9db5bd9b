// The web stand-in's request log: one line per request as it comes, its
// fields the served clock's New York time, the path and the query's periods.
#include "marketdata/YQText.h"
#include "platform/framework/HttpClient.h"
#include "standin/WebStandin.h"
#include "tests/support/TestData.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(WebStandinRequestLogTest, EachRequestIsOneLineOfItsTimePathAndPeriods)
{
    qrn::test::TempDir dir;
    standin::WebStandin::Config config;
    // 2026-03-02 14:30:07 UTC is 09:30:07 in New York (winter time).
    config.unixNow = [] { return std::int64_t{1772461807}; };
    config.requestLog = dir.File("requests.tsv");
    standin::WebStandin web(config);
    ASSERT_TRUE(web.Start());
    CurlHttpClient http;
    std::string answer;
    const std::string query = "?formatted=true&period1=1772029807&period2=1772461807000";
    api::YQ::HttpGetText(web.BaseUrl() + "/v8/finance/chart/IBM" + query, answer, &http);
    api::YQ::HttpGetText(web.BaseUrl() + "/aq/autoc?query=IBM", answer, &http);
    web.Stop();
    const std::vector<std::string> lines = qrn::test::ReadFileLines(config.requestLog);
    const std::vector<std::string> expected{
        "2026-03-02 09:30:07\t/v8/finance/chart/IBM\t1772029807\t1772461807000",
        "2026-03-02 09:30:07\t/aq/autoc\t\t",
    };
    EXPECT_EQ(lines, expected);
}

} // namespace
