/*
 * Turns the stored level number into a track, a coin amount and a sky in one pass. The track comes
 * from the component's own list, the coin bounds from levels::level, and the drawn amount goes
 * into the record PlayArea::state returns. A missing track is logged and the rest still runs.
 */
#include "game/level/level_manager.h"

#include <fmt/format.h>

#include "engine/runtime/engine.h"
#include "engine/core/log.h"
#include "engine/prefs/pref_store.h"
#include "engine/render/render_settings.h"
#include "game/level/level_support.h"
#include "game/level/level_table.h"
#include "game/level/play_area.h"
#include "game/progress/keys.h"

namespace game {

namespace {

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
    // Level 1 is element 0. A stored 0 gives -1, which in_range rejects.
    const long long index = static_cast<long long>(level) - 1;

    if (!in_range(Lvl_Track, index))
        engine::log_line(fmt::format("Level_Manager: no track entry for LVL_NO {}", level));
    else
        set_shown(Lvl_Track[static_cast<size_t>(index)], true);

    // Only levels 1 to 10 have a row (game/level/level_table.h); the others get their track only.
    const levels::Level* facts = levels::level(level);
    if (!facts || !facts->has_selector_row) return;
    const levels::SelectorRow& row = facts->selector;
    // Level 1 draws 250 to 299, since the upper bound is excluded.
    PlayArea::state(engine()).LVL_Coin = engine().random().range_int(row.coin_low, row.coin_high);

    const size_t sky = level % 2 == 1 ? kOddLevelSky : kEvenLevelSky;
    // A missing material leaves the sky as it was; the coins are already drawn by then.
    if (sky >= Sky.size() || !Sky[sky]) {
        engine::log_line(fmt::format("Level_Manager: no sky material {} for LVL_NO {}", sky, level));
        return;
    }
    engine().render_settings().set_sky(Sky[sky]);
}

}  // namespace game
