// Fills a new book with charts of the shipped sample daily history, while no
// data server answers the charts' requests.
#pragma once

#include <string>

class QRNDoc;

// A daily candle chart and a weekly bar chart of the history file; false
// when the file holds no bars.
bool FillSampleBook(QRNDoc& book, const std::string& historyPath);
