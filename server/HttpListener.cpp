#include "server/HttpListener.h"

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cctype>
#include <chrono>
#include <cstring>
#include <strings.h>

namespace server {
namespace {

// Waits for `events` for up to `timeoutMs`; true when they came.
bool WaitFor(int sock, short events, int timeoutMs) {
    pollfd entry{sock, events, 0};
    int ready;
    do {
        ready = ::poll(&entry, 1, timeoutMs);
    } while (ready < 0 && errno == EINTR);
    return ready > 0;
}

int Milliseconds(time_t seconds, time_t microseconds) { return static_cast<int>(seconds * 1000 + microseconds / 1000); }

void Describe(const sockaddr_storage& address, socklen_t length, std::string& ip, int& port) {
    char host[NI_MAXHOST], service[NI_MAXSERV];
    if (::getnameinfo(reinterpret_cast<const sockaddr*>(&address), length, host, sizeof host, service, sizeof service,
                      NI_NUMERICHOST | NI_NUMERICSERV) != 0)
        return;
    ip = host;
    port = std::atoi(service);
}

// One connection's socket with a read buffer that outlives each request, so bytes read past the
// end of one request begin the next.
class ConnectionStream final : public httplib::Stream {
public:
    ConnectionStream(int sock, int readTimeoutMs, int writeTimeoutMs)
        : sock_(sock), readTimeoutMs_(readTimeoutMs), writeTimeoutMs_(writeTimeoutMs) {}

    bool HasBuffered() const { return start_ < end_; }
    bool WaitReadable(int timeoutMs) const { return HasBuffered() || WaitFor(sock_, POLLIN, timeoutMs); }

    bool is_readable() const override { return WaitReadable(readTimeoutMs_); }
    bool is_writable() const override { return WaitFor(sock_, POLLOUT, writeTimeoutMs_); }

    ssize_t read(char* ptr, size_t size) override {
        if (!HasBuffered()) {
            if (!is_readable()) return -1;
            if (size >= sizeof buffer_) return Receive(ptr, size);
            const ssize_t received = Receive(buffer_, sizeof buffer_);
            if (received <= 0) return received;
            start_ = 0;
            end_ = static_cast<size_t>(received);
        }
        const size_t taken = std::min(size, end_ - start_);
        std::memcpy(ptr, buffer_ + start_, taken);
        start_ += taken;
        return static_cast<ssize_t>(taken);
    }

    ssize_t write(const char* ptr, size_t size) override {
        if (!is_writable()) return -1;
        ssize_t sent;
        do {
            sent = ::send(sock_, ptr, size, MSG_NOSIGNAL);
        } while (sent < 0 && errno == EINTR);
        return sent;
    }

    void get_remote_ip_and_port(std::string& ip, int& port) const override {
        sockaddr_storage address{};
        socklen_t length = sizeof address;
        if (::getpeername(sock_, reinterpret_cast<sockaddr*>(&address), &length) == 0) Describe(address, length, ip, port);
    }
    void get_local_ip_and_port(std::string& ip, int& port) const override {
        sockaddr_storage address{};
        socklen_t length = sizeof address;
        if (::getsockname(sock_, reinterpret_cast<sockaddr*>(&address), &length) == 0) Describe(address, length, ip, port);
    }
    socket_t socket() const override { return sock_; }

private:
    ssize_t Receive(char* into, size_t size) {
        ssize_t received;
        do {
            received = ::recv(sock_, into, size, 0);
        } while (received < 0 && errno == EINTR);
        return received;
    }

    int sock_;
    int readTimeoutMs_, writeTimeoutMs_;
    char buffer_[4096];
    size_t start_ = 0, end_ = 0;
};

bool IsLength(const std::string& value) {
    return !value.empty() && value.size() <= 18 && std::all_of(value.begin(), value.end(), [](unsigned char c) { return std::isdigit(c); });
}

}  // namespace

HttpListener::HttpListener() {
    set_pre_routing_handler([](const httplib::Request& request, httplib::Response& response) {
        if (!HasAmbiguousFraming(request)) return HandlerResponse::Unhandled;
        response.status = 400;
        response.set_header("Connection", "close");
        response.set_content(R"({"error":"ambiguous message length"})", "application/json");
        return HandlerResponse::Handled;
    });
}

bool HttpListener::HasAmbiguousFraming(const httplib::Request& request) {
    const auto lengths = request.headers.equal_range("Content-Length");
    const auto codings = request.headers.equal_range("Transfer-Encoding");
    const bool hasLength = lengths.first != lengths.second;
    const size_t codingCount = static_cast<size_t>(std::distance(codings.first, codings.second));
    if (codingCount > 1 || (codingCount == 1 && (hasLength || ::strcasecmp(codings.first->second.c_str(), "chunked") != 0)))
        return true;
    unsigned long long length = 0;
    for (auto it = lengths.first; it != lengths.second; ++it) {
        if (!IsLength(it->second)) return true;
        const unsigned long long value = std::stoull(it->second);
        if (it != lengths.first && value != length) return true;
        length = value;
    }
    const std::string& method = request.method;
    const bool bodyIsRead = method == "POST" || method == "PUT" || method == "PATCH" || method == "PRI" || method == "DELETE";
    return !bodyIsRead && (length > 0 || codingCount > 0);
}

bool HttpListener::process_and_close_socket(socket_t sock) {
    ConnectionStream stream(sock, Milliseconds(read_timeout_sec_, read_timeout_usec_),
                            Milliseconds(write_timeout_sec_, write_timeout_usec_));
    bool answered = false;
    for (size_t left = keep_alive_max_count_; left > 0; --left) {
        // Waits for the next request in short steps, so a stopping server is not held up.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(keep_alive_timeout_sec_);
        bool ready = false;
        while (svr_sock_ != INVALID_SOCKET && !(ready = stream.WaitReadable(50)) && std::chrono::steady_clock::now() < until) {
        }
        if (!ready || svr_sock_ == INVALID_SOCKET) break;
        bool parsed = false, ambiguous = false, closed = false;
        answered = process_request(stream, left == 1, closed, [&](httplib::Request& request) {
            parsed = true;
            ambiguous = HasAmbiguousFraming(request);
        });
        if (!answered || closed || !parsed || ambiguous) break;
    }
    ::shutdown(sock, SHUT_RDWR);
    ::close(sock);
    return answered;
}

}  // namespace server
