/*
 * Adds the offset to the fixed time if one is set, else to the system clock.
 */
#include "engine/core/clock.h"

#include <chrono>

namespace engine {

int64_t UtcClock::now() const {
    if (has_fixed_) return fixed_ + offset_;
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count() + offset_;
}

}  // namespace engine
