#include "game/level/level_manager.h"

#include <array>

#include <fmt/format.h>

#include "engine/runtime/engine.h"
#include "engine/core/log.h"
#include "engine/prefs/pref_store.h"
#include "engine/render/render_settings.h"
#include "game/level/level_support.h"
#include "game/level/play_area.h"
#include "game/progress/keys.h"

namespace game {

namespace {

struct LevelRow {
    float seconds;
    int32_t coin_low;   // inclusive
    int32_t coin_high;  // exclusive
};

// Levels 1 to 10; element n - 1 is level n. Levels 11 to 15 get their track and nothing else.
constexpr std::array<LevelRow, 10> kLevelRows = {{
    {120, 250, 300},
    {240, 370, 420},
    {300, 450, 530},
    {320, 550, 620},
    {420, 650, 750},
    {500, 800, 920},
    {530, 925, 1050},
    {540, 1100, 1300},
    {550, 1320, 1500},
    {600, 1500, 1800},
}};
constexpr size_t kOddLevelSky = 0;
constexpr size_t kEvenLevelSky = 1;

}  // namespace

void Level_Manager::describe(engine::TypeInfo<Level_Manager>& t) {
    t.field("Sky", &Level_Manager::Sky)
        .field("Lvl_Track", &Level_Manager::Lvl_Track)
        .field("Lvl_Reset_Point", &Level_Manager::Lvl_Reset_Point);
}

void Level_Manager::LVL_Track_Enable() {
    const int32_t level = keys::get(engine().prefs(), keys::LVL_NO);
    const long long index = static_cast<long long>(level) - 1;

    if (!in_range(Lvl_Track, index))
        engine::log_line(fmt::format("Level_Manager: no track entry for LVL_NO {}", level));
    else
        set_shown(Lvl_Track[static_cast<size_t>(index)], true);

    if (index < 0 || index >= static_cast<long long>(kLevelRows.size())) return;
    const LevelRow& row = kLevelRows[static_cast<size_t>(index)];
    PlayArea::state(engine()).timeLeft = row.seconds;
    PlayArea::state(engine()).LVL_Coin = engine().random().range_int(row.coin_low, row.coin_high);

    const size_t sky = level % 2 == 1 ? kOddLevelSky : kEvenLevelSky;
    if (sky >= Sky.size() || !Sky[sky]) {
        engine::log_line(fmt::format("Level_Manager: no sky material {} for LVL_NO {}", sky, level));
        return;
    }
    engine().render_settings().set_sky(Sky[sky]);
}

}  // namespace game
