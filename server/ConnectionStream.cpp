/*
 * Feeds the HTTP library from one socket while holding each request to its deadlines and head
 * limits. Reads take replayed bytes first, then the buffer, then the socket. A broken limit is
 * recorded by Refuse, after which read fails and write only pretends to send, leaving WriteAll for
 * the real answer. BeginHead must open every request, as it clears the previous counts and
 * refusal, and BeginBody follows once the head is parsed. Nothing is locked, so a stream belongs
 * to one thread at a time.
 */
#include "server/ConnectionStream.h"

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace server {
namespace {

// Waits for `events` for up to `timeoutMs`; true when they came.
bool WaitFor(int sock, short events, int timeoutMs) {
    pollfd entry{sock, events, 0};
    int ready;
    do {
        // poll takes a negative timeout as forever, hence the clamp. A hang-up or socket error
        // also counts as ready, and the following recv or send reports it.
        ready = ::poll(&entry, 1, std::max(0, timeoutMs));
    } while (ready < 0 && errno == EINTR);
    return ready > 0;
}

// On failure ip and port keep what the caller put there. The numeric flags avoid a name lookup and
// make the service a number for atoi.
void Describe(const sockaddr_storage& address, socklen_t length, std::string& ip, int& port) {
    char host[NI_MAXHOST], service[NI_MAXSERV];
    if (::getnameinfo(reinterpret_cast<const sockaddr*>(&address), length, host, sizeof host, service, sizeof service,
                      NI_NUMERICHOST | NI_NUMERICSERV) != 0)
        return;
    ip = host;
    port = std::atoi(service);
}

}  // namespace

ConnectionStream::ConnectionStream(int sock, int readTimeoutMs, int writeTimeoutMs, HeadLimits head)
    : sock_(sock), readTimeoutMs_(readTimeoutMs), writeTimeoutMs_(writeTimeoutMs), headLimits_(head) {}

// Buffered bytes are kept on purpose: they were read past the previous request and begin this one.
void ConnectionStream::BeginHead(Clock::time_point deadline) {
    inHead_ = true;
    headLines_ = headBytes_ = 0;
    deadline_ = deadline;
    refusal_ = 0;
}

void ConnectionStream::BeginBody(Clock::time_point deadline) {
    inHead_ = false;
    deadline_ = deadline;
}

void ConnectionStream::Replay(std::string bytes) {
    replay_ = std::move(bytes);
    replayAt_ = 0;
}

void ConnectionStream::Refuse(int status) {
    // The first reason wins. When a chunked body stalls, read refuses with 408, and the 400 the
    // listener then derives from the failed read changes nothing.
    if (refusal_ == 0) refusal_ = status;
}

bool ConnectionStream::WaitReadable(int timeoutMs) const { return HasBuffered() || WaitFor(sock_, POLLIN, timeoutMs); }

bool ConnectionStream::is_readable() const {
    // Past the deadline only what was already taken in counts, so a steady trickle cannot
    // outlast it.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline_ - Clock::now()).count();
    if (left <= 0) return HasBuffered();
    // The shorter limit applies: with a 10000 ms read timeout and 3000 ms to the deadline, the
    // wait is 3000 ms.
    return WaitReadable(static_cast<int>(std::min<long long>(readTimeoutMs_, left)));
}

bool ConnectionStream::is_writable() const { return WaitFor(sock_, POLLOUT, writeTimeoutMs_); }

// Counts bytes as they are handed out, not as they arrive, so body bytes buffered along with the
// head are not held against it.
bool ConnectionStream::CountHead(const char* bytes, size_t size) {
    if (!inHead_) return true;
    headBytes_ += size;
    headLines_ += static_cast<size_t>(std::count(bytes, bytes + size, '\n'));
    // The request line is one of the lines.
    if (headBytes_ <= headLimits_.bytes && headLines_ <= headLimits_.lines + 1) return true;
    Refuse(431);
    return false;
}

ssize_t ConnectionStream::read(char* ptr, size_t size) {
    if (refusal_ != 0) return -1;
    if (replayAt_ < replay_.size()) {
        const size_t taken = std::min(size, replay_.size() - replayAt_);
        std::memcpy(ptr, replay_.data() + replayAt_, taken);
        replayAt_ += taken;
        if (replayAt_ == replay_.size()) Replay({});
        return static_cast<ssize_t>(taken);
    }
    if (start_ == end_) {
        // A peer that stops sending in the middle of a request, or sends too slowly to finish
        // it in time, is out of time either way.
        if (!is_readable()) {
            Refuse(408);
            return -1;
        }
        // A large body read goes straight to the caller's memory. Head reads must use the buffer,
        // where they are counted and where bytes beyond the head can stay.
        if (size >= sizeof buffer_ && !inHead_) return Receive(ptr, size);
        const ssize_t received = Receive(buffer_, sizeof buffer_);
        // Zero is the peer closing and a negative value a socket error; neither is a refusal, and
        // the buffer stays empty.
        if (received <= 0) return received;
        start_ = 0;
        end_ = static_cast<size_t>(received);
    }
    const size_t taken = std::min(size, end_ - start_);
    if (!CountHead(buffer_ + start_, taken)) return -1;
    std::memcpy(ptr, buffer_ + start_, taken);
    start_ += taken;
    return static_cast<ssize_t>(taken);
}

ssize_t ConnectionStream::write(const char* ptr, size_t size) {
    // Claiming success lets the library finish normally while its answer is dropped, so the client
    // gets only the refusal.
    if (refusal_ != 0) return static_cast<ssize_t>(size);
    if (!is_writable()) return -1;
    ssize_t sent;
    do {
        // MSG_NOSIGNAL turns a write to a closed peer into an error return instead of a SIGPIPE
        // that could end the process.
        sent = ::send(sock_, ptr, size, MSG_NOSIGNAL);
    } while (sent < 0 && errno == EINTR);
    return sent;
}

bool ConnectionStream::WriteAll(const std::string& bytes) {
    for (size_t at = 0; at < bytes.size();) {
        if (!WaitFor(sock_, POLLOUT, writeTimeoutMs_)) return false;
        const ssize_t sent = ::send(sock_, bytes.data() + at, bytes.size() - at, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR) continue;
        if (sent <= 0) return false;
        // send may take only part: of 200 bytes it might accept 120, and the next round sends the
        // other 80 with a full write timeout of its own.
        at += static_cast<size_t>(sent);
    }
    return true;
}

// The result is empty when the socket no longer has a peer to report.
std::string ConnectionStream::PeerAddress() const {
    std::string ip;
    int port = 0;
    get_remote_ip_and_port(ip, port);
    return ip;
}

void ConnectionStream::get_remote_ip_and_port(std::string& ip, int& port) const {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (::getpeername(sock_, reinterpret_cast<sockaddr*>(&address), &length) == 0) Describe(address, length, ip, port);
}

void ConnectionStream::get_local_ip_and_port(std::string& ip, int& port) const {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (::getsockname(sock_, reinterpret_cast<sockaddr*>(&address), &length) == 0) Describe(address, length, ip, port);
}

ssize_t ConnectionStream::Receive(char* into, size_t size) {
    ssize_t received;
    do {
        received = ::recv(sock_, into, size, 0);
    } while (received < 0 && errno == EINTR);
    return received;
}

}  // namespace server
