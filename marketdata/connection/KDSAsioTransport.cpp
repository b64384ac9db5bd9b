/*
 * Carries the connection's records over TCP and reports each outcome to the listener. Open makes a
 * Link, looks up the host and connects; SetReading runs a chain of reads, and Send feeds a queue
 * that is written one record at a time. Handlers hold their Link by shared pointer, and those that
 * report check its closed flag, because an operation can end after Close has let the link go. The
 * link's state has no lock, so it belongs to the loop's thread.
 */
#include "marketdata/connection/KDSAsioTransport.h"

#include "marketdata/connection/KDSWireRequest.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/write.hpp>

#include <cerrno>
#include <deque>
#include <vector>

namespace asio = boost::asio;
using boost::asio::ip::tcp;

namespace {

constexpr std::size_t kReadPiece = 64 * 1024;

// The log's socket error code of an Asio error.
int WinsockCode(const boost::system::error_code& error)
{
    if (error == asio::error::eof)
        return 0;
    // An error without a code of its own (a negative result) is given as a reset connection.
    const int code = WinsockCodeOfErrno(error.value());
    return code >= 0 ? code : WinsockCodeOfErrno(ECONNRESET);
}

} // namespace

// The socket and all that its pending operations use. Each Open makes a new Link, so late handlers
// of the old one cannot touch the new one's state.
struct KDSAsioTransport::Link {
    explicit Link(asio::io_context& io) : socket(io), writeTimer(io), drainTimer(io), buffer(kReadPiece) {}

    tcp::socket socket;
    asio::steady_timer writeTimer;
    asio::steady_timer drainTimer;
    std::vector<std::uint8_t> buffer;
    std::deque<KDSRequest> outgoing;
    bool closed = false;  // its events are no longer wanted
    bool reading = false;
    bool readPending = false;
    bool writing = false;
    bool draining = false;   // closed, its last requests still going out
    bool sendStuck = false;  // the write time-out cancelled the socket's operations
};

KDSAsioTransport::KDSAsioTransport(asio::io_context& io) : m_io(io) {}

KDSAsioTransport::~KDSAsioTransport()
{
    m_lookUps.Abandon();
}

void KDSAsioTransport::Open(const std::string& host, std::uint16_t port)
{
    Close(false);
    auto link = std::make_shared<Link>(m_io);
    m_link = link;
    std::weak_ptr<Link> weak = link;
    m_lookUps.Start(host, m_resolver, [this, weak, port](bool found, const std::vector<std::string>& addresses) {
        // The answer is brought to the loop before the link is looked at. The weak pointer keeps a
        // slow look-up from holding on to a link that was dropped.
        asio::post(m_io, [this, weak, port, found, addresses] {
            if (const auto l = weak.lock(); l && !l->closed)
                LookedUp(l, found, addresses, port);
        });
    });
}

void KDSAsioTransport::LookedUp(const std::shared_ptr<Link>& link, bool found,
                                const std::vector<std::string>& addresses, std::uint16_t port)
{
    std::vector<tcp::endpoint> endpoints;
    for (const std::string& text : addresses) {
        boost::system::error_code error;
        const auto address = asio::ip::make_address_v4(text, error);
        if (!error)
            endpoints.emplace_back(address, port);
    }
    if (!found || endpoints.empty()) {
        m_listener->OnOpenFailed(kWinsockHostNotFound, true);
        return;
    }
    m_listener->OnLookedUp();
    // The listener may have closed the link within OnLookedUp.
    if (link->closed)
        return;
    asio::async_connect(link->socket, endpoints,
                        [this, link](const boost::system::error_code& error, const tcp::endpoint&) {
                            if (link->closed)
                                return;
                            if (error) {
                                m_listener->OnOpenFailed(WinsockCode(error), false);
                                return;
                            }
                            boost::system::error_code ignored;
                            link->socket.set_option(tcp::no_delay(true), ignored);
                            m_listener->OnConnected();
                        });
}

// Turning reading off does not cancel a pending read, so one more piece of up to 64 KB may still
// be delivered. Turning it on starts a read unless one is pending, as two would share one buffer.
void KDSAsioTransport::SetReading(bool reading)
{
    if (!m_link)
        return;
    m_link->reading = reading;
    if (reading && !m_link->readPending)
        Read(m_link);
}

void KDSAsioTransport::Read(const std::shared_ptr<Link>& link)
{
    link->readPending = true;
    link->socket.async_read_some(asio::buffer(link->buffer),
                                 [this, link](const boost::system::error_code& error, std::size_t size) {
                                     link->readPending = false;
                                     if (link->closed)
                                         return;
                                     if (error) {
                                         // The send time-out cancels the pending read as well as
                                         // the write, and either handler may run first; both give
                                         // a time-out while sending.
                                         if (link->sendStuck)
                                             m_listener->OnLinkLost(WinsockCodeOfErrno(ETIMEDOUT), true);
                                         else
                                             m_listener->OnLinkLost(WinsockCode(error), false);
                                         return;
                                     }
                                     m_handlingData.store(true, std::memory_order_relaxed);
                                     if (m_onHandlingData)
                                         m_onHandlingData();
                                     m_listener->OnReceived(link->buffer.data(), size);
                                     // During OnReceived the listener may have closed the link,
                                     // stopped reading or started a read itself.
                                     if (!link->closed && link->reading && !link->readPending)
                                         Read(link);
                                     m_handlingData.store(false, std::memory_order_relaxed);
                                 });
}

void KDSAsioTransport::Send(const KDSRequest& record)
{
    if (!m_link)
        return;
    // Adding at the end of a deque leaves its first element in place, which a write under way
    // still reads from.
    m_link->outgoing.push_back(record);
    if (!m_link->writing)
        Write(m_link);
}

// Sends the first queued record under the send time-out. The record stays at the front until
// WriteEnded, since async_write makes no copy of it.
void KDSAsioTransport::Write(const std::shared_ptr<Link>& link)
{
    link->writing = true;
    link->writeTimer.expires_after(m_sendTimeout);
    link->writeTimer.async_wait([link](const boost::system::error_code& error) {
        if (!error && link->writing) {
            link->sendStuck = true;
            link->socket.cancel();  // the write ends with "aborted": the peer reads nothing
        }
    });
    asio::async_write(link->socket, asio::buffer(link->outgoing.front().Data(), KDSRequest::kSize),
                      [this, link](const boost::system::error_code& error, std::size_t) { WriteEnded(link, error); });
}

// Goes on to the next record, or finishes a draining link once its queue is empty. On an error the
// queue is given up: an open link reports the loss, a closed one is finished.
void KDSAsioTransport::WriteEnded(const std::shared_ptr<Link>& link, const boost::system::error_code& error)
{
    link->writing = false;
    link->writeTimer.cancel();
    if (error) {
        link->outgoing.clear();
        if (!link->closed) {
            m_listener->OnLinkLost(link->sendStuck ? WinsockCodeOfErrno(ETIMEDOUT) : WinsockCode(error), true);
        } else {
            Finish(link);
        }
        return;
    }
    link->outgoing.pop_front();
    if (link->closed && !link->draining)
        return;  // finished already: the rest is not sent
    if (!link->outgoing.empty())
        Write(link);
    else if (link->closed)
        Finish(link);
}

// Detaches the link first, so that Send and SetReading find none. A link with a write under way
// may drain for up to 200 ms; without one nothing is queued, because Send starts a write whenever
// none runs.
void KDSAsioTransport::Close(bool afterSending)
{
    const std::shared_ptr<Link> link = std::move(m_link);
    m_link.reset();
    if (!link)
        return;
    link->closed = true;
    link->reading = false;
    if (afterSending && link->writing) {
        link->draining = true;
        m_draining.insert(link);
        link->drainTimer.expires_after(kDrainTime);
        link->drainTimer.async_wait([this, link](const boost::system::error_code& error) {
            if (!error)
                Finish(link);
        });
        return;
    }
    Finish(link);
}

// The queued requests stay until the write under way has ended (its buffer
// is the first of them).
void KDSAsioTransport::Finish(const std::shared_ptr<Link>& link)
{
    boost::system::error_code ignored;
    // Cleared so that a write which still ends well does not start the next one.
    link->draining = false;
    link->drainTimer.cancel();
    link->writeTimer.cancel();
    link->socket.shutdown(tcp::socket::shutdown_both, ignored);
    link->socket.close(ignored);
    m_draining.erase(link);
}
