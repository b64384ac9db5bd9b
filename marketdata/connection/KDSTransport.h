// The byte pipe of the data-server connection, as the connection's state
// machine sees it: one link at a time, opened by host name and port, that
// reports its progress and the bytes it receives as events on the
// connection's loop thread. The socket implementation is KDSAsioTransport;
// tests put a scripted server behind the same interface.
//
// Events never arrive from inside a call of the interface, and after Close
// no event of that link arrives any more.
#pragma once

#include "marketdata/KDSRequest.h"

#include <cstddef>
#include <cstdint>
#include <string>

class KDSTransport {
public:
    class Listener {
    public:
        virtual ~Listener() = default;
        // The host name has been looked up; connecting.
        virtual void OnLookedUp() = 0;
        virtual void OnConnected() = 0;
        // The look-up or the connect failed (a socket error code of the
        // log's table, see GetWinsockErrorText).
        virtual void OnOpenFailed(int winsockCode, bool lookUp) = 0;
        virtual void OnReceived(const std::uint8_t* data, std::size_t size) = 0;
        // An open link ended: closed by the peer (code 0) or failed, while
        // receiving or while `sending` a request.
        virtual void OnLinkLost(int winsockCode, bool sending) = 0;
    };

    virtual ~KDSTransport() = default;

    void SetListener(Listener* listener) { m_listener = listener; }

    // Looks the host up and connects; the current link, if any, is closed
    // first.
    virtual void Open(const std::string& host, std::uint16_t port) = 0;
    // Queues a whole request record for sending.
    virtual void Send(const KDSRequest& record) = 0;
    // Reading on or off (off: the bytes wait in the peer's buffers).
    virtual void SetReading(bool reading) = 0;
    // Ends the link; `afterSending`: what is queued goes out first, for a
    // short while at most.
    virtual void Close(bool afterSending) = 0;

protected:
    Listener* m_listener = nullptr;
};
