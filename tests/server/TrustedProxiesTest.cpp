/*
 * Checks how the client's address is found when requests arrive through reverse proxies, and how
 * that address becomes a rate-limit key. Proxies() builds the set of trusted networks, with the
 * header to read as its parameter. The tables pass a peer and its header lines to ClientAddress,
 * which believes the header when the peer itself is trusted and otherwise returns the peer. The
 * last test covers the parsing of network lists and the prefix match.
 */
#include "server/TrustedProxies.h"

#include <gtest/gtest.h>

#include "server/RateLimiter.h"

namespace server {
namespace {

TrustedProxies Proxies(TrustedProxies::Header header = TrustedProxies::Header::X_FORWARDED_FOR) {
    // The list mixes a bare address with networks of both families, so the tables can have trusted
    // peers over IPv4 and IPv6.
    auto proxies = TrustedProxies::Parse({"10.0.0.0/8", "::1", "2001:db8:ff::/48"}, header);
    EXPECT_TRUE(proxies) << proxies.error();
    return proxies.value();
}

// The key the rate limits use for a request from `peer` with these header lines.
TEST(TrustedProxies, TakesTheRightMostUntrustedHopFromATrustedPeerOnly) {
    struct Case {
        const char* what;
        const char* peer;
        httplib::Headers headers;
        const char* key;
    };
    const std::vector<Case> cases = {
        {"no header", "203.0.113.5", {}, "203.0.113.5"},
        {"a trusted peer without a header", "10.0.0.2", {}, "10.0.0.2"},
        {"one trusted hop", "10.0.0.2", {{"X-Forwarded-For", "198.51.100.7"}}, "198.51.100.7"},
        {"a client's own entry to the left",
         "10.0.0.2",
         {{"X-Forwarded-For", "192.0.2.66, 198.51.100.7"}},
         "198.51.100.7"},
        {"two trusted hops", "10.0.0.2", {{"X-Forwarded-For", "192.0.2.66,198.51.100.7, 10.9.8.7"}}, "198.51.100.7"},
        {"a forged header from an untrusted peer", "203.0.113.5", {{"X-Forwarded-For", "198.51.100.7"}}, "203.0.113.5"},
        {"IPv6 behind an IPv6 proxy", "::1", {{"X-Forwarded-For", "2001:db8:1:2:aaaa::99"}}, "2001:db8:1:2::/64"},
        {"IPv6 with a port", "10.0.0.2", {{"X-Forwarded-For", "[2001:db8:1:2::5]:4711"}}, "2001:db8:1:2::/64"},
        {"IPv4 with a port", "10.0.0.2", {{"X-Forwarded-For", "198.51.100.7:4711"}}, "198.51.100.7"},
        {"a trusted range of IPv6", "2001:db8:ff:1::1", {{"X-Forwarded-For", "198.51.100.7"}}, "198.51.100.7"},
        {"an IPv4 proxy seen over IPv6", "::ffff:10.0.0.2", {{"X-Forwarded-For", "198.51.100.7"}}, "198.51.100.7"},
        {"header lines joined in order",
         "10.0.0.2",
         {{"X-Forwarded-For", "192.0.2.66"}, {"X-Forwarded-For", "198.51.100.7"}},
         "198.51.100.7"},
        {"a hop that is no address", "10.0.0.2", {{"X-Forwarded-For", "198.51.100.7, unknown"}}, "10.0.0.2"},
        {"only proxies", "10.0.0.2", {{"X-Forwarded-For", "10.0.0.3"}}, "10.0.0.3"},
        {"the other header is not read", "10.0.0.2", {{"Forwarded", "for=198.51.100.7"}}, "10.0.0.2"},
    };
    const TrustedProxies proxies = Proxies();
    // ClientKey cuts IPv6 to its /64, so 2001:db8:1:2:aaaa::99 and 2001:db8:1:2::5 share one
    // limit, while IPv4 is kept whole.
    for (const Case& c : cases)
        EXPECT_EQ(RateLimiter::ClientKey(proxies.ClientAddress(c.peer, c.headers)), c.key) << c.what;
}

TEST(TrustedProxies, ReadsForwardedWhenToldTo) {
    struct Case {
        const char* what;
        httplib::Headers headers;
        const char* client;
    };
    const std::vector<Case> cases = {
        {"one element", {{"Forwarded", "for=198.51.100.7;proto=https"}}, "198.51.100.7"},
        {"quoted IPv6 with a port",
         {{"Forwarded", R"(for=192.0.2.66, proto=https;For="[2001:db8:cafe::17]:4711")"}},
         "2001:db8:cafe::17"},
        {"an element naming nobody", {{"Forwarded", "for=198.51.100.7, proto=https"}}, "10.0.0.2"},
        {"an obfuscated name", {{"Forwarded", "for=_hidden"}}, "10.0.0.2"},
        {"X-Forwarded-For is not read", {{"X-Forwarded-For", "198.51.100.7"}}, "10.0.0.2"},
    };
    const TrustedProxies proxies = Proxies(TrustedProxies::Header::FORWARDED);
    for (const Case& c : cases) EXPECT_EQ(proxies.ClientAddress("10.0.0.2", c.headers), c.client) << c.what;
}

TEST(TrustedProxies, RefusesWhatIsNoAddressOrNetwork) {
    for (const char* bad : {"10.0.0.0/33", "::1/129", "10.0.0.1/", "10.0.0.1/x", "proxy.example", "", "10.0.0.0/8/8"})
        EXPECT_FALSE(TrustedProxies::Parse({bad}, TrustedProxies::Header::X_FORWARDED_FOR)) << bad;
    // Prefix lengths 0 and 32 are still accepted for IPv4, where 33 above is refused.
    EXPECT_TRUE(TrustedProxies::Parse({"0.0.0.0/0", "::/0", "192.0.2.1/32"}, TrustedProxies::Header::X_FORWARDED_FOR));
    EXPECT_EQ(TrustedProxies::HeaderNamed("x-forwarded-for"), TrustedProxies::Header::X_FORWARDED_FOR);
    EXPECT_FALSE(TrustedProxies::HeaderNamed("X-Real-IP"));
    // A range matches by its prefix only.
    const TrustedProxies proxies = Proxies();
    EXPECT_TRUE(proxies.Contains("10.255.0.1"));
    // 11 differs from 10 in the eighth bit, the last one that a /8 compares.
    EXPECT_FALSE(proxies.Contains("11.0.0.1"));
    EXPECT_TRUE(proxies.Contains("2001:db8:ff:ffff::1"));
    // fe and ff differ in bit 48, the last bit of the /48.
    EXPECT_FALSE(proxies.Contains("2001:db8:fe::1"));
}

}  // namespace
}  // namespace server
