#pragma once

#include <httplib.h>

#include <chrono>
#include <cstddef>
#include <mutex>
#include <string>
#include <unordered_map>

#include "server/TrustedProxies.h"

namespace server {

class ConnectionStream;

// cpp-httplib's server with sound message framing and bounded requests.
//
// The library reads every request through a stream of its own and drops what that stream read
// ahead, so a second request pipelined in the same packet was lost and its client waited for the
// keep-alive timeout; here one buffered stream serves the whole connection, and requests are
// answered in order.
//
// A request whose end cannot be known is refused with 400 and its connection closed, so that no
// part of its body is ever read as a request of its own: two different Content-Length values, a
// length together with chunked coding, a length that is not a number, or a body on a method
// whose body is never read. So is anything the library cannot parse. A request with neither a
// length nor chunked coding has no body.
//
// The library holds a chunked body whole however long it is, reads a body past its length limit
// to the end, inflates a compressed body without limit and gives a connection's head as long as
// it likes; and one worker thread serves one connection at a time. So here:
//   - a body past `payload_max_length` is refused with 413 as soon as it is known to be: from its
//     Content-Length, or once its chunks pass the limit (chunked bodies are decoded here);
//   - a compressed body is refused with 415;
//   - a head of more than `headLines` header lines or `headBytes` is refused with 431;
//   - a head not whole within `headTimeout`, or a body not whole within `bodyTimeout`, with 408;
//   - a client address (an IPv6 client by its /64) holds at most `connectionsPerAddress`
//     connections at once; more are answered 429 and closed. Trusted proxies are not capped:
//     they carry many clients;
//   - a kept-alive connection waiting for its next request gives its worker to a connection that
//     is waiting for one.
// Every refusal closes its connection.
class HttpListener : public httplib::Server {
public:
    struct Limits {
        size_t workers = 64;
        // 0: no cap.
        size_t connectionsPerAddress = 32;
        std::chrono::milliseconds headTimeout{10'000};
        std::chrono::milliseconds bodyTimeout{60'000};
        size_t headLines = 100;
        size_t headBytes = 64 * 1024;
    };

    HttpListener(Limits limits, TrustedProxies proxies);

    static bool HasAmbiguousFraming(const httplib::Request& request);

private:
    class WorkerPool;
    // Connections handed to the pool that no worker has taken yet, and how many of them a
    // kept-alive connection has already given its worker to.
    struct Backlog {
        std::mutex mutex;
        size_t waiting = 0;
        size_t promised = 0;
    };

    bool process_and_close_socket(socket_t sock) override;
    // Checks a request whose head was just read, reading a chunked body here; refuses it on the
    // stream when it is over a limit.
    void Screen(httplib::Request& request, ConnectionStream& stream) const;
    bool AdmitConnection(const std::string& key);
    void ReleaseConnection(const std::string& key);
    // True when the caller should close its idle connection for a connection that waits.
    bool GiveWay();

    const Limits limits_;
    const TrustedProxies proxies_;
    Backlog backlog_;
    std::mutex connectionsMutex_;
    std::unordered_map<std::string, size_t> connections_;
};

}  // namespace server
