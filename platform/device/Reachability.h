#pragma once

#include <cstdint>
#include <optional>

namespace platform::device {

// Whether the device itself can reach the internet, as the system sees it: NetworkManager's
// overall state over the system D-Bus where it runs, otherwise whether the routing table has a
// way out to a public address. It does not ask any particular server, so a backend that refuses
// or does not answer leaves the device online.
class Reachability {
public:
    // NetworkManager's overall states (its D-Bus "State" property).
    static constexpr uint32_t NmStateUnknown = 0;
    static constexpr uint32_t NmStateAsleep = 10;
    static constexpr uint32_t NmStateConnectedLocal = 50;
    static constexpr uint32_t NmStateConnectedSite = 60;
    static constexpr uint32_t NmStateConnectedGlobal = 70;

    // Blocks for at most half a second while NetworkManager answers; the route check sends no
    // packet.
    static bool IsInternetReachable();
    // Makes IsInternetReachable answer `reachable` so that tests and scripted runs can be on- or
    // offline whatever the machine is; nullopt asks the system again.
    static void OverrideInternetReachable(std::optional<bool> reachable);

    // What a NetworkManager state says: online only with global connectivity, offline while
    // asleep, disconnected, connecting or with local or site connectivity only; no say for an
    // unknown state, where the daemon itself asks applications to assume a connection may be
    // there.
    static std::optional<bool> FromNetworkManagerState(uint32_t state);
};

}  // namespace platform::device
