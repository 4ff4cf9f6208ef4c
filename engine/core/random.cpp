#include "engine/core/random.h"

namespace engine {

namespace {

// A whole number in [0, n) from the generator, n > 0, by the multiply-and-shift with rejection
// (Lemire's nearly divisionless method). Written out rather than std::uniform_int_distribution,
// whose algorithm each standard library chooses: the browser's (libc++) drew other numbers from
// the same seed than the native build's, and a seeded run must repeat on every front end. This is
// the method libstdc++ uses for a 64-bit generator, so native runs keep the numbers they had.
__extension__ typedef unsigned __int128 Wide;  // gcc and clang have it on every target we build

uint64_t below(std::mt19937_64& gen, uint64_t n) {
    Wide product = static_cast<Wide>(gen()) * n;
    auto low = static_cast<uint64_t>(product);
    if (low < n) {
        const uint64_t threshold = (0 - n) % n;
        while (low < threshold) {
            product = static_cast<Wide>(gen()) * n;
            low = static_cast<uint64_t>(product);
        }
    }
    return static_cast<uint64_t>(product >> 64);
}

}  // namespace

int32_t Random::range_int(int32_t lo, int32_t hi) {
    if (hi <= lo) return lo;
    // Computed in 64 bits: hi - lo can exceed the 32-bit range.
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(hi) - lo);
    return static_cast<int32_t>(lo + static_cast<int64_t>(below(gen_, span)));
}

float Random::range_float(float lo, float hi) {
    if (hi <= lo) return lo;
    // 24 bits of mantissa spread over [0, 1] so that hi itself can come up.
    constexpr uint32_t steps = 1u << 24;
    const float t = static_cast<float>(below(gen_, uint64_t{steps} + 1)) / static_cast<float>(steps);
    return lo + (hi - lo) * t;
}

}  // namespace engine
