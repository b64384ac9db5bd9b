// The stand-ins' choice of ports: the configured ones when they are free,
// free ones the system picks when another program holds one, and the lines
// that tell the program which ports they got.
#include "standin/StandinPorts.h"
#include "tests/standin/StandinFixture.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

using qrn::test::RawClient;
using qrn::test::TempDir;
using namespace std::chrono_literals;

// Another program's listener on a loopback port the system picks.
class ForeignListener {
public:
    ForeignListener()
    {
        // The address leaves the port at 0, so the system picks one and getsockname reads it back.
        // If bind or listen fails, m_port stays 0, which the tests check before they rely on the
        // listener.
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        ::inet_pton(AF_INET, "127.0.0.1", &addr.sin_addr);
        if (::bind(m_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 && ::listen(m_fd, 8) == 0) {
            socklen_t len = sizeof addr;
            ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&addr), &len);
            m_port = ntohs(addr.sin_port);
        }
    }
    ~ForeignListener() { ::close(m_fd); }
    int Port() const { return m_port; }
    // A connection is waiting to be accepted.
    bool Called() const
    {
        // A listening socket polls as readable while a connection waits in its queue. Nothing here
        // accepts, so a call stays visible until the listener is destroyed, and the zero time-out
        // makes this an immediate look.
        pollfd p{m_fd, POLLIN, 0};
        return ::poll(&p, 1, 0) == 1;
    }

private:
    int m_fd = -1;
    int m_port = 0;
};

// A loopback port that was free a moment ago.
int FreePort()
{
    // The probe holds the port only until the return: the number is copied out first, then the
    // destructor closes the socket so that a server can bind it.
    ForeignListener probe;
    return probe.Port();
}

bool Contains(const std::vector<int>& ports, int port)
{
    return std::find(ports.begin(), ports.end(), port) != ports.end();
}

// The server accepted a connection on `port`.
bool ServesOn(const standin::KdsStandin& server, int port)
{
    // A successful connect shows only that some listener queued the connection. The server must
    // also list the port among those it accepted on, and since it may do so a little later, the
    // loop looks every 10 ms for up to 5 seconds.
    RawClient client(port);
    if (!client.Connected())
        return false;
    for (auto waited = 0ms; waited < 5s; waited += 10ms) {
        if (Contains(server.AcceptedPorts(), port))
            return true;
        std::this_thread::sleep_for(10ms);
    }
    return false;
}

std::shared_ptr<standin::SampleMarket> Market()
{
    // The market is built on first use and shared by the tests here, so the data folder is not
    // read again for each server.
    static auto market = std::make_shared<standin::SampleMarket>(qrn::test::DataPath("."));
    return market;
}

TEST(StandinPorts, ATakenPortMovesTheServerToFreePortsItServesOn)
{
    // Which of the configured ports another program holds.
    enum class Taken { FirstStocks, LastStocks, Forex };
    // The taken port is tried at the head of the stocks list, at its end behind ports that are
    // free, and as the forex port, since a clash in any of these places has to move the server.
    for (const Taken taken : {Taken::FirstStocks, Taken::LastStocks, Taken::Forex}) {
        SCOPED_TRACE(static_cast<int>(taken));
        // Each round has its own listener. It is declared before the server and so outlives it,
        // which keeps the port taken for the server's whole life.
        ForeignListener foreign;
        ASSERT_NE(foreign.Port(), 0);
        standin::KdsStandin::Config config;
        config.stocksPorts = {0, 0, 0};
        config.forexPorts = {0};
        if (taken == Taken::FirstStocks)
            config.stocksPorts.front() = foreign.Port();
        else if (taken == Taken::LastStocks)
            config.stocksPorts.back() = foreign.Port();
        else
            config.forexPorts.front() = foreign.Port();

        std::string error;
        std::string note;
        const auto server = standin::StartKdsStandin(config, Market(), {}, &error, &note);
        ASSERT_TRUE(server) << error;
        // The note must name the port that was taken, so that a user can tell why the server is
        // elsewhere.
        EXPECT_NE(note.find("port " + std::to_string(foreign.Port())), std::string::npos) << note;
        ASSERT_EQ(server->StocksPorts().size(), 3u);
        EXPECT_FALSE(Contains(server->StocksPorts(), foreign.Port()));
        EXPECT_NE(server->ForexPort(), foreign.Port());
        for (int port : server->StocksPorts())
            EXPECT_TRUE(ServesOn(*server, port)) << port;
        EXPECT_TRUE(ServesOn(*server, server->ForexPort()));
        // Neither the server's start nor the connections made by ServesOn may have reached the
        // other program's port.
        EXPECT_FALSE(foreign.Called());
    }
}

TEST(StandinPorts, FreeConfiguredPortsAreTheOnesServedOn)
{
    standin::KdsStandin::Config config;
    config.stocksPorts = {FreePort(), FreePort(), FreePort()};
    config.forexPorts = {FreePort()};
    std::string error;
    std::string note;
    const auto server = standin::StartKdsStandin(config, Market(), {}, &error, &note);
    ASSERT_TRUE(server) << error;
    // An empty note is the sign that nothing was moved. The ports are then compared as a whole
    // list, so their order counts too.
    EXPECT_EQ(note, "");
    EXPECT_EQ(server->StocksPorts(), config.stocksPorts);
    EXPECT_EQ(server->ForexPort(), config.forexPorts.front());

    // The web server reuses the same note, still empty from above, so the later check shows that
    // this start added nothing either.
    standin::WebStandin::Config webConfig;
    webConfig.port = FreePort();
    const auto web = standin::StartWebStandin(webConfig, Market(), &error, &note);
    ASSERT_TRUE(web) << error;
    EXPECT_EQ(note, "");
    EXPECT_EQ(web->Port(), webConfig.port);
}

TEST(StandinPorts, ATakenWebPortMovesTheWebServiceToAFreePort)
{
    ForeignListener foreign;
    ASSERT_NE(foreign.Port(), 0);
    standin::WebStandin::Config config;
    config.port = foreign.Port();
    std::string error;
    std::string note;
    const auto web = standin::StartWebStandin(config, Market(), &error, &note);
    ASSERT_TRUE(web) << error;
    EXPECT_NE(web->Port(), foreign.Port());
    EXPECT_NE(web->Port(), 0);
    EXPECT_NE(note.find("port " + std::to_string(foreign.Port())), std::string::npos) << note;
    // Connecting to the reported port shows that something listens there, and the check after it
    // shows that the foreign listener was not the one called.
    RawClient client(web->Port());
    EXPECT_TRUE(client.Connected());
    EXPECT_FALSE(foreign.Called());
}

TEST(StandinPorts, AServerThatCannotListenAtAllSaysWhy)
{
    standin::KdsStandin::Config config;
    // Picking other ports cannot help when the host itself is unusable, so the start returns null
    // and the error quotes the host. The note argument is left out here, as it is optional.
    config.host = "not-an-address";
    std::string error;
    EXPECT_FALSE(standin::StartKdsStandin(config, Market(), {}, &error));
    EXPECT_NE(error.find("not-an-address"), std::string::npos) << error;
}

TEST(StandinPorts, TheAnnouncementNamesThePortsTheServersGot)
{
    standin::KdsStandin::Config config;
    config.stocksPorts = {0, 0, 0};
    config.forexPorts = {0};
    std::string error;
    const auto server = standin::StartKdsStandin(config, Market(), {}, &error);
    ASSERT_TRUE(server) << error;
    const auto web = standin::StartWebStandin({}, Market(), &error);
    ASSERT_TRUE(web) << error;
    const std::vector<int> stocks = server->StocksPorts();
    // The expected text is built from the ports the running servers report, not from the
    // configured zeros. With stocks on 5001, 5002 and 5003, the first line would end in
    // =5001,5002,5003, and the forex port and web host follow on lines of their own.
    const std::string expected = "QRN_KDS_STOCKS_PORTS=" + std::to_string(stocks[0]) + "," + std::to_string(stocks[1]) +
                                 "," + std::to_string(stocks[2]) + "\nQRN_KDS_FOREX_PORT=" +
                                 std::to_string(server->ForexPort()) + "\nQRN_YQ_HOST=127.0.0.1:" +
                                 std::to_string(web->Port()) + "\n";
    EXPECT_EQ(standin::PortAnnouncement(*server, web.get()), expected);
    // Without a web server the last line is dropped. Cutting just before its name keeps the
    // newline that ends the forex line.
    EXPECT_EQ(standin::PortAnnouncement(*server, nullptr), expected.substr(0, expected.find("QRN_YQ_HOST")));

    TempDir dir;
    const std::string path = dir.Path() + "/ports";
    ASSERT_TRUE(standin::WritePortAnnouncement(path, expected));
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    EXPECT_EQ(text.str(), expected);
    // No file named with .new may be left beside the finished one after a successful write.
    EXPECT_FALSE(std::ifstream(path + ".new").good());
    // A missing folder makes the write return false; it is not created on the way.
    EXPECT_FALSE(standin::WritePortAnnouncement(dir.Path() + "/no-such-folder/ports", expected));
}

} // namespace
