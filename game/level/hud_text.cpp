#include "game/level/hud_text.h"

#include <cmath>

#include <fmt/format.h>

namespace game {

namespace {

constexpr float kSecondsPerMinute = 60.0f;

template <class... Args>
std::string_view format_into(HudBuffer& buf, fmt::format_string<Args...> format, Args&&... args) {
    // r.size is the length the whole text needs, not the length written. Taking the smaller value
    // keeps the view inside the buffer: a text of 60 characters gives a view of 48.
    const auto r = fmt::format_to_n(buf.data(), buf.size(), format, std::forward<Args>(args)...);
    return std::string_view(buf.data(), r.size < buf.size() ? r.size : buf.size());
}

// The "00" number format: nearest whole number, halves away from zero (std::round's rule).
long long rounded(float v) { return std::llround(v); }

}  // namespace

Countdown split_countdown(float time_left) {
    // Negated so that NaN gives zeros too.
    if (!(time_left > 0.0f)) return {};
    // 125.5 s splits into 2 and 5.5; the fraction is rounded later, giving "02:06".
    return {std::floor(time_left / kSecondsPerMinute), std::fmod(time_left, kSecondsPerMinute)};
}

std::string_view format_time_text(HudBuffer& buf, Countdown c) {
    long long minutes = rounded(c.minutes);
    long long seconds = rounded(c.seconds);
    // Seconds that round up to a full minute carry into the minutes: 4 min 59.7 s reads 05:00.
    const long long per_minute = static_cast<long long>(kSecondsPerMinute);
    if (seconds >= per_minute) {
        minutes += seconds / per_minute;
        seconds %= per_minute;
    }
    return format_into(buf, "TIME - {:02}:{:02}", minutes, seconds);
}

std::string_view format_coin_text(HudBuffer& buf, int32_t balance) { return format_into(buf, "COIN : {}", balance); }

std::string_view format_drift_text(HudBuffer& buf, int32_t count) { return format_into(buf, "DRIFT  +{}", count); }

std::string_view format_percent_text(HudBuffer& buf, float counter) { return format_into(buf, "{}%", counter); }

}  // namespace game
