/*
 * Runs one HTTP download on a worker thread and keeps its response under a lock, so that other
 * threads can poll, wait for or read it.
 */
#include "platform/framework/DownloadJob.h"

#include "platform/framework/Services.h"

DownloadJob::DownloadJob(IHttpClient* client) : m_client(client ? client : &Services::Http()) {}

DownloadJob::~DownloadJob()
{
    // The worker uses this object's members; setting the flag first shortens the wait for it.
    Cancel();
    m_worker.Join();
}

bool DownloadJob::Start(HttpRequest request, std::string targetPath, ProgressCallback progress, Completion done)
{
    return m_worker.Start([this, request = std::move(request), targetPath = std::move(targetPath),
                           progress = std::move(progress), done = std::move(done)](WorkerThread&) mutable {
        // Replaces a cancel flag the caller may have put in the request.
        request.cancel = &m_cancel;
        HttpResponse response = m_client->Download(request, targetPath, progress);
        {
            std::lock_guard<std::mutex> guard(m_lock);
            m_result = response;
        }
        // The lock is released by now, so the callback can call Result.
        if (done)
            done(response);
    });
}

bool DownloadJob::IsFinished() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_result.has_value();
}

bool DownloadJob::Wait(std::optional<std::chrono::milliseconds> timeout)
{
    return m_worker.Join(timeout);
}

std::optional<HttpResponse> DownloadJob::Result() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_result;
}
