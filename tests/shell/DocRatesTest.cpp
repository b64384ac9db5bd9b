// The book's rates of stocks priced in other currencies: the close of the
// currency pair's day from the pair's chart kept for the account (not one of
// the book's charts, opened from its cache when first asked for), or from the
// book's own chart of the pair where the user opened one; waited for while
// the pair's data are on their way, missing once they are in without that
// day; and the data of a kept pair reach it by its symbol, not the book's.
#include "account/Account.h"
#include "chart/Chart.h"
#include "foundation/DataFolder.h"
#include "platform/framework/ScriptedMessageBox.h"
#include "platform/framework/Services.h"
#include "shell/QRN.h"
#include "shell/QRNDoc.h"
#include "tests/support/TestData.h"

#include <gtest/gtest.h>

namespace {

class DocRates : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetDataFolderOverride(dir.Path());
        app = std::make_unique<QRNApp>();
        doc = std::make_unique<QRNDoc>();
        QRNDoc::SetActiveDocument(doc.get());
    }
    void TearDown() override
    {
        QRNDoc::SetActiveDocument(nullptr);
        doc.reset();
        app.reset();
        SetDataFolderOverride("");
    }
    // The yen pair's cache: 150 and 151 yen a dollar on 2 and 3 March 2026.
    void CacheTheYenPair()
    {
        CChart pair(true);
        pair.SetSymbol("JPY=X");
        pair.Daily()->push_back(PriceBar(2026, 3, 2, 0, 0, 0, 150.0, 150.5, 149.5, 150.0, 0, 0, 10000));
        pair.Daily()->push_back(PriceBar(2026, 3, 3, 0, 0, 0, 150.0, 151.5, 149.5, 151.0, 0, 0, 10000));
        ASSERT_TRUE(pair.WriteCacheFile());
    }

    qrn::test::TempDir dir;
    ScriptedMessageBox boxes;
    ScopedService<IMessageBox> installed{boxes};
    std::unique_ptr<QRNApp> app;
    std::unique_ptr<QRNDoc> doc;
};

TEST_F(DocRates, AKeptPairGivesItsDaysCloseAndIsNoChartOfTheBook)
{
    CacheTheYenPair();
    const PairClose monday = doc->GetPairClose("JPY=X", COleDateTime(2026, 3, 2, 0, 0, 0));
    EXPECT_EQ(monday.close, 150.0);
    EXPECT_EQ(doc->GetPairClose("JPY=X", COleDateTime(2026, 3, 3, 14, 0, 0)).close, 151.0);
    EXPECT_TRUE(doc->GetCharts().empty()) << "the pair is shown as a chart of the book";
    EXPECT_EQ(doc->FindChartBySymbol("JPY=X"), nullptr);
    const std::shared_ptr<CChart> kept = doc->FindDataChart("JPY=X");
    ASSERT_NE(kept, nullptr) << "the pair's data find no chart";
    EXPECT_TRUE(doc->IsRateChart(kept->GetChartId()));
    // Without a connection its cache is all there is: a day it lacks is missing.
    const PairClose later = doc->GetPairClose("JPY=X", COleDateTime(2026, 3, 4, 0, 0, 0));
    EXPECT_FALSE(later.close.has_value());
    EXPECT_FALSE(later.waiting);
}

TEST_F(DocRates, ThePairsChartTheUserOpenedGivesTheRates)
{
    auto opened = std::make_shared<CChart>(true);
    opened->SetSymbol("GBPUSD=X");
    opened->Daily()->push_back(PriceBar(2026, 3, 2, 0, 0, 0, 1.27, 1.28, 1.26, 1.275, 0, 0, 10000));
    opened->SetDataLoaded(true);
    doc->AddChart(opened);
    EXPECT_EQ(doc->GetPairClose("GBPUSD=X", COleDateTime(2026, 3, 2, 0, 0, 0)).close, 1.275);
    EXPECT_EQ(doc->FindDataChart("GBPUSD=X"), opened);
    EXPECT_FALSE(doc->IsRateChart(opened->GetChartId()));
}

TEST_F(DocRates, AStocksCurrencyOpensItsPairAheadOfItsFills)
{
    auto stock = std::make_shared<CChart>(true);
    stock->SetSymbol("9999.T");
    SecurityInfo info = stock->GetSecurity();
    info.m_currency = "JPY";
    stock->SetSecurity(info);
    doc->NeedRateOf(*stock);
    EXPECT_NE(doc->FindDataChart("JPY=X"), nullptr);
    auto dollars = std::make_shared<CChart>(true);
    dollars->SetSymbol("IBM");
    doc->NeedRateOf(*dollars);
    EXPECT_EQ(doc->FindDataChart("=X"), nullptr);
}

} // namespace
