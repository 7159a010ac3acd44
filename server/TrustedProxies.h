#pragma once

#include <httplib.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/Result.h"

namespace server {

// The reverse proxies whose word on a client's address the server takes. A request from one of
// them names its client in the configured header (X-Forwarded-For, or Forwarded's "for="); every
// hop appends the address it saw, so the list is read from the right: trusted proxies are passed
// over and the first address that is not one is the client. Anything to its left was written by
// the client itself and is never believed. A request from any other peer is its own client, and
// so is one that names nobody.
class TrustedProxies {
public:
    enum class Header { X_FORWARDED_FOR, FORWARDED };

    TrustedProxies() = default;
    // `networks`: addresses or CIDR ranges ("10.0.0.0/8", "::1", "fd00::/8").
    static platform::Result<TrustedProxies> Parse(const std::vector<std::string>& networks, Header header);
    // "X-Forwarded-For" or "Forwarded", in any case.
    static std::optional<Header> HeaderNamed(const std::string& name);

    bool Empty() const { return networks_.empty(); }
    bool Contains(const std::string& address) const;
    // The client's address for a request that came from `peer`.
    std::string ClientAddress(const std::string& peer, const httplib::Headers& headers) const;

private:
    // IPv4 addresses as IPv4-mapped IPv6 ones, so that one range matches either spelling.
    using Address = std::array<unsigned char, 16>;
    struct Network {
        Address address;
        int bits;
    };
    static std::optional<Address> ParseAddress(const std::string& text);
    bool Contains(const Address& address) const;
    std::vector<std::string> Hops(const httplib::Headers& headers) const;

    std::vector<Network> networks_;
    Header header_ = Header::X_FORWARDED_FOR;
};

}  // namespace server
