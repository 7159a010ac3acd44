#pragma once

#include <httplib.h>

#include <chrono>
#include <string>

namespace server {

// One connection's socket as the library reads requests from it, with a read buffer that
// outlives each request, so bytes read past the end of one request begin the next.
//
// It also holds each request to its limits, which the library has none of: the head and the body
// each have a deadline, and the head a number of lines and bytes. A request past one of them is
// refused: from then on nothing more is read and what the library would answer is dropped, so
// that the listener answers the refusal itself and closes.
class ConnectionStream final : public httplib::Stream {
public:
    using Clock = std::chrono::steady_clock;
    struct HeadLimits {
        size_t lines = 0;
        size_t bytes = 0;
    };

    ConnectionStream(int sock, int readTimeoutMs, int writeTimeoutMs, HeadLimits head);

    // A new request starts: its head must be whole by `deadline`.
    void BeginHead(Clock::time_point deadline);
    // The head is read: the body must be whole by `deadline`.
    void BeginBody(Clock::time_point deadline);
    // Bytes served before anything further from the socket: a body decoded by the listener.
    void Replay(std::string bytes);

    // 0, or the status the request is refused with.
    int Refusal() const { return refusal_; }
    void Refuse(int status);
    // Writes even when the request is refused: the refusal itself, and an interim answer.
    bool WriteAll(const std::string& bytes);

    bool HasBuffered() const { return replayAt_ < replay_.size() || start_ < end_; }
    bool WaitReadable(int timeoutMs) const;
    // The peer's address, as the library reports it.
    std::string PeerAddress() const;

    bool is_readable() const override;
    bool is_writable() const override;
    ssize_t read(char* ptr, size_t size) override;
    ssize_t write(const char* ptr, size_t size) override;
    void get_remote_ip_and_port(std::string& ip, int& port) const override;
    void get_local_ip_and_port(std::string& ip, int& port) const override;
    socket_t socket() const override { return sock_; }

private:
    ssize_t Receive(char* into, size_t size);
    // Counts what the head took; false (and refused) when it passed a limit.
    bool CountHead(const char* bytes, size_t size);

    int sock_;
    int readTimeoutMs_, writeTimeoutMs_;
    HeadLimits headLimits_;
    bool inHead_ = false;
    size_t headLines_ = 0, headBytes_ = 0;
    Clock::time_point deadline_ = Clock::time_point::max();
    int refusal_ = 0;
    std::string replay_;
    size_t replayAt_ = 0;
    char buffer_[4096];
    size_t start_ = 0, end_ = 0;
};

}  // namespace server
