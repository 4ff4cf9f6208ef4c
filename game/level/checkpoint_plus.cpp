/*
 * Moves the checkpoint chain on in the frame step: update() consumes the flag a trigger raised and
 * calls Add_NEW_POINT(), which swaps the shown checkpoint and pays the coins. POINT_INDEX is the
 * chain's own position in the list, while CheckpointRun carries the progress that other classes
 * read. Passing the last checkpoint sets CHK_LEVEL_Complete in PlayArea's state.
 */
#include "game/level/checkpoint_plus.h"

#include "engine/runtime/engine.h"
#include "engine/core/log.h"
#include "engine/prefs/pref_store.h"
#include "game/audio/sound_manager.h"
#include "game/level/level_support.h"
#include "game/level/play_area.h"
#include "game/progress/keys.h"
#include "game/run_state.h"

namespace game {

namespace {

constexpr int32_t kPayLow = 450;   // inclusive
constexpr int32_t kPayHigh = 520;  // exclusive

}  // namespace

void CheckPoint_PLUS::describe(engine::TypeInfo<CheckPoint_PLUS>& t) {
    t.field("CHK_POINT_OBJ", &CheckPoint_PLUS::CHK_POINT_OBJ)
        .static_field("Change_POINT", &CheckPoint_PLUS::state, &CheckpointRun::Change_POINT)
        .static_field("Current_Point", &CheckPoint_PLUS::state, &CheckpointRun::Current_Point)
        .static_field("Total_Point", &CheckPoint_PLUS::state, &CheckpointRun::Total_Point);
}

CheckpointRun& CheckPoint_PLUS::state(engine::Engine& e) { return scene_state<CheckpointRun>(e); }

void CheckPoint_PLUS::start() {
    // Drops a flag raised before the chain started, which update() would otherwise take as the
    // first checkpoint passed.
    state(engine()).Change_POINT = 0;
    state(engine()).Current_Point = 0;
    reset();
}

void CheckPoint_PLUS::reset() {
    POINT_INDEX = 0;
    // Hides the whole list first, so only the first checkpoint is up whatever the scene had
    // visible.
    for (auto& point : CHK_POINT_OBJ) set_shown(point, false);
    if (CHK_POINT_OBJ.empty() || !CHK_POINT_OBJ.front())
        engine::log_line("CheckPoint_PLUS: no first checkpoint in CHK_POINT_OBJ of " + object().path());
    else
        set_shown(CHK_POINT_OBJ.front(), true);
    state(engine()).Total_Point = static_cast<int32_t>(CHK_POINT_OBJ.size());
}

void CheckPoint_PLUS::update() {
    // Several trigger entries before one frame step advance the chain once.
    auto& run = state(engine());
    if (run.Change_POINT != 1) return;
    run.Change_POINT = 0;
    Add_NEW_POINT();
}

void CheckPoint_PLUS::Add_NEW_POINT() {
    const auto count = static_cast<int32_t>(CHK_POINT_OBJ.size());
    // With an empty list both sides are 0, so a stray flag neither indexes the list nor pays
    // coins.
    if (POINT_INDEX >= count) return;

    auto& passed = CHK_POINT_OBJ[static_cast<size_t>(POINT_INDEX)];
    set_shown(passed, false);
    // With 3 checkpoints, the first pass sets index and Current_Point to 1 and the second sets
    // both to 2. The third leaves the index at 2, still a valid entry, and sets Current_Point to
    // 3, so the progress reads 3 of 3.
    if (POINT_INDEX < count - 1) {
        if (auto* o = passed.get()) engine().destroy(*o);
        ++POINT_INDEX;
        set_shown(CHK_POINT_OBJ[static_cast<size_t>(POINT_INDEX)], true);
        state(engine()).Current_Point = POINT_INDEX;
    } else {
        // The last one is only hidden; a hidden checkpoint raises no further trigger events.
        engine::log_line("LVL COMPLETE...");
        PlayArea::state(engine()).CHK_LEVEL_Complete = 1;
        state(engine()).Current_Point = count;
    }

    const int32_t pay = engine().random().range_int(kPayLow, kPayHigh);
    // The same amount goes to the saved balance and to the run's own tally; change both together
    // or the two totals drift apart.
    keys::add(engine().prefs(), keys::TOTAL_DRIFT_COIN, pay);
    PlayArea::add_run_coins(engine(), pay);
    if (auto* sound = find_sound_manager(engine())) sound->PointCollect_Sound();
}

}  // namespace game
