#include "engine/core/random.h"

namespace engine {

int32_t Random::range_int(int32_t lo, int32_t hi) {
    if (hi <= lo) return lo;
    // Computed in 64 bits: hi - lo can exceed the 32-bit range.
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(hi) - lo);
    std::uniform_int_distribution<uint64_t> dist(0, span - 1);
    return static_cast<int32_t>(lo + static_cast<int64_t>(dist(gen_)));
}

float Random::range_float(float lo, float hi) {
    if (hi <= lo) return lo;
    // 24 bits of mantissa spread over [0, 1] so that hi itself can come up.
    constexpr uint32_t steps = 1u << 24;
    std::uniform_int_distribution<uint32_t> dist(0, steps);
    const float t = static_cast<float>(dist(gen_)) / static_cast<float>(steps);
    return lo + (hi - lo) * t;
}

}  // namespace engine
