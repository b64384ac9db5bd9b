// Turns the data server's queued responses into chart data and messages: the
// response worker's handling of one record.
#pragma once

#include "marketdata/KDSRequest.h"
#include "marketdata/KDSResponse.h"

#include <functional>
#include <map>
#include <memory>
#include <mutex>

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

private:
    void HandleWatch(const KDSResponse& r, CChart& chart, KDSClientHost& host);
    void HandleDaily(const KDSResponse& r, CChart& chart, KDSClientHost& host);
    void HandleIntraday(const KDSResponse& r, CChart& chart, KDSClientHost& host);
    void HandleQuote(const KDSResponse& r, CChart& chart);
    void RequestLiveUpdates(CChart& chart);
    int QuoteMultiplier(int chartId);

    Services m_services;
    std::mutex m_lock;
    std::map<int, int> m_multipliers;  // volume multiplier of each chart's latest quote
};
