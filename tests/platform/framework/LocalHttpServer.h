// A tiny HTTP/1.1 server on 127.0.0.1 for the HTTP tests. Each connection is
// served on its own thread by the route of its path; every connection
// closes after one answer.
#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class LocalHttpServer {
public:
    // Writes the answer to the connection (use the Send helpers); the request
    // is the whole header block as received.
    using Route = std::function<void(LocalHttpServer& server, int socket, const std::string& request)>;

    LocalHttpServer();
    ~LocalHttpServer();

    void On(const std::string& path, Route route);
    std::string Url(const std::string& path) const;
    int Hits(const std::string& path) const;

    // Answer helpers.
    static bool Send(int socket, const std::string& bytes);
    static std::string Answer(int status, const std::string& reason, const std::string& body);
    // Waits until the server stops or `ms` passes; true when stopping.
    bool WaitForStop(int ms);

private:
    void AcceptLoop();
    void Serve(int socket);

    int m_listener = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::thread m_acceptor;
    mutable std::mutex m_lock;
    std::condition_variable m_stopped;
    std::map<std::string, Route> m_routes;
    std::map<std::string, int> m_hits;
    std::vector<std::thread> m_connections;
};
