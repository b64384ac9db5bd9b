// The connection's socket part on its loop, against a bare loopback peer:
// opening, whole requests out and bytes in, the peer's close, the last
// request before a close, a peer that stops reading, and a name that is not
// found.
#include "marketdata/connection/KDSAsioLoop.h"
#include "marketdata/connection/KDSWireRequest.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// What the transport told, as the loop thread told it.
class Recorder : public KDSTransport::Listener {
public:
    // Each callback makes its change inside Note, so the counters and bytes change under the lock
    // and a waiting test is woken afterwards.
    void OnLookedUp() override { Note([&] { ++lookedUp; }); }
    void OnConnected() override { Note([&] { ++connected; }); }
    void OnOpenFailed(int code, bool lookUp) override
    {
        Note([&] {
            // Counts either a failed look-up or a failed connect, while openCode holds the code of
            // the latest failure of both kinds.
            lookUp ? ++lookUpFailed : ++connectFailed;
            openCode = code;
        });
    }
    void OnReceived(const std::uint8_t* data, std::size_t size) override
    {
        // Appends, so how the bytes were split on the way in is lost and a test can compare the
        // whole stream.
        Note([&] { received.insert(received.end(), data, data + size); });
    }
    void OnLinkLost(int code, bool sending) override
    {
        Note([&] {
            ++lost;
            lostCode = code;
            lostSending = sending;
        });
    }

    // Runs done with m_lock held, so it may look at the fields directly but must not call Read,
    // which would lock the same mutex again. Returns false if done is still false when the limit
    // runs out.
    bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds limit = 5s)
    {
        std::unique_lock lock(m_lock);
        return m_changed.wait_for(lock, limit, done);
    }
    // T cannot be deduced from a lambda, so callers name it, as in Read<int>. The value is copied
    // out before the lock is released.
    template <typename T>
    T Read(const std::function<T()>& read)
    {
        std::lock_guard lock(m_lock);
        return read();
    }

    // The codes start at -1 because 0 is a real answer: lostCode 0 is what the peer's close gives.
    int lookedUp = 0, connected = 0, lookUpFailed = 0, connectFailed = 0, lost = 0, lostCode = -1, openCode = -1;
    bool lostSending = false;
    std::vector<std::uint8_t> received;

private:
    void Note(const std::function<void()>& change)
    {
        {
            std::lock_guard lock(m_lock);
            change();
        }
        // Told after the lock is released, so a woken waiter can take it at once.
        m_changed.notify_all();
    }
    std::mutex m_lock;
    std::condition_variable m_changed;
};

// A listening loopback socket and the one peer it accepts.
class Peer {
public:
    // Leaves sin_port at 0, so the system picks a free port, and getsockname then reads it back
    // into port. Once listen has run, the kernel completes connects by itself, so a client may
    // connect before Accept is called.
    Peer()
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(m_listener, 4);
        socklen_t length = sizeof address;
        ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length);
        port = ntohs(address.sin_port);
    }
    ~Peer()
    {
        Close();
        ::close(m_listener);
    }
    // Waits at most 5 seconds for a connection, so a client that never comes fails the test
    // instead of hanging it in accept.
    bool Accept()
    {
        pollfd p{m_listener, POLLIN, 0};
        if (::poll(&p, 1, 5000) != 1)
            return false;
        m_fd = ::accept(m_listener, nullptr, nullptr);
        return m_fd >= 0;
    }
    // Gathers exactly size bytes, since TCP may deliver one request in several pieces. The peer's
    // end, an error or 5 seconds of silence stops it early, and the result is then shorter than
    // asked; it does not tell which of them happened.
    std::vector<std::uint8_t> Read(std::size_t size)
    {
        std::vector<std::uint8_t> out(size);
        std::size_t held = 0;
        while (held < size) {
            pollfd p{m_fd, POLLIN, 0};
            if (::poll(&p, 1, 5000) != 1)
                break;
            const ssize_t n = ::recv(m_fd, out.data() + held, size - held, 0);
            if (n <= 0)
                break;
            held += static_cast<std::size_t>(n);
        }
        out.resize(held);
        return out;
    }
    bool Write(const std::vector<std::uint8_t>& bytes)
    {
        // MSG_NOSIGNAL turns a write to a closed connection into a false result; otherwise SIGPIPE
        // would end the whole test program.
        return ::send(m_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
    }
    void Close()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        // Makes a second Close harmless: a test may close the peer and the destructor calls Close
        // again, by which time the number could belong to another descriptor.
        m_fd = -1;
    }

    std::uint16_t port = 0;

private:
    int m_listener = -1;
    int m_fd = -1;
};

// A loopback port nobody listens on.
std::uint16_t RefusingPort()
{
    // The socket is bound to get a free port but never listens, and it is closed before the port
    // is returned, so a connect there is refused.
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
}

// Takes the place of the real name look-up, so "kds.example" leads to the Peer on this machine
// without asking a name server.
bool Loopback(const std::string&, std::vector<std::string>& addresses)
{
    addresses = {"127.0.0.1"};
    return true;
}

class ConnectionSocketTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        loop.Start();
        // The tests reach the transport only through loop.Call. The listener and the look-up are
        // set before an Open can need them.
        loop.Call([&] {
            loop.Transport().SetListener(&events);
            loop.Transport().SetNameLookUp(&Loopback);
        });
    }
    void TearDown() override
    {
        // Members are destroyed in reverse order, so events goes before loop. The link is closed
        // and the loop stopped here, while the listener still exists.
        loop.Call([&] { loop.Transport().Close(false); });
        loop.Stop();
    }
    // Opens the link and returns once both ends have it: the peer has accepted and OnConnected has
    // been told. Reading is switched on only then.
    void Open()
    {
        loop.Call([&] { loop.Transport().Open("kds.example", peer.port); });
        ASSERT_TRUE(peer.Accept());
        ASSERT_TRUE(events.WaitFor([&] { return events.connected == 1; }));
        loop.Call([&] { loop.Transport().SetReading(true); });
    }
    void Send(const KDSRequest& request)
    {
        loop.Call([&] { loop.Transport().Send(request); });
    }

    KDSAsioLoop loop;
    Recorder events;
    Peer peer;
};

TEST_F(ConnectionSocketTest, RequestsGoOutWholeBytesComeInAndThePeersCloseIsTold)
{
    Open();
    EXPECT_EQ(events.Read<int>([&] { return events.lookedUp; }), 1);
    KDSRequest request;
    request.SetRequestType(KDSRequest::SYMBOLSPEC);
    request.SetSymbol("IBM");
    Send(request);
    EXPECT_EQ(peer.Read(KDSRequest::kSize), std::vector<std::uint8_t>(request.Data(), request.Data() + KDSRequest::kSize));

    std::vector<std::uint8_t> bytes(1127 * 3);
    // The pattern repeats only every 256 bytes (36 gives 252, 37 gives 259 - 256 = 3), so a lost
    // or swapped piece shows up in the comparison.
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 7);
    ASSERT_TRUE(peer.Write(bytes));
    ASSERT_TRUE(events.WaitFor([&] { return events.received.size() == bytes.size(); }));
    EXPECT_EQ(events.Read<std::vector<std::uint8_t>>([&] { return events.received; }), bytes);

    peer.Close();
    ASSERT_TRUE(events.WaitFor([&] { return events.lost == 1; }));
    EXPECT_EQ(events.Read<int>([&] { return events.lostCode; }), 0) << "closed by the peer";
    EXPECT_FALSE(events.Read<bool>([&] { return events.lostSending; }));
}

TEST_F(ConnectionSocketTest, AClosedLinkSendsItsLastRequestAndTellsNothingMore)
{
    Open();
    const KDSRequest logoff = BuildWireRequest(KDS_REQUEST_LOGOFF, nullptr, 1);
    // Send and Close(true) follow each other in one call, so the close is asked for without
    // waiting for the request to go out; the peer must still get all of it.
    loop.Call([&] {
        loop.Transport().Send(logoff);
        loop.Transport().Close(true);
    });
    EXPECT_EQ(peer.Read(KDSRequest::kSize), std::vector<std::uint8_t>(logoff.Data(), logoff.Data() + KDSRequest::kSize));
    EXPECT_TRUE(peer.Read(1).empty()) << "then the socket closes";
    // An event that must not come cannot be waited for, so a stray one gets 100 ms to show itself.
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(events.Read<int>([&] { return events.lost; }), 0);
    EXPECT_TRUE(events.Read<std::vector<std::uint8_t>>([&] { return events.received; }).empty());
    // Starts at 1 so that the 0 expected below can only come from Draining.
    std::size_t draining = 1;
    loop.Call([&] { draining = loop.Transport().Draining(); });
    EXPECT_EQ(draining, 0u);
}

TEST_F(ConnectionSocketTest, APeerThatStopsReadingEndsTheLinkAtTheSendTimeOut)
{
    // Set before the link opens, and short, so that the test does not wait long.
    loop.Call([&] { loop.Transport().SetSendTimeout(200ms); });
    Open();
    KDSRequest request;
    request.SetRequestType(KDSRequest::USERINFO);
    // Taken before the requests are queued, so the 5 second bound below covers the queueing as
    // well as the time-out.
    const auto begun = std::chrono::steady_clock::now();
    loop.Call([&] {
        // Some 80 MB: more than the socket buffers can hold, a receive buffer
        // grown to Linux's usual most (32 MB) and a send buffer of 4 MB included.
        for (int i = 0; i < 160000; ++i)
            loop.Transport().Send(request);
    });
    // Waits longer than the bound checked below, so a link that ends after 7 seconds fails on its
    // measured time and not on a missing event.
    ASSERT_TRUE(events.WaitFor([&] { return events.lost == 1; }, 10s));
    EXPECT_TRUE(events.Read<bool>([&] { return events.lostSending; }));
    EXPECT_EQ(events.Read<int>([&] { return events.lostCode; }), WinsockCodeOfErrno(ETIMEDOUT));
    EXPECT_LT(std::chrono::steady_clock::now() - begun, 5s);
}

TEST_F(ConnectionSocketTest, ANameNotFoundAndARefusedConnectFailTheOpen)
{
    // The port is the peer's listening one, so only the name can make this open fail.
    loop.Call([&] {
        loop.Transport().SetNameLookUp([](const std::string&, std::vector<std::string>&) { return false; });
        loop.Transport().Open("nowhere.example", peer.port);
    });
    ASSERT_TRUE(events.WaitFor([&] { return events.lookUpFailed == 1; }));
    EXPECT_EQ(events.Read<int>([&] { return events.lookedUp; }), 0);
    EXPECT_EQ(GetWinsockErrorText(events.Read<int>([&] { return events.openCode; })),
              "The server's name could not be found. ");

    const std::uint16_t port = RefusingPort();
    loop.Call([&] {
        loop.Transport().SetNameLookUp(&Loopback);
        loop.Transport().Open("kds.example", port);
    });
    // Waits for either outcome, so an unexpected connect fails on the next line at once and not
    // after the full wait.
    ASSERT_TRUE(events.WaitFor([&] { return events.connectFailed == 1 || events.connected == 1; }));
    EXPECT_EQ(events.Read<int>([&] { return events.connectFailed; }), 1);
    // The second failure has overwritten openCode, so this is the refusal's text and no longer the
    // look-up's.
    EXPECT_EQ(GetWinsockErrorText(events.Read<int>([&] { return events.openCode; })),
              "The server refused the connection: nothing listens at that address and port. ");
}

// A connection that cannot be made is logged as what happened, never as a
// reset by the other side.
TEST(SocketErrorTextTest, RefusedAndUnreachableSayWhatHappened)
{
    const std::string reset = GetWinsockErrorText(WinsockCodeOfErrno(ECONNRESET));
    // The expected words are fragments, searched for in the text, so the rest of each sentence may
    // change.
    const struct {
        int error;
        const char* says;
    } cases[] = {
        {ECONNREFUSED, "refused the connection"},
        {ENETUNREACH, "network cannot be reached"},
        {EHOSTUNREACH, "no route to the host"},
    };
    for (const auto& c : cases) {
        const int code = WinsockCodeOfErrno(c.error);
        EXPECT_GE(code, 0) << c.says;
        const std::string text = GetWinsockErrorText(code);
        EXPECT_NE(text, reset) << c.says;
        EXPECT_NE(text.find(c.says), std::string::npos) << text;
    }
}

} // namespace
