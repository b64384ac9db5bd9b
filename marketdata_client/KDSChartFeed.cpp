/*
 * Stands between the client and a book: it is the client's host from the end of its constructor
 * until its destructor. Questions about windows go straight to the book, data records go through
 * the dispatcher, which reaches the client only through callbacks.
 */
#include "marketdata_client/KDSChartFeed.h"

#include "marketdata/QRNWorkerThreads.h"
#include "marketdata_client/KDSClientHost.h"

namespace {

// The callbacks hold the client by reference, so it must outlive the feed.
KDSResponseDispatcher::Services ServicesOf(QRNWorkerThreads& client)
{
    KDSResponseDispatcher::Services services;
    services.serverTime = [&client] { return client.GetServerTime(); };
    services.postRequest = [&client](int kind, std::unique_ptr<KDSRequest> request) {
        return client.PostKDSRequest(kind, std::move(request));
    };
    services.appMode = [&client] { return client.AppMode(); };
    return services;
}

} // namespace

KDSChartFeed::KDSChartFeed(QRNWorkerThreads& client, KDSClientHost& host)
    : m_client(client), m_host(host), m_dispatcher(ServicesOf(client))
{
    // Registered last, when the dispatcher is already built and can take a record at once.
    m_client.SetHost(this);
}

KDSChartFeed::~KDSChartFeed()
{
    // Waits for a batch the response worker has in hand.
    m_client.SetHost(nullptr);
}

TargetHandle KDSChartFeed::MainWindow()
{
    return m_host.MainWindow();
}

TargetHandle KDSChartFeed::LookupWindow()
{
    return m_host.LookupWindow();
}

void KDSChartFeed::HandleResponse(const KDSResponse& record)
{
    m_dispatcher.Handle(record, m_host);
}
