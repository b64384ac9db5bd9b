/*
 * Gives a chart its price digits and session times from the kind of its symbol, changing a copy of
 * the security record that is handed back whole at the end.
 */
#include "shell/NewChartSetup.h"

#include "chart/Chart.h"
#include "foundation/TimeZoneConverter.h"

namespace {

constexpr int kForexDigits = 5;
constexpr int kYenDigits = 3;
constexpr int kStockDigits = 2;

} // namespace

void SetUpNewChart(CChart& chart)
{
    const std::string symbol = chart.GetSymbolCopy();
    SecurityInfo security = chart.GetSecurity();
    security.m_symbol = symbol;
    if (chart.IsForexSymbol()) {
        chart.SetPriceDigits(symbol.find("JPY") != std::string::npos ? kYenDigits : kForexDigits);
        // The date matters: in November New York is five hours behind UTC, so 21:00 becomes 16:00.
        security.m_marketOpen = ConvertUtcToNewYork(COleDateTime(2005, 11, 22, 21, 0, 0));
        security.m_marketClose = ConvertUtcToNewYork(COleDateTime(2005, 11, 22, 20, 59, 0));
    } else {
        chart.SetPriceDigits(kStockDigits);
        security.m_marketOpen = COleDateTime(2005, 1, 25, 9, 30, 0);
        security.m_marketClose = COleDateTime(2005, 1, 25, 16, 0, 0);
    }
    chart.SetSecurity(security);
}
