// The connection's link over a TCP socket on a Boost.Asio loop. Every
// operation is asynchronous: the look-up runs on a thread of its own
// (KDSNameLookup), the connect, reads and writes on the loop. A write that
// does not get out within the send time-out ends the link, so a peer that
// stops reading holds nothing. Close with afterSending lets the queued
// requests (the logoff) go out for a short while before the socket closes.
#pragma once

#include "marketdata/connection/KDSNameLookup.h"
#include "marketdata/connection/KDSTransport.h"

#include <boost/asio/io_context.hpp>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <set>

class KDSAsioTransport : public KDSTransport {
public:
    explicit KDSAsioTransport(boost::asio::io_context& io);
    ~KDSAsioTransport() override;

    void SetNameLookUp(KDSNameLookup::Resolver resolver) { m_resolver = std::move(resolver); }
    void SetSendTimeout(std::chrono::milliseconds timeout) { m_sendTimeout = timeout; }

    void Open(const std::string& host, std::uint16_t port) override;
    void Send(const KDSRequest& record) override;
    void SetReading(bool reading) override;
    void Close(bool afterSending) override;

    // Closed links still sending their last requests.
    std::size_t Draining() const { return m_draining.size(); }
    // Lets go of look-ups still running (the loop is stopping).
    void AbandonLookUps() { m_lookUps.Abandon(); }
    // True while received data is being handled (from the read's return
    // until the next read is asked for); read by any thread.
    bool HandlingData() const { return m_handlingData.load(std::memory_order_relaxed); }
    // Runs on the loop each time received data starts being handled (set
    // before the loop runs).
    void SetOnHandlingData(std::function<void()> notice) { m_onHandlingData = std::move(notice); }

    // How long a closed link may go on sending.
    static constexpr std::chrono::milliseconds kDrainTime{200};

private:
    struct Link;
    void LookedUp(const std::shared_ptr<Link>& link, bool found, const std::vector<std::string>& addresses,
                  std::uint16_t port);
    void Read(const std::shared_ptr<Link>& link);
    void Write(const std::shared_ptr<Link>& link);
    void WriteEnded(const std::shared_ptr<Link>& link, const boost::system::error_code& error);
    void Finish(const std::shared_ptr<Link>& link);

    boost::asio::io_context& m_io;
    KDSNameLookup::Resolver m_resolver;
    KDSNameLookup m_lookUps;
    std::chrono::milliseconds m_sendTimeout{500};
    std::shared_ptr<Link> m_link;
    std::set<std::shared_ptr<Link>> m_draining;
    std::atomic<bool> m_handlingData{false};
    std::function<void()> m_onHandlingData;
};
