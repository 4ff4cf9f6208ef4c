#pragma once
// Wall-clock UTC time, injectable so that tests never read the real clock.
#include <cstdint>

namespace engine {

class UtcClock {
public:
    // Headless engines start here (2026-01-01 00:00 UTC), so runs repeat.
    static constexpr int64_t kHeadlessStart = 1767225600;

    // Seconds since 1970-01-01 UTC: the real clock unless a test has set a fixed time, plus
    // whatever advance() added.
    int64_t now() const;
    void set_fixed(int64_t seconds) { fixed_ = seconds; has_fixed_ = true; offset_ = 0; }
    // Moves the clock forward (or back) in either mode; frame time is not touched.
    void advance(int64_t seconds) { offset_ += seconds; }
    void use_real() { has_fixed_ = false; offset_ = 0; }

private:
    int64_t fixed_ = 0;
    int64_t offset_ = 0;
    bool has_fixed_ = false;
};

}  // namespace engine
