/*
 * Hands out one of two generators kept in the engine's run state. The first request, for either
 * stream, seeds both, so the order in which they are first used does not alter their numbers.
 */
#include "game/random_streams.h"

#include <array>
#include <cstdint>

#include "engine/runtime/engine.h"
#include "engine/core/random.h"
#include "game/run_state.h"

namespace game {

namespace {

// Must match the number of RandomStream enumerators, whose values index the array directly.
constexpr size_t kStreams = 2;

// One step of splitmix64: nearby seeds (1, 2, ...) give unrelated streams.
uint64_t mix(uint64_t x) {
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

struct Streams {
    std::array<engine::Random, kStreams> random;
    bool seeded = false;
};

}  // namespace

engine::Random& random_stream(engine::Engine& e, RandomStream stream) {
    auto& s = run_state<Streams>(e);
    if (!s.seeded) {
        // Stream 0 uses mix(1) and stream 1 mix(2), so one engine seed gives each its own.
        for (size_t i = 0; i < kStreams; ++i) s.random[i].seed(mix(e.config().seed ^ mix(i + 1)));
        s.seeded = true;
    }
    return s.random[static_cast<size_t>(stream)];
}

}  // namespace game
