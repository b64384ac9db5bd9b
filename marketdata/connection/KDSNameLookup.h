// Name look-ups on threads of their own, so that a resolver that never
// answers holds neither the connection's loop nor the program's end: the
// connection stops waiting at its look-up time-out, a later look-up of the
// same host joins the one still running instead of starting another, and
// Abandon lets go of look-ups that are still running (their threads end when
// the resolver returns, and then say nothing).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

class KDSNameLookup {
public:
    // Looks up the host's IPv4 addresses (dotted text); false when none.
    using Resolver = std::function<bool(const std::string& host, std::vector<std::string>& addresses)>;
    // Runs on the look-up's thread: it must only hand the result on.
    using Done = std::function<void(bool found, const std::vector<std::string>& addresses)>;

    KDSNameLookup() = default;
    ~KDSNameLookup();
    KDSNameLookup(const KDSNameLookup&) = delete;
    KDSNameLookup& operator=(const KDSNameLookup&) = delete;

    // Starts a look-up of `host`, or hands `done` to the one of that host
    // still running (its earlier `done` is then never called). One thread
    // calls Start and Abandon.
    void Start(const std::string& host, const Resolver& resolver, Done done);
    // No `done` runs any more; finished threads are joined, running ones are
    // left to end by themselves.
    void Abandon();
    // Look-ups whose resolver has not returned yet.
    int Running() const;

    // The system's resolver (getaddrinfo, IPv4).
    static bool SystemResolver(const std::string& host, std::vector<std::string>& addresses);

private:
    struct Job;
    void Reap();

    std::vector<std::pair<std::shared_ptr<Job>, std::thread>> m_jobs;
};
