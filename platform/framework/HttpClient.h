// HTTP GET requests and downloads to a file, run on the calling thread
// (callers use worker threads). Every transfer has a connection time-out, a
// total time-out (unless told to have none) and a low-speed time-out, a bounded number of retries for
// failures that may pass (no connection, time-out, server errors 5xx), a cap
// on the size of an answer kept in memory, and can be cancelled. Only http
// and https addresses are followed, also on redirects. A download is written
// to a temporary file beside the target and renamed over it only when the
// whole answer arrived with a success status, so a failed or cancelled
// download never leaves a partial file under the target name.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

enum class HttpStatus {
    Ok,           // a 2xx answer, read whole
    HttpError,    // the server answered with another status (see httpCode)
    Timeout,      // no connection, no data or no end within the time allowed
    Cancelled,    // the caller cancelled
    NetworkError, // no connection, bad address, broken transfer
    TooLarge,     // the answer exceeded the size cap
    FileError,    // the download target could not be written
    BadRequest,   // the address is not an http or https address
};

const char* HttpStatusText(HttpStatus status);

// Stages of a transfer reported with progress.
enum class TransferStage {
    Connecting = 2,
    BeginDownload = 4,
    Downloading = 5,
    EndDownload = 6,
};

struct HttpRequest {
    std::string url;
    std::vector<std::pair<std::string, std::string>> headers;
    std::chrono::milliseconds connectTimeout{10'000};
    // 0: no limit on the whole transfer (a long download lives as long as it
    // moves, see the low-speed limit).
    std::chrono::milliseconds totalTimeout{60'000};
    // The transfer fails when fewer than lowSpeedBytesPerSecond bytes a second
    // arrive for stallTimeout (by default: no byte at all).
    std::chrono::milliseconds stallTimeout{20'000};
    long lowSpeedBytesPerSecond = 1;
    int retries = 2; // further attempts after a failure that may pass
    std::chrono::milliseconds retryDelay{500};
    // Answers kept in memory only. Each caller sets the cap its answers
    // need; this one suits a small document.
    std::size_t maxBodyBytes = std::size_t{1} << 20;
    std::size_t maxFileBytes = 512u << 20; // answers written to a file (0: no cap)
    bool bypassCache = true;              // ask for a fresh copy, not a cached one
    bool httpsOnly = false;               // refuse http, also on redirects
    const std::atomic<bool>* cancel = nullptr;
};

struct HttpResponse {
    HttpStatus status = HttpStatus::NetworkError;
    long httpCode = 0;
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string error; // a readable reason when status is not Ok
    int attempts = 0;

    bool Ok() const { return status == HttpStatus::Ok; }
};

// Progress of a download: bytes so far, bytes in all (0 when unknown) and
// the stage. Returning false cancels the transfer.
using ProgressCallback = std::function<bool(std::uint64_t done, std::uint64_t total, TransferStage stage)>;

class IHttpClient {
public:
    virtual ~IHttpClient() = default;
    virtual HttpResponse Get(const HttpRequest& request) = 0;
    // The body goes to `targetPath` (response.body stays empty).
    virtual HttpResponse Download(const HttpRequest& request, const std::string& targetPath,
                                  const ProgressCallback& progress = {}) = 0;
};

class CurlHttpClient : public IHttpClient {
public:
    HttpResponse Get(const HttpRequest& request) override;
    HttpResponse Download(const HttpRequest& request, const std::string& targetPath,
                          const ProgressCallback& progress = {}) override;
};

// Whether the address is an http or https address.
bool IsHttpUrl(const std::string& url);
// Whether the address is an https address.
bool IsHttpsUrl(const std::string& url);
