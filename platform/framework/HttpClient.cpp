/*
 * Carries out HTTP requests with libcurl, into memory or into a file, with checks, retries and
 * cancellation. Get and Download validate the request, set curl up once, then loop over attempts.
 * Every attempt has a fresh response and Transfer: curl's callbacks leave headers, bytes and stop
 * reasons in the Transfer, and Attempt turns these into a status. That status decides whether
 * another attempt follows. Download writes to a temporary file and renames it over the target
 * after a successful transfer, so a failed transfer leaves an existing target as it was.
 */
#include "platform/framework/HttpClient.h"

#include "platform/core/FileUtil.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Clients on several threads may make the first request at the same time; call_once lets one of
// them run the global setup while the others wait.
void InitCurlOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool Cancelled(const HttpRequest& request)
{
    return request.cancel && request.cancel->load();
}

// A line break inside a header value would end that header and start another one in the request.
bool HasLineBreak(const std::string& text)
{
    return text.find_first_of("\r\n") != std::string::npos;
}

// Where the answer's bytes go: memory with a cap, or an open file.
struct Sink {
    // Either body or file is set, and the callbacks choose by which one it is.
    std::string* body = nullptr;
    std::size_t maxBytes = 0;
    std::FILE* file = nullptr;
    std::size_t written = 0; // bytes written to the file
    bool tooLarge = false;
    bool fileFailed = false;
};

// State shared by Attempt and the curl callbacks during one attempt. The callbacks run inside
// curl_easy_perform on the calling thread, so it needs no lock.
struct Transfer {
    const HttpRequest* request = nullptr;
    const ProgressCallback* progress = nullptr;
    Sink sink;
    std::vector<std::pair<std::string, std::string>> headers;
    bool began = false;
    bool cancelled = false;
};

// Returning less than the bytes offered makes curl stop with a general write error; the flags set
// here tell Attempt the real reason.
std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user)
{
    auto& t = *static_cast<Transfer*>(user);
    const std::size_t bytes = size * count;
    if (t.sink.file) {
        // A file cap of 0 means no limit. Otherwise written never exceeds the cap, so the
        // subtraction cannot wrap: with a cap of 100 and 90 written, a block of 16 is refused
        // because 16 > 10.
        if (t.sink.maxBytes > 0 && bytes > t.sink.maxBytes - t.sink.written) {
            t.sink.tooLarge = true;
            return 0;
        }
        t.sink.written += bytes;
        if (std::fwrite(data, 1, bytes, t.sink.file) != bytes) {
            t.sink.fileFailed = true;
            return 0;
        }
        return bytes;
    }
    if (t.sink.body->size() + bytes > t.sink.maxBytes) {
        t.sink.tooLarge = true;
        return 0;
    }
    t.sink.body->append(data, bytes);
    return bytes;
}

// The reverse search finds the last character that is not blank, and base() points just after it.
// Text of blanks alone is already empty after the first erase.
std::string Trim(std::string text)
{
    auto blank = [](unsigned char c) { return std::isspace(c) != 0; };
    text.erase(text.begin(), std::find_if_not(text.begin(), text.end(), blank));
    text.erase(std::find_if_not(text.rbegin(), text.rend(), blank).base(), text.end());
    return text;
}

// Header names do not depend on case, and HTTP/2 servers send them in lower case. Names of
// different length never match.
bool SameName(const std::string& a, const char* b)
{
    return std::equal(a.begin(), a.end(), b, b + std::strlen(b), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

constexpr std::size_t kBodyRoomAfter = 64;

// An answer kept in memory gets the room its announced length needs at once
// (within its cap): it is not copied again and again as it grows. A little
// more room after it lets a reader that reads whole blocks (the JSON
// reader) read the answer where it lies.
void ReserveAnnounced(Sink& sink, const std::string& name, const std::string& value)
{
    if (!sink.body || !SameName(name, "Content-Length"))
        return;
    unsigned long long length = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), length);
    // The number must fill the whole value, so "12abc" is ignored. A length above the cap reserves
    // nothing, which keeps a huge announcement from taking memory; OnBody still enforces the cap
    // on the real bytes.
    if (error == std::errc() && end == value.data() + value.size() && length <= sink.maxBytes)
        sink.body->reserve(static_cast<std::size_t>(length) + kBodyRoomAfter);
}

std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* user)
{
    auto& t = *static_cast<Transfer*>(user);
    const std::size_t bytes = size * count;
    const std::string line(data, bytes);
    if (line.rfind("HTTP/", 0) == 0) {
        t.headers.clear(); // a new answer (after a redirect or a 100 Continue)
        return bytes;
    }
    const auto colon = line.find(':');
    if (colon != std::string::npos) {
        t.headers.emplace_back(Trim(line.substr(0, colon)), Trim(line.substr(colon + 1)));
        ReserveAnnounced(t.sink, t.headers.back().first, t.headers.back().second);
    }
    return bytes;
}

// Curl calls this regularly even while no bytes arrive, so a cancel is noticed during a stall too.
// A result other than 0 stops the transfer.
int OnProgress(void* user, curl_off_t total, curl_off_t done, curl_off_t, curl_off_t)
{
    auto& t = *static_cast<Transfer*>(user);
    if (Cancelled(*t.request)) {
        t.cancelled = true;
        return 1;
    }
    // Calls with nothing to tell are skipped: (0, 0) reports nothing, 0 of 5000 reports
    // BeginDownload, and 1200 of 5000 then reports Downloading. A retry starts again at
    // BeginDownload because its Transfer is new.
    if (t.progress && *t.progress && (done > 0 || total > 0)) {
        const TransferStage stage = t.began ? TransferStage::Downloading : TransferStage::BeginDownload;
        t.began = true;
        if (!(*t.progress)(static_cast<std::uint64_t>(done), static_cast<std::uint64_t>(total), stage)) {
            t.cancelled = true;
            return 1;
        }
    }
    return 0;
}

// At least 1, because curl reads a connect timeout of 0 as its own default, not as no waiting.
long Milliseconds(std::chrono::milliseconds ms)
{
    return static_cast<long>(std::max<std::chrono::milliseconds::rep>(ms.count(), 1));
}

// One attempt; fills status, httpCode, headers and error.
void Attempt(const HttpRequest& request, Transfer& transfer, HttpResponse& response)
{
    CURL* curl = curl_easy_init();
    if (!curl) {
        response.status = HttpStatus::NetworkError;
        response.error = "the transfer could not be set up";
        return;
    }
    curl_slist* headers = nullptr;
    for (const auto& [name, value] : request.headers)
        headers = curl_slist_append(headers, (name + ": " + value).c_str());
    if (request.bypassCache) {
        headers = curl_slist_append(headers, "Cache-Control: no-cache");
        headers = curl_slist_append(headers, "Pragma: no-cache");
    }
    char errorText[CURL_ERROR_SIZE] = {};
    // Curl counts this in whole seconds, so it is rounded up: 1500 ms gives 2. The minimum of 1
    // matters because 0 would turn the stall check off.
    const long stallSeconds = std::max<long>(1, static_cast<long>((request.stallTimeout.count() + 999) / 1000));

    curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
    // Keeps curl from using signals for timeouts, which do not suit transfers on worker threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    const char* protocols = request.httpsOnly ? "https" : "http,https";
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, protocols);
    // Redirects get the same limits, so an https-only request cannot be led to plain http.
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, protocols);
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, Milliseconds(request.connectTimeout));
    if (request.totalTimeout.count() > 0)
        curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, Milliseconds(request.totalTimeout));
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, std::max(1L, request.lowSpeedBytesPerSecond));
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, stallSeconds);
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, OnHeader);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &transfer);
    // Curl leaves progress calls off by default; without them OnProgress would not run and a
    // cancel would go unseen.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, OnProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
    const std::size_t cap = transfer.sink.file ? request.maxFileBytes : request.maxBodyBytes;
    // Lets curl refuse an answer whose announced length is over the cap before reading it; OnBody
    // catches those that announce none.
    if (cap > 0)
        curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(cap));

    const CURLcode result = curl_easy_perform(curl);
    long code = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &code);
    response.httpCode = code;
    response.headers = transfer.headers;
    const std::string reason = errorText[0] ? errorText : curl_easy_strerror(result);

    // The flags come before curl's result, since a stop made by a callback reaches here as a
    // general curl error. A transfer that ended well stays a success even if the cancel flag was
    // set just afterwards.
    if (transfer.cancelled || (result != CURLE_OK && Cancelled(request))) {
        response.status = HttpStatus::Cancelled;
        response.error = "the transfer was cancelled";
    } else if (transfer.sink.tooLarge || result == CURLE_FILESIZE_EXCEEDED) {
        response.status = HttpStatus::TooLarge;
        response.error = "the answer is larger than allowed";
    } else if (transfer.sink.fileFailed) {
        response.status = HttpStatus::FileError;
        response.error = "the download could not be written";
    } else if (result == CURLE_OK) {
        // Curl counts a 404 as a completed transfer, so the code is checked here. The error page
        // has gone to the sink by then: Get returns it in the body, Download removes it with the
        // temporary file.
        if (code >= 200 && code < 300) {
            response.status = HttpStatus::Ok;
            response.error.clear();
        } else {
            response.status = HttpStatus::HttpError;
            response.error = "the server answered with status " + std::to_string(code);
        }
    } else if (result == CURLE_OPERATION_TIMEDOUT) {
        response.status = HttpStatus::Timeout;
        response.error = reason;
    } else if (result == CURLE_UNSUPPORTED_PROTOCOL || result == CURLE_URL_MALFORMAT) {
        response.status = HttpStatus::BadRequest;
        // The address itself was checked before: a refused protocol now is a
        // redirect to an address of a kind not allowed.
        response.error = result == CURLE_UNSUPPORTED_PROTOCOL && request.httpsOnly
                             ? "sent on to an address that is not https (" + reason + ")"
                             : reason;
    } else {
        response.status = HttpStatus::NetworkError;
        response.error = reason;
    }
    // Curl does not copy the header list, so it may be freed only after the transfer.
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
}

// Tells whether a repeat could help: a 503 or a timeout may clear up, while a 404, an oversized
// answer or a file error ends the loop.
bool MayPass(const HttpResponse& response)
{
    switch (response.status) {
    case HttpStatus::Timeout:
    case HttpStatus::NetworkError:
        return true;
    case HttpStatus::HttpError:
        return response.httpCode >= 500;
    default:
        return false;
    }
}

// Waits between attempts; false when cancelled meanwhile.
bool PauseBeforeRetry(const HttpRequest& request)
{
    const auto until = std::chrono::steady_clock::now() + request.retryDelay;
    // Sleeps in short steps so that a cancel is noticed within about 10 ms, not after the whole
    // delay.
    while (std::chrono::steady_clock::now() < until) {
        if (Cancelled(request))
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return !Cancelled(request);
}

HttpResponse Refuse(HttpStatus status, const std::string& why)
{
    HttpResponse response;
    response.status = status;
    response.error = why;
    return response;
}

bool HeadersAreSafe(const HttpRequest& request)
{
    for (const auto& [name, value] : request.headers)
        if (name.empty() || HasLineBreak(name) || HasLineBreak(value) || name.find(':') != std::string::npos)
            return false;
    return true;
}

HttpResponse Validate(const HttpRequest& request)
{
    if (!IsHttpUrl(request.url) || HasLineBreak(request.url))
        return Refuse(HttpStatus::BadRequest, "not an http or https address");
    if (request.httpsOnly && !IsHttpsUrl(request.url))
        return Refuse(HttpStatus::BadRequest, "not an https address");
    if (!HeadersAreSafe(request))
        return Refuse(HttpStatus::BadRequest, "a request header is malformed");
    if (Cancelled(request))
        return Refuse(HttpStatus::Cancelled, "the transfer was cancelled");
    // Ok here means just that the request may be sent; the attempt loops replace this response.
    HttpResponse ok;
    ok.status = HttpStatus::Ok;
    return ok;
}

// A new empty file beside the target, open for writing.
std::FILE* CreateTempBeside(const std::string& target, std::string& tempPath)
{
    // Lying in the target's folder keeps the later rename on one file system. mkstemp writes the
    // final name over the X's, hence the writable, null-terminated copy.
    std::string pattern = target + ".part-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int fd = mkstemp(name.data());
    if (fd < 0)
        return nullptr;
    tempPath = name.data();
    std::FILE* file = fdopen(fd, "wb");
    // When fdopen fails the descriptor is still ours to close; when it succeeds, fclose closes it.
    if (!file) {
        close(fd);
        std::remove(tempPath.c_str());
    }
    return file;
}

} // namespace

const char* HttpStatusText(HttpStatus status)
{
    switch (status) {
    case HttpStatus::Ok: return "ok";
    case HttpStatus::HttpError: return "the server reported an error";
    case HttpStatus::Timeout: return "timed out";
    case HttpStatus::Cancelled: return "cancelled";
    case HttpStatus::NetworkError: return "network error";
    case HttpStatus::TooLarge: return "answer too large";
    case HttpStatus::FileError: return "file error";
    case HttpStatus::BadRequest: return "bad request";
    }
    return "unknown";
}

bool IsHttpUrl(const std::string& url)
{
    std::string lower = url.substr(0, 8);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return (lower.rfind("http://", 0) == 0 && url.size() > 7) || (lower.rfind("https://", 0) == 0 && url.size() > 8);
}

bool IsHttpsUrl(const std::string& url)
{
    std::string lower = url.substr(0, 8);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower == "https://" && url.size() > 8;
}

HttpResponse CurlHttpClient::Get(const HttpRequest& request)
{
    HttpResponse response = Validate(request);
    if (!response.Ok())
        return response;
    InitCurlOnce();
    // Retries come on top of the first attempt: 2 gives 3 attempts, -1 gives 1 and 50 gives 11.
    const int attempts = 1 + std::clamp(request.retries, 0, 10);
    for (int attempt = 1; attempt <= attempts; ++attempt) {
        // Drops the partial body and headers of the attempt before.
        response = HttpResponse{};
        response.attempts = attempt;
        Transfer transfer;
        transfer.request = &request;
        transfer.sink.body = &response.body;
        transfer.sink.maxBytes = request.maxBodyBytes;
        Attempt(request, transfer, response);
        if (!MayPass(response) || attempt == attempts || !PauseBeforeRetry(request))
            break;
    }
    return response;
}

HttpResponse CurlHttpClient::Download(const HttpRequest& request, const std::string& targetPath,
                                      const ProgressCallback& progress)
{
    HttpResponse response = Validate(request);
    if (!response.Ok())
        return response;
    if (targetPath.empty())
        return Refuse(HttpStatus::FileError, "no target file");
    InitCurlOnce();
    const int attempts = 1 + std::clamp(request.retries, 0, 10);
    for (int attempt = 1; attempt <= attempts; ++attempt) {
        response = HttpResponse{};
        response.attempts = attempt;
        std::string tempPath;
        std::FILE* file = CreateTempBeside(targetPath, tempPath);
        if (!file)
            return Refuse(HttpStatus::FileError, "the download file could not be created");
        // Asked on every attempt, before any network use; false leaves no temporary file behind.
        if (progress && !progress(0, 0, TransferStage::Connecting)) {
            std::fclose(file);
            std::remove(tempPath.c_str());
            return Refuse(HttpStatus::Cancelled, "the transfer was cancelled");
        }
        Transfer transfer;
        transfer.request = &request;
        transfer.progress = &progress;
        transfer.sink.file = file;
        transfer.sink.maxBytes = request.maxFileBytes;
        Attempt(request, transfer, response);
        // The stdio buffer must reach the system before fsync can put it on disk. The fclose
        // stands first in its condition so that it runs even after a failed flush.
        bool written = std::fflush(file) == 0 && fsync(fileno(file)) == 0;
        written = (std::fclose(file) == 0) && written;
        if (response.Ok() && !written) {
            response.status = HttpStatus::FileError;
            response.error = "the download could not be written";
        }
        if (response.Ok()) {
            std::error_code error;
            // Replaces an existing target in one step, so readers see either the old file or the
            // complete new one.
            std::filesystem::rename(tempPath, targetPath, error);
            if (error) {
                std::remove(tempPath.c_str());
                response.status = HttpStatus::FileError;
                response.error = "the download could not be put in place: " + error.message();
                return response;
            }
            // The new file is already in place here, and a FileError from this step does not
            // remove it.
            if (!qrn::SyncFolderOf(targetPath)) {
                response.status = HttpStatus::FileError;
                response.error = "the download's folder could not be flushed";
                return response;
            }
            // The callback's answer is ignored, as there is nothing left to cancel.
            if (progress)
                progress(0, 0, TransferStage::EndDownload);
            return response;
        }
        // Reached after a failed attempt only; the next one starts from an empty file.
        std::remove(tempPath.c_str());
        if (!MayPass(response) || attempt == attempts || !PauseBeforeRetry(request))
            break;
    }
    return response;
}
