// A stand-in data server on loopback ports the system picks, started for each
// test and stopped after it; and a raw client socket for talking to it.
#pragma once

#include "foundation/MD5Checksum.h"
#include "standin/KdsStandin.h"
#include "tests/support/TestData.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace qrn::test {

// A little-endian field of a wire record, written and read in place.
template <typename T>
void Put(std::vector<std::uint8_t>& b, std::size_t at, T v)
{
    std::memcpy(b.data() + at, &v, sizeof v);
}

template <typename T>
T Get(const std::vector<std::uint8_t>& b, std::size_t at)
{
    T v{};
    std::memcpy(&v, b.data() + at, sizeof v);
    return v;
}

class KdsStandinFixture : public ::testing::Test {
protected:
    void SetUp() override { StartServer(); }
    void TearDown() override { server.reset(); }

    void StartServer(standin::KdsStandin::Config config = {})
    {
        config.stocksPorts = {0, 0, 0};
        config.forexPorts = {0};
        server = std::make_unique<standin::KdsStandin>(config, Market());
        standin::KdsScript script;
        script.tickPeriodMs = 20;
        server->SetScript(script);
        std::string error;
        ASSERT_TRUE(server->Start(&error)) << error;
    }

    // One market for all tests of the process (its generated history is
    // the same every time).
    static std::shared_ptr<standin::SampleMarket> Market()
    {
        static auto market = std::make_shared<standin::SampleMarket>(DataPath("."));
        return market;
    }

    std::unique_ptr<standin::KdsStandin> server;
};

// A request record built from the protocol's layout (neither the client's
// nor the server's codec): marker, type and the client id, symbol or keyword.
inline std::vector<std::uint8_t> RawRequest(std::int32_t type, const std::string& ident)
{
    std::vector<std::uint8_t> b(512, 0);
    const std::int16_t marker = 1;
    std::memcpy(b.data(), &marker, sizeof marker);
    std::memcpy(b.data() + 2, &type, sizeof type);
    const std::string cut = ident.substr(0, 13);
    std::memcpy(b.data() + 6, cut.data(), cut.size());
    return b;
}

// A logon request: the user name at 22, the password's MD5 digest at 150.
inline std::vector<std::uint8_t> RawLogon(const std::string& clientId, const std::string& user,
                                          const std::string& password)
{
    std::vector<std::uint8_t> b = RawRequest(0, clientId);
    std::memcpy(b.data() + 22, user.data(), user.size());
    const std::string digest = CMD5Checksum::GetMD5OfBuffer(password);
    std::memcpy(b.data() + 150, digest.data(), digest.size());
    return b;
}

// A blocking client socket with a receive time-out.
class RawClient {
public:
    explicit RawClient(int port)
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(static_cast<std::uint16_t>(port));
        ::inet_pton(AF_INET, "127.0.0.1", &addr.sin_addr);
        m_connected = ::connect(m_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    }
    ~RawClient() { ::close(m_fd); }
    bool Connected() const { return m_connected; }
    bool Send(const std::vector<std::uint8_t>& bytes)
    {
        return ::send(m_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
    }
    // One whole record of `size` bytes; empty on time-out or close.
    std::vector<std::uint8_t> Receive(std::size_t size = 1127, int timeoutMs = 2000)
    {
        std::vector<std::uint8_t> out(size);
        std::size_t held = 0;
        while (held < size) {
            pollfd p{m_fd, POLLIN, 0};
            if (::poll(&p, 1, timeoutMs) != 1)
                return {};
            const ssize_t n = ::recv(m_fd, out.data() + held, size - held, 0);
            if (n <= 0)
                return {};
            held += static_cast<std::size_t>(n);
        }
        return out;
    }

    // Whether the server closes the connection within the time: true only
    // for the end of the stream, not for a quiet one or a record.
    bool ClosedWithin(int timeoutMs)
    {
        pollfd p{m_fd, POLLIN, 0};
        if (::poll(&p, 1, timeoutMs) != 1)
            return false;
        std::uint8_t byte = 0;
        return ::recv(m_fd, &byte, 1, MSG_PEEK) <= 0;
    }

private:
    int m_fd = -1;
    bool m_connected = false;
};

// Every bar of the history answer of `type` the client receives next (its
// records up to the one whose "more" byte is 0), each as its six date fields;
// records of another type (a tick, a quote) are passed over.
inline std::vector<standin::Stamp> HistoryAnswerStamps(RawClient& client, std::int32_t type, int timeoutMs = 2000)
{
    std::vector<standin::Stamp> bars;
    for (;;) {
        const std::vector<std::uint8_t> r = client.Receive(1127, timeoutMs);
        if (r.empty()) {
            ADD_FAILURE() << "the history answer ended early";
            return bars;
        }
        if (Get<std::int32_t>(r, 2) != type)
            continue;
        for (int i = 0; i < Get<std::int32_t>(r, 30); ++i) {
            const std::size_t at = 34 + static_cast<std::size_t>(i) * 52;
            bars.push_back(standin::Stamp::Of(Get<std::int16_t>(r, at), Get<std::int16_t>(r, at + 2),
                                              Get<std::int16_t>(r, at + 4), Get<std::int16_t>(r, at + 6),
                                              Get<std::int16_t>(r, at + 8), Get<std::int16_t>(r, at + 10)));
        }
        if (r[1126] == 0)
            return bars;
    }
}

} // namespace qrn::test
