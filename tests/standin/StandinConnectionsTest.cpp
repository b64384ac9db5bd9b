// The stand-in data server under a flood of connections: it lets go of every
// connection that ends (its thread and its bytes), serves only so many at
// once, and closes clients that stall.
#include "tests/standin/StandinFixture.h"

#include <dirent.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <thread>

namespace {

using qrn::test::KdsStandinFixture;
using qrn::test::RawClient;
using qrn::test::RawLogon;
using namespace std::chrono_literals;

// Threads of this process now.
int ThreadCount()
{
    int n = 0;
    if (DIR* dir = ::opendir("/proc/self/task")) {
        while (const dirent* e = ::readdir(dir))
            n += e->d_name[0] != '.' ? 1 : 0;
        ::closedir(dir);
    }
    return n;
}

bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = 5s)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

std::vector<std::uint8_t> UserInfoRequest()
{
    std::vector<std::uint8_t> b(512, 0);
    const std::int16_t marker = 1;
    const std::int32_t type = 17;
    std::memcpy(b.data(), &marker, 2);
    std::memcpy(b.data() + 2, &type, 4);
    return b;
}

class StandinConnectionsTest : public KdsStandinFixture {
protected:
    void SetUp() override {}  // each test starts its own server

    void Start(int maxConnections, std::chrono::milliseconds stallTimeout, std::size_t keptRequests = 4096,
               std::chrono::milliseconds evictIdleAfter = std::chrono::seconds(30))
    {
        standin::KdsStandin::Config config;
        config.maxConnections = maxConnections;
        config.stallTimeout = stallTimeout;
        config.keptRequests = keptRequests;
        config.evictIdleAfter = evictIdleAfter;
        StartServer(config);
    }

    // A client logged on as the demo user, its logon answer read.
    std::unique_ptr<RawClient> LoggedOnClient()
    {
        auto c = std::make_unique<RawClient>(server->ForexPort());
        EXPECT_TRUE(c->Send(RawLogon("QRNKV-FX", standin::KdsStandin::kDemoUser, standin::KdsStandin::kDemoPassword)));
        EXPECT_EQ(c->Receive().size(), 1127u);
        return c;
    }
    // Whether the server has closed the client's connection.
    static bool ClosedByServer(RawClient& c) { return c.ClosedWithin(2000); }
};

TEST_F(StandinConnectionsTest, ConnectionsThatEndGiveBackTheirThreadsAndKeptRequestsStayBounded)
{
    Start(16, 5s, 64);
    const int threadsBefore = ThreadCount();
    constexpr int kConnections = 600;
    for (int i = 0; i < kConnections; ++i) {
        RawClient c(server->ForexPort());
        ASSERT_TRUE(c.Connected()) << i;
        ASSERT_TRUE(c.Send(UserInfoRequest()));
        ASSERT_EQ(c.Receive().size(), 1127u) << i;
    }
    ASSERT_TRUE(WaitUntil([&] { return server->ServingThreads() == 0; }));
    EXPECT_EQ(server->OpenConnections(), 0);
    EXPECT_EQ(server->AcceptedConnections(), kConnections);
    EXPECT_EQ(server->RefusedConnections(), 0);
    EXPECT_EQ(server->CountRequests(17), kConnections) << "counts are kept whole";
    EXPECT_EQ(server->Requests().size(), 64u) << "only the newest requests keep their bytes";
    EXPECT_LE(ThreadCount(), threadsBefore);
}

TEST_F(StandinConnectionsTest, SilentAndHalfSentClientsAreClosedAndOnlySoManyAreServed)
{
    constexpr int kServed = 4;
    Start(kServed, 300ms);
    const int threadsBefore = ThreadCount();
    std::vector<std::unique_ptr<RawClient>> stalled;
    for (int i = 0; i < 3 * kServed; ++i) {
        stalled.push_back(std::make_unique<RawClient>(server->ForexPort()));
        ASSERT_TRUE(stalled.back()->Connected());
        if (i % 2 == 0)
            stalled.back()->Send(std::vector<std::uint8_t>(100, 1));  // part of a request, then nothing
    }
    ASSERT_TRUE(server->WaitForAccepted(3 * kServed, 2s));
    EXPECT_LE(server->ServingThreads(), kServed);
    EXPECT_LE(ThreadCount(), threadsBefore + kServed);
    EXPECT_GE(server->RefusedConnections(), 2 * kServed);
    // Every served one is closed after the stall time.
    ASSERT_TRUE(WaitUntil([&] { return server->ServingThreads() == 0; }));
    EXPECT_EQ(server->OpenConnections(), 0);
    for (auto& c : stalled)
        EXPECT_TRUE(c->Receive(1127, 500).empty());
    EXPECT_LE(ThreadCount(), threadsBefore);

    // Room again for a client that speaks.
    RawClient good(server->ForexPort());
    ASSERT_TRUE(good.Send(UserInfoRequest()));
    EXPECT_EQ(good.Receive().size(), 1127u);
}

// A full server makes room for a new client by closing the logged-on
// connection that has been idle longest, never one that is still logging on
// or has just sent a request.
TEST_F(StandinConnectionsTest, ANewClientTakesThePlaceOfTheLongestIdleLogon)
{
    constexpr int kServed = 3;
    Start(kServed, 5s, 4096, 400ms);
    std::vector<std::unique_ptr<RawClient>> logons;
    for (int i = 0; i < kServed; ++i)
        logons.push_back(LoggedOnClient());
    std::this_thread::sleep_for(500ms);
    // The first one asks something: the second is now the longest idle.
    ASSERT_TRUE(logons[0]->Send(UserInfoRequest()));
    ASSERT_EQ(logons[0]->Receive().size(), 1127u);

    std::unique_ptr<RawClient> newcomer = LoggedOnClient();
    EXPECT_TRUE(ClosedByServer(*logons[1]));
    EXPECT_EQ(server->EvictedConnections(), 1);
    EXPECT_EQ(server->RefusedConnections(), 0);
    // The others keep being served.
    for (RawClient* kept : {logons[0].get(), logons[2].get(), newcomer.get()}) {
        ASSERT_TRUE(kept->Send(UserInfoRequest()));
        EXPECT_EQ(kept->Receive().size(), 1127u);
    }
    EXPECT_TRUE(WaitUntil([&] { return server->ServingThreads() == kServed; }));

    // Logons that have just asked something are not idle: the next client is
    // turned away.
    for (RawClient* busy : {logons[0].get(), logons[2].get(), newcomer.get()}) {
        ASSERT_TRUE(busy->Send(UserInfoRequest()));
        ASSERT_EQ(busy->Receive().size(), 1127u);
    }
    RawClient late(server->ForexPort());
    ASSERT_TRUE(late.Connected());
    EXPECT_TRUE(ClosedByServer(late));
    EXPECT_EQ(server->RefusedConnections(), 1);
    EXPECT_EQ(server->EvictedConnections(), 1);
}

TEST_F(StandinConnectionsTest, ConnectionsNotYetLoggedOnAreNeverClosedForANewClient)
{
    constexpr int kServed = 2;
    Start(kServed, 5s, 4096, 1ms);
    std::vector<std::unique_ptr<RawClient>> silent;
    for (int i = 0; i < kServed; ++i) {
        silent.push_back(std::make_unique<RawClient>(server->ForexPort()));
        ASSERT_TRUE(silent.back()->Connected());
    }
    ASSERT_TRUE(server->WaitForAccepted(kServed, 2s));
    std::this_thread::sleep_for(50ms);
    RawClient late(server->ForexPort());
    EXPECT_TRUE(ClosedByServer(late));
    EXPECT_EQ(server->EvictedConnections(), 0);
    EXPECT_EQ(server->RefusedConnections(), 1);
}

} // namespace
