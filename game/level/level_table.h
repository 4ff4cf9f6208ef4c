#pragma once
// The facts of the fifteen levels, written once: the game's level controller (PlayArea) and
// layout selector (Level_Manager) read them, and the content generators build the levels, the
// level select and their checks from them (tools/gen_level_scenes.cpp, tools/gen_menu_scene.cpp).
// Header only and constexpr, so a generator needs nothing else of the game to use it.
#include <array>
#include <cstdint>
#include <string_view>

namespace game::levels {

inline constexpr int32_t kCount = 15;

// Level_Manager's row for a level: the coin amount it draws (lower bound inclusive, upper
// exclusive). Only levels 1 to 10 have one, and only they get a sky picked.
struct SelectorRow {
    int32_t coin_low = 0;
    int32_t coin_high = 0;
};

struct Level {
    float clock_seconds;  // the countdown in the level mode; PlayArea is the only one to set it
    bool has_selector_row;
    SelectorRow selector;
};

// Element n - 1 is level n. Levels 7 and 11 share 190 s.
inline constexpr std::array<Level, kCount> kLevels = {{
    {50, true, {250, 300}},
    {60, true, {370, 420}},
    {90, true, {450, 530}},
    {110, true, {550, 620}},
    {130, true, {650, 750}},
    {160, true, {800, 920}},
    {190, true, {925, 1050}},
    {200, true, {1100, 1300}},
    {210, true, {1320, 1500}},
    {215, true, {1500, 1800}},
    {190, false, {}},
    {220, false, {}},
    {230, false, {}},
    {240, false, {}},
    {245, false, {}},
}};

// Level n (1-based), or null outside 1..kCount.
constexpr const Level* level(int32_t n) {
    return n >= 1 && n <= kCount ? &kLevels[static_cast<size_t>(n - 1)] : nullptr;
}

// The endless mode's clock, whatever the level.
inline constexpr float kEndlessSeconds = 300.0f;

// The level scene's marker that the reset points move and a reset puts the truck back on.
inline constexpr std::string_view kResetMarker = "CAR_RESET_POS";

}  // namespace game::levels
