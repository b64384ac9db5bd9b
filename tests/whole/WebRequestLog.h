// The web stand-in's request log (its --web-request-log FILE): one line a
// request, the served clock's New York time, the path, and the query's
// period1 (seconds) and period2 (milliseconds), tab-separated.
#pragma once

#include "tests/whole/WholeProgram.h"

#include <QStringList>

#include <string>
#include <vector>

namespace qrn::test {

inline constexpr const char* kWebChartPath = "/v8/finance/chart/";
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
        return path == QString::fromStdString(kWebChartPath + symbol) && period2Ms / 1000 - period1 > kQuoteSpanSeconds;
    }
    bool IsQuoteOf(const std::string& symbol) const
    {
        return path == QString::fromStdString(kWebChartPath + symbol) &&
               period2Ms / 1000 - period1 == kQuoteSpanSeconds;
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

} // namespace qrn::test
