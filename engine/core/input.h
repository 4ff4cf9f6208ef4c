#pragma once
// The input model the game reads. The desktop front end (or a script) writes it before each
// frame; edges ("went down this frame") are cleared at the end of the frame.
#include <array>
#include <cstdint>

#include "engine/math/math.h"

namespace engine {

enum class Key : uint8_t {
    Back,  // the device back key; Escape on desktop
    Up, Down, Left, Right, W, A, S, D, Space, Count
};

struct Input {
    std::array<bool, static_cast<size_t>(Key::Count)> held{};
    std::array<bool, static_cast<size_t>(Key::Count)> pressed{};  // went down this frame

    Vec2 pointer{0.0f};       // screen pixels, origin top-left
    bool pointer_held = false;
    bool pointer_pressed = false;   // went down this frame
    bool pointer_released = false;  // went up this frame

    bool key_held(Key k) const { return held[static_cast<size_t>(k)]; }
    bool key_pressed(Key k) const { return pressed[static_cast<size_t>(k)]; }
    void press(Key k) {
        held[static_cast<size_t>(k)] = true;
        pressed[static_cast<size_t>(k)] = true;
    }
    void release(Key k) { held[static_cast<size_t>(k)] = false; }
    // Takes this frame's press away (the key stays held): whoever handled it says so.
    void consume(Key k) { pressed[static_cast<size_t>(k)] = false; }
    void end_frame() {
        pressed.fill(false);
        pointer_pressed = false;
        pointer_released = false;
    }
};

}  // namespace engine
