// What the web client's memory does when every request thread receives a
// daily history of the same size at once: the process's resident memory
// before, its peak while the answers are read, and after they have been
// handed over (the driver lets go of the bars, as the program does once
// its chart has copied them). The process keeps large blocks as the program
// does (GiveLargeBlocksPagesOfTheirOwn at start). The web stand-in runs in a
// child process, so its copies of the answers are not counted.
//
//   answer-memory [bytes of each answer, default the history cap] [dense]
//
// The answers hold days written as the service writes them (long numbers,
// about 120 bytes a day), blanks filling the rest; with "dense" the shortest
// numbers, as many days as the size allows (some 20 bytes a day).
// Prints one line: "answer-memory: 4 answers of N bytes (B bars each, 4
// answered): before X MB, peak Y MB, after Z MB (T s)".
#include "marketdata/MarketClock.h"
#include "marketdata/YQClient.h"
#include "platform/core/LargeBlocks.h"
#include "platform/framework/HttpClient.h"
#include "platform/framework/MessageTarget.h"
#include "standin/WebStandin.h"

#include <QCoreApplication>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr std::int64_t kFirstStamp = 946'738'800;  // 2000-01-01 15:00 UTC
constexpr std::int64_t kStampStep = 3'600;         // an hour: every stamp stays before 2038
constexpr std::size_t kBytesPerRowGuess = 125;
constexpr std::size_t kDenseBytesPerRowGuess = 17;

// One of the service's long numbers ("143.91000366210938").
std::string LongNumber(double v)
{
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", v);
    return text;
}

// The answer with the most days its size allows: the shortest numbers.
bool g_dense = false;

std::string ChartAnswer(std::size_t rows)
{
    std::string stamps, open, high, low, close, volume;
    auto add = [](std::string& list, const std::string& value) {
        if (!list.empty())
            list += ',';
        list += value;
    };
    for (std::size_t i = 0; i < rows; ++i) {
        const double day = static_cast<double>(i);
        const double price = 100.0 + 50.0 * std::sin(day / 300.0) + 0.013 * static_cast<double>(i % 97);
        if (g_dense) {
            add(stamps, std::to_string(i * 60));
            for (std::string* list : {&open, &high, &low, &close, &volume})
                add(*list, "1");
            continue;
        }
        add(stamps, std::to_string(kFirstStamp + static_cast<std::int64_t>(i) * kStampStep));
        add(open, LongNumber(price * 1.0003));
        add(high, LongNumber(price * 1.0171));
        add(low, LongNumber(price * 0.9833));
        add(close, LongNumber(price));
        add(volume, std::to_string(10'000'000 + (i * 7919) % 90'000'000));
    }
    return "{\"chart\":{\"result\":[{\"meta\":{\"currency\":\"USD\",\"symbol\":\"S\",\"exchangeName\":\"NYQ\"},"
           "\"timestamp\":[" + stamps + "],\"events\":{\"splits\":{}},\"indicators\":{\"quote\":[{\"open\":[" + open +
           "],\"high\":[" + high + "],\"low\":[" + low + "],\"close\":[" + close + "],\"volume\":[" + volume +
           "]}],\"adjclose\":[{\"adjclose\":[" + close + "]}]}}],\"error\":null}}\n";
}

// A chart answer of exactly `bytes` bytes: as many days as fit, then blanks.
std::string AnswerOfSize(std::size_t bytes)
{
    std::size_t rows = bytes / (g_dense ? kDenseBytesPerRowGuess : kBytesPerRowGuess);
    std::string answer = ChartAnswer(rows);
    while (answer.size() > bytes && rows > 0) {
        rows = rows * 95 / 100;
        answer = ChartAnswer(rows);
    }
    answer.append(bytes - answer.size(), ' ');
    return answer;
}

double ResidentMegabytes(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string key = std::string(field) + ":";
    while (std::getline(status, line))
        if (line.rfind(key, 0) == 0)
            return std::atof(line.c_str() + key.size()) / 1024.0;  // kB
    return 0.0;
}

std::string SymbolOf(int worker)
{
    return "BIG" + std::to_string(worker);
}

// Each request thread first reads a small history, so that what every
// program has set up after its first requests (the HTTP library, the
// threads' memory pools) is there before the measure begins.
constexpr std::size_t kWarmUpDays = 100;

std::string WarmUpSymbolOf(int worker)
{
    return "WARM" + std::to_string(worker);
}

// The stand-in, in this child process until the parent closes the pipe.
[[noreturn]] void ServeAnswers(std::size_t bytes, int readyFd, int quitFd)
{
    standin::WebStandin web({});
    if (!web.Start())
        std::_Exit(1);
    const std::string answer = AnswerOfSize(bytes);
    const std::string small = ChartAnswer(kWarmUpDays);
    for (int worker = 0; worker < api::YQ::kRequestWorkers; ++worker) {
        web.Script("/v8/finance/chart/" + SymbolOf(worker), {standin::WebStep(200, 0, false, answer)});
        web.Script("/v8/finance/chart/" + WarmUpSymbolOf(worker), {standin::WebStep(200, 0, false, small)});
    }
    const int port = web.Port();
    if (::write(readyFd, &port, sizeof port) != static_cast<ssize_t>(sizeof port))
        std::_Exit(1);
    char byte = 0;
    while (::read(quitFd, &byte, 1) > 0) {
    }
    web.Stop();
    std::_Exit(0);
}

} // namespace

int main(int argc, char** argv)
{
    qrn::GiveLargeBlocksPagesOfTheirOwn();
    const std::size_t bytes = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : std::size_t{8} << 20;
    g_dense = argc > 2 && std::string(argv[2]) == "dense";
    int ready[2], quit[2];
    if (::pipe(ready) != 0 || ::pipe(quit) != 0)
        return 1;
    const pid_t child = ::fork();
    if (child < 0)
        return 1;
    if (child == 0) {
        ::close(ready[0]);
        ::close(quit[1]);
        ServeAnswers(bytes, ready[1], quit[0]);
    }
    ::close(ready[1]);
    ::close(quit[0]);
    int port = 0;
    if (::read(ready[0], &port, sizeof port) != static_cast<ssize_t>(sizeof port))
        return 1;

    QCoreApplication app(argc, argv);
    MessageTarget main;
    int answered = 0;
    std::size_t bars = 0;
    main.SetDefaultHandler([&](Message& m) -> LRESULT {
        if (auto history = m.payload.Take<api::YQ::YQHistoryResult>()) {
            ++answered;
            bars = std::max(bars, history->bars.size());
        }
        return 0;
    });
    CurlHttpClient http;
    api::YQ::ClientConfig config;
    config.host = "127.0.0.1:" + std::to_string(port);
    config.http = &http;
    config.retryPeriod = std::chrono::hours(1);
    api::YQ::Client client(config);
    client.SetMainWindow(main.Handle());
    client.Start();
    auto pump = [&](auto done, std::chrono::milliseconds limit) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (!done() && std::chrono::steady_clock::now() < end) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    };
    auto ask = [&](std::string (*symbolOf)(int)) {
        answered = 0;
        for (int worker = 0; worker < api::YQ::kRequestWorkers; ++worker) {
            api::YQ::YQHistoryRequest request{symbolOf(worker), COleDateTime(1970, 1, 2, 0, 0, 0),
                                              MarketClockNow(nullptr), 10000, "NYQ"};
            client.RequestHistory(request);
        }
        pump([&] { return answered == api::YQ::kRequestWorkers; }, std::chrono::minutes(5));
    };
    ask(WarmUpSymbolOf);
    pump([] { return false; }, std::chrono::seconds(1));
    const double before = ResidentMegabytes("VmRSS");
    const auto start = std::chrono::steady_clock::now();
    bars = 0;
    ask(SymbolOf);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    pump([] { return false; }, std::chrono::seconds(2));  // the quote asked after each history
    const double after = ResidentMegabytes("VmRSS");
    const double peak = ResidentMegabytes("VmHWM");
    std::printf("answer-memory: %d answers of %zu bytes (%zu bars each, %d answered): before %.0f MB, peak %.0f MB, "
                "after %.0f MB (%.1f s)\n",
                api::YQ::kRequestWorkers, bytes, bars, answered, before, peak, after, seconds);
    client.Stop();
    ::close(quit[1]);
    ::waitpid(child, nullptr, 0);
    return answered == api::YQ::kRequestWorkers ? 0 : 1;
}
