#pragma once
// The engine's random source. Seeded once per run (--seed), so a headless run repeats exactly.
#include <cstdint>
#include <random>

namespace engine {

class Random {
public:
    explicit Random(uint64_t seed = 1) : gen_(seed) {}
    void seed(uint64_t s) { gen_.seed(s); }

    // A whole number in [lo, hi); returns lo when the range is empty.
    int32_t range_int(int32_t lo, int32_t hi);
    // A real number in [lo, hi], both bounds included.
    float range_float(float lo, float hi);

private:
    std::mt19937_64 gen_;
};

}  // namespace engine
