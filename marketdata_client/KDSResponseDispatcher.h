// Turns the data server's queued responses into chart data and messages: the
// response worker's handling of one record.
#pragma once

#include "marketdata/KDSRequest.h"
#include "marketdata/KDSResponse.h"
#include "platform/framework/WinMessages.h"

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <utility>

class CChart;
class KDSClientHost;
class COleDateTime;

class KDSResponseDispatcher {
public:
    struct Services {
        std::function<COleDateTime()> serverTime;
        // Hands a request to the writer; false when none runs (the record is freed).
        std::function<bool(int kind, std::unique_ptr<KDSRequest>)> postRequest;
        std::function<int()> appMode;  // 0 stocks, 1 forex
    };

    explicit KDSResponseDispatcher(Services services) : m_services(std::move(services)) {}

    // Handles one record for the host's charts. Records for no open chart are
    // dropped; records whose counts are out of range are logged and dropped.
    void Handle(const KDSResponse& record, KDSClientHost& host);

    // Applies a symbol-details answer to the chart (public for tests).
    void ApplySymbolSpec(const KDSResponse& record, CChart& chart, KDSClientHost& host);

    // The moment of a time of day sent without its date, on the day (of the
    // server clock, or the one before or after) that puts it nearest the clock.
    static COleDateTime NearestMoment(const COleDateTime& clock, int hour, int minute, int second);

    // The most bars one history request may gather in a chart's pending map
    // before the answer completes, far above any real history: a day holds
    // one daily bar, so daily bars are bounded by the calendar days from
    // 1 January 1900 to the day after the server's date; one-minute bars by
    // the minutes of the days the chart asked for, plus a day.
    static std::size_t DailyBarLimit(const COleDateTime& serverTime);
    static std::size_t IntradayBarLimit(const CChart& chart);

private:
    void HandleWatch(const KDSResponse& r, CChart& chart, KDSClientHost& host);
    void HandleDaily(const KDSResponse& r, CChart& chart, KDSClientHost& host);
    void HandleIntraday(const KDSResponse& r, CChart& chart, KDSClientHost& host);
    void HandleQuote(const KDSResponse& r, CChart& chart);
    void RequestLiveUpdates(CChart& chart);
    int QuoteMultiplier(int chartId);
    // Notes bars dropped over the limit (one log line per answer); the
    // answer's end forgets it.
    void NoteDropped(const KDSResponse& r, const CChart& chart, bool intraday, std::size_t limit, int dropped);
    void AnswerComplete(const CChart& chart, bool intraday);
    // The lParam of an error message with this code (kNoAnswerToldBefore or 0).
    LPARAM NoAnswerTelling(int error);

    Services m_services;
    std::mutex m_lock;
    std::map<int, int> m_multipliers;  // volume multiplier of each chart's latest quote
    std::set<std::pair<int, bool>> m_overLimit;  // (chart id, intraday) whose answer passed its limit
    bool m_toldNoAnswer = false;  // the user has heard of the server's silence since its last whole history
};
