#include "server/HttpListener.h"

#include <poll.h>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>

#include "server/ConnectionStream.h"
#include "server/RateLimiter.h"

namespace server {
namespace {

using Clock = ConnectionStream::Clock;

// The stream of the request this worker thread is serving, so that the routing hook can keep a
// refused request from its handler.
thread_local const ConnectionStream* tServing = nullptr;

int Milliseconds(time_t seconds, time_t microseconds) { return static_cast<int>(seconds * 1000 + microseconds / 1000); }

bool IsLength(const std::string& value) {
    return !value.empty() && value.size() <= 18 &&
           std::all_of(value.begin(), value.end(), [](unsigned char c) { return std::isdigit(c); });
}

bool BodyIsRead(const std::string& method) {
    return method == "POST" || method == "PUT" || method == "PATCH" || method == "PRI" || method == "DELETE";
}

// The refusal as the client receives it.
std::string RefusalMessage(int status, const std::string& extraHeaders = {}) {
    const char* reason = "Bad Request";
    const char* error = "malformed message framing";
    switch (status) {
        case 408: reason = "Request Timeout", error = "the request did not arrive in time"; break;
        case 413: reason = "Payload Too Large", error = "body too large"; break;
        case 415: reason = "Unsupported Media Type", error = "compressed bodies are not accepted"; break;
        case 429: reason = "Too Many Requests", error = "too many connections from one address"; break;
        case 431: reason = "Request Header Fields Too Large", error = "request head too large"; break;
        default: break;
    }
    const std::string body = std::string(R"({"error":")") + error + "\"}";
    return "HTTP/1.1 " + std::to_string(status) + " " + reason +
           "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) + "\r\n" +
           extraHeaders + "Connection: close\r\n\r\n" + body;
}

// A client still sending when it is refused sees the answer only if its bytes are taken:
// closing with them unread resets the connection, which can discard the answer. So what is there
// is read and dropped, and a body being sent is taken for up to `wait` more.
void Linger(int sock, std::chrono::milliseconds wait, size_t most) {
    ::shutdown(sock, SHUT_WR);
    const auto until = Clock::now() + wait;
    char sink[16 * 1024];
    for (size_t drained = 0; drained < most;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
        pollfd entry{sock, POLLIN, 0};
        if (::poll(&entry, 1, static_cast<int>(std::max<long long>(0, left))) <= 0) return;
        const ssize_t got = ::recv(sock, sink, sizeof sink, MSG_DONTWAIT);
        if (got <= 0) return;
        drained += static_cast<size_t>(got);
    }
}

// One line ending in CRLF, without it; false when it is cut off or has more than `limit` bytes.
bool ReadLine(httplib::Stream& stream, size_t limit, std::string& line) {
    line.clear();
    for (char c;;) {
        if (stream.read(&c, 1) != 1) return false;
        if (c == '\n') {
            if (line.empty() || line.back() != '\r') return false;
            line.pop_back();
            return true;
        }
        if (line.size() > limit) return false;
        line.push_back(c);
    }
}

// Decodes a chunked body into `body`, refusing it (413) as soon as a chunk would take it past
// `maxBody`; 0 when whole, else the status to refuse it with.
int ReadChunked(httplib::Stream& stream, size_t maxBody, size_t maxTrailers, std::string& body) {
    constexpr size_t MaxLine = 8192;
    std::string line;
    for (;;) {
        if (!ReadLine(stream, MaxLine, line)) return 400;
        size_t digits = 0;
        unsigned long long size = 0;
        for (; digits < line.size() && std::isxdigit(static_cast<unsigned char>(line[digits])); ++digits) {
            // Fifteen hex digits already say more than any limit.
            if (digits == 15) return 413;
            const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(line[digits])));
            size = size * 16 + static_cast<unsigned long long>(c <= '9' ? c - '0' : c - 'a' + 10);
        }
        // Chunk extensions (after ';') mean nothing here.
        if (digits == 0 || (digits < line.size() && line[digits] != ';' && line[digits] != ' ' && line[digits] != '\t'))
            return 400;
        if (size == 0) break;
        if (size > maxBody - body.size()) return 413;
        char piece[16 * 1024];
        for (unsigned long long left = size; left > 0;) {
            const ssize_t got =
                stream.read(piece, static_cast<size_t>(std::min<unsigned long long>(left, sizeof piece)));
            if (got <= 0) return 400;
            body.append(piece, static_cast<size_t>(got));
            left -= static_cast<unsigned long long>(got);
        }
        if (!ReadLine(stream, 0, line) || !line.empty()) return 400;
    }
    // Trailer fields, which nothing here reads, up to the empty line.
    for (size_t lines = 0; lines <= maxTrailers; ++lines) {
        if (!ReadLine(stream, MaxLine, line)) return 400;
        if (line.empty()) return 0;
    }
    return 431;
}

}  // namespace

// The library's pool, counting the connections it holds that no worker has taken yet.
class HttpListener::WorkerPool final : public httplib::TaskQueue {
public:
    WorkerPool(size_t workers, Backlog& backlog) : pool_(workers), backlog_(backlog) {}

    void enqueue(std::function<void()> job) override {
        {
            std::lock_guard lock(backlog_.mutex);
            ++backlog_.waiting;
        }
        pool_.enqueue([this, job = std::move(job)] {
            {
                std::lock_guard lock(backlog_.mutex);
                --backlog_.waiting;
                if (backlog_.promised > 0) --backlog_.promised;
            }
            job();
        });
    }
    void shutdown() override { pool_.shutdown(); }

private:
    httplib::ThreadPool pool_;
    Backlog& backlog_;
};

HttpListener::HttpListener(Limits limits, TrustedProxies proxies) : limits_(limits), proxies_(std::move(proxies)) {
    new_task_queue = [this] { return new WorkerPool(limits_.workers, backlog_); };
    // A refused request reaches no handler: the listener answers it once the library is done.
    set_pre_routing_handler([](const httplib::Request&, httplib::Response&) {
        return tServing && tServing->Refusal() != 0 ? HandlerResponse::Handled : HandlerResponse::Unhandled;
    });
}

bool HttpListener::HasAmbiguousFraming(const httplib::Request& request) {
    const auto lengths = request.headers.equal_range("Content-Length");
    const auto codings = request.headers.equal_range("Transfer-Encoding");
    const bool hasLength = lengths.first != lengths.second;
    const size_t codingCount = static_cast<size_t>(std::distance(codings.first, codings.second));
    if (codingCount > 1 ||
        (codingCount == 1 && (hasLength || ::strcasecmp(codings.first->second.c_str(), "chunked") != 0)))
        return true;
    unsigned long long length = 0;
    for (auto it = lengths.first; it != lengths.second; ++it) {
        if (!IsLength(it->second)) return true;
        const unsigned long long value = std::stoull(it->second);
        if (it != lengths.first && value != length) return true;
        length = value;
    }
    return !BodyIsRead(request.method) && (length > 0 || codingCount > 0);
}

void HttpListener::Screen(httplib::Request& request, ConnectionStream& stream) const {
    if (HasAmbiguousFraming(request)) return stream.Refuse(400);
    if (!BodyIsRead(request.method)) return;
    const std::string coding = request.get_header_value("Content-Encoding");
    if (!coding.empty() && ::strcasecmp(coding.c_str(), "identity") != 0) return stream.Refuse(415);
    if (request.has_header("Content-Length")) {
        if (std::stoull(request.get_header_value("Content-Length")) > payload_max_length_) stream.Refuse(413);
        return;
    }
    // Without a length the library would read until the client closes.
    if (!request.has_header("Transfer-Encoding")) return request.set_header("Content-Length", "0");

    if (request.get_header_value("Expect") == "100-continue") {
        request.headers.erase("Expect");
        if (!stream.WriteAll("HTTP/1.1 100 Continue\r\n\r\n")) return stream.Refuse(400);
    }
    std::string body;
    if (const int refusal = ReadChunked(stream, payload_max_length_, limits_.headLines, body))
        return stream.Refuse(refusal);
    // The library reads it on as a body of known length.
    request.headers.erase("Transfer-Encoding");
    request.set_header("Content-Length", std::to_string(body.size()));
    stream.Replay(std::move(body));
}

bool HttpListener::AdmitConnection(const std::string& key) {
    std::lock_guard lock(connectionsMutex_);
    size_t& open = connections_[key];
    if (open >= limits_.connectionsPerAddress) return false;
    ++open;
    return true;
}

void HttpListener::ReleaseConnection(const std::string& key) {
    std::lock_guard lock(connectionsMutex_);
    const auto found = connections_.find(key);
    if (found != connections_.end() && --found->second == 0) connections_.erase(found);
}

bool HttpListener::GiveWay() {
    std::lock_guard lock(backlog_.mutex);
    if (backlog_.waiting <= backlog_.promised) return false;
    ++backlog_.promised;
    return true;
}

bool HttpListener::process_and_close_socket(socket_t sock) {
    const auto taken = Clock::now();
    ConnectionStream stream(sock, Milliseconds(read_timeout_sec_, read_timeout_usec_),
                            Milliseconds(write_timeout_sec_, write_timeout_usec_),
                            {limits_.headLines, limits_.headBytes});
    const std::string peer = stream.PeerAddress();
    const std::string key =
        limits_.connectionsPerAddress == 0 || proxies_.Contains(peer) ? std::string() : RateLimiter::ClientKey(peer);
    bool answered = false;
    if (!key.empty() && !AdmitConnection(key)) {
        stream.WriteAll(RefusalMessage(429, "Retry-After: 1\r\n"));
        Linger(sock, std::chrono::milliseconds(0), 64 * 1024);
    } else {
        for (size_t left = keep_alive_max_count_; left > 0; --left) {
            // The first request must be whole within the head's time of the connection being
            // taken; later ones may wait for the keep-alive timeout before they start. Waits in
            // short steps, so a stopping server is not held up.
            const bool first = left == keep_alive_max_count_;
            const auto until = first ? taken + limits_.headTimeout
                                     : Clock::now() + std::chrono::seconds(keep_alive_timeout_sec_);
            bool ready = false;
            while (svr_sock_ != INVALID_SOCKET && !(ready = stream.WaitReadable(50)) && Clock::now() < until &&
                   (first || !GiveWay())) {
            }
            if (!ready || svr_sock_ == INVALID_SOCKET) break;
            stream.BeginHead(first ? until : Clock::now() + limits_.headTimeout);
            bool parsed = false, closed = false;
            tServing = &stream;
            answered = process_request(stream, left == 1, closed, [&](httplib::Request& request) {
                parsed = true;
                stream.BeginBody(Clock::now() + limits_.bodyTimeout);
                Screen(request, stream);
            });
            tServing = nullptr;
            if (const int refusal = stream.Refusal()) {
                stream.WriteAll(RefusalMessage(refusal));
                // A body too large may still be on its way; the others are refused for being slow
                // or malformed, and get no more time.
                if (refusal == 413) Linger(sock, std::chrono::seconds(1), 1024 * 1024);
                else Linger(sock, std::chrono::milliseconds(0), 64 * 1024);
                answered = false;
                break;
            }
            if (!answered || closed || !parsed) break;
        }
        if (!key.empty()) ReleaseConnection(key);
    }
    ::shutdown(sock, SHUT_RDWR);
    ::close(sock);
    return answered;
}

}  // namespace server
