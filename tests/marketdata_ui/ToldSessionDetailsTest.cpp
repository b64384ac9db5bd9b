// The details of a stock whose exchange code the exchange table lacks, as the
// user sees them: its chart opened the user's way against the stand-ins (the
// details asked first, the history after) carries the zone and session its
// answers tell, the Account tab's overview shows them, and the chart's
// market open is the exchange's; a stock looked up under one code whose
// answers name another goes by the answers' in its details and its chart's
// clock; the look-up dialog shows a code the table lacks in its Exchange
// column.
#include "account_ui/panel/ControlTabAccount.h"
#include "chart/Chart.h"
#include "controls/CExtendedListCtrl.h"
#include "marketdata/YQClient.h"
#include "marketdata_ui/DLG_Lookup_Keyword.h"
#include "shell/QRNDoc.h"
#include "tests/marketdata_ui/SessionFixture.h"

#include <QAbstractItemModel>
#include <QTableWidget>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace qrn::test;
using namespace std::chrono_literals;

class ToldSessionDetailsTest : public SessionFixture {};

std::string Cell(const ControlTabAccount& tab, int row)
{
    const QAbstractItemModel* model = tab.OverviewList()->model();
    return model ? model->data(model->index(row, 1)).toString().toStdString() : std::string();
}

std::string Field(const ControlTabAccount& tab, int row)
{
    const QAbstractItemModel* model = tab.OverviewList()->model();
    return model ? model->data(model->index(row, 0)).toString().toStdString() : std::string();
}

constexpr int kTimeZoneRow = 5, kOpenRow = 6, kCloseRow = 7;

TEST_F(ToldSessionDetailsTest, TheOverviewShowsTheZoneAndHoursTheAnswersTell)
{
    ASSERT_TRUE(LogOnDemo(0));
    struct Case {
        const char* symbol;
        const char* zonePrefix;  // the zone's text up to its offset, which follows the season
        const char* open;
        const char* close;
    };
    const Case cases[] = {
        {"9999.T", "Asia/Tokyo (UTC + 9)", "9:00", "15:30"},
        {"QRNF", "America/New_York (UTC - ", "9:30", "16:00"},
    };
    for (const Case& c : cases) {
        const std::shared_ptr<CChart> chart = book->OpenChart(c.symbol, false, false);
        ASSERT_TRUE(chart) << c.symbol;
        ASSERT_TRUE(PumpUntil([&] { return chart->IsDataLoaded() && !chart->Daily()->empty(); }, 10s)) << c.symbol;
        // The history's session reaches the chart's details once it came.
        PumpUntil([&] { return chart->GetSecurity().m_timeZone.rfind(c.zonePrefix, 0) == 0; }, 5s);
        book->SetActiveChart(chart->GetChartId(), 0);

        ControlTabAccount tab;
        tab.resize(240, 430);
        tab.show();
        PumpFor(50ms);
        ASSERT_EQ(Field(tab, kTimeZoneRow), "Time Zone");
        EXPECT_EQ(Cell(tab, kTimeZoneRow).rfind(c.zonePrefix, 0), 0u) << c.symbol << ": " << Cell(tab, kTimeZoneRow);
        EXPECT_EQ(Field(tab, kOpenRow), "Market Open");
        EXPECT_EQ(Cell(tab, kOpenRow), c.open) << c.symbol;
        EXPECT_EQ(Field(tab, kCloseRow), "Market Close");
        EXPECT_EQ(Cell(tab, kCloseRow), c.close) << c.symbol;
        // The chart's own market open (the fill engine's) is the exchange's.
        const COleDateTime open = chart->GetMarketOpenTime();
        EXPECT_EQ(open.Format("%H:%M"), std::string(c.open).size() == 4 ? "0" + std::string(c.open) : c.open)
            << c.symbol;
    }
}

// A stock looked up under New York's code whose answers name Tokyo's
// ("JPX", which the exchange table lacks): its details, and with them its
// chart's clock and market open, go by the exchange its answers name.
class AnswersExchangeDetailsTest : public SessionFixture {
protected:
    void SetUp() override
    {
        SessionFixture::SetUp();
        market->AddListedStock("7777.T", "QRN SAMPLE LOOKED UP IN NEW YORK", "NYQ", "NYSE", standin::TokyoSession());
        market->NameInAnswers("7777.T", "JPX");
        ASSERT_TRUE(ownWeb.Start());
        session.reset();
        MakeSession(std::chrono::milliseconds(300), &ownWeb);
    }
    std::shared_ptr<standin::SampleMarket> market = std::make_shared<standin::SampleMarket>();
    standin::WebStandin ownWeb{{}, market};
};

TEST_F(AnswersExchangeDetailsTest, TheDetailsAndTheClockGoByTheExchangeTheAnswersName)
{
    ASSERT_TRUE(LogOnDemo(0));
    const std::shared_ptr<CChart> chart = book->OpenChart("7777.T", false, false);
    ASSERT_TRUE(chart);
    ASSERT_TRUE(PumpUntil([&] { return chart->IsDataLoaded() && !chart->Daily()->empty(); }, 10s));
    PumpUntil([&] { return chart->GetSecurity().m_exchangeCode == "JPX"; }, 5s);
    const SecurityInfo details = chart->GetSecurity();
    EXPECT_EQ(details.m_exchangeCode, "JPX");
    EXPECT_EQ(details.m_exchange, "JPX");
    EXPECT_EQ(details.m_timeZone, "Asia/Tokyo (UTC + 9)");
    EXPECT_EQ(details.m_marketOpen.Format("%H:%M"), "09:00");
    EXPECT_EQ(details.m_marketClose.Format("%H:%M"), "15:30");
    EXPECT_EQ(chart->ExchangeClock().ZoneName(), "Asia/Tokyo");
    EXPECT_EQ(chart->GetMarketOpenTime().Format("%H:%M"), "09:00");
}

// The look-up's Exchange column: a code the exchange table lacks is shown
// as it stands, as the Charts list shows it; a code the table has by its name.
TEST(ToldSessionLookupTest, TheExchangeColumnShowsACodeTheTableLacks)
{
    DLG_Lookup_Keyword dialog(false, [](const std::string&) { return true; });
    dialog.show();
    auto hits = std::make_unique<std::vector<api::YQ::SymbolLookupResult>>();
    hits->push_back({"9999.T", "KALVENOR SAMPLE TRADING K.K.", "JPX", "", "", "S", "Equity"});
    hits->push_back({"QRNF", "QRN SAMPLE TOTAL MARKET FUND", "BTS", "", "", "S", "ETF"});
    hits->push_back({"IBM", "INTL BUSINESS MACHINES", "NYQ", "NYSE", "New York Stock Exchange", "S", "Equity"});
    PostMessage(dialog.Handle(), UWM_YAHOO_SYMBOL_LOOKUP_MSG, 0, 0, MessagePayload(std::move(hits)));
    ASSERT_TRUE(PumpUntil([&] { return dialog.List()->rowCount() == 3 && !dialog.IsSearching(); }));
    std::map<std::string, std::string> shown;
    for (int row = 0; row < dialog.List()->rowCount(); ++row)
        shown[dialog.List()->item(row, 0)->text().toStdString()] = dialog.List()->item(row, 2)->text().toStdString();
    EXPECT_EQ(shown["9999.T"], "JPX");
    EXPECT_EQ(shown["QRNF"], "BTS");
    EXPECT_EQ(shown["IBM"], "New York Stock Exchange");
}

} // namespace
