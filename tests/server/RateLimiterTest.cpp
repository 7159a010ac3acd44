#include "server/RateLimiter.h"

#include <gtest/gtest.h>

namespace server {
namespace {

TEST(RateLimiter, SpendsTheBurstThenWaitsForTheRefill) {
    RateLimiter limiter({3, 0.5});
    for (int i = 0; i < 3; ++i) EXPECT_EQ(limiter.Take("192.0.2.1", 1, 100.0), 0) << i;
    // Empty: one token comes back every two seconds.
    EXPECT_EQ(limiter.Take("192.0.2.1", 1, 100.0), 2);
    EXPECT_EQ(limiter.Take("192.0.2.1", 1, 101.5), 1);
    EXPECT_EQ(limiter.Take("192.0.2.1", 1, 102.0), 0);
    // Another address has its own bucket, and a long pause refills only up to the burst.
    EXPECT_EQ(limiter.Take("192.0.2.2", 3, 102.0), 0);
    EXPECT_EQ(limiter.Take("192.0.2.1", 3, 1000.0), 0);
    EXPECT_EQ(limiter.Take("192.0.2.1", 1, 1000.0), 2);
    // A cost beyond the burst can never be met.
    EXPECT_EQ(limiter.Take("192.0.2.3", 4, 0.0), 24 * 3600);
}

TEST(RateLimiter, KeysAnIpv6ClientByItsNetworkAndAMappedOneByItsIpv4Address) {
    struct Case {
        const char* address;
        const char* key;
    };
    for (const Case& c : {Case{"2001:db8:1:2:aaaa::1", "2001:db8:1:2::/64"},
                          Case{"2001:db8:1:2:ffff::9", "2001:db8:1:2::/64"}, Case{"::ffff:192.0.2.7", "192.0.2.7"},
                          Case{"192.0.2.7", "192.0.2.7"}, Case{"not an address", "not an address"}})
        EXPECT_EQ(RateLimiter::ClientKey(c.address), c.key) << c.address;
    RateLimiter limiter({1, 0.001});
    EXPECT_EQ(limiter.Take("2001:db8:1:2::1", 1, 0.0), 0);
    EXPECT_GT(limiter.Take("2001:db8:1:2::2", 1, 0.0), 0);
}

// A flood of addresses cannot grow the table without bound; forgetting an address only ever
// gives it a full bucket, as a new one gets.
TEST(RateLimiter, HoldsABoundedNumberOfAddresses) {
    RateLimiter limiter({1, 0.001}, 4);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(limiter.Take("198.51.100." + std::to_string(i), 1, 0.0), 0);
    EXPECT_EQ(limiter.Take("198.51.100.99", 1, 0.0), 1000);
}

}  // namespace
}  // namespace server
