#include "engine/core/clock.h"

#include <chrono>

namespace engine {

int64_t UtcClock::now() const {
    if (has_fixed_) return fixed_;
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace engine
