// The days of a stock as the stand-in web service serves them, dated by New
// York's calendar whatever zone the test runs in; the days a price cache in a
// program's data folder holds, read as a chart reads them; and the days the
// Data tab lists, exported through its "Export Data" button.
#pragma once

#include "chart/Chart.h"
#include "foundation/DataFolder.h"
#include "foundation/ExchangeCalendar.h"
#include "marketdata/YQText.h"
#include "platform/framework/HttpClient.h"
#include "shell/QRN.h"
#include "tests/whole/ActiveChart.h"
#include "tests/whole/WholeProgram.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <QTimeZone>
#include <QStringList>

#include <algorithm>

#include <chrono>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

namespace qrn::test {

// The numbers of a chart answer's "timestamp" list.
inline std::vector<long long> Timestamps(const std::string& answer)
{
    const std::string key = "\"timestamp\":[";
    const std::size_t at = answer.find(key);
    const std::size_t end = at == std::string::npos ? at : answer.find(']', at);
    std::vector<long long> stamps;
    if (end == std::string::npos)
        return stamps;
    const QStringList values =
        QString::fromStdString(answer.substr(at + key.size(), end - at - key.size())).split(',', Qt::SkipEmptyParts);
    for (const QString& value : values)
        stamps.push_back(value.trimmed().toLongLong());
    return stamps;
}

// The symbol's whole daily history from the web service at `host`
// ("host:port") up to the service's own clock: the prices as the program
// reads them, each day at 00:00 of the New York date of its timestamp.
// Empty when the answer cannot be read whole.
inline std::vector<PriceBar> ServedNewYorkDays(const std::string& host, const std::string& symbol)
{
    CurlHttpClient http;
    std::string answer;
    const long long monthAheadMs = (static_cast<long long>(std::time(nullptr)) + 31 * 86400LL) * 1000LL;
    const std::string url =
        "http://" + host + "/v8/finance/chart/" + symbol + "?period1=0&period2=" + std::to_string(monthAheadMs);
    if (!api::YQ::HttpGetText(url, answer, &http))
        return {};
    std::vector<PriceBar> bars = api::YQ::ParseHistoryAnswer(answer).bars;
    const std::vector<long long> stamps = Timestamps(answer);
    if (bars.empty() || bars.size() != stamps.size())
        return {};
    const ExchangeCalendar newYork;
    for (std::size_t i = 0; i < bars.size(); ++i)
        bars[i].SetDateTime(newYork.DayOf(stamps[i]));
    return bars;
}

// The daily bars of the symbol's stocks price cache in the data folder.
inline std::vector<PriceBar> CachedStockDays(const std::string& dataFolder, const std::string& symbol)
{
    SetDataFolderOverride(dataFolder);
    std::vector<PriceBar> days;
    {
        QRNApp app;
        CChart chart;
        chart.SetSymbol(symbol);
        if (chart.ReadCache())
            days.assign(chart.Daily()->begin(), chart.Daily()->end());
    }
    SetDataFolderOverride("");
    return days;
}

// Writes the symbol's stocks price cache in the data folder with these daily
// bars, as a chart writes it.
inline bool WriteStockCache(const std::string& dataFolder, const std::string& symbol, const std::vector<PriceBar>& days)
{
    SetDataFolderOverride(dataFolder);
    bool written = false;
    {
        QRNApp app;
        CChart chart;
        chart.SetSymbol(symbol);
        *chart.Daily() = days;
        written = chart.WriteCacheFile();
    }
    SetDataFolderOverride("");
    return written;
}

inline std::vector<std::string> DayTexts(const std::vector<PriceBar>& bars)
{
    std::vector<std::string> days;
    for (const PriceBar& bar : bars)
        days.push_back(bar.GetDate().Format("%Y-%m-%d"));
    return days;
}

// "the same" or where two lists of days first part ("2026-12-05 against 2026-12-07").
inline std::string FirstDifference(const std::vector<std::string>& days, const std::vector<std::string>& expected)
{
    for (std::size_t i = 0; i < std::max(days.size(), expected.size()); ++i) {
        const std::string a = i < days.size() ? days[i] : "nothing";
        const std::string b = i < expected.size() ? expected[i] : "nothing";
        if (a != b)
            return "day " + std::to_string(i) + ": " + a + " against " + b;
    }
    return "the same";
}

inline int Saturdays(const std::vector<PriceBar>& bars)
{
    int count = 0;
    for (const PriceBar& bar : bars)
        count += bar.GetDate().GetDayOfWeek() == 7 ? 1 : 0;
    return count;
}

// The dates (yyyy-mm-dd) of an exported Data list ("#SYMBOL", the column
// line, then the rows newest first, each beginning with its month/day/year),
// oldest first; nothing when the text is no such list.
inline std::optional<std::vector<std::string>> ExportedDays(const QString& text)
{
    const QStringList lines = text.split('\n', Qt::SkipEmptyParts);
    if (lines.size() < 2 || !lines[0].startsWith('#'))
        return std::nullopt;
    std::vector<std::string> days;
    for (int i = lines.size() - 1; i >= 2; --i) {
        const QDate day = QDate::fromString(lines[i].section(',', 0, 0).trimmed(), "M/d/yyyy");
        if (!day.isValid())
            return std::nullopt;
        days.push_back(day.toString("yyyy-MM-dd").toStdString());
    }
    return days;
}

// The Data tab of the main window (a new user's 1152 by 560 window on the
// 1280 by 800 screen) shown and its list exported to `path`: the text
// written, empty when a step fails.
inline QString ExportedDataList(WholeProgram& program, const QRect& window, const QString& symbol,
                                const std::string& path)
{
    using namespace std::chrono_literals;
    const QRect tabRow(0, 50, 440, 35);
    const QPoint exportButton(55, 110);
    constexpr QRgb kDataTabColour = qRgb(0x2d, 0x6c, 0xc0);  // only the Data tab's picture has it
    const QImage panel = program.SettledScreenshot();
    const std::optional<QPoint> tab = MiddleOfColour(panel, tabRow.translated(window.topLeft()), kDataTabColour, 4);
    if (!tab || !program.Click(tab->x(), tab->y()))
        return {};
    program.SettledScreenshot();
    if (!program.Click(window.left() + exportButton.x(), window.top() + exportButton.y()) ||
        !program.AnswerFileDialog("^Save \"" + symbol + "\" to file", path))
        return {};
    return ReadFileText(path);
}

// A weekday a week back, Monday to Thursday, so that the next day is a
// weekday in New York and in Tokyo.
inline QDate ServedDay()
{
    QDate day = QDate::fromString(SessionMomentAWeekBack().left(10), "yyyy-MM-dd");
    while (day.dayOfWeek() > 4)
        day = day.addDays(-1);
    return day;
}

// The moment of that day and time on New York's clock.
inline QDateTime NewYork(const QDate& day, const QTime& time)
{
    return QDateTime(day, time, QTimeZone("America/New_York"));
}

// That day and time as the book writes it (New York's, to the minute).
inline COleDateTime OleAt(const QDate& day, const QTime& time)
{
    return COleDateTime(day.year(), day.month(), day.day(), time.hour(), time.minute(), 0);
}

} // namespace qrn::test
