#pragma once
// The level HUD's texts, formatted into a caller's fixed buffer so that a label rewritten
// every frame allocates nothing. Each function returns a view into `buf`; transient.
#include <array>
#include <cstdint>
#include <string_view>

namespace game {

using HudBuffer = std::array<char, 48>;

// Whole minutes and the seconds part of a countdown, both 0 once the time is up.
struct Countdown {
    float minutes = 0.0f;
    float seconds = 0.0f;  // 0 <= seconds < 60
};
Countdown split_countdown(float time_left);

// "TIME - mm:ss": each part rounded to the nearest whole number, halves away from zero, and
// padded to at least two digits; seconds that round up to 60 carry into the minutes, so 299.7 s
// reads "05:00" and 59.5 s "01:00".
std::string_view format_time_text(HudBuffer& buf, Countdown c);
// "COIN : " + balance
std::string_view format_coin_text(HudBuffer& buf, int32_t balance);
// "DRIFT  +" + count (two spaces before the plus sign)
std::string_view format_drift_text(HudBuffer& buf, int32_t count);
// The loading counter in the plain number format followed by "%": "0%" .. "99%"
std::string_view format_percent_text(HudBuffer& buf, float counter);

}  // namespace game
