#pragma once
// Merges the devices that can hold one engine key (an arrow key, the D-pad, a stick, a trigger)
// into the engine's Input, with press edges only for the first holder. Free of SDL, so it can
// be checked headless.
#include <array>
#include <cstdint>

#include "engine/core/input.h"

namespace launch {

// Stick and trigger travel (of 32767) at which a key goes down, and below which it comes up
// again; the gap keeps a stick resting near one threshold from chattering.
inline constexpr int16_t kPadAxisPress = 12000;
inline constexpr int16_t kPadAxisRelease = 8000;

// A key is down while any source holds it, and goes down (a press edge) only when the first
// source takes it.
class KeyRouter {
public:
    enum Source : uint8_t { Keyboard = 1, PadButton = 2, PadStick = 4, PadTrigger = 8 };

    void set(engine::Input& in, engine::Key k, Source source, bool down) {
        uint8_t& mask = holders_[static_cast<size_t>(k)];
        const uint8_t before = mask;
        mask = down ? static_cast<uint8_t>(mask | source) : static_cast<uint8_t>(mask & ~source);
        if (!before && mask) in.press(k);
        if (before && !mask) in.release(k);
    }

    // Lets go of every key this source holds (a device that went away).
    void release_all(engine::Input& in, Source source) {
        for (size_t i = 0; i < holders_.size(); ++i) set(in, static_cast<engine::Key>(i), source, false);
    }

    // A stick axis (-32768..32767) drives one key on its negative side and one on its positive.
    void axis(engine::Input& in, int16_t value, engine::Key negative, engine::Key positive) {
        set(in, negative, PadStick, held_by(negative, PadStick, value < -kPadAxisPress, value < -kPadAxisRelease));
        set(in, positive, PadStick, held_by(positive, PadStick, value > kPadAxisPress, value > kPadAxisRelease));
    }
    // A trigger (0..32767).
    void trigger(engine::Input& in, int16_t value, engine::Key k) {
        set(in, k, PadTrigger, held_by(k, PadTrigger, value > kPadAxisPress, value > kPadAxisRelease));
    }

private:
    std::array<uint8_t, static_cast<size_t>(engine::Key::Count)> holders_{};

    bool held_by(engine::Key k, Source source, bool beyond_press, bool beyond_release) const {
        const bool held = holders_[static_cast<size_t>(k)] & source;
        return held ? beyond_release : beyond_press;
    }
};

}  // namespace launch
