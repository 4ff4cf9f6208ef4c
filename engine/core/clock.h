#pragma once
// Wall-clock UTC time, injectable so that tests never read the real clock.
#include <cstdint>

namespace engine {

class UtcClock {
public:
    // Seconds since 1970-01-01 UTC: the real clock unless a test has set a fixed time.
    int64_t now() const;
    void set_fixed(int64_t seconds) { fixed_ = seconds; has_fixed_ = true; }
    void advance(int64_t seconds) { fixed_ += seconds; }
    void use_real() { has_fixed_ = false; }

private:
    int64_t fixed_ = 0;
    bool has_fixed_ = false;
};

}  // namespace engine
