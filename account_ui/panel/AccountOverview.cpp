/*
 * Produces the cell texts of a two-column list, one row at a time: a field name for the first
 * column and its value for the second. The mode and the data-source flag pick a name table, and a
 * switch over the same row numbers picks the value. Table and switch are tied only by position, so
 * inserting or moving a row means editing both along with the row-count constant. The functions
 * keep no state and work from what the caller passes in, so calls can come in any order.
 */
#include "account_ui/panel/AccountOverview.h"

#include "foundation/NumberText.h"
#include "foundation/PriceCurrency.h"
#include "platform/core/ClassicNumbers.h"
#include "platform/gdi/DC.h"

#include <cstdio>
#include <cstring>

namespace {

// Account ID, Nontrade Equity, Closed PL and the unnamed last row have no case in
// ForexOverviewValue, so their value cells stay blank.
const char* const kForexFields[kForexOverviewRows] = {
    "Kind",   "Account Name", "Account ID", "Usable Margin", "Used Margin", "Under Margin Call", "Margin Call",
    "Nontrade Equity", "Open PL", "Closed PL", "Equity", "Balance", ""};

// The order must match the cases of WebStockValue: entry 8, "Market Capitalization", labels what
// case 8 returns.
const char* const kStockFields[kStockOverviewRows] = {
    "Name",         "Symbol",       "Exchange",          "Exchange Name",         "Instrument",
    "Time Zone",    "Market Open",  "Market Close",      "Market Capitalization", "EBITDA",
    "Shares Outstanding", "Shares In Float", "Average Daily Volume", "52 Week Range", "Short Ratio",
    "EPS",          "P/E",          "Start Date",           "Currency"};

// Paired by position with ServerStockValue. It has the same length as kStockFields, so one row
// count serves both sources.
const char* const kServerStockFields[kStockOverviewRows] = {
    "Name",        "Ticker",       "Exchange",           "SIC Code",        "Division",
    "Sector",      "Group",        "Industry",           "Market Open",     "Market Close",
    "Shares Outstanding", "Shares In Float", "Average Daily Volume", "Short Interest", "Lot Size",
    "Record Type", "CUSIP",        "Industry Group",     "Currency"};

std::string Fixed(double value)
{
    return FormatFixed(value, 0);
}

std::string Decimal(int value)
{
    return std::to_string(value);
}

// The characters of a fixed-size field up to its first NUL.
std::string FieldText(const char* field, std::size_t size)
{
    // The size bound matters when the text fills the whole field and leaves no NUL: the scan then
    // stops at the field's end.
    std::size_t n = 0;
    while (n < size && field[n] != '\0')
        ++n;
    return std::string(field, n);
}

// The code of the stock's currency; "USD" where its answers named none.
std::string CurrencyCode(const SecurityInfo& info)
{
    return info.m_currency.empty() ? std::string(PriceCurrency::kDollar) : info.m_currency;
}

// Descriptive texts come from the security record, while the market hours come from the chart's
// values in the source.
std::string WebStockValue(int row, const StockOverviewSource& s)
{
    const SecurityInfo& info = s.security;
    switch (row) {
    case 0: return DoubledAmpersands(info.m_name);
    case 1: return info.m_symbol;
    case 2: return info.m_exchange;
    case 3: return info.m_exchangeName;
    case 4: return info.m_instrument;
    case 5: return info.m_timeZone;
    case 6: return ClockTime(s.marketOpen);
    case 7: return ClockTime(s.marketClose);
    case 8: return Fixed(static_cast<double>(info.m_marketCap));
    case 9: return Fixed(static_cast<double>(info.m_ebitda));
    case 10: return Fixed(static_cast<double>(info.m_sharesOutstanding));
    case 11: return Fixed(static_cast<double>(info.m_sharesInFloat));
    // A negative volume is shown as 0.
    case 12: return Fixed(info.m_avgDailyVolume < 0 ? 0.0 : static_cast<double>(info.m_avgDailyVolume));
    case 13: return info.m_weekRange52;
    case 14: return ThreeOrNone(info.m_shortRatio);
    case 15: return ThreeOrNone(info.m_eps);
    case 16: return ThreeOrNone(info.m_peRatio);
    case 17: return StartDateText(info.m_startDate[0], info.m_startDate[1], info.m_startDate[2]);
    case 18: return CurrencyCode(info);
    default: return {};
    }
}

// Unlike WebStockValue, the name, symbol and exchange are the chart's own strings, and the
// classification rows are names the security record derives.
std::string ServerStockValue(int row, const StockOverviewSource& s)
{
    const SecurityInfo& info = s.security;
    switch (row) {
    case 0: return s.securityName;
    case 1: return s.symbol;
    case 2: return s.exchange;
    case 3: return Decimal(info.m_sicCode);
    case 4: return info.GetSicDivisionName();
    case 5: return info.GetSicMajorGroupName();
    case 6: return info.GetSicIndustryGroupName();
    case 7: return info.GetSicIndustryName();
    case 8: return ClockTime(s.marketOpen);
    case 9: return ClockTime(s.marketClose);
    case 10: return Fixed(static_cast<double>(info.m_sharesOutstanding));
    case 11: return Fixed(static_cast<double>(info.m_sharesInFloat));
    case 12: return Fixed(static_cast<double>(info.m_avgDailyVolume));
    case 13: return Fixed(static_cast<double>(info.m_shortInterest));
    case 14: return Fixed(static_cast<double>(info.m_lotSize));
    case 15: return Decimal(info.m_recordType);
    case 16: return FieldText(info.m_cusip, sizeof info.m_cusip);
    case 17: return FieldText(info.m_industryGroupCode, sizeof info.m_industryGroupCode);
    case 18: return CurrencyCode(info);
    default: return {};
    }
}

} // namespace

int OverviewRowCount(int mode)
{
    return mode == 1 ? kForexOverviewRows : kStockOverviewRows;
}

std::string OverviewFieldText(int mode, bool stocksViaKDS, int row)
{
    // Tested before any table is indexed, so a row outside the mode's range, negative ones
    // included, gives an empty text.
    if (row < 0 || row >= OverviewRowCount(mode))
        return {};
    if (mode == 1)
        return kForexFields[row];
    return stocksViaKDS ? kServerStockFields[row] : kStockFields[row];
}

// The sign follows the marker: -12.5 becomes "~$+~-12.50".
std::string MoneyCell(double amount)
{
    char text[64];
    qrn::ClassicSnprintf(text, sizeof text, "~$+~%.2f", amount);
    return text;
}

std::string ThreeOrNone(double value)
{
    char text[64];
    qrn::ClassicSnprintf(text, sizeof text, "%.*f", value >= 0.001 ? 3 : 0, value);
    return text;
}

std::string ClockTime(const COleDateTime& time)
{
    // A time without valid status leaves the cell blank instead of showing a made-up hour.
    if (time.GetStatus() != COleDateTime::valid)
        return {};
    char text[16];
    qrn::ClassicSnprintf(text, sizeof text, "%d:%02d", time.GetHour(), time.GetMinute());
    return text;
}

std::string StartDateText(int storedYear, int month, int day)
{
    int year = storedYear;
    // The pivot is 70: 69 becomes 2069, 70 becomes 1970, and 100 or more is taken as a full year.
    if (storedYear < 70)
        year = storedYear + 2000;
    else if (storedYear < 100)
        year = storedYear + 1900;
    COleDateTime date;
    date.SetDateTime(year, month, day, 0, 0, 0);
    return date.Format(static_cast<DWORD>(0));
}

// Without figures the money and margin call rows are blank, not zero; row 0 needs neither pointer.
std::string ForexOverviewValue(int row, const std::string* documentTitle, const ForexOverviewFigures* f)
{
    // With balance 1000, open profit -300 and used margin 900 this is -200: row 5 says "YES", row
    // 6 repeats the -200 and equity in row 10 is 700. Exactly 0 is not yet a margin call.
    const double usable = f ? f->balance + f->openProfit - f->usedMargin : 0.0;
    switch (row) {
    case 0: return "Simulation";
    case 1: return documentTitle ? *documentTitle : std::string();
    case 3: return f ? MoneyCell(usable) : std::string();
    case 4: return f ? MoneyCell(f->usedMargin) : std::string();
    case 5: return f && usable < 0.0 ? "YES" : "";
    case 6: return f && usable < 0.0 ? MoneyCell(usable) : std::string();
    case 8: return f ? MoneyCell(f->openProfit) : std::string();
    case 10: return f ? MoneyCell(f->balance + f->openProfit) : std::string();
    case 11: return f ? MoneyCell(f->balance) : std::string();
    default: return {};
    }
}

// The flag must be the one given to OverviewFieldText, or values appear beside the other source's
// names.
std::string StockOverviewValue(int row, bool stocksViaKDS, const StockOverviewSource& source)
{
    return stocksViaKDS ? ServerStockValue(row, source) : WebStockValue(row, source);
}
