// What the Charts tab shows of the book's charts, without any window: the
// columns of each data mode, every cell's text, the sort of the rows by the
// book's sort keys, the quote-time label, the symbols of a typed list and the
// row a selection moves to.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

class CChart;
class QRNDoc;

namespace panel {

struct ChartListColumn {
    const char* header;
    int width;  // at 96 dots per inch
};

// The columns of the data mode (0 stocks, 1 forex).
std::span<const ChartListColumn> ChartListColumns(int mode);

// Stocks columns.
enum StockColumn { STOCK_SYMBOL, STOCK_NAME, STOCK_PRICE, STOCK_CHANGE, STOCK_TREND, STOCK_POSITION, STOCK_EXCHANGE };
// Forex columns.
enum ForexColumn { FX_SYMBOL, FX_BUY, FX_CHANGE, FX_SELL, FX_POSITION, FX_QUOTE_TIME };

// The position in the displayed series of the bar at or before the book's
// simulation time (the bar the Price, Change and Trend cells read); nothing
// when the chart has no such bar.
std::optional<std::size_t> BarAtSimulationTime(const QRNDoc& doc, const CChart& chart);

// The trend of the bar at the simulation time, so a playback shows the trend
// of the day it has reached: 0 Bearish, 1 Bullish, 2 Neutral; kNoTrend when
// the chart has no bar there.
inline constexpr int kNoTrend = -1;
int ChartTrend(const QRNDoc& doc, CChart& chart);
// "Bearish", "Bullish" or "Neutral"; empty for kNoTrend.
const char* TrendText(int trend);

// The close of the displayed bar at or before the book's simulation time; 0
// when there is none.
double CloseAtSimulationTime(const QRNDoc& doc, const CChart& chart);
// Forex Buy (lower) and Sell prices: the close at the simulation time minus
// and plus half the pair's spread (spread / 10^digits / 2).
double ForexBuyPrice(double close, int spreadPips, int digits);
double ForexSellPrice(double close, int spreadPips, int digits);

// The text of a cell.
std::string ChartCellText(QRNDoc& doc, CChart& chart, int mode, int column);

// Sorts chart ids by the book's sort keys (stable; equal rows keep their order).
void SortChartRows(QRNDoc& doc, int mode, std::vector<int>& rows);
// The header click on a column: one key remains, the column's, reversed when
// it was already key 0, else ascending.
void ClickSortColumn(QRNDoc& doc, int column);

// The quote-time label of the tab.
std::string QuoteTimeLabel(QRNDoc& doc);

// The symbols of a typed text: split at every comma and blank, empty parts dropped.
std::vector<std::string> SplitSymbolList(const std::string& text);

// The row a selection of the chart id moves to (SelectChartRow): for id < 0
// the next row after the solo (else active) chart whose chart has a grid
// cell, wrapping; -1 when there are no rows.
int ChartRowToSelect(const QRNDoc& doc, const std::vector<int>& rows, int id);

} // namespace panel
