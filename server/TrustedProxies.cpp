/*
 * Works out which address a request counts as coming from when it may have passed through proxies.
 * Parse turns the configured texts into 16-byte prefixes, and ClientAddress starts from the
 * connection's peer and walks the header's hops from right to left for as long as they fall inside
 * those prefixes. Networks and hops both go through ParseAddress, so one bytewise comparison
 * serves IPv4 and IPv6. With no networks configured, every peer is its own client and the headers
 * go unread.
 */
#include "server/TrustedProxies.h"

#include <arpa/inet.h>
#include <strings.h>

#include <algorithm>
#include <cstring>

namespace server {
namespace {

std::string Trimmed(const std::string& text) {
    const size_t start = text.find_first_not_of(" \t");
    if (start == std::string::npos) return {};
    return text.substr(start, text.find_last_not_of(" \t") - start + 1);
}

// Splits on `separator`, trimming each part.
std::vector<std::string> Split(const std::string& text, char separator) {
    // Empty parts are kept: "a,,b" gives "a", "" and "b", and an empty text gives one empty part.
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t at = text.find(separator);; at = text.find(separator, start)) {
        parts.push_back(Trimmed(text.substr(start, at == std::string::npos ? std::string::npos : at - start)));
        if (at == std::string::npos) return parts;
        start = at + 1;
    }
}

// A hop as proxies write it: "192.0.2.1", "2001:db8::1", "[2001:db8::1]:4711" or
// "192.0.2.1:4711", possibly quoted (Forwarded's form); the address without its port.
std::string HopAddress(std::string hop) {
    // Quotes go first, so that a quoted "[2001:db8::1]:4711" shows its bracket to the next test
    // and ends as 2001:db8::1.
    if (hop.size() >= 2 && hop.front() == '"' && hop.back() == '"') hop = hop.substr(1, hop.size() - 2);
    if (!hop.empty() && hop.front() == '[') {
        const size_t close = hop.find(']');
        return close == std::string::npos ? std::string() : hop.substr(1, close - 1);
    }
    // Exactly one colon means IPv4 with a port. A bare IPv6 address has at least two and is
    // returned whole.
    if (std::count(hop.begin(), hop.end(), ':') == 1) return hop.substr(0, hop.find(':'));
    return hop;
}

}  // namespace

std::optional<TrustedProxies::Address> TrustedProxies::ParseAddress(const std::string& text) {
    Address address{};
    in_addr v4{};
    if (inet_pton(AF_INET, text.c_str(), &v4) == 1) {
        address[10] = address[11] = 0xff;
        std::memcpy(address.data() + 12, &v4, 4);
        return address;
    }
    in6_addr v6{};
    if (inet_pton(AF_INET6, text.c_str(), &v6) == 1) {
        std::memcpy(address.data(), v6.s6_addr, 16);
        return address;
    }
    return std::nullopt;
}

std::optional<TrustedProxies::Header> TrustedProxies::HeaderNamed(const std::string& name) {
    if (::strcasecmp(name.c_str(), "X-Forwarded-For") == 0) return Header::X_FORWARDED_FOR;
    if (::strcasecmp(name.c_str(), "Forwarded") == 0) return Header::FORWARDED;
    return std::nullopt;
}

platform::Result<TrustedProxies> TrustedProxies::Parse(const std::vector<std::string>& networks, Header header) {
    TrustedProxies proxies;
    proxies.header_ = header;
    for (const std::string& text : networks) {
        const size_t slash = text.find('/');
        // Without a slash, substr takes the whole text and the length stays at its full 32 or 128,
        // meaning a single address.
        const std::string host = text.substr(0, slash);
        const auto address = ParseAddress(host);
        const bool v4 = host.find(':') == std::string::npos;
        int bits = v4 ? 32 : 128;
        if (slash != std::string::npos) {
            const std::string length = text.substr(slash + 1);
            const bool digits =
                !length.empty() && length.size() <= 3 &&
                std::all_of(length.begin(), length.end(), [](unsigned char c) { return c >= '0' && c <= '9'; });
            bits = digits ? std::stoi(length) : -1;
        }
        if (!address || bits < 0 || bits > (v4 ? 32 : 128))
            return platform::Error{"not an address or network: " + text};
        proxies.networks_.push_back({*address, v4 ? bits + 96 : bits});
    }
    return proxies;
}

bool TrustedProxies::Contains(const Address& address) const {
    return std::any_of(networks_.begin(), networks_.end(), [&](const Network& network) {
        const int whole = network.bits / 8, rest = network.bits % 8;
        if (std::memcmp(address.data(), network.address.data(), static_cast<size_t>(whole)) != 0) return false;
        // This return is also needed for a length of 128, where `whole` is 16 and the index below
        // would be past the end.
        if (rest == 0) return true;
        const unsigned char mask = static_cast<unsigned char>(0xff << (8 - rest));
        return (address[static_cast<size_t>(whole)] & mask) == (network.address[static_cast<size_t>(whole)] & mask);
    });
}

bool TrustedProxies::Contains(const std::string& address) const {
    const auto parsed = ParseAddress(address);
    return parsed && Contains(*parsed);
}

std::vector<std::string> TrustedProxies::Hops(const httplib::Headers& headers) const {
    // Several lines of one header are one list, in the order received.
    std::vector<std::string> hops;
    const auto lines = headers.equal_range(header_ == Header::FORWARDED ? "Forwarded" : "X-Forwarded-For");
    for (auto line = lines.first; line != lines.second; ++line) {
        for (const std::string& element : Split(line->second, ',')) {
            if (header_ == Header::X_FORWARDED_FOR) {
                hops.push_back(HopAddress(element));
                continue;
            }
            // Forwarded: "for=...;proto=https;by=..."; an element without "for=" names nobody.
            std::string hop;
            for (const std::string& pair : Split(element, ';'))
                if (pair.size() > 4 && ::strncasecmp(pair.c_str(), "for=", 4) == 0)
                    hop = HopAddress(Trimmed(pair.substr(4)));
            // An element without an address is kept as an empty hop. Dropping it would let the
            // walk in ClientAddress step over it to the entries on its left.
            hops.push_back(hop);
        }
    }
    return hops;
}

std::string TrustedProxies::ClientAddress(const std::string& peer, const httplib::Headers& headers) const {
    if (!Contains(peer)) return peer;
    std::string client = peer;
    const std::vector<std::string> hops = Hops(headers);
    for (auto hop = hops.rbegin(); hop != hops.rend(); ++hop) {
        const auto address = ParseAddress(*hop);
        // A hop that is no address ("unknown", a hidden name) leaves the client as the last
        // proxy that handed the request on, rather than letting the text pick a key of its own.
        if (!address) break;
        client = *hop;
        if (!Contains(*address)) break;
    }
    return client;
}

}  // namespace server
