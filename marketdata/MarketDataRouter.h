// The market data's requests as the program sends them: each goes to the
// service that serves its symbol, written as that service reads it. The data
// server gets its 512-byte records (KDSRequestWriter.h) through the poster
// given; the web service gets its history and routed requests (YQ.h) while
// the data server is logged on, as the web service is reached only then.
//
//   MarketDataRouter market(client, {post, appMode, stocksViaDataServer});
//   market.RequestSymbolDetails("IBM");
#pragma once

#include "marketdata/MarketDataRequests.h"

#include <functional>
#include <memory>

class KDSRequest;
class QRNWorkerThreads;

class MarketDataRouter : public MarketDataRequests {
public:
    struct Services {
        // Hands a written request of the kind (KDSRequestKind) to the data
        // server's writer; false when it cannot take it.
        std::function<bool(int kind, std::unique_ptr<KDSRequest> request)> post;
        // 0 stocks, 1 forex.
        std::function<int()> appMode;
        // The stocks come from the data server (Control held at the logon).
        std::function<bool()> stocksViaDataServer;
    };

    // The client is asked only for its status and its clock.
    MarketDataRouter(const QRNWorkerThreads& server, Services services);

    // A poster over a sink that takes the record when it returns true and
    // leaves it to the caller otherwise (the program's request sink).
    using Sink = std::function<bool(int kind, KDSRequest* request)>;
    static std::function<bool(int, std::unique_ptr<KDSRequest>)> PostingTo(Sink sink);

    COleDateTime MarketTime() const override;
    Service StockService() const override;
    bool RequestDailyHistory(const DailyHistory& ask) override;
    bool RequestIntradayHistory(const IntradayHistory& ask) override;
    bool StopQuotes(const std::string& symbol, int recordType) override;
    bool RequestSymbolDetails(const std::string& symbol) override;
    bool RequestLookup(const std::string& keyword) override;

private:
    bool IsForex() const;
    // The data server serves the symbols of the mode (forex, or the stocks
    // while it serves them).
    bool DataServerServes() const;
    bool Post(int kind, const KDSRequest& request);
    // A request of the kind for the web service, while the data server is logged on.
    bool Route(int kind, const std::string& symbol);
    bool RequestStockDaily(const DailyHistory& ask);

    const QRNWorkerThreads& m_server;
    Services m_services;
};
