/*
 * Runs each host look-up on its own thread and reports through a callback held in a shared Job.
 * Start joins a running look-up of the same host or launches a new one, Reap joins threads that
 * have finished, and Abandon silences the callbacks and lets go of the rest. The Job's lock orders
 * the thread's report against the replacement or removal of its callback.
 */
#include "marketdata/connection/KDSNameLookup.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <mutex>

// The hand-over between a look-up's thread and the loop: `done` is replaced
// or dropped under the lock, and called under it, so that it never runs
// after Abandon has returned.
struct KDSNameLookup::Job {
    std::string host;
    std::mutex lock;
    Done done;
    bool finished = false;
};

KDSNameLookup::~KDSNameLookup()
{
    Abandon();
}

void KDSNameLookup::Start(const std::string& host, const Resolver& resolver, Done done)
{
    Reap();
    for (auto& [job, thread] : m_jobs) {
        std::lock_guard lock(job->lock);
        if (job->host == host && !job->finished) {
            // Under this lock the thread has not reported yet, so it will find the new callback
            // when it does; a job that has reported was passed over by the test above.
            job->done = std::move(done);
            return;
        }
    }
    auto job = std::make_shared<Job>();
    job->host = host;
    job->done = std::move(done);
    Resolver resolve = resolver ? resolver : Resolver(&KDSNameLookup::SystemResolver);
    // The thread holds the Job by shared pointer and copies of the rest, not `this`, so it can
    // outlive the object once detached.
    std::thread thread([job, resolve, host] {
        std::vector<std::string> addresses;
        const bool found = resolve(host, addresses) && !addresses.empty();
        std::lock_guard lock(job->lock);
        job->finished = true;
        if (job->done)
            job->done(found, addresses);
        job->done = nullptr;
    });
    m_jobs.emplace_back(std::move(job), std::move(thread));
}

void KDSNameLookup::Reap()
{
    for (auto it = m_jobs.begin(); it != m_jobs.end();) {
        bool finished;
        {
            std::lock_guard lock(it->first->lock);
            finished = it->first->finished;
        }
        if (finished) {
            // `finished` was read under the lock the thread holds during its callback, so the
            // callback has returned and this join is short.
            it->second.join();
            it = m_jobs.erase(it);
        } else {
            ++it;
        }
    }
}

void KDSNameLookup::Abandon()
{
    for (auto& [job, thread] : m_jobs) {
        std::lock_guard lock(job->lock);
        job->done = nullptr;
    }
    // Destroying a std::thread that is still joinable ends the program, so each one is joined here
    // or detached below before the list is cleared.
    Reap();
    for (auto& [job, thread] : m_jobs)
        thread.detach();
    m_jobs.clear();
}

int KDSNameLookup::Running() const
{
    int running = 0;
    for (const auto& [job, thread] : m_jobs) {
        std::lock_guard lock(job->lock);
        running += job->finished ? 0 : 1;
    }
    return running;
}

bool KDSNameLookup::SystemResolver(const std::string& host, std::vector<std::string>& addresses)
{
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || !found)
        return false;
    for (const addrinfo* a = found; a; a = a->ai_next) {
        char text[INET_ADDRSTRLEN] = {};
        const auto* in = reinterpret_cast<const sockaddr_in*>(a->ai_addr);
        if (::inet_ntop(AF_INET, &in->sin_addr, text, sizeof text))
            addresses.emplace_back(text);
    }
    ::freeaddrinfo(found);
    return !addresses.empty();
}
