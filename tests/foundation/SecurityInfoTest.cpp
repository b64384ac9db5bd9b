/*
 * Checks the descriptive data of a security: defaults, exchange names, start years and the titles
 * of its SIC industry code. A code is looked up at four levels, division, major group, industry
 * group and industry, and a level without a title answers with a text that contains the number.
 * The title tables are compared with the CSV lists they are generated from, so a change to one
 * without the other fails here.
 */
#include "foundation/SecurityInfo.h"
#include "foundation/SicTables.h"
#include "tests/support/TestData.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

SecurityInfo WithSic(int code)
{
    SecurityInfo info;
    info.m_sicCode = code;
    return info;
}

SecurityInfo WithMarket(int code)
{
    SecurityInfo info;
    // The market code is one signed byte, so the cast wraps larger numbers: 255 becomes -1, the
    // same as in an empty record.
    info.m_primaryMarketCode = static_cast<std::int8_t>(code);
    return info;
}

// Rows of a comma-separated file whose fields may be quoted.
std::vector<std::vector<std::string>> ReadCsv(const std::string& path)
{
    // A file that cannot be opened gives no rows and no error, so callers have to check the count.
    // Lines are split before quotes are looked at, which means a quoted field cannot contain a
    // line break.
    std::vector<std::vector<std::string>> rows;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        // Starts with one empty field, so a row has one field more than it has separating commas,
        // and an empty line gives a single empty field.
        std::vector<std::string> fields(1);
        bool quoted = false;
        for (std::size_t i = 0; i < line.size(); ++i) {
            const char c = line[i];
            if (c == '"') {
                // Inside quotes, a doubled quote stands for one quote character, and the second is
                // skipped. The line "a ""b"", c",d gives the two fields a "b", c and d.
                if (quoted && i + 1 < line.size() && line[i + 1] == '"') {
                    fields.back() += '"';
                    ++i;
                } else {
                    quoted = !quoted;
                }
            } else if (c == ',' && !quoted) {
                fields.emplace_back();
            } else if (c != '\r') {
                // Carriage returns are dropped, so files with Windows line ends do not carry one
                // into their last field.
                fields.back() += c;
            }
        }
        rows.push_back(fields);
    }
    // Erasing the first element of an empty vector is undefined, hence the check.
    if (!rows.empty())
        rows.erase(rows.begin()); // header
    return rows;
}

// The title lists the tables are generated from, beside their generator.
std::string SicSource(const std::string& file)
{
    // The generator's source tables sit beside the generator, two folders up from the test data.
    return qrn::test::DataPath("../../foundation/tools/sic1987/" + file);
}

} // namespace

TEST(SecurityInfo, EmptyRecordDefaults)
{
    const SecurityInfo info;
    EXPECT_TRUE(info.m_symbol.empty());
    EXPECT_TRUE(info.m_name.empty());
    EXPECT_EQ(info.m_sharesOutstanding, 0);
    EXPECT_EQ(info.m_eps, 0.0);
    EXPECT_EQ(info.m_marketOpen.m_dt, 0.0);
    EXPECT_EQ(info.m_marketClose.m_dt, 0.0);
    EXPECT_FALSE(info.m_specValid);
    // No market is -1 because 0 is a real one, the CBOE.
    EXPECT_EQ(info.m_primaryMarketCode, -1);
    EXPECT_EQ(info.m_sicCode, 0);
    EXPECT_EQ(info.m_dataVersion, 0);
    EXPECT_EQ(info.m_cacheExtra, 0);
    EXPECT_EQ(info.GetExchangeName(), "UNKNOWN: -1");
}

TEST(SecurityInfo, PrepackagedSoftware)
{
    const SecurityInfo info = WithSic(7372);
    EXPECT_EQ(info.GetSicDivisionName(), "Services");
    EXPECT_EQ(info.GetSicMajorGroupName(), "Business Services");
    EXPECT_EQ(info.GetSicIndustryGroupName(),
              "Computer Programming, Data Processing, And Other Computer Related Services");
    EXPECT_EQ(info.GetSicIndustryName(), "Prepackaged Software");
}

TEST(SecurityInfo, SicFallbackTexts)
{
    // 1800 lies in the gap between Construction, which ends at 1799, and Manufacturing, which
    // starts at 2000. The major group text shows the code divided by 100, here 18, while the other
    // three show the whole code.
    const SecurityInfo unknown = WithSic(1800);
    EXPECT_EQ(unknown.GetSicDivisionName(), "Unknown Division 1800");
    EXPECT_EQ(unknown.GetSicMajorGroupName(), "Unknown Sector: 18");
    EXPECT_EQ(unknown.GetSicIndustryGroupName(), "Unknown Group: 1800");
    EXPECT_EQ(unknown.GetSicIndustryName(), "Unknown Industry: 1800");

    const SecurityInfo zero = WithSic(0);
    EXPECT_EQ(zero.GetSicDivisionName(), "Unknown Division 0");
    EXPECT_EQ(zero.GetSicMajorGroupName(), "Unknown Sector: 0");
    EXPECT_EQ(zero.GetSicIndustryGroupName(), "Unknown Group: 0");
    EXPECT_EQ(zero.GetSicIndustryName(), "Unknown Industry: 0");
}

TEST(SecurityInfo, DivisionRangeEnds)
{
    // Both ends of a range belong to the division. The codes just outside, such as 99, 6800 and
    // 9900, catch a limit that is off by one or a gap that was closed by mistake.
    const struct {
        int code;
        const char* division;
    } cases[] = {
        {99, "Unknown Division 99"},
        {100, "Agriculture, Forestry, and Fishing"},
        {999, "Agriculture, Forestry, and Fishing"},
        {1000, "Mining"},
        {1499, "Mining"},
        {1500, "Construction"},
        {1799, "Construction"},
        {1999, "Unknown Division 1999"},
        {2000, "Manufacturing"},
        {3999, "Manufacturing"},
        {4000, "Transportation, Communications, Utilies"},
        {5199, "Wholesale Trade"},
        {5200, "Retail Trade"},
        {6799, "Finance, Insurance and Real Estate"},
        {6800, "Unknown Division 6800"},
        {7000, "Services"},
        {8999, "Services"},
        {9000, "Public Administration"},
        {9899, "Public Administration"},
        {9900, "Unknown Division 9900"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WithSic(c.code).GetSicDivisionName(), c.division) << c.code;
}

TEST(SecurityInfo, NonclassifiableGroupBeyondTheDivisions)
{
    const SecurityInfo info = WithSic(9999);
    // The levels are looked up independently: 9999 has no division, yet its major group and
    // industry have titles.
    EXPECT_EQ(info.GetSicDivisionName(), "Unknown Division 9999");
    EXPECT_EQ(info.GetSicMajorGroupName(), "Nonclassifiable Establishments");
    EXPECT_EQ(info.GetSicIndustryName(), "Nonclassifiable Establishments");
    // Codes below 1000 are plain numbers without their leading zero. Writing 0111 here would be an
    // octal literal with the value 73.
    EXPECT_EQ(WithSic(111).GetSicIndustryName(), "Wheat");
    EXPECT_EQ(WithSic(111).GetSicIndustryGroupName(), "Cash Grains");
}

TEST(SicTables, HoldTheWholeClassification)
{
    EXPECT_EQ(SicMajorGroupCount(), 83u);
    EXPECT_EQ(SicIndustryGroupCount(), 416u);

    const auto industries = ReadCsv(SicSource("sic-codes.csv"));
    // An unreadable list comes back empty, and the loop below would then check nothing, so the
    // size is required first.
    ASSERT_GT(industries.size(), 1000u);
    EXPECT_EQ(SicIndustryCount(), industries.size());
    for (const auto& row : industries) {
        ASSERT_EQ(row.size(), 5u);
        // The conversion is decimal and drops a leading zero, so "0111" becomes 111, the form in
        // which the tables are searched.
        const int code = std::stoi(row[3]);
        const char* title = FindSicIndustryTitle(code);
        ASSERT_NE(title, nullptr) << code;
        EXPECT_FALSE(std::string(title).empty());
        // Every industry's group and major group have titles too.
        EXPECT_NE(FindSicIndustryGroupTitle(code / 10), nullptr) << code;
        EXPECT_NE(FindSicMajorGroupTitle(code / 100), nullptr) << code;
    }
    for (const auto& row : ReadCsv(SicSource("industry-groups.csv"))) {
        ASSERT_EQ(row.size(), 4u);
        const char* title = FindSicIndustryGroupTitle(std::stoi(row[2]));
        ASSERT_NE(title, nullptr) << row[2];
        // Group titles must match the list word for word; for industries the loop above asks only
        // that a title exists.
        EXPECT_EQ(std::string(title), row[3]);
    }
}

TEST(SicTables, CodesOutsideTheClassificationHaveNoTitle)
{
    EXPECT_EQ(FindSicMajorGroupTitle(3), nullptr);
    EXPECT_EQ(FindSicMajorGroupTitle(0), nullptr);
    EXPECT_EQ(FindSicIndustryGroupTitle(180), nullptr);
    // 7370 falls under the existing group 737 but is no industry itself, so the lookup must not
    // settle for a neighbour or the parent. The negative code after it shows that the sign is not
    // ignored.
    EXPECT_EQ(FindSicIndustryTitle(7370), nullptr);
    EXPECT_EQ(FindSicIndustryTitle(-7372), nullptr);
    EXPECT_EQ(WithSic(7370).GetSicIndustryName(), "Unknown Industry: 7370");
}

TEST(SecurityInfo, ExchangeNames)
{
    EXPECT_EQ(WithMarket(0).GetExchangeName(), "CBOE");
    // Codes 1 and 11 share a name, so a name cannot be turned back into a single code.
    EXPECT_EQ(WithMarket(1).GetExchangeName(), "AMEX");
    EXPECT_EQ(WithMarket(11).GetExchangeName(), "AMEX");
    EXPECT_EQ(WithMarket(30).GetExchangeName(), "AMSTERDAM");
    // 31 and 32 are gaps between named markets, and 63 follows the last name tested. Such codes
    // are shown as numbers.
    EXPECT_EQ(WithMarket(31).GetExchangeName(), "UNKNOWN: 31");
    EXPECT_EQ(WithMarket(32).GetExchangeName(), "UNKNOWN: 32");
    EXPECT_EQ(WithMarket(33).GetExchangeName(), "CHICAGO BOARD OF TRADE");
    EXPECT_EQ(WithMarket(62).GetExchangeName(), "WINNIPEG");
    EXPECT_EQ(WithMarket(63).GetExchangeName(), "UNKNOWN: 63");
    EXPECT_EQ(WithMarket(255).GetExchangeName(), "UNKNOWN: -1");
    // The lowest value a signed byte can hold; negative codes must get the fallback text and never
    // be used as a table index.
    EXPECT_EQ(WithMarket(-128).GetExchangeName(), "UNKNOWN: -128");
}

// Two-digit years turn over at 70: 70 and 85 fall in the 1900s, 69 and 5 in the 2000s. A
// four-digit year passes through unchanged.
TEST(SecurityInfo, TwoDigitStartYears)
{
    EXPECT_EQ(ResolveStartYear(85), 1985);
    EXPECT_EQ(ResolveStartYear(70), 1970);
    EXPECT_EQ(ResolveStartYear(69), 2069);
    EXPECT_EQ(ResolveStartYear(5), 2005);
    EXPECT_EQ(ResolveStartYear(1999), 1999);
}

TEST(SecurityInfo, CopyIsIndependent)
{
    SecurityInfo a;
    a.m_name = "Alphabet";
    a.m_sicNames[3] = "Prepackaged Software";
    SecurityInfo b = a;
    // Changing the copy must not reach the original, while the industry name stored in the array
    // has to have come across with the copy.
    b.m_name = "Other";
    EXPECT_EQ(a.m_name, "Alphabet");
    EXPECT_EQ(b.m_sicNames[3], "Prepackaged Software");
}
