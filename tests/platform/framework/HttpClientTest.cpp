/*
 * Runs the HTTP client and the background download job against a local server, so that answers,
 * delays and failures are set by the test. The fixture registers routes by path, Request() builds
 * a request with short time limits, and many tests change a field or two before calling Get or
 * Download. Outcomes are judged by the returned HttpResponse, the server's hit counts and the
 * files left in a temporary folder. The rule behind the download tests is that a finished call has
 * either put the whole file in place or left the target as it was, with no partial file beside it.
 */
#include "platform/core/FileUtil.h"
#include "platform/framework/DownloadJob.h"
#include "platform/framework/HttpClient.h"
#include "platform/framework/MessageTarget.h"
#include "platform/framework/RegisteredMessage.h"
#include "tests/platform/framework/MessageTestSupport.h"
#include "tests/platform/framework/LocalHttpServer.h"
#include "tests/support/KillDuringWrites.h"
#include "tests/support/TestData.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <random>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {

// Fills byte i with the low eight bits of i * 31 + 7, so the data starts 7, 38, 69. Because 31 is
// odd, the values repeat only after 256 bytes, and lost or shifted data shows up in a comparison
// unless the shift is a multiple of 256.
std::string Pattern(std::size_t size)
{
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 31 + 7) & 0xFF);
    return bytes;
}

// The order of a directory iteration is unspecified, so the result can be compared directly only
// with a list of at most one name.
std::vector<std::string> FilesIn(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    return names;
}

// Answers 200 with `body`, sent `piece` bytes at a time with a pause of
// `pauseMs` after each.
void SendInPieces(LocalHttpServer& srv, int s, const std::string& body, std::size_t piece, int pauseMs)
{
    // The answer is built with the full body so that its head describes the full length, then the
    // body is cut off the end to be sent separately.
    std::string head = LocalHttpServer::Answer(200, "OK", body);
    head.resize(head.size() - body.size());
    if (!LocalHttpServer::Send(s, head))
        return;
    for (std::size_t at = 0; at < body.size(); at += piece) {
        // substr shortens the last piece when the body is not a multiple of the piece size. A
        // failed send or a stopping server ends the loop, so a client that has gone away does not
        // keep the route busy for the rest of the body.
        if (!LocalHttpServer::Send(s, body.substr(at, piece)) || srv.WaitForStop(pauseMs))
            return;
    }
}

class HttpClientTest : public ::testing::Test {
protected:
    HttpClientTest()
    {
        server.On("/ok", [](LocalHttpServer&, int s, const std::string&) {
            LocalHttpServer::Send(s, LocalHttpServer::Answer(200, "OK", Pattern(300'000)));
        });
        // Sends nothing and holds the connection for up to 30 seconds, longer than the 10-second
        // limits set by Request(), so the client has to give up first. Waiting on the stop signal
        // instead of sleeping lets the server shut down early.
        server.On("/stall", [](LocalHttpServer& srv, int, const std::string&) { srv.WaitForStop(30'000); });
        // 50 pieces with 10 ms after each take at least half a second, which leaves room to cancel
        // in the middle of the transfer.
        server.On("/slow", [](LocalHttpServer& srv, int s, const std::string&) {
            SendInPieces(srv, s, Pattern(200'000), 4000, 10);
        });
        server.On("/error", [](LocalHttpServer&, int s, const std::string&) {
            LocalHttpServer::Send(s, LocalHttpServer::Answer(500, "Internal Server Error", "oops"));
        });
        // Returns the received request as the body, so a test can read the headers that really
        // went over the wire.
        server.On("/headers", [](LocalHttpServer&, int s, const std::string& request) {
            LocalHttpServer::Send(s, LocalHttpServer::Answer(200, "OK", request));
        });
        // 2,000 bytes every 250 ms (8,000 a second) for two and a half seconds.
        server.On("/dribble", [](LocalHttpServer& srv, int s, const std::string&) {
            SendInPieces(srv, s, Pattern(20'000), 2000, 250);
        });
        server.On("/short", [](LocalHttpServer&, int s, const std::string&) {
            // Promises more than it sends, then closes.
            LocalHttpServer::Send(s, "HTTP/1.1 200 OK\r\nContent-Length: 5000\r\n\r\nonly a little");
        });
    }

    // The time limits keep a hanging transfer from blocking the test run, and the 10 ms retry
    // delay keeps the retry tests quick. The number of retries stays at its default unless a test
    // sets it.
    HttpRequest Request(const std::string& path)
    {
        HttpRequest r;
        r.url = server.Url(path);
        r.connectTimeout = 2s;
        r.totalTimeout = 10s;
        r.stallTimeout = 10s;
        r.retryDelay = 10ms;
        return r;
    }

    // Members are destroyed in reverse order, so the folder and the client go before the server.
    LocalHttpServer server;
    CurlHttpClient http;
    qrn::test::TempDir dir;
};

} // namespace

TEST_F(HttpClientTest, SuccessfulAnswerIsReadWhole)
{
    const HttpResponse r = http.Get(Request("/ok"));
    ASSERT_EQ(r.status, HttpStatus::Ok) << r.error;
    EXPECT_EQ(r.httpCode, 200);
    EXPECT_EQ(r.body, Pattern(300'000));
    EXPECT_EQ(r.attempts, 1);
    bool hasType = false;
    for (const auto& [name, value] : r.headers)
        hasType = hasType || (name == "Content-Type" && value == "application/octet-stream");
    EXPECT_TRUE(hasType);
}

TEST_F(HttpClientTest, NotFoundIsReportedAndNotRetried)
{
    const HttpResponse r = http.Get(Request("/nothing-here"));
    EXPECT_EQ(r.status, HttpStatus::HttpError);
    EXPECT_EQ(r.httpCode, 404);
    EXPECT_EQ(r.attempts, 1);
    // The hit count confirms from the server's side that no second request was made; the attempts
    // field alone is only the client's own account.
    EXPECT_EQ(server.Hits("/nothing-here"), 1);
    EXPECT_FALSE(r.error.empty());
}

TEST_F(HttpClientTest, ServerErrorsAreRetriedABoundedNumberOfTimes)
{
    HttpRequest request = Request("/error");
    // Counts the tries after the first one, so 2 retries mean 3 attempts and 3 hits.
    request.retries = 2;
    const HttpResponse r = http.Get(request);
    EXPECT_EQ(r.status, HttpStatus::HttpError);
    EXPECT_EQ(r.httpCode, 500);
    EXPECT_EQ(r.attempts, 3);
    EXPECT_EQ(server.Hits("/error"), 3);
}

TEST_F(HttpClientTest, ServerThatNeverAnswersTimesOutWithinTheSetTime)
{
    HttpRequest request = Request("/stall");
    request.totalTimeout = 400ms;
    request.retries = 1;
    const auto start = std::chrono::steady_clock::now();
    const HttpResponse r = http.Get(request);
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(r.status, HttpStatus::Timeout);
    EXPECT_EQ(r.attempts, 2);
    // Two attempts of 400 ms each need at least 800 ms, so the total time-out applies to each
    // attempt and not to the whole call. The upper bound lies far below the route's 30 seconds, so
    // it is the client that ended the wait.
    EXPECT_GE(took, 800ms);
    EXPECT_LT(took, 3s);
}

// Without a total time-out a transfer lives as long as it moves faster than
// its low-speed limit, and is cut once it moves slower for the time allowed.
TEST_F(HttpClientTest, ALowSpeedLimitCutsOnlyATransferSlowerThanIt)
{
    HttpRequest request = Request("/dribble");
    // Zero switches the total limit off. The transfer takes about 2.5 seconds, longer than the
    // 1-second stall time, so it can finish only if its 8,000 bytes a second are measured against
    // the low-speed limit of 2,000.
    request.totalTimeout = 0ms;
    request.stallTimeout = 1s;
    request.retries = 0;
    request.lowSpeedBytesPerSecond = 2000;
    const std::string target = dir.File("dribble.bin");
    const HttpResponse moving = http.Download(request, target);
    ASSERT_EQ(moving.status, HttpStatus::Ok) << moving.error;
    EXPECT_EQ(qrn::test::ReadFileBytes(target), Pattern(20'000));

    // Now the same 8,000 bytes a second are below the limit for longer than the stall time, which
    // is reported as a time-out and leaves no file.
    request.lowSpeedBytesPerSecond = 50'000;
    const HttpResponse tooSlow = http.Download(request, dir.File("too-slow.bin"));
    EXPECT_EQ(tooSlow.status, HttpStatus::Timeout) << tooSlow.error;
    EXPECT_FALSE(std::filesystem::exists(dir.File("too-slow.bin")));
}

TEST_F(HttpClientTest, RequestHeadersAreSentAndCacheIsBypassed)
{
    HttpRequest request = Request("/headers");
    request.headers = {{"X-Client", "QRNKV-S"}};
    const HttpResponse r = http.Get(request);
    ASSERT_TRUE(r.Ok());
    EXPECT_NE(r.body.find("X-Client: QRNKV-S\r\n"), std::string::npos);
    EXPECT_NE(r.body.find("Cache-Control: no-cache"), std::string::npos);
}

TEST_F(HttpClientTest, UnsafeRequestsAreRefusedWithoutContactingAnyone)
{
    HttpRequest file = Request("/ok");
    file.url = "file:///etc/passwd";
    EXPECT_EQ(http.Get(file).status, HttpStatus::BadRequest);
    HttpRequest injected = Request("/ok");
    // A line break inside a header value would end that header and begin another, so the request
    // is refused as a whole rather than sent in a changed form. The URL below is refused for the
    // same reason.
    injected.headers = {{"X-A", "1\r\nX-Evil: 2"}};
    EXPECT_EQ(http.Get(injected).status, HttpStatus::BadRequest);
    HttpRequest broken = Request("/ok");
    broken.url += "\r\nHost: elsewhere";
    EXPECT_EQ(http.Get(broken).status, HttpStatus::BadRequest);
    // Zero hits on a route that would have answered shows that the refusals come before any
    // request is sent.
    EXPECT_EQ(server.Hits("/ok"), 0);
}

TEST_F(HttpClientTest, AnHttpsOnlyRequestRefusesPlainHttpWithoutContactingAnyone)
{
    HttpRequest request = Request("/ok");
    request.httpsOnly = true;
    const HttpResponse get = http.Get(request);
    EXPECT_EQ(get.status, HttpStatus::BadRequest);
    EXPECT_EQ(get.error, "not an https address");
    const std::string target = dir.File("refused.bin");
    EXPECT_EQ(http.Download(request, target).status, HttpStatus::BadRequest);
    EXPECT_FALSE(std::filesystem::exists(target));
    EXPECT_EQ(server.Hits("/ok"), 0);
    request.httpsOnly = false;
    EXPECT_TRUE(http.Get(request).Ok()) << "the same address without the rule";
}

TEST(HttpAddress, HttpsAddressesAreTold)
{
    EXPECT_TRUE(IsHttpsUrl("https://h/a.exe"));
    EXPECT_TRUE(IsHttpsUrl("HTTPS://h/"));
    // A scheme without a host is not an address. The scheme is matched without regard to case, but
    // a leading space is not skipped.
    EXPECT_FALSE(IsHttpsUrl("https://"));
    EXPECT_FALSE(IsHttpsUrl("http://h/a.exe"));
    EXPECT_FALSE(IsHttpsUrl("ftp://h/a.exe"));
    EXPECT_FALSE(IsHttpsUrl(" https://h/"));
}

TEST_F(HttpClientTest, AnswerLargerThanTheCapIsRefused)
{
    HttpRequest request = Request("/ok");
    request.maxBodyBytes = 1000;
    const HttpResponse r = http.Get(request);
    EXPECT_EQ(r.status, HttpStatus::TooLarge);
    // The body may hold what arrived before the limit was reached, so the test bounds its size
    // instead of expecting it to be empty.
    EXPECT_TRUE(r.body.size() <= 1000);
}

TEST_F(HttpClientTest, DownloadLargerThanItsCapIsRefusedAndTheOldFileStays)
{
    const std::string target = dir.File("intra.bin");
    qrn::test::WriteFileBytes(target, "previous");
    HttpRequest request = Request("/slow");  // 200,000 bytes
    // The cap is below the 200,000 bytes of the route, so the download has to fail without
    // touching the old content. Further down the cap equals the size exactly and the download
    // succeeds: the limit is inclusive.
    request.maxFileBytes = 150'000;
    request.retries = 0;
    const HttpResponse r = http.Download(request, target);
    EXPECT_EQ(r.status, HttpStatus::TooLarge);
    EXPECT_EQ(qrn::test::ReadFileBytes(target), "previous");
    EXPECT_EQ(FilesIn(dir.Path()), std::vector<std::string>{"intra.bin"});
    request.maxFileBytes = 200'000;
    ASSERT_TRUE(http.Download(request, target).Ok());
    EXPECT_EQ(qrn::test::ReadFileBytes(target), Pattern(200'000));
}

TEST_F(HttpClientTest, DownloadWritesTheWholeFileAndReportsProgress)
{
    const std::string target = dir.File("update.bin");
    std::uint64_t lastDone = 0;
    std::vector<TransferStage> stages;
    const HttpResponse r = http.Download(Request("/slow"), target, [&](std::uint64_t done, std::uint64_t total,
                                                                         TransferStage stage) {
        // Records a stage only when it differs from the last one, so many progress calls within a
        // stage leave one entry and the order of the stages can be checked.
        if (stages.empty() || stages.back() != stage)
            stages.push_back(stage);
        if (stage == TransferStage::Downloading) {
            EXPECT_GE(done, lastDone);
            EXPECT_EQ(total, 200'000u);
            lastDone = done;
        }
        return true;
    });
    ASSERT_TRUE(r.Ok()) << r.error;
    EXPECT_EQ(qrn::test::ReadFileBytes(target), Pattern(200'000));
    ASSERT_GE(stages.size(), 3u);
    EXPECT_EQ(stages.front(), TransferStage::Connecting);
    EXPECT_EQ(stages.back(), TransferStage::EndDownload);
    EXPECT_EQ(FilesIn(dir.Path()), std::vector<std::string>{"update.bin"});
}

TEST_F(HttpClientTest, CancelledDownloadLeavesNoFileBehind)
{
    const std::string target = dir.File("flags.bin");
    // Written by the canceller thread while the download reads it, hence atomic. The request holds
    // only its address, so the flag has to outlive the call.
    std::atomic<bool> cancel{false};
    HttpRequest request = Request("/slow");
    request.cancel = &cancel;
    std::thread canceller([&] {
        std::this_thread::sleep_for(100ms);
        cancel = true;
    });
    const HttpResponse r = http.Download(request, target);
    // Must come before anything that can leave the test, because destroying a thread that is still
    // joinable terminates the program.
    canceller.join();
    EXPECT_EQ(r.status, HttpStatus::Cancelled);
    EXPECT_TRUE(FilesIn(dir.Path()).empty());
}

TEST_F(HttpClientTest, ProgressCallbackCanCancelAndTheOldFileStays)
{
    const std::string target = dir.File("data.bin");
    qrn::test::WriteFileBytes(target, "previous");
    const HttpResponse r = http.Download(Request("/slow"), target, [](std::uint64_t done, std::uint64_t, TransferStage) {
        // Returning false asks the client to stop, here once 20,000 of the 200,000 bytes are
        // reported. Earlier calls, including those with nothing received yet, let it go on.
        return done < 20'000;
    });
    EXPECT_EQ(r.status, HttpStatus::Cancelled);
    EXPECT_EQ(qrn::test::ReadFileBytes(target), "previous");
    EXPECT_EQ(FilesIn(dir.Path()), std::vector<std::string>{"data.bin"});
}

TEST_F(HttpClientTest, FailedDownloadsLeaveNoPartialFile)
{
    HttpRequest request = Request("/short");
    request.retries = 0;
    // The route announces 5,000 bytes and sends 13 before closing. Despite the code 200, a body
    // shorter than announced counts as a network error and not as a finished file.
    EXPECT_EQ(http.Download(request, dir.File("a.bin")).status, HttpStatus::NetworkError);
    request = Request("/missing");
    const HttpResponse missing = http.Download(request, dir.File("b.bin"));
    EXPECT_EQ(missing.status, HttpStatus::HttpError);
    EXPECT_EQ(missing.httpCode, 404);
    // The server would answer this one; it fails because the target's folder does not exist, and
    // the client does not create it.
    EXPECT_EQ(http.Download(Request("/ok"), dir.File("no-such-folder/c.bin")).status, HttpStatus::FileError);
    EXPECT_TRUE(FilesIn(dir.Path()).empty());
}

// A download killed at any moment leaves the old file or the new one, whole,
// and the next start removes the partial file it was writing.
TEST_F(HttpClientTest, KilledDownloadsLeaveTheOldOrTheNewFileWhole)
{
    // Differs from the /ok body in length and, being shifted by one byte, in content at the same
    // positions, so a file mixed from both would match neither.
    const std::string other = Pattern(450'000).substr(1) + "x";
    // The route keeps its own copy: a connection of a killed writer may still be
    // served after this body has returned, until the server is destroyed.
    server.On("/other", [other](LocalHttpServer&, int s, const std::string&) {
        LocalHttpServer::Send(s, LocalHttpServer::Answer(200, "OK", other));
    });
    const std::string target = dir.File("intra.bin");
    // Puts a whole file in place first, so that even a kill in the first round, before any
    // replacement, has an old version to find.
    ASSERT_TRUE(http.Download(Request("/ok"), target).Ok());
    // The writer alternates between the two bodies, so successive downloads replace the file with
    // different content. After a kill the target is read before the clean-up, which shows the
    // state exactly as the writer left it; then the clean-up must remove the partial file and keep
    // the target.
    qrn::test::KillDuringWrites(
        40, 45, 500, 8000, [&](int i) { http.Download(Request(i % 2 ? "/ok" : "/other"), target); },
        [&](int round) {
            const std::string now = qrn::test::ReadFileBytes(target);
            EXPECT_TRUE(now == Pattern(300'000) || now == other) << "round " << round << ": " << now.size() << " bytes";
            qrn::RemoveLeftoverTemporaryFiles(dir.Path());
            EXPECT_EQ(FilesIn(dir.Path()), std::vector<std::string>{"intra.bin"}) << "round " << round;
        });
}

TEST_F(HttpClientTest, RefusedConnectionIsANetworkError)
{
    HttpRequest request = Request("/ok");
    // Nothing is expected to listen on port 1 of the local machine, so the connection is refused
    // at once. Such errors are retried: one retry makes two attempts.
    request.url = "http://127.0.0.1:1/ok";
    request.retries = 1;
    const HttpResponse r = http.Get(request);
    EXPECT_EQ(r.status, HttpStatus::NetworkError);
    EXPECT_EQ(r.attempts, 2);
    EXPECT_STRNE(HttpStatusText(r.status), "");
}

TEST_F(HttpClientTest, DownloadJobReportsItsEndToTheUserInterfaceThread)
{
    const UINT endDownload = RegisterWindowMessage("END_DOWNLOAD-{75F5488C-4593-4aba-B413-9C12EEECC2FA}");
    MessageTarget dialog;
    // Stays -1 until the message arrives, which keeps "not ended yet" apart from the 0 of a failed
    // download and the 1 of a good one.
    int ended = -1;
    dialog.SetHandler(endDownload, [&](Message& m) {
        ended = static_cast<int>(m.wParam);
        return LRESULT(0);
    });
    DownloadJob job(&http);
    const std::string target = dir.File("update-01.02.00.15.exe");
    ASSERT_TRUE(job.Start(Request("/ok"), target, {}, [h = dialog.Handle(), endDownload](const HttpResponse& r) {
        // The completion callback only posts a message and does not touch ended. The handler then
        // runs while this thread pumps messages, so the variable is used by one thread and needs
        // no lock. The handle is captured by value.
        PostMessage(h, endDownload, r.Ok() ? 1 : 0);
    }));
    EXPECT_FALSE(job.Start(Request("/ok"), target));
    ASSERT_TRUE(PumpUntil([&] { return ended != -1; }));
    EXPECT_EQ(ended, 1);
    // The message is posted from inside the callback and does not prove that the job has finished,
    // so the test waits for the job before reading its result.
    ASSERT_TRUE(job.Wait(5s));
    ASSERT_TRUE(job.Result().has_value());
    EXPECT_TRUE(job.Result()->Ok());
    EXPECT_EQ(qrn::test::ReadFileBytes(target), Pattern(300'000));
}

TEST_F(HttpClientTest, DownloadJobCancelledOrDestroyedLeavesNoFile)
{
    {
        DownloadJob job(&http);
        job.Start(Request("/slow"), dir.File("a.bin"));
        // Gives the job time to get going, while /slow still needs at least half a second, so
        // Cancel is meant to land during the transfer.
        std::this_thread::sleep_for(50ms);
        job.Cancel();
        ASSERT_TRUE(job.Wait(5s));
        EXPECT_EQ(job.Result()->status, HttpStatus::Cancelled);
    }
    {
        // The inner scope makes the destructor run before the folder is checked. It has to end the
        // transfer and leave nothing writing afterwards, or a file could still appear.
        DownloadJob job(&http);
        job.Start(Request("/stall"), dir.File("b.bin"));
        std::this_thread::sleep_for(50ms);
    } // destroyed while the server says nothing
    EXPECT_TRUE(FilesIn(dir.Path()).empty());
}
