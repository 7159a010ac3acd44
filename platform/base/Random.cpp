/*
 * Draws take a scripted unit value when one is queued and otherwise use the generator, so one
 * script entry stands in for one draw whatever type is asked for. The float range is built on the
 * unit draw, while the integer range maps raw 32-bit output itself. Seeding resets only the
 * generator state; queued script values stay until they are used or cleared.
 */
#include "platform/base/Random.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace platform {
namespace {

constexpr uint64_t Multiplier = 6364136223846793005ull;

uint64_t EntropySeed() {
    std::random_device device;
    return (static_cast<uint64_t>(device()) << 32) ^ device();
}

}  // namespace

Random::Random(uint64_t seed, uint64_t stream) { Seed(seed, stream); }

void Random::Seed(uint64_t seed, uint64_t stream) {
    // The reference initialisation of PCG32: any seed and stream give a well-mixed start.
    state_ = 0;
    // The increment must be odd for the state to run through all 2^64 values; the shift drops the
    // stream's top bit.
    increment_ = (stream << 1u) | 1u;
    Generate();
    state_ += seed;
    Generate();
}

uint32_t Random::Generate() {
    const uint64_t old = state_;
    state_ = old * Multiplier + increment_;
    const auto xorShifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
    const auto rotation = static_cast<uint32_t>(old >> 59u);
    // The mask turns the left shift into 0 when rotation is 0, where a shift by 32 would be
    // undefined.
    return (xorShifted >> rotation) | (xorShifted << ((0u - rotation) & 31u));
}

bool Random::TakeScripted(double& unit) {
    if (script_.empty()) return false;
    unit = std::clamp(script_.front(), 0.0, 1.0);
    script_.pop_front();
    return true;
}

uint32_t Random::NextUInt() {
    double unit;
    if (TakeScripted(unit)) return static_cast<uint32_t>(std::llround(unit * 4294967295.0));
    return Generate();
}

int Random::Range(int minInclusive, int maxExclusive) {
    // An empty range returns before any draw, so it uses up neither a script entry nor generator
    // state.
    if (maxExclusive <= minInclusive) return minInclusive;
    const auto span = static_cast<uint32_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
    double unit;
    if (TakeScripted(unit)) {
        // A scripted 1.0 with span 3 gives floor(3.0) = 3, which the cap brings back to 2.
        const auto offset = std::min<int64_t>(static_cast<int64_t>(std::floor(unit * span)), span - 1);
        return static_cast<int>(minInclusive + offset);
    }
    // Rejects the few low values that would make some results one draw more likely.
    const uint32_t threshold = (0u - span) % span;
    // The threshold equals 2^32 mod span: for span 3 it is 1, so only r = 0 is redrawn and the
    // other 4294967295 values split evenly in three.
    for (;;) {
        const uint32_t r = Generate();
        if (r >= threshold) return static_cast<int>(minInclusive + static_cast<int64_t>(r % span));
    }
}

float Random::Value() {
    double unit;
    if (TakeScripted(unit)) return static_cast<float>(unit);
    // 24 bits: every result is an exact float, and both 0 and 1 can come up.
    return static_cast<float>(Generate() >> 8u) * (1.0f / 16777215.0f);
}

float Random::Range(float minInclusive, float maxInclusive) {
    const float t = Value();
    const float value = minInclusive + (maxInclusive - minInclusive) * t;
    // Rounding may step a hair outside; keep the promised bounds.
    const float lo = std::min(minInclusive, maxInclusive);
    const float hi = std::max(minInclusive, maxInclusive);
    return std::clamp(value, lo, hi);
}

void Random::Script(std::vector<double> unitValues) {
    script_.insert(script_.end(), unitValues.begin(), unitValues.end());
}

void Random::ClearScript() { script_.clear(); }

Random& Random::Logic() {
    static Random logic(EntropySeed(), LogicStream);
    return logic;
}

Random& Random::Cosmetic() {
    static Random cosmetic(EntropySeed(), CosmeticStream);
    return cosmetic;
}

void Random::SeedAll(uint64_t seed) {
    Logic().Seed(seed, LogicStream);
    Logic().ClearScript();
    Cosmetic().Seed(seed, CosmeticStream);
    Cosmetic().ClearScript();
}

}  // namespace platform
