#include "shell_ui/panel/ChartList.h"

#include "account/Account.h"
#include "chart/Chart.h"
#include "platform/core/ClassicNumbers.h"
#include "platform/gdi/LocaleTexts.h"
#include "shell/QRNDoc.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <optional>

namespace panel {

namespace {

constexpr ChartListColumn kStockColumns[] = {
    {"Symbol", 55}, {"Name", 175}, {"Price", 60}, {"Change", 85}, {"Trend", 70}, {"Position", 80}, {"Exchange", 90},
};
constexpr ChartListColumn kForexColumns[] = {
    {"Symbol", 80}, {"Buy", 60}, {"C", 20}, {"Sell", 60}, {"Position", 50}, {"Quote Time", 80},
};

std::string Printf(const char* format, double value)
{
    char buffer[128];
    qrn::ClassicSnprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

std::string PriceText(double value, int digits)
{
    char buffer[128];
    qrn::ClassicSnprintf(buffer, sizeof buffer, "%.*f", std::clamp(digits, 0, 17), std::isfinite(value) ? value : 0.0);
    return buffer;
}

// A stock's price: "$" and the chart's digits; for a stock priced in
// another currency, that currency's sign ("¥274.27", "48.08p").
std::string StockPriceText(double value, int digits, const PriceCurrency& currency)
{
    if (!currency.IsDollar())
        return currency.PriceText(value, digits);
    std::string text(1, '$');
    text += PriceText(value, digits);
    return text;
}

int PositionOf(const QRNDoc& doc, const CChart& chart)
{
    const Account* account = doc.GetAccount();
    return account ? account->GetPositionQuantity(chart.GetSymbolCopy(), doc.GetPlayToDate().NewYork()) : 0;
}

std::string QuantityText(int quantity)
{
    return quantity == 0 ? std::string() : std::to_string(quantity);
}

int SpreadOf(const QRNDoc& doc, const CChart& chart)
{
    return doc.GetPipSpread(chart.GetSymbolCopy());
}

// The close the Buy and Sell cells start from; nothing when the chart has no bar.
std::optional<double> ForexClose(const QRNDoc& doc, const CChart& chart)
{
    return chart.FindBarValue(BAR_FIELD_CLOSE, doc.GetSimulationTime(), false);
}

// A Buy or Sell cell: the close moved by half the spread; empty without a close.
std::string ForexPriceCell(QRNDoc& doc, CChart& chart, double (*side)(double, int, int))
{
    const std::optional<double> close = ForexClose(doc, chart);
    if (!close)
        return {};
    return PriceText(side(*close, SpreadOf(doc, chart), chart.GetPriceDigits()), chart.GetPriceDigits());
}

// The close of the last daily bar before the day, from the chart's daily series; 0 when there is none.
double DailyCloseBefore(const CChart& chart, double day)
{
    const auto daily = chart.Daily();
    for (auto it = daily->rbegin(); it != daily->rend(); ++it)
        if (std::floor(it->GetTimeValue()) < day)
            return it->GetCloseValue();
    return 0.0;
}

// On an intraday chart, the day's change in per cent: the close of the bar at
// the book's time against the close of the day before (the daily series',
// else the last bar of that day among the chart's own bars); 0 when it
// cannot be computed.
double DayPercentChange(const QRNDoc& doc, const CChart& chart)
{
    double close = 0.0, prior = 0.0, day = 0.0;
    {
        const auto bars = chart.Bars();
        if (bars->empty())
            return 0.0;
        std::size_t i = chart.FindBarAtTime(SERIES_DISPLAYED, doc.GetPlayToDate());
        if (i >= bars->size())
            i = bars->size() - 1;
        close = bars[i].GetCloseValue();
        day = std::floor(bars[i].GetTimeValue());
        while (i > 0 && std::floor(bars[i].GetTimeValue()) >= day)
            --i;
        if (std::floor(bars[i].GetTimeValue()) < day)
            prior = bars[i].GetCloseValue();
    }
    // The displayed series' lock is released before the daily series' is taken.
    if (const double daily = DailyCloseBefore(chart, day); daily != 0.0)
        prior = daily;
    return prior != 0.0 ? (close - prior) / prior * 100.0 : 0.0;
}

// The Change column's figure: the day's change on an intraday chart (a bar of
// minutes is no day), else the change of the bar at the book's time against
// the bar before it (the week's or the month's on those charts).
double PercentChange(const QRNDoc& doc, const CChart& chart)
{
    if (chart.IsIntradayTimeFrame())
        return DayPercentChange(doc, chart);
    double change = 0.0;
    double percent = 0.0;
    chart.GetCurrentAndPriorClose(change, percent);
    return percent;
}

// "A" for the smaller value, "B" for the larger, equal texts for equal values.
void NumberKeys(double a, double b, std::string& ka, std::string& kb)
{
    ka = a > b ? 'B' : 'A';
    kb = b > a ? 'B' : 'A';
}

// The texts two rows compare by on a column; `tie` asks for the symbols when
// the texts are equal.
void SortTexts(QRNDoc& doc, int mode, CChart& a, CChart& b, int column, std::string& ta, std::string& tb)
{
    auto symbols = [&] {
        ta = a.GetSymbolCopy();
        tb = b.GetSymbolCopy();
    };
    if (mode == 0) {
        switch (column) {
        case STOCK_SYMBOL: symbols(); return;
        case STOCK_NAME: ta = a.GetSecurityNameCopy(); tb = b.GetSecurityNameCopy(); return;
        case STOCK_PRICE: NumberKeys(CloseAtSimulationTime(doc, a), CloseAtSimulationTime(doc, b), ta, tb); return;
        case STOCK_CHANGE: NumberKeys(PercentChange(doc, a), PercentChange(doc, b), ta, tb); return;
        case STOCK_TREND: {
            // A chart without a trend has an empty text, as its cell.
            auto letter = [](int trend) {
                return std::string(trend == kNoTrend ? "" : (trend == 1 ? "A" : (trend == 0 ? "C" : "B")));
            };
            ta = letter(ChartTrend(doc, a));
            tb = letter(ChartTrend(doc, b));
            return;
        }
        case STOCK_POSITION:
            ta = std::to_string(PositionOf(doc, a));
            tb = std::to_string(PositionOf(doc, b));
            if (ta == tb)
                symbols();
            return;
        case STOCK_EXCHANGE: ta = a.GetExchange(); tb = b.GetExchange(); return;
        default: ta.clear(); tb.clear(); return;
        }
    }
    switch (column) {
    case FX_SYMBOL:
    case FX_CHANGE: symbols(); return;
    case FX_BUY: ta = ChartCellText(doc, a, mode, FX_BUY); tb = ChartCellText(doc, b, mode, FX_BUY); return;
    case FX_SELL:
        ta = ChartCellText(doc, a, mode, FX_SELL);
        tb = ChartCellText(doc, b, mode, FX_SELL);
        if (ta == tb)
            symbols();
        return;
    case FX_POSITION:
        ta = QuantityText(PositionOf(doc, a));
        tb = QuantityText(PositionOf(doc, b));
        if (ta == tb)
            symbols();
        return;
    default: ta.clear(); tb.clear(); return;
    }
}

std::string TimeOfDayText(const COleDateTime& t)
{
    return gdi::GetLocaleTexts()->FormatTime(t.GetHour(), t.GetMinute(), t.GetSecond(), true);
}

} // namespace

std::span<const ChartListColumn> ChartListColumns(int mode)
{
    if (mode == 1)
        return kForexColumns;
    return kStockColumns;
}

std::optional<std::size_t> BarAtSimulationTime(const QRNDoc& doc, const CChart& chart)
{
    const COleDateTime t = chart.ExchangeTimeOf(doc.GetSimulationTime()).Local();
    const auto bars = chart.Bars();
    const std::size_t i = chart.FindBarAtTime(SERIES_DISPLAYED, t);
    if (i >= bars->size() || bars[i].GetTimeValue() > t.m_dt)
        return std::nullopt;
    return i;
}

int ChartTrend(const QRNDoc& doc, CChart& chart)
{
    // The displayed series' lock is released before the trend is computed.
    const std::optional<std::size_t> bar = BarAtSimulationTime(doc, chart);
    if (!bar)
        return kNoTrend;
    const int state = chart.MutablePrefs().GetRLGLState(&chart, static_cast<int>(*bar));
    return state == 0 ? 0 : (state == 1 ? 1 : 2);
}

const char* TrendText(int trend)
{
    if (trend == kNoTrend)
        return "";
    return trend == 0 ? "Bearish" : (trend == 1 ? "Bullish" : "Neutral");
}

double CloseAtSimulationTime(const QRNDoc& doc, const CChart& chart)
{
    const auto bars = chart.Bars();
    const std::optional<std::size_t> i = BarAtSimulationTime(doc, chart);
    return i && *i < bars->size() ? bars[*i].GetCloseValue() : 0.0;
}

double ForexBuyPrice(double close, int spreadPips, int digits)
{
    return close - spreadPips / std::pow(10.0, digits) / 2.0;
}

double ForexSellPrice(double close, int spreadPips, int digits)
{
    return close + spreadPips / std::pow(10.0, digits) / 2.0;
}

std::string ChartCellText(QRNDoc& doc, CChart& chart, int mode, int column)
{
    if (mode == 0) {
        switch (column) {
        case STOCK_SYMBOL: return chart.GetSymbolCopy();
        case STOCK_NAME: return chart.GetSecurityNameCopy();
        case STOCK_PRICE: {
            // No bar at the book's time is no price: the cell stays empty.
            const double close = CloseAtSimulationTime(doc, chart);
            return close > 0.0 ? StockPriceText(close, chart.GetPriceDigits(), chart.GetPriceCurrency()) : std::string();
        }
        case STOCK_CHANGE: {
            // No bar at the book's time is no change either.
            if (!BarAtSimulationTime(doc, chart))
                return {};
            std::string text = Printf("%4.2f%%", PercentChange(doc, chart));
            if (chart.GetTimeFrame() == TIMEFRAME_WEEKLY)
                text += " (W)";
            else if (chart.GetTimeFrame() == TIMEFRAME_MONTHLY)
                text += " (M)";
            return text;
        }
        case STOCK_TREND: return TrendText(ChartTrend(doc, chart));
        case STOCK_POSITION: return QuantityText(PositionOf(doc, chart));
        case STOCK_EXCHANGE: return chart.GetExchange();
        default: return {};
        }
    }
    switch (column) {
    case FX_SYMBOL: return chart.GetSymbolCopy();
    case FX_BUY: return ForexPriceCell(doc, chart, ForexBuyPrice);
    case FX_SELL: return ForexPriceCell(doc, chart, ForexSellPrice);
    case FX_POSITION: return QuantityText(std::abs(PositionOf(doc, chart)));
    case FX_QUOTE_TIME: return TimeOfDayText(doc.GetPlayToDate().NewYork());
    default: return {};
    }
}

void SortChartRows(QRNDoc& doc, int mode, std::vector<int>& rows)
{
    auto less = [&](int ida, int idb) {
        const std::shared_ptr<CChart> a = doc.GetChart(ida);
        const std::shared_ptr<CChart> b = doc.GetChart(idb);
        if (!a || !b)
            return false;
        for (int priority = 0;; ++priority) {
            const auto [column, direction] = doc.GetChartSortKey(priority);
            if (column < 0)
                return false;
            std::string ta, tb;
            SortTexts(doc, mode, *a, *b, column, ta, tb);
            const int order = direction > 0 ? ta.compare(tb) : (direction < 0 ? tb.compare(ta) : 0);
            if (order != 0)
                return order < 0;
        }
    };
    std::stable_sort(rows.begin(), rows.end(), less);
}

void ClickSortColumn(QRNDoc& doc, int column)
{
    const auto [keyColumn, direction] = doc.GetChartSortKey(0);
    doc.ClearChartSortKeys(-1);
    if (keyColumn == column)
        doc.SetChartSortKey(0, column, -direction);
    else
        doc.SetChartSortKey(0, column, 1);
}

std::string QuoteTimeLabel(QRNDoc& doc)
{
    const std::shared_ptr<CChart> chart = doc.GetActiveChartIndex() >= 0 ? doc.GetActiveChart() : nullptr;
    const BookTime playTo = doc.GetPlayToDate();
    if (!chart || playTo.NewYork().m_dt == 0.0)
        return {};
    if (chart->IsForexSymbol()) {
        const auto bars = chart->Bars();
        if (bars->empty())
            return {};
        std::size_t i = chart->FindBarAtTime(SERIES_DISPLAYED, playTo);
        if (i >= bars->size())
            i = 0;
        return COleDateTime(bars[i].GetTimeValue()).Format("%B %d, %Y  %I:%M %p");
    }
    return playTo.NewYork().Format("%B %d, %Y  %I:%M %p (Delayed 20 minutes)");
}

std::vector<std::string> SplitSymbolList(const std::string& text)
{
    std::vector<std::string> symbols;
    std::string token;
    auto flush = [&] {
        if (!token.empty())
            symbols.push_back(token);
        token.clear();
    };
    for (char c : text) {
        if (c == ',' || c == ' ' || c == '\t' || c == '\r' || c == '\n')
            flush();
        else
            token += c;
    }
    flush();
    return symbols;
}

int ChartRowToSelect(const QRNDoc& doc, const std::vector<int>& rows, int id)
{
    if (rows.empty())
        return -1;
    int start = id;
    if (id < 0) {
        start = doc.GetSoloChartId();
        if (start < 0)
            start = doc.GetActiveChartIndex();
    }
    const auto found = std::find(rows.begin(), rows.end(), start);
    const int first = found == rows.end() ? 0 : static_cast<int>(found - rows.begin());
    if (id >= 0)
        return first;
    const int n = static_cast<int>(rows.size());
    int row = first;
    do {
        row = (row + 1) % n;
    } while (row != first && !doc.IsChartInGrid(rows[static_cast<std::size_t>(row)]));
    return row;
}

} // namespace panel
