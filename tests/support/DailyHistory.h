// The real daily price history in tests/data/GOOG-daily.csv
// (Date,Open,High,Low,Close,Volume,...), for tests that want realistic bars.
#pragma once

#include "foundation/PriceBar.h"
#include "platform/core/ClassicNumbers.h"
#include "tests/support/TestData.h"

#include <cstddef>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace qrn::test {

// A number of the file, read the same in every locale.
inline double HistoryNumber(const std::string& text) { return qrn::ClassicAtof(text.c_str()); }

struct DailyHistoryRow {
    std::string date; // YYYY-MM-DD
    double open = 0, high = 0, low = 0, close = 0;
    long long volume = 0;
};

// The rows in file order, at most maxRows of them; rows missing a field are skipped.
inline std::vector<DailyHistoryRow> ReadDailyHistoryRows(std::size_t maxRows = std::numeric_limits<std::size_t>::max())
{
    std::vector<DailyHistoryRow> rows;
    std::ifstream file(DataPath("GOOG-daily.csv"));
    std::string line;
    std::getline(file, line); // header
    while (rows.size() < maxRows && std::getline(file, line)) {
        std::stringstream fields(line);
        std::string date, open, high, low, close, volume;
        if (!std::getline(fields, date, ',') || !std::getline(fields, open, ',') || !std::getline(fields, high, ',') ||
            !std::getline(fields, low, ',') || !std::getline(fields, close, ',') || !std::getline(fields, volume, ','))
            continue;
        rows.push_back({date, HistoryNumber(open), HistoryNumber(high), HistoryNumber(low), HistoryNumber(close), std::stoll(volume)});
    }
    return rows;
}

// The history as daily bars dated at midnight, with the given split factor.
inline std::vector<PriceBar> LoadDailyHistory(int splitFactor = 0)
{
    std::vector<PriceBar> bars;
    for (const DailyHistoryRow& row : ReadDailyHistoryRows()) {
        PriceBar bar;
        bar.SetDateFromText(row.date).SetOpen(row.open).SetHigh(row.high).SetLow(row.low).SetClose(row.close);
        bar.SetVolume(row.volume).SetSplitFactor(splitFactor);
        bars.push_back(bar);
    }
    return bars;
}

} // namespace qrn::test
