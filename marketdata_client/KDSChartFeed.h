// Connects the data-server client to a book: the client's data responses
// reach the book's charts through the response dispatcher, its messages the
// book's main window. Registers itself with the client while it lives.
//
//   KDSChartFeed feed(client, document);   // document: a KDSClientHost
#pragma once

#include "marketdata/KDSResponseSink.h"
#include "marketdata_client/KDSResponseDispatcher.h"

class KDSClientHost;
class QRNWorkerThreads;

class KDSChartFeed : public KDSResponseSink {
public:
    KDSChartFeed(QRNWorkerThreads& client, KDSClientHost& host);
    ~KDSChartFeed() override;
    KDSChartFeed(const KDSChartFeed&) = delete;
    KDSChartFeed& operator=(const KDSChartFeed&) = delete;

    TargetHandle MainWindow() override;
    TargetHandle LookupWindow() override;
    void HandleResponse(const KDSResponse& record) override;

private:
    QRNWorkerThreads& m_client;
    KDSClientHost& m_host;
    KDSResponseDispatcher m_dispatcher;
};
