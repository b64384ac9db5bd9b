// The stand-in data server spoken to over a raw socket, with bytes built here
// from the protocol's layout (neither the client's nor the server's codec).
#include "foundation/MD5Checksum.h"
#include "tests/standin/StandinFixture.h"

#include <cstring>
#include <thread>

namespace {

using qrn::test::KdsStandinFixture;
using qrn::test::RawClient;
using Bytes = std::vector<std::uint8_t>;
using qrn::test::Get;
using qrn::test::Put;

// The record is 512 bytes and zero-filled, and RawRequest cuts ident to 13 characters, so a test
// only has to Put the parameters its request type needs, from offset 22 on.
Bytes Request(std::int32_t type, const std::string& ident)
{
    return qrn::test::RawRequest(type, ident);
}

// The password travels as its MD5 digest at 150, never as text. The user name starts at 22, which
// leaves it 128 bytes before the digest begins.
Bytes Logon(const std::string& clientId, const std::string& user, const std::string& password)
{
    return qrn::test::RawLogon(clientId, user, password);
}

std::string Symbol(const Bytes& r)
{
    // The symbol field is 16 bytes at offset 10. strnlen stops at the first zero or after 16
    // bytes, so a name that fills the field without a terminator does not run into the next one.
    return std::string(reinterpret_cast<const char*>(r.data() + 10), strnlen(reinterpret_cast<const char*>(r.data() + 10), 16));
}

class KdsStandinTest : public KdsStandinFixture {
protected:
    void SetUp() override
    {
        standin::KdsStandin::Config config;
        // A fixed clock makes the logon time and the forex day in session predictable. The tests
        // below repeat these numbers, so a change here has to be carried into them.
        config.clock = [] { return standin::Stamp::Of(2026, 12, 10, 11, 45, 30); };
        StartServer(config);
    }

    // A logged-on forex client.
    std::unique_ptr<RawClient> ForexClient()
    {
        // This uses EXPECT, not ASSERT, because gtest's ASSERT macros return void and cannot stand
        // in a function that returns a value. The logon answer is read here so that a test's first
        // Receive gets the record that follows it.
        auto c = std::make_unique<RawClient>(server->ForexPort());
        EXPECT_TRUE(c->Connected());
        c->Send(Logon("QRNKV-FX", "Demo@QRNKV.example", standin::KdsStandin::kDemoPassword));
        const Bytes answer = c->Receive();
        EXPECT_EQ(answer.size(), 1127u);
        return c;
    }
};

TEST_F(KdsStandinTest, LogonAnswersWithTheScriptedServerTime)
{
    RawClient c(server->ForexPort());
    ASSERT_TRUE(c.Connected());
    ASSERT_TRUE(c.Send(Logon("QRNKV-FX", standin::KdsStandin::kDemoUser, standin::KdsStandin::kDemoPassword)));
    const Bytes r = c.Receive();
    ASSERT_EQ(r.size(), 1127u);
    EXPECT_EQ(Get<std::int32_t>(r, 2), 0);
    EXPECT_EQ(Get<std::int32_t>(r, 6), 0);
    // The time is six 16-bit fields in a row from 1020: the year at 1020, the month at 1022, and
    // so on to the second at 1030.
    const int expected[6] = {2026, 12, 10, 11, 45, 30};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(Get<std::int16_t>(r, 1020 + 2 * static_cast<std::size_t>(i)), expected[i]) << i;
}

TEST_F(KdsStandinTest, RefusedLogonsEndInTheirLogoffCodes)
{
    // The first two rows leave the script on Accept, so the refusal comes from the server's own
    // check of the password or client id. The last two send good credentials and let the script
    // refuse them.
    struct Case {
        std::string clientId;
        std::string password;
        standin::LogonOutcome outcome;
        std::int32_t logoffCode;
    } cases[] = {
        {"QRNKV-FX", "wrong", standin::LogonOutcome::Accept, 404},
        {"QRNKV-S", standin::KdsStandin::kDemoPassword, standin::LogonOutcome::Accept, 4},  // stocks id on the forex port
        {"QRNKV-FX", standin::KdsStandin::kDemoPassword, standin::LogonOutcome::NotAuthorized, 4},
        {"QRNKV-FX", standin::KdsStandin::kDemoPassword, standin::LogonOutcome::TryLater, 1},
    };
    for (const Case& k : cases) {
        // Starting from the current script keeps its other settings, such as the fixture's tick
        // period. The outcome is set in every round and before connecting, so the previous row's
        // outcome cannot carry over.
        standin::KdsScript script = server->Script();
        script.logon = k.outcome;
        server->SetScript(script);
        RawClient c(server->ForexPort());
        c.Send(Logon(k.clientId, standin::KdsStandin::kDemoUser, k.password));
        const Bytes r = c.Receive();
        ASSERT_EQ(r.size(), 1127u);
        // A refusal has type 1 where an accepted logon has 0, and its code stands at offset 6.
        EXPECT_EQ(Get<std::int32_t>(r, 2), 1) << k.logoffCode;
        EXPECT_EQ(Get<std::int32_t>(r, 6), k.logoffCode);
        EXPECT_TRUE(c.Receive().empty()) << "the server closes after refusing";
    }
}

TEST_F(KdsStandinTest, ThreeHundredDailyBarsArriveInFifteenRecords)
{
    auto c = ForexClient();
    // At 11:45 the forex day in session is the one that opened at 16:00 the day before.
    const auto bars = Market()->DailyUpTo("EURUSD", standin::Stamp::Of(2026, 12, 9), 300);
    ASSERT_EQ(bars.size(), 300u);
    int y, m, d;
    // The oldest of the 300 bars gives the start date of the request, so the count expected from
    // the server follows from the market itself and not from a date written here.
    bars.front().time.Civil(y, m, d);
    Bytes q = Request(13, "EURUSD");
    Put<std::int16_t>(q, 22, static_cast<std::int16_t>(y));
    Put<std::int16_t>(q, 24, static_cast<std::int16_t>(m));
    Put<std::int16_t>(q, 26, static_cast<std::int16_t>(d));
    c->Send(q);
    int records = 0, barsSeen = 0;
    for (;;) {
        const Bytes r = c->Receive();
        // Besides checking the length, this ends the loop when nothing arrives: Receive then
        // returns an empty vector, which must not be indexed.
        ASSERT_EQ(r.size(), 1127u);
        if (Get<std::int32_t>(r, 2) != 13)
            continue;  // ticks are not asked for yet, but be lenient
        ++records;
        // Offset 26 holds the total of the whole answer and is the same in each record, while
        // offset 30 counts the bars in this record alone. 300 bars in 15 records makes 20 a
        // record.
        EXPECT_EQ(Get<std::int32_t>(r, 26), 300);
        barsSeen += Get<std::int32_t>(r, 30);
        // Bars start at 34 and take 52 bytes, so 34 + 48 is the last four-byte field of the first
        // bar. The rate is scaled by 10000, so 10000 means 1.
        EXPECT_EQ(Get<std::int32_t>(r, 34 + 48), 10000) << "EURUSD converts to dollars at 1";
        if (r[1126] == 0)
            break;
    }
    EXPECT_EQ(records, 15);
    EXPECT_EQ(barsSeen, 300);
}

TEST_F(KdsStandinTest, WatchTicksStreamAfterStartAndStopAfterStop)
{
    auto c = ForexClient();
    Bytes start = Request(15, "GBPUSD");
    // The value at 22 chooses the action: 1 starts the watch and 2 stops it. A start is answered
    // first by a quote of type 15, then by ticks of type 2.
    Put<std::int32_t>(start, 22, 1);
    c->Send(start);
    const Bytes quote = c->Receive();
    EXPECT_EQ(Get<std::int32_t>(quote, 2), 15);
    EXPECT_EQ(Get<std::int16_t>(quote, 170), 100);
    int ticks = 0;
    for (int i = 0; i < 3; ++i) {
        const Bytes r = c->Receive();
        ASSERT_EQ(r.size(), 1127u);
        EXPECT_EQ(Get<std::int32_t>(r, 2), 2);
        EXPECT_EQ(Symbol(r), "GBPUSD");
        EXPECT_GT(Get<double>(r, 62), 0.3);
        ++ticks;
    }
    EXPECT_EQ(ticks, 3);
    Bytes stop = Request(15, "GBPUSD");
    Put<std::int32_t>(stop, 22, 2);
    c->Send(stop);
    // The fixture's script ticks every 20 ms, so this pause spans about five ticks and gives the
    // stop time to take effect. The loop then drains what was already sent until 50 ms pass
    // quietly, and the last check listens for another 200 ms, long enough for about ten ticks.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    while (!c->Receive(1127, 50).empty()) {
    }  // ticks already on their way
    EXPECT_TRUE(c->Receive(1127, 200).empty()) << "no tick after the stop";
}

TEST_F(KdsStandinTest, InjectionsReachTheClientAndRequestsAreRecorded)
{
    auto c = ForexClient();
    // Injected records arrive without any request from the client. The 11 given here comes back as
    // the record's type, and the 5 given to InjectError below comes back as the code at offset 6.
    server->InjectHalvix(11);
    Bytes r = c->Receive();
    EXPECT_EQ(Get<std::int32_t>(r, 2), 11);
    EXPECT_EQ(Get<std::uint16_t>(r, 31), 2026);
    server->InjectError(3, 5, "EURUSD");
    r = c->Receive();
    EXPECT_EQ(Get<std::int32_t>(r, 6), 5);
    c->Send(Request(17, ""));
    EXPECT_TRUE(server->WaitForRequests(17, 1, std::chrono::seconds(2)));
    r = c->Receive();
    EXPECT_EQ(Get<std::int32_t>(r, 2), 17) << "the keep-alive is answered";
    server->CloseAll();
    EXPECT_TRUE(c->Receive().empty()) << "abrupt close";
    // The one request of type 0 is the logon sent by ForexClient, and its count outlives the
    // closed connection.
    EXPECT_EQ(server->CountRequests(0), 1);
}

TEST_F(KdsStandinTest, LookupAndDetailsAnswerFromTheSampleMarket)
{
    auto c = ForexClient();
    c->Send(Request(8, "IBM"));
    Bytes r = c->Receive();
    EXPECT_EQ(Get<std::int32_t>(r, 26), 1);
    EXPECT_STREQ(reinterpret_cast<const char*>(r.data() + 31), "IBM INTERNATIONAL BUSINESS MACHINES CORP (N)");
    // An unknown symbol gets an ordinary type 7 answer with code 404, and the connection stays
    // open for the next request.
    c->Send(Request(7, "NOSUCH"));
    r = c->Receive();
    EXPECT_EQ(Get<std::int32_t>(r, 2), 7);
    EXPECT_EQ(Get<std::int32_t>(r, 6), 404);
    // GOOG is known only because the fixture's market is given the data folder; its history begins
    // on 2004-08-19, hence 2004 and 8.
    c->Send(Request(7, "GOOG"));
    r = c->Receive();
    EXPECT_EQ(Get<std::int32_t>(r, 6), 0);
    EXPECT_EQ(Get<std::int16_t>(r, 126), 2004) << "the first day of the shipped history";
    EXPECT_EQ(Get<std::int16_t>(r, 128), 8);
}

} // namespace

namespace {

TEST(ForexSessionDay, AForexDayOpensAtFourInTheAfternoonNewYorkTime)
{
    // A session carries the date on which it opened. The rows sit on both sides of the switch:
    // 15:59:59 on the 10th still belongs to the 9th, and 16:00:00 already belongs to the 10th.
    const struct {
        int hour, minute, second;
        int expectedDay;
    } cases[] = {{0, 0, 0, 9}, {11, 45, 30, 9}, {15, 59, 59, 9}, {16, 0, 0, 10}, {23, 59, 59, 10}};
    for (const auto& c : cases) {
        const standin::Stamp day = standin::ForexSessionDay(standin::Stamp::Of(2026, 12, 10, c.hour, c.minute, c.second));
        int y, m, d;
        day.Civil(y, m, d);
        EXPECT_EQ(d, c.expectedDay) << c.hour << ":" << c.minute;
        EXPECT_EQ(day.second, 0);
    }
}

} // namespace
