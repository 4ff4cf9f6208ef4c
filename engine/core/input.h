#pragma once
// The input model the game reads. The desktop front end (or a script) writes it before each
// frame; edges ("went down this frame") are cleared at the end of the frame.
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/math/math.h"

namespace engine {

enum class Key : uint8_t {
    Back,  // the device back key; Escape on desktop
    Up, Down, Left, Right, W, A, S, D, Space,
    Shift, K, B, C,  // the horse's run, kick, bomb and horse swap
    Count
};

// Lower-case names of the keys, in the order of the enum (scene files and scripts use them).
inline constexpr std::array<std::string_view, static_cast<size_t>(Key::Count)> kKeyNames = {
    "back", "up", "down", "left", "right", "w", "a", "s", "d", "space", "shift", "k", "b", "c"};

inline std::optional<Key> key_named(std::string_view name) {
    for (size_t i = 0; i < kKeyNames.size(); ++i)
        if (kKeyNames[i] == name) return static_cast<Key>(i);
    return std::nullopt;
}
// One finger on a touch screen, in the same screen pixels as the pointer.
struct TouchPoint {
    int64_t id = 0;
    Vec2 position{0.0f};
    bool down = false;
    bool pressed = false;  // went down this frame
};

struct Input {
    std::array<bool, static_cast<size_t>(Key::Count)> held{};
    std::array<bool, static_cast<size_t>(Key::Count)> pressed{};  // went down this frame

    Vec2 pointer{0.0f};       // screen pixels, origin top-left
    bool pointer_held = false;
    bool pointer_pressed = false;   // went down this frame
    bool pointer_released = false;  // went up this frame
    // Fingers held on a touch screen (the front end also moves the pointer with the first one,
    // so buttons answer touch as they answer the mouse). A finger beyond the last slot is ignored.
    static constexpr size_t kMaxTouches = 5;
    // The device's tilt as a steering amount, -1 (full left) to 1, where the platform reads one
    // (a phone's browser that granted device orientation); empty elsewhere: the pointer stands in.
    std::optional<float> tilt;
    std::array<TouchPoint, kMaxTouches> touches{};

    bool key_held(Key k) const { return held[static_cast<size_t>(k)]; }
    bool key_pressed(Key k) const { return pressed[static_cast<size_t>(k)]; }
    void press(Key k) {
        held[static_cast<size_t>(k)] = true;
        pressed[static_cast<size_t>(k)] = true;
    }
    void release(Key k) { held[static_cast<size_t>(k)] = false; }
    // Takes this frame's press away (the key stays held): whoever handled it says so.
    void consume(Key k) { pressed[static_cast<size_t>(k)] = false; }
    void touch_down(int64_t id, Vec2 at) {
        for (auto& t : touches)
            if (!t.down) {
                t = {id, at, true, true};
                return;
            }
    }
    void touch_move(int64_t id, Vec2 at) {
        for (auto& t : touches)
            if (t.down && t.id == id) t.position = at;
    }
    void touch_up(int64_t id) {
        for (auto& t : touches)
            if (t.down && t.id == id) t.down = false;
    }
    bool any_touch() const {
        for (const auto& t : touches)
            if (t.down) return true;
        return false;
    }
    void end_frame() {
        pressed.fill(false);
        for (auto& t : touches) t.pressed = false;
        pointer_pressed = false;
        pointer_released = false;
    }
};

}  // namespace engine
