// The stand-in program started a week back ("--start-at") serves the market
// of its own clock: no answer of the data server or of the web service holds
// a day, a minute or a trade after the served moment, however far the client
// asks, whatever the computer's date.
#include "tests/standin/StandinFixture.h"
#include "tests/support/TestData.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

using qrn::test::RawClient;
using standin::Stamp;
using Bytes = std::vector<std::uint8_t>;
using qrn::test::Get;
using qrn::test::Put;
using namespace std::chrono_literals;

constexpr std::int64_t kDay1970 = 25569;

std::string Text(const Stamp& t)
{
    int y = 0, m = 0, d = 0;
    t.Civil(y, m, d);
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", y, m, d, t.Hour(), t.Minute(), t.Second());
    return text;
}

// The kds-standin program, stopped (SIGTERM) at the end.
class StandinProgram {
public:
    explicit StandinProgram(const std::vector<std::string>& arguments)
    {
        std::vector<std::string> all{QRN_STANDIN_PROGRAM, "--stocks-ports", "0,0,0", "--forex-port", "0",
                                     "--web-port", "0", "--ports-file", m_folder.File("ports")};
        all.insert(all.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (std::string& a : all)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        m_started = ::posix_spawn(&m_pid, argv[0], nullptr, nullptr, argv.data(), environ) == 0;
    }
    ~StandinProgram()
    {
        if (!m_started)
            return;
        ::kill(m_pid, SIGTERM);
        int status = 0;
        ::waitpid(m_pid, &status, 0);
    }

    // The ports it announces (NAME=VALUE lines), once it serves.
    std::map<std::string, std::string> Ports() const
    {
        std::map<std::string, std::string> values;
        for (int i = 0; i < 200 && m_started && values.size() < 3; ++i) {
            std::ifstream in(m_folder.File("ports"));
            std::string line;
            while (std::getline(in, line))
                if (const std::size_t eq = line.find('='); eq != std::string::npos)
                    values[line.substr(0, eq)] = line.substr(eq + 1);
            if (values.size() < 3)
                std::this_thread::sleep_for(50ms);
        }
        return values;
    }

private:
    qrn::test::TempDir m_folder;
    pid_t m_pid = 0;
    bool m_started = false;
};

// The body of a GET on loopback.
std::string HttpGet(int port, const std::string& target)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<std::uint16_t>(port));
    ::inet_pton(AF_INET, "127.0.0.1", &addr.sin_addr);
    std::string answer;
    const std::string request = "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
        ::send(fd, request.data(), request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(request.size())) {
        char buffer[65536];
        for (;;) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 10000) != 1)
                break;
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0)
                break;
            answer.append(buffer, static_cast<std::size_t>(n));
        }
    }
    ::close(fd);
    const std::size_t body = answer.find("\r\n\r\n");
    return body == std::string::npos ? std::string() : answer.substr(body + 4);
}

// Every bar of a history answer, as its six date fields.
std::vector<Stamp> History(RawClient& client, const Bytes& request)
{
    const int type = Get<std::int32_t>(request, 2);
    client.Send(request);
    return qrn::test::HistoryAnswerStamps(client, type, 10000);
}

Bytes HistoryRequest(int type, const std::string& symbol, const Stamp& day, std::int32_t count)
{
    Bytes q = qrn::test::RawRequest(type, symbol);
    int y = 0, m = 0, d = 0;
    day.Civil(y, m, d);
    Put<std::int16_t>(q, 22, static_cast<std::int16_t>(y));
    Put<std::int16_t>(q, 24, static_cast<std::int16_t>(m));
    Put<std::int16_t>(q, 26, static_cast<std::int16_t>(d));
    if (type == 3)
        Put<std::int32_t>(q, 28, count);
    else {
        Put<std::int16_t>(q, 28, static_cast<std::int16_t>(day.Hour()));
        Put<std::int16_t>(q, 30, static_cast<std::int16_t>(day.Minute()));
    }
    return q;
}

std::unique_ptr<RawClient> LoggedOn(int port, const char* clientId)
{
    auto c = std::make_unique<RawClient>(port);
    if (c->Connected())
        c->Send(qrn::test::RawLogon(clientId, standin::KdsStandin::kDemoUser, standin::KdsStandin::kDemoPassword));
    const Bytes answer = c->Receive(1127, 10000);
    EXPECT_EQ(answer.size(), 1127u);
    EXPECT_EQ(answer.empty() ? -1 : Get<std::int32_t>(answer, 6), 0) << "logged on";
    return c;
}

std::vector<std::int64_t> Timestamps(const std::string& answer)
{
    std::vector<std::int64_t> out;
    const std::size_t at = answer.find("\"timestamp\":[");
    if (at == std::string::npos)
        return out;
    std::stringstream list(answer.substr(at + 13, answer.find(']', at) - at - 13));
    std::string item;
    while (std::getline(list, item, ','))
        out.push_back(std::stoll(item));
    return out;
}

TEST(StandinServedClock, AStandInStartedAWeekBackServesNothingAfterItsOwnNow)
{
    // 11:00 New York on a weekday a week or more back: in session, with a
    // week of the computer's days after it.
    Stamp start{standin::NowInNewYork().day - 7, 11 * 3600};
    while (!start.IsWeekday())
        --start.day;
    const auto began = std::chrono::steady_clock::now();
    StandinProgram program({"--start-at", Text(start).substr(0, 16)});
    const std::map<std::string, std::string> ports = program.Ports();
    ASSERT_EQ(ports.size(), 3u) << "the stand-in does not serve";
    // The served clock runs on from the start.
    const auto servedNow = [&] {
        const auto ran = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - began);
        return Stamp::FromSeconds(start.Seconds() + ran.count() + 1);
    };
    const Stamp farAhead = Stamp::Of(2100, 1, 1);

    // A stock's daily history, asked up to a day far ahead: up to the day
    // before the served one.
    const int stocksPort = std::stoi(ports.at("QRN_KDS_STOCKS_PORTS"));
    auto stocks = LoggedOn(stocksPort, "QRNKV-S");
    const std::vector<Stamp> days = History(*stocks, HistoryRequest(3, "IBM", farAhead, -1));
    ASSERT_FALSE(days.empty());
    Stamp yesterday{start.day - 1, 0};
    while (!yesterday.IsWeekday())
        --yesterday.day;
    EXPECT_EQ(Text(Stamp{days.back().day, 0}), Text(yesterday)) << "a stock's days end the day before the served one";

    // A forex pair's days and minutes: none after the served clock.
    auto forex = LoggedOn(std::stoi(ports.at("QRN_KDS_FOREX_PORT")), "QRNKV-FX");
    const std::vector<Stamp> forexDays = History(*forex, HistoryRequest(13, "EURUSD", Stamp{start.day - 20, 0}, 0));
    ASSERT_FALSE(forexDays.empty());
    EXPECT_LE(forexDays.back().day, start.day) << Text(forexDays.back());
    const Stamp utcStart = standin::NewYorkToUtc(start);
    const std::vector<Stamp> minutes = History(*forex, HistoryRequest(14, "EURUSD", Stamp{utcStart.day - 2, 0}, 0));
    ASSERT_FALSE(minutes.empty());
    EXPECT_LE(minutes.back().Seconds(), standin::NewYorkToUtc(servedNow()).Seconds()) << Text(minutes.back());
    EXPECT_GE(minutes.back().Seconds(), utcStart.Seconds() - 120) << "minutes up to the served moment";

    // The web service's history of a stock, asked up to a day after the
    // computer's now: its newest day is the served one, its last trade the
    // served moment.
    const std::string host = ports.at("QRN_YQ_HOST");
    const int webPort = std::stoi(host.substr(host.find(':') + 1));
    const std::int64_t aheadMs = (standin::NowInUtc().Seconds() - kDay1970 * 86400 + 86400) * 1000;
    const std::vector<std::int64_t> stamps =
        Timestamps(HttpGet(webPort, "/v8/finance/chart/IBM?period1=0&period2=" + std::to_string(aheadMs)));
    ASSERT_FALSE(stamps.empty());
    const Stamp lastTrade = standin::UtcToNewYork(Stamp::FromSeconds(stamps.back() + kDay1970 * 86400));
    EXPECT_EQ(lastTrade.day, start.day) << Text(lastTrade);
    EXPECT_LE(lastTrade.Seconds(), servedNow().Seconds()) << Text(lastTrade);

    // The forex intraday file: its minutes end at the served clock too.
    const std::string file = HttpGet(webPort, "/qrnkv/EURUSD.bin");
    ASSERT_GT(file.size(), 24u + 52u);
    const std::size_t at = file.size() - 52;
    auto field = [&](std::size_t k) {
        std::int16_t v = 0;
        std::memcpy(&v, file.data() + at + 2 * k, sizeof v);
        return static_cast<int>(v);
    };
    const Stamp lastMinute = Stamp::Of(field(0), field(1), field(2), field(3), field(4), field(5));
    EXPECT_LE(lastMinute.Seconds(), standin::NewYorkToUtc(servedNow()).Seconds()) << Text(lastMinute);
}

} // namespace
