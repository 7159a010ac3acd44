#pragma once

#include <httplib.h>

namespace server {

// cpp-httplib's server with sound message framing. The library reads every request through a
// stream of its own and drops what that stream read ahead, so a second request pipelined in the
// same packet was lost and its client waited for the keep-alive timeout; here one buffered stream
// serves the whole connection, and requests are answered in order.
//
// A request whose end cannot be known is refused with 400 and its connection closed, so that no
// part of its body is ever read as a request of its own: two different Content-Length values, a
// length together with chunked coding, a length that is not a number, or a body on a method
// whose body is never read. So is anything the library cannot parse.
class HttpListener : public httplib::Server {
public:
    HttpListener();

    static bool HasAmbiguousFraming(const httplib::Request& request);

private:
    bool process_and_close_socket(socket_t sock) override;
};

}  // namespace server
