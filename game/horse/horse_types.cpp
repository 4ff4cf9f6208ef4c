/*
 * Ties the horse mode's component classes, and two helpers from the world actors, to the names
 * that scenes know them by, with one add call per type.
 */
#include "game/horse/horse_types.h"

#include "engine/scene/registry.h"
#include "game/actors/bomb_contact.h"
#include "game/actors/destroy_delay.h"
#include "game/horse/bomb_trigger.h"
#include "game/horse/button_key.h"
#include "game/horse/c_timer.h"
#include "game/horse/horse_anim.h"
#include "game/horse/horse_camera.h"
#include "game/horse/horse_change.h"
#include "game/horse/horse_collider.h"
#include "game/horse/horse_move.h"
#include "game/horse/horse_pause.h"
#include "game/horse/horse_stick.h"
#include "game/horse/mission_end.h"
#include "game/horse/mission_goal.h"
#include "game/horse/mission_list.h"
#include "game/horse/typing_scene.h"

namespace game {

// The strings repeat the class names letter for letter, including the small c of cTimer and the
// underscore of Destroy_Delay. They are separate from the C++ names: renaming a class must leave
// its string alone, or the scenes that use it have to change too.
void register_horse_types(engine::Registry& r) {
    r.add<HorseAnim>("HorseAnim");
    r.add<HorseChange>("HorseChange");
    r.add<BombTrigger>("BombTrigger");
    r.add<HorseCollider>("HorseCollider");
    r.add<TypingScene>("TypingScene");
    r.add<cTimer>("cTimer");
    r.add<HorseStick>("HorseStick");
    r.add<HorseMove>("HorseMove");
    r.add<ButtonKey>("ButtonKey");
    r.add<HorseCamera>("HorseCamera");
    r.add<MissionList>("MissionList");
    r.add<MissionEnd>("MissionEnd");
    r.add<MissionGoal>("MissionGoal");
    r.add<HorsePause>("HorsePause");
    r.add<SceneDoor>("SceneDoor");
    // The bomb and the effects it and the horse spawn; they live with the world actors.
    r.add<BombContact>("BombContact");
    r.add<Destroy_Delay>("Destroy_Delay");
}

}  // namespace game
