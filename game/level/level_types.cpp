/*
 * Binds the level component classes to the names the registry knows them by. Its one function is a
 * flat list of add calls, and each name repeats its class name exactly.
 */
#include "game/level/level_types.h"

#include "engine/scene/registry.h"
#include "game/level/arrow.h"
#include "game/level/check_over.h"
#include "game/level/checkpoint_plus.h"
#include "game/level/checkpoint_trigger.h"
#include "game/level/drift_coin_calculation.h"
#include "game/level/fail_cause.h"
#include "game/level/fall_reset.h"
#include "game/level/level_manager.h"
#include "game/level/loading_script.h"
#include "game/level/lvl_complete_chk.h"
#include "game/level/over_collision.h"
#include "game/level/play_area.h"
#include "game/level/reset_last_point.h"
#include "game/level/steering_rotate.h"
#include "game/level/touch_drive.h"

namespace game {

// The string is separate from the C++ name, so renaming a class leaves its registered name as it
// was. find_component_by_type_name searches by such names and gives null for a type that is not
// registered.
void register_level_types(engine::Registry& r) {
    r.add<PlayArea>("PlayArea");
    r.add<Level_Manager>("Level_Manager");
    r.add<CheckPoint_PLUS>("CheckPoint_PLUS");
    r.add<CheckPoint_Trigger>("CheckPoint_Trigger");
    r.add<Arrow>("Arrow");
    r.add<LVL_Complete_CHK>("LVL_Complete_CHK");
    r.add<Check_Over>("Check_Over");
    r.add<Fall_Reset>("Fall_Reset");
    r.add<Fail_Cause>("Fail_Cause");
    r.add<Fail_Reason>("Fail_Reason");
    r.add<Over_Collision>("Over_Collision");
    r.add<RESET_LAST_POINT>("RESET_LAST_POINT");
    r.add<DriftCoin_Calculation>("DriftCoin_Calculation");
    r.add<Steering_Rotate>("Steering_Rotate");
    r.add<Touch_Drive>("Touch_Drive");
    r.add<Loading_Script>("Loading_Script");
}

}  // namespace game
