#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

namespace platform {

// The app's only source of randomness: a PCG32 generator (O'Neill's XSH RR output on a 64-bit
// LCG) with our own range mapping, so that a seed gives the same draws on every standard
// library. Two shared streams exist: Logic() for anything that changes game state, and
// Cosmetic() for looks only (particles, wobbles), so that adding an effect never shifts the
// game's draws. The shared streams belong to the main thread.
//
// Tests force results with Script(): the given unit values in [0, 1] are used, one per draw,
// before the generator is consulted again. A scripted u maps to Value() = u, to
// Range(float a, float b) = a + (b - a) * u, and to Range(int a, int b) = a + floor(u * (b - a))
// (kept below b). For example Random::Logic().Script({0.0, 0.999}) makes the next two
// Range(0, 3) calls give 0 and 2.
class Random {
public:
    Random(uint64_t seed, uint64_t stream);

    // Uniform over all 32-bit values.
    uint32_t NextUInt();
    // Uniform in [minInclusive, maxExclusive), without modulo bias. Returns minInclusive when
    // the range is empty.
    int Range(int minInclusive, int maxExclusive);
    // Uniform in [minInclusive, maxInclusive].
    float Range(float minInclusive, float maxInclusive);
    // Uniform in [0, 1], both ends included.
    float Value();

    void Seed(uint64_t seed, uint64_t stream);

    void Script(std::vector<double> unitValues);
    void ClearScript();
    size_t ScriptedCount() const { return script_.size(); }

    static Random& Logic();
    static Random& Cosmetic();
    // Reseeds both shared streams (and drops their scripts). Until called they are seeded from
    // the system's entropy source.
    static void SeedAll(uint64_t seed);

    static constexpr uint64_t LogicStream = 0x4c4f474943ull;
    static constexpr uint64_t CosmeticStream = 0x434f534d4554ull;

private:
    uint32_t Generate();
    bool TakeScripted(double& unit);

    uint64_t state_ = 0;
    uint64_t increment_ = 1;
    std::deque<double> script_;
};

}  // namespace platform
