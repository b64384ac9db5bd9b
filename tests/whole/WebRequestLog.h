// The stand-in web service's request log (its --web-request-log file) as a
// test reads it: one line a request, the served clock's New York time, the
// path, and the query's period1 and period2.
#pragma once

#include "foundation/PriceBar.h"
#include "tests/whole/WholeProgram.h"

#include <QString>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

namespace qrn::test {

inline constexpr const char* kChartPath = "/v8/finance/chart/";
// What a quote asks: the last five days (a history asks more).
inline constexpr long long kQuoteSpanSeconds = 5 * 86400;

// One line of the stand-in's request log.
struct LoggedRequest {
    QString when;  // New York time of the served clock, "YYYY-MM-DD HH:MM:SS"
    QString path;
    long long period1 = 0;
    long long period2Ms = 0;

    // A chart request asking more than the last five days.
    bool IsHistoryOf(const std::string& symbol) const
    {
        return path == QString::fromStdString(kChartPath + symbol) && period2Ms / 1000 - period1 > kQuoteSpanSeconds;
    }
    bool IsQuoteOf(const std::string& symbol) const
    {
        return path == QString::fromStdString(kChartPath + symbol) && period2Ms / 1000 - period1 == kQuoteSpanSeconds;
    }
};

// Every whole line of the log (a line still being written is left out).
inline std::vector<LoggedRequest> ReadRequestLog(const std::string& file)
{
    std::vector<LoggedRequest> requests;
    const QString text = ReadFileText(file);
    const QStringList lines = text.split('\n');
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
        const QStringList fields = lines[i].split('\t');
        if (fields.size() != 4)
            continue;
        requests.push_back({fields[0], fields[1], fields[2].toLongLong(), fields[3].toLongLong()});
    }
    return requests;
}

// The quotes of `symbol` asked from its first history request on.
inline int QuotesAfterHistory(const std::vector<LoggedRequest>& requests, const std::string& symbol)
{
    const auto history = std::find_if(requests.begin(), requests.end(),
                                      [&](const LoggedRequest& r) { return r.IsHistoryOf(symbol); });
    return static_cast<int>(
        std::count_if(history, requests.end(), [&](const LoggedRequest& r) { return r.IsQuoteOf(symbol); }));
}

// The seconds since 1970 of a day's midnight in UTC.
inline long long EpochSeconds(const PriceBar& day)
{
    constexpr double kFirstEpochDay = 25569.0;  // 1970-01-01
    return static_cast<long long>(std::floor(day.GetTimeValue()) - kFirstEpochDay) * 86400LL;
}

// The history requests of the symbol in the log from line `from` on that
// reach back before the day `before` (the renewal of a cache's last days
// reaches ten days before its last day).
inline int HistoryRequestsBefore(const std::string& log, std::size_t from, const std::string& symbol,
                                 const PriceBar& before)
{
    const std::vector<LoggedRequest> requests = ReadRequestLog(log);
    int count = 0;
    for (std::size_t i = from; i < requests.size(); ++i)
        count += requests[i].IsHistoryOf(symbol) && requests[i].period1 < EpochSeconds(before) ? 1 : 0;
    return count;
}

} // namespace qrn::test
