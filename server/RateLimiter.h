#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

namespace server {

// Token buckets per client address: an address may spend `burst` at once and earns `perSecond`
// back, so a steady client is never held up while a flood from one address is. IPv6 clients are
// keyed by their /64 network, which one subscriber usually holds whole; a key that is no address
// (an account's id) is used as it is.
class RateLimiter {
public:
    struct Rate {
        double burst = 0;
        double perSecond = 0;
        // A day's worth at once, earned back over 24 hours.
        static Rate Daily(double amount) { return {amount, amount / (24 * 3600)}; }
    };

    explicit RateLimiter(Rate rate, size_t maxAddresses = 100'000) : rate_(rate), maxAddresses_(maxAddresses) {}

    // Spends `cost` for the address at `nowSeconds` (any steady clock); 0 when allowed, otherwise
    // the whole seconds to wait before the same cost would be allowed.
    std::int64_t Take(const std::string& address, double cost, double nowSeconds);

    static std::string ClientKey(const std::string& address);

private:
    struct Bucket {
        double tokens;
        double at;
    };

    double Refilled(const Bucket& bucket, double nowSeconds) const;

    const Rate rate_;
    const size_t maxAddresses_;
    std::mutex mutex_;
    std::unordered_map<std::string, Bucket> buckets_;
};

}  // namespace server
