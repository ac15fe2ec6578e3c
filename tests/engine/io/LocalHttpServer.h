/*
 * Runs a tiny HTTP/1.1 server inside the test process. The constructor binds a socket, learns its
 * port and starts a thread that accepts a connection, reads the request head, records its first
 * line, answers and closes. Connections are not served in parallel, so one held open by /slow
 * keeps later ones waiting. The test's thread and the server's thread share the recorded lines and
 * the added files under one mutex, and an atomic flag ends the waits so that the destructor can
 * join.
 */
#pragma once
// A small HTTP server on the loopback interface for tests of downloads: the news file, a
// picture, redirects, a request that never gets an answer, files a test adds, and 404 for the
// rest.

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace engine::test {

inline const std::string kNews = R"({"Id":"6","Title":"Hello"})";

inline std::string Picture() {
    // The explicit length of 10 keeps the two zero bytes at the end, which a plain C string would
    // lose.
    std::string bytes("\x89PNG\r\n\x1a\n\0\0", 10);
    for (int i = 0; i < 100'000; ++i) bytes += static_cast<char>(i * 7);
    return bytes;
}

// A small HTTP server on the loopback interface, serving one connection at a time from its
// own thread.
class LocalServer {
public:
    LocalServer() {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        // The port stays 0, so the system picks a free one; getsockname then reads it back before
        // the thread starts.
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof addr;
        if (::bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(listener_, 8) != 0 ||
            ::getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
            ADD_FAILURE() << "cannot listen on the loopback interface";
        port_ = ntohs(addr.sin_port);
        thread_ = std::thread([this] { Run(); });
    }
    ~LocalServer() {
        // The flag must come before the join, or the thread would go on waiting; the socket is
        // closed last because the thread polls it until then.
        stop_ = true;
        thread_.join();
        ::close(listener_);
    }

    // Serves `body` at `path` too.
    void AddFile(const std::string& path, std::string body) {
        std::lock_guard lock(mutex_);
        files_[path] = std::move(body);
    }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
    std::vector<std::string> RequestLines() {
        std::lock_guard lock(mutex_);
        return requests_;
    }

private:
    // Polls in steps of 20 ms so that a silent peer cannot hold up the shutdown. True can also
    // mean a hang-up, so callers still check their read; false means the server is stopping.
    bool Wait(int fd) {
        pollfd p{fd, POLLIN, 0};
        while (!stop_)
            if (::poll(&p, 1, 20) > 0) return true;
        return false;
    }

    void Run() {
        while (Wait(listener_)) {
            int client = ::accept(listener_, nullptr, nullptr);
            if (client < 0) continue;
            Serve(client);
            ::close(client);
        }
    }

    bool Find(const std::string& path, std::string& body) {
        std::lock_guard lock(mutex_);
        auto it = files_.find(path);
        if (it == files_.end()) return false;
        body = it->second;
        return true;
    }

    void Serve(int client) {
        std::string request;
        char buf[4096];
        while (request.find("\r\n\r\n") == std::string::npos) {
            if (!Wait(client)) return;
            ssize_t n = ::read(client, buf, sizeof buf);
            if (n <= 0) return;
            request.append(buf, static_cast<std::size_t>(n));
        }
        std::string line = request.substr(0, request.find("\r\n"));
        {
            std::lock_guard lock(mutex_);
            // Recorded before the answer goes out, so a client that has its answer finds its line
            // in RequestLines.
            requests_.push_back(line);
        }
        // For "GET /moved HTTP/1.1" the last space is at 10, so 10 - 4 = 6 characters after "GET "
        // give "/moved".
        std::string path = line.substr(4, line.rfind(' ') - 4);
        if (path == "/slow") {
            Wait(client);  // never answers; lets go when the client hangs up or the server stops
            return;
        }
        std::string status = "200 OK", headers, body;
        if (path == "/news.json") body = kNews;
        else if (path == "/picture.png") body = Picture();
        else if (path == "/moved") status = "302 Found", headers = "Location: /news.json\r\n";
        else if (path == "/elsewhere") status = "302 Found", headers = "Location: ftp://127.0.0.1/x\r\n";
        else if (std::string file; Find(path, file)) body = file;
        else status = "404 Not Found", body = "not here";
        std::string answer = "HTTP/1.1 " + status + "\r\n" + headers + "Content-Length: " +
                             std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
        // A write may take only part of a large body, so the rest is sent until nothing is left.
        for (std::string_view rest = answer; !rest.empty();) {
            ssize_t n = ::write(client, rest.data(), rest.size());
            if (n <= 0) return;
            rest.remove_prefix(static_cast<std::size_t>(n));
        }
    }

    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::vector<std::string> requests_;
    std::map<std::string, std::string> files_;
    std::thread thread_;
};

}  // namespace engine::test
