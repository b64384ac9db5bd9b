// Where the data-server client's answers go: the main window for status,
// symbol-detail, error and keep-alive messages, the symbol look-up dialog for
// look-up answers, and the handler of data responses (history, intraday,
// quotes, watch ticks, symbol details) that feeds the charts. The chart side
// implements it above this library (marketdata_client/KDSChartFeed.h) and
// registers it with QRNWorkerThreads::SetHost; until then data responses wait
// in the client's queue.
#pragma once

#include "platform/framework/MessageTarget.h"

class KDSResponse;

class KDSResponseSink {
public:
    virtual ~KDSResponseSink() = default;

    // The main window; an empty handle drops the messages.
    virtual TargetHandle MainWindow() = 0;
    // The open symbol look-up dialog, if any.
    virtual TargetHandle LookupWindow() { return {}; }
    // One queued data response, on the response worker's thread.
    virtual void HandleResponse(const KDSResponse& record) = 0;
};
