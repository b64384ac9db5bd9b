// A download run on its own worker thread: progress is reported on that
// thread, Cancel stops it at the next progress step, and the result is
// available once it has finished. Destroying the job cancels and joins it,
// so no transfer outlives its owner. A job that finished tells its owner
// with the completion callback (on the worker thread; post a message from
// there to reach the user-interface thread).
#pragma once

#include "platform/framework/HttpClient.h"
#include "platform/framework/WorkerThread.h"

#include <atomic>
#include <functional>
#include <mutex>
#include <optional>

class DownloadJob {
public:
    using Completion = std::function<void(const HttpResponse& response)>;

    // Uses the installed HTTP service unless another client is given.
    explicit DownloadJob(IHttpClient* client = nullptr);
    ~DownloadJob();
    DownloadJob(const DownloadJob&) = delete;
    DownloadJob& operator=(const DownloadJob&) = delete;

    // Starts the download; false when this job has started already.
    bool Start(HttpRequest request, std::string targetPath, ProgressCallback progress = {},
               Completion done = {});
    void Cancel() { m_cancel = true; }
    bool IsFinished() const;
    // Waits for the end at most `timeout` (no limit without one).
    bool Wait(std::optional<std::chrono::milliseconds> timeout = std::nullopt);
    // The result once finished.
    std::optional<HttpResponse> Result() const;

private:
    IHttpClient* m_client;
    std::atomic<bool> m_cancel{false};
    WorkerThread m_worker{"download"};
    mutable std::mutex m_lock;
    std::optional<HttpResponse> m_result;
};
