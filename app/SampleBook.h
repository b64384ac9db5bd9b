// Fills a new book with sample charts: on line, charts of symbols the data
// service serves with live prices (the stand-in's generated stocks, also
// symbols of a real service); off line, charts of the shipped sample daily
// history.
#pragma once

#include <string>

class QRNDoc;

// A daily candle chart and a weekly bar chart of the history file; false
// when the file holds no bars.
bool FillSampleBook(QRNDoc& book, const std::string& historyPath);

// The symbols of the on-line sample in stocks and in forex mode, each asked
// of the data service as a typed symbol is.
inline constexpr const char* kLiveStockSamples[] = {"MSFT", "AAPL"};
inline constexpr const char* kLiveForexSamples[] = {"EURUSD", "GBPUSD"};
// A daily candle chart of the mode's first symbol and a daily bar chart of
// its second, their data asked for; false when a chart could not be opened.
bool FillLiveSampleBook(QRNDoc& book, int appMode);
