// A tiny single-threaded HTTP/1.1 server on 127.0.0.1 (an ephemeral port) for tests that need a
// real peer: it answers one connection at a time from a table of canned replies, including
// replies that misbehave. Test code only; it never listens on anything but loopback.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace testing_support {

struct HttpReply {
    enum class Mode {
        Normal,           // status line, headers with Content-Length, body, close
        NoContentLength,  // the body runs until the connection closes
        NeverAnswer,      // reads the request and keeps the connection open, silent
        Garbage,          // bytes that are not HTTP, then close
        CloseAtOnce,      // closes without a byte
    };
    HttpReply(int status = 200, std::string body = "", Mode mode = Mode::Normal,
              std::vector<std::string> headers = {}, std::string contentType = "text/plain")
        : status(status),
          body(std::move(body)),
          mode(mode),
          headers(std::move(headers)),
          contentType(std::move(contentType)) {}

    int status;
    std::string body;
    Mode mode;
    std::vector<std::string> headers;  // extra header lines, e.g. "Location: /elsewhere"
    std::string contentType;
    // Time waited before answering (the server serves nobody else meanwhile).
    std::chrono::milliseconds delay{0};
};

class TestHttpServer {
public:
    TestHttpServer() {
        _listen = ::socket(AF_INET, SOCK_STREAM, 0);
        if (_listen < 0)
            throw std::runtime_error("socket");
        const int yes = 1;
        ::setsockopt(_listen, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = 0;
        if (::bind(_listen, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
            ::listen(_listen, 64) != 0)
            throw std::runtime_error("bind/listen");
        socklen_t len = sizeof addr;
        ::getsockname(_listen, reinterpret_cast<sockaddr*>(&addr), &len);
        _port = ntohs(addr.sin_port);
        if (::pipe(_wake) != 0)
            throw std::runtime_error("pipe");
        _thread = std::thread([this] { Run(); });
    }

    ~TestHttpServer() {
        _stop = true;
        const char byte = 1;
        [[maybe_unused]] ssize_t n = ::write(_wake[1], &byte, 1);
        _thread.join();
        for (int fd : _held)
            ::close(fd);
        ::close(_listen);
        ::close(_wake[0]);
        ::close(_wake[1]);
    }

    TestHttpServer(const TestHttpServer&) = delete;
    TestHttpServer& operator=(const TestHttpServer&) = delete;

    // Every request for `path` gets `reply`; other paths get a 404.
    void Route(const std::string& path, HttpReply reply) {
        std::lock_guard<std::mutex> lock(_mutex);
        _routes[path] = std::move(reply);
    }
    // Every path starting with `prefix` gets `reply` (when no exact route matches).
    void RoutePrefix(const std::string& prefix, HttpReply reply) {
        std::lock_guard<std::mutex> lock(_mutex);
        _prefixes[prefix] = std::move(reply);
    }

    int port() const { return _port; }
    std::string Base() const { return "http://127.0.0.1:" + std::to_string(_port); }
    std::string Url(const std::string& path) const { return Base() + path; }

    std::vector<std::string> RequestedPaths() const {
        std::lock_guard<std::mutex> lock(_mutex);
        return _requested;
    }

private:
    int _listen = -1;
    int _wake[2] = {-1, -1};
    int _port = 0;
    std::atomic<bool> _stop{false};
    std::thread _thread;
    mutable std::mutex _mutex;
    std::map<std::string, HttpReply> _routes, _prefixes;
    std::vector<std::string> _requested;
    std::vector<int> _held;  // server thread only until it is joined

    static void SendAll(int fd, const std::string& data) {
        size_t sent = 0;
        while (sent < data.size()) {
            const ssize_t n = ::send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
            if (n <= 0)
                return;  // the client went away: fine
            sent += static_cast<size_t>(n);
        }
    }

    static const char* Reason(int status) {
        switch (status) {
            case 200:
                return "OK";
            case 302:
                return "Found";
            case 404:
                return "Not Found";
            case 500:
                return "Internal Server Error";
            default:
                return "Status";
        }
    }

    HttpReply Lookup(const std::string& path) {
        std::lock_guard<std::mutex> lock(_mutex);
        _requested.push_back(path);
        if (auto it = _routes.find(path); it != _routes.end())
            return it->second;
        for (const auto& [prefix, reply] : _prefixes)
            if (path.rfind(prefix, 0) == 0)
                return reply;
        HttpReply missing;
        missing.status = 404;
        missing.body = "no such page";
        return missing;
    }

    void Run() {
        while (!_stop) {
            pollfd fds[2] = {{_listen, POLLIN, 0}, {_wake[0], POLLIN, 0}};
            if (::poll(fds, 2, 1000) <= 0)
                continue;
            if (fds[1].revents)
                break;
            const int fd = ::accept(_listen, nullptr, nullptr);
            if (fd >= 0)
                Serve(fd);
        }
    }

    void Serve(int fd) {
        timeval timeout{2, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
        ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
        std::string request;
        char buffer[4096];
        while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536) {
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0)
                break;
            request.append(buffer, static_cast<size_t>(n));
        }
        // "GET /path HTTP/1.1"
        std::string path = "/";
        const size_t first = request.find(' ');
        const size_t second = first == std::string::npos ? first : request.find(' ', first + 1);
        if (second != std::string::npos)
            path = request.substr(first + 1, second - first - 1);
        const HttpReply reply = Lookup(path);

        using Mode = HttpReply::Mode;
        if (reply.delay.count() > 0)
            std::this_thread::sleep_for(reply.delay);
        if (reply.mode == Mode::NeverAnswer) {
            _held.push_back(fd);
            return;
        }
        if (reply.mode == Mode::Garbage) {
            SendAll(fd, "SPLAT \x01\x02\x03 not a status line\r\n\r\n");
        } else if (reply.mode != Mode::CloseAtOnce) {
            std::string head = "HTTP/1.1 " + std::to_string(reply.status) + " " +
                               Reason(reply.status) + "\r\nContent-Type: " + reply.contentType +
                               "\r\nConnection: close\r\n";
            if (reply.mode == Mode::Normal)
                head += "Content-Length: " + std::to_string(reply.body.size()) + "\r\n";
            for (const std::string& h : reply.headers)
                head += h + "\r\n";
            head += "\r\n";
            SendAll(fd, head);
            SendAll(fd, reply.body);
        }
        ::shutdown(fd, SHUT_WR);
        ::close(fd);
    }
};

}  // namespace testing_support
