// The currency pairs the book's stocks priced in other currencies enter the
// account at ("JPY=X", "GBPUSD=X"): one chart a pair, kept beside the book's
// charts and not shown, which reads its price cache, asks for its daily
// history and takes its quotes as any chart does. The rate of a day is the
// pair's close of that day (CloseOfDay). A pair the user opens as a chart of
// the book is read from that chart instead.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

class CChart;
class QRNDoc;

class RateCharts {
public:
    explicit RateCharts(QRNDoc& doc) : m_doc(doc) {}
    RateCharts(const RateCharts&) = delete;
    RateCharts& operator=(const RateCharts&) = delete;

    // The pair's chart, opened when it is not kept yet: from its cache, with
    // its history asked for (and without a connection, what its cache
    // holds taken as its data). Null for an empty pair.
    std::shared_ptr<CChart> Need(const std::string& pair);
    // The kept chart of the symbol; null when none (any thread).
    std::shared_ptr<CChart> Find(const std::string& symbol) const;
    // Whether the chart id is a kept pair's.
    bool Holds(int chartId) const;
    // The pair's data came from the web service since it was opened (its
    // quotes follow): a day after the ones it holds is still to come.
    void MarkAnswered(int chartId);
    bool IsAnswered(const std::string& pair) const;
    // Drops every pair (their quotes are no longer watched).
    void Clear();

private:
    QRNDoc& m_doc;
    mutable std::mutex m_lock;
    std::map<std::string, std::shared_ptr<CChart>> m_charts;
    std::set<int> m_answered;
};
