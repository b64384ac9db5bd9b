/*
 * Answers HTTP requests on the loopback interface from routes that a test registers. The
 * constructor binds, listens and starts the accepting thread; that thread starts another for each
 * connection, which reads the header block, looks up the route and closes the socket. m_lock
 * guards the route and hit maps, and m_stop ends the loops. The destructor raises m_stop and joins
 * the threads before it closes the listener.
 */
#include "tests/platform/framework/LocalHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <stdexcept>

LocalHttpServer::LocalHttpServer()
{
    m_listener = socket(AF_INET, SOCK_STREAM, 0);
    if (m_listener < 0)
        throw std::runtime_error("no socket");
    int yes = 1;
    setsockopt(m_listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port; getsockname below reads back the number that Url
    // puts in its addresses.
    address.sin_port = 0;
    if (bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(m_listener, 16) != 0)
        throw std::runtime_error("cannot listen on 127.0.0.1");
    socklen_t length = sizeof address;
    getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length);
    m_port = ntohs(address.sin_port);
    m_acceptor = std::thread([this] { AcceptLoop(); });
}

LocalHttpServer::~LocalHttpServer()
{
    {
        // Setting the flag under the lock keeps a waiter in WaitForStop from missing the
        // notification between its check and its sleep.
        std::lock_guard<std::mutex> guard(m_lock);
        m_stop = true;
    }
    m_stopped.notify_all();
    // The acceptor goes first because it is what appends to m_connections; after that the vector
    // no longer changes while it is walked.
    m_acceptor.join();
    for (auto& connection : m_connections)
        connection.join();
    close(m_listener);
}

void LocalHttpServer::On(const std::string& path, Route route)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_routes[path] = std::move(route);
}

std::string LocalHttpServer::Url(const std::string& path) const
{
    return "http://127.0.0.1:" + std::to_string(m_port) + path;
}

int LocalHttpServer::Hits(const std::string& path) const
{
    std::lock_guard<std::mutex> guard(m_lock);
    auto found = m_hits.find(path);
    return found == m_hits.end() ? 0 : found->second;
}

bool LocalHttpServer::WaitForStop(int ms)
{
    std::unique_lock<std::mutex> guard(m_lock);
    return m_stopped.wait_for(guard, std::chrono::milliseconds(ms), [this] { return m_stop.load(); });
}

bool LocalHttpServer::Send(int socket, const std::string& bytes)
{
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        // send may take just part of the bytes, so the loop goes on from the offset; MSG_NOSIGNAL
        // turns a closed peer into an error return instead of SIGPIPE.
        const ssize_t n = ::send(socket, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

std::string LocalHttpServer::Answer(int status, const std::string& reason, const std::string& body)
{
    return "HTTP/1.1 " + std::to_string(status) + " " + reason + "\r\nContent-Length: " +
           std::to_string(body.size()) + "\r\nContent-Type: application/octet-stream\r\nConnection: close\r\n\r\n" +
           body;
}

void LocalHttpServer::AcceptLoop()
{
    while (!m_stop) {
        pollfd p{m_listener, POLLIN, 0};
        // The 20 ms limit brings the loop back to m_stop even when no client connects.
        if (poll(&p, 1, 20) <= 0)
            continue;
        const int connection = accept(m_listener, nullptr, nullptr);
        if (connection < 0)
            continue;
        std::lock_guard<std::mutex> guard(m_lock);
        m_connections.emplace_back([this, connection] { Serve(connection); });
    }
}

void LocalHttpServer::Serve(int socket)
{
    std::string request;
    char buffer[4096];
    while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536) {
        pollfd p{socket, POLLIN, 0};
        if (poll(&p, 1, 50) <= 0) {
            if (m_stop)
                break;
            continue;
        }
        const ssize_t n = recv(socket, buffer, sizeof buffer, 0);
        if (n <= 0)
            break;
        request.append(buffer, static_cast<std::size_t>(n));
    }
    std::string path;
    if (auto start = request.find(' '); start != std::string::npos) {
        auto end = request.find(' ', start + 1);
        // For "GET /a HTTP/1.1" start is 3 and end is 6, so two characters from index 4 give "/a";
        // a query string stays part of the key.
        path = request.substr(start + 1, end == std::string::npos ? std::string::npos : end - start - 1);
    }
    Route route;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        ++m_hits[path];
        // The route is copied so that it runs without m_lock, which On, Hits and WaitForStop take
        // themselves.
        if (auto found = m_routes.find(path); found != m_routes.end())
            route = found->second;
    }
    if (route)
        route(*this, socket, request);
    else
        Send(socket, Answer(404, "Not Found", "no such page"));
    shutdown(socket, SHUT_RDWR);
    close(socket);
}
