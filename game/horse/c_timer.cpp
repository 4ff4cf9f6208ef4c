#include "game/horse/c_timer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/runtime/engine.h"

namespace game {

namespace {

constexpr double kSecondsPerMinute = 60.0;
// A start value beyond any mission (level data can hold anything) shows as this many minutes
// instead of overflowing the whole-number conversion.
constexpr double kMaxMinutes = 99999.0;

void write_number(std::string& out, long value, bool pad_to_two) {
    char digits[24];
    const int n = std::snprintf(digits, sizeof digits, pad_to_two ? "%02ld" : "%ld", value);
    out.assign(digits, n > 0 ? static_cast<size_t>(n) : 0);
}

}  // namespace

void cTimer::update() {
    timer -= engine().time().delta;
    if (timer > 0.0f) {
        const double whole = std::floor(static_cast<double>(timer));
        const double minutes = std::min(std::floor(whole / kSecondsPerMinute), kMaxMinutes);
        const double seconds = std::clamp(whole - kSecondsPerMinute * minutes, 0.0, kSecondsPerMinute - 1.0);
        write_number(minsDisplay, static_cast<long>(minutes), false);
        write_number(secsDisplay, static_cast<long>(seconds), true);
    }
    label_.assign(minsDisplay);
    label_ += ':';
    label_ += secsDisplay;
    if (auto* label = temp.get()) label->set_text(label_);
    if (timer <= 0.0f) IsLevelFailed = true;
}

}  // namespace game
