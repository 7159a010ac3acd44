#include "platform/device/Reachability.h"

#include <arpa/inet.h>
#include <gio/gio.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>

namespace platform::device {
namespace {

// -1 asks the system; 0 and 1 are an overridden answer.
std::atomic<int> internetOverride{-1};

constexpr int NetworkManagerTimeoutMs = 500;

// NetworkManager's "State" property, or nullopt where there is no system bus or no
// NetworkManager on it (it is never started for this question).
std::optional<uint32_t> NetworkManagerState() {
    GError* error = nullptr;
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SYSTEM, nullptr, &error);
    if (bus == nullptr) {
        g_clear_error(&error);
        return std::nullopt;
    }
    GVariant* reply = g_dbus_connection_call_sync(bus, "org.freedesktop.NetworkManager",
                                                  "/org/freedesktop/NetworkManager", "org.freedesktop.DBus.Properties",
                                                  "Get",
                                                  g_variant_new("(ss)", "org.freedesktop.NetworkManager", "State"),
                                                  G_VARIANT_TYPE("(v)"), G_DBUS_CALL_FLAGS_NO_AUTO_START,
                                                  NetworkManagerTimeoutMs, nullptr, &error);
    g_object_unref(bus);
    if (reply == nullptr) {
        g_clear_error(&error);
        return std::nullopt;
    }
    std::optional<uint32_t> state;
    GVariant* value = nullptr;
    g_variant_get(reply, "(v)", &value);
    if (value != nullptr && g_variant_is_of_type(value, G_VARIANT_TYPE_UINT32)) state = g_variant_get_uint32(value);
    if (value != nullptr) g_variant_unref(value);
    g_variant_unref(reply);
    return state;
}

// Connecting a datagram socket only looks the destination up in the routing table: it fails
// with "network unreachable" when there is no route out, and sends nothing either way.
bool HasRouteTo(int family, const sockaddr* address, socklen_t length) {
    const int fd = ::socket(family, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    const bool routed = ::connect(fd, address, length) == 0;
    ::close(fd);
    return routed;
}

bool HasRouteToTheInternet() {
    // Public resolver addresses stand for "anywhere outside"; no packet goes to them.
    sockaddr_in v4{};
    v4.sin_family = AF_INET;
    v4.sin_port = htons(53);
    ::inet_pton(AF_INET, "1.1.1.1", &v4.sin_addr);
    if (HasRouteTo(AF_INET, reinterpret_cast<const sockaddr*>(&v4), sizeof v4)) return true;
    sockaddr_in6 v6{};
    v6.sin6_family = AF_INET6;
    v6.sin6_port = htons(53);
    ::inet_pton(AF_INET6, "2606:4700:4700::1111", &v6.sin6_addr);
    return HasRouteTo(AF_INET6, reinterpret_cast<const sockaddr*>(&v6), sizeof v6);
}

}  // namespace

std::optional<bool> Reachability::FromNetworkManagerState(uint32_t state) {
    if (state == NmStateConnectedGlobal) return true;
    if (state >= NmStateAsleep && state <= NmStateConnectedSite) return false;
    return std::nullopt;
}

void Reachability::OverrideInternetReachable(std::optional<bool> reachable) {
    internetOverride = reachable ? static_cast<int>(*reachable) : -1;
}

bool Reachability::IsInternetReachable() {
    if (const int overridden = internetOverride; overridden >= 0) return overridden == 1;
    if (std::optional<uint32_t> state = NetworkManagerState())
        if (std::optional<bool> online = FromNetworkManagerState(*state)) return *online;
    return HasRouteToTheInternet();
}

}  // namespace platform::device
