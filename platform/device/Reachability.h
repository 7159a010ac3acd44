#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace platform::device {

// Whether the backend can be reached: a TCP connection to host:port that opens within the
// timeout. Blocks the calling thread for at most the timeout plus the host-name lookup; numeric
// addresses need no lookup.
class Reachability {
public:
    static bool CanConnect(const std::string& host, uint16_t port,
                           std::chrono::milliseconds timeout = std::chrono::milliseconds(1500));
};

}  // namespace platform::device
