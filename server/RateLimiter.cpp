/*
 * Charges costs against a token bucket per client, all held in one map behind one mutex. Take
 * turns the address into a key, tops that bucket up for the time since its last use, then either
 * spends the cost or returns a wait. Refill is worked out on demand from the stored time, so no
 * timer runs.
 */
#include "server/RateLimiter.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace server {

std::string RateLimiter::ClientKey(const std::string& address) {
    in6_addr v6{};
    if (inet_pton(AF_INET6, address.c_str(), &v6) != 1) return address;
    static const unsigned char mappedPrefix[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff};
    char text[INET6_ADDRSTRLEN];
    // Without this case, IPv4 clients written in mapped form would all fall into one /64, since
    // their first eight bytes are zero, and would share a single bucket.
    if (std::memcmp(v6.s6_addr, mappedPrefix, sizeof mappedPrefix) == 0)
        return inet_ntop(AF_INET, v6.s6_addr + 12, text, sizeof text) ? text : address;
    std::memset(v6.s6_addr + 8, 0, 8);
    return inet_ntop(AF_INET6, &v6, text, sizeof text) ? std::string(text) + "/64" : address;
}

// With burst 10 and 2 per second, a bucket left at 3 holds 7 after two seconds and 10, not 13,
// after five. A clock that steps back adds nothing.
double RateLimiter::Refilled(const Bucket& bucket, double nowSeconds) const {
    return std::min(rate_.burst, bucket.tokens + std::max(0.0, nowSeconds - bucket.at) * rate_.perSecond);
}

std::int64_t RateLimiter::Take(const std::string& address, double cost, double nowSeconds) {
    const std::string key = ClientKey(address);
    std::lock_guard lock(mutex_);
    auto found = buckets_.find(key);
    if (found == buckets_.end()) {
        // Full buckets are the same as none; when too many addresses are held, those go first,
        // and if a flood of addresses leaves none full, all are forgotten rather than grow.
        if (buckets_.size() >= maxAddresses_) {
            std::erase_if(buckets_,
                          [&](const auto& entry) { return Refilled(entry.second, nowSeconds) >= rate_.burst; });
            if (buckets_.size() >= maxAddresses_) buckets_.clear();
        }
        found = buckets_.emplace(key, Bucket{rate_.burst, nowSeconds}).first;
    }
    Bucket& bucket = found->second;
    bucket.tokens = Refilled(bucket, nowSeconds);
    bucket.at = nowSeconds;
    if (bucket.tokens >= cost) {
        bucket.tokens -= cost;
        return 0;
    }
    // Waiting cannot help here, so a fixed day is returned; this also keeps a zero rate out of the
    // division below.
    if (rate_.perSecond <= 0 || cost > rate_.burst) return 24 * 3600;
    return std::max<std::int64_t>(1, static_cast<std::int64_t>(std::ceil((cost - bucket.tokens) / rate_.perSecond)));
}

}  // namespace server
