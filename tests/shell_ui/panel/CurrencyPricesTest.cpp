// A stock priced in another currency than dollars in the control panel: the
// Charts list writes its price with the currency's sign, and the Data tab's
// price headers name the currency; a stock in dollars reads as before.
#include "tests/shell_ui/panel/PanelFixture.h"

#include "shell_ui/panel/ChartList.h"
#include "shell_ui/panel/DataColumns.h"
#include "shell_ui/panel/NumberTexts.h"

#include <string>
#include <vector>

namespace qrn::test {
namespace {

class CurrencyPrices : public PanelFixture {
protected:
    std::shared_ptr<CChart> ChartIn(const std::string& symbol, const std::string& currency)
    {
        auto chart = AddSymbolChart(symbol, 30, 1.0);
        SecurityInfo info = chart->GetSecurity();
        info.m_currency = currency;
        chart->SetSecurity(info);
        doc->SetActiveChart(chart->GetChartId(), 1);
        return chart;
    }
};

TEST_F(CurrencyPrices, TheChartsListWritesThePriceWithTheCurrencysSign)
{
    const struct {
        const char* currency;
        std::string before, after;
    } cases[] = {{"", "$", ""}, {"USD", "$", ""}, {"JPY", "\xA5", ""}, {"GBp", "", "p"}, {"EUR", "\x80", ""}};
    int n = 0;
    for (const auto& c : cases) {
        auto chart = ChartIn("QRN" + std::to_string(++n), c.currency);
        const double close = panel::CloseAtSimulationTime(*doc, *chart);
        ASSERT_GT(close, 0.0);
        EXPECT_EQ(panel::ChartCellText(*doc, *chart, 0, panel::STOCK_PRICE),
                  c.before + panel::FixedText(close, 2) + c.after)
            << c.currency;
    }
}

TEST_F(CurrencyPrices, TheDataTabsPriceHeadersNameTheCurrency)
{
    const auto headers = [](const CChart& chart) {
        std::vector<std::string> out;
        for (const panel::DataColumn& column : panel::BuildDataColumns(chart))
            out.push_back(column.header);
        out.resize(7);
        return out;
    };
    EXPECT_EQ(headers(*ChartIn("IBM", "")),
              (std::vector<std::string>{"Day", "Date", "Open", "High", "Low", "Close", "Volume"}));
    EXPECT_EQ(headers(*ChartIn("9999.T", "JPY")),
              (std::vector<std::string>{"Day", "Date", "Open (JPY)", "High (JPY)", "Low (JPY)", "Close (JPY)",
                                        "Volume"}));
}

} // namespace
} // namespace qrn::test
