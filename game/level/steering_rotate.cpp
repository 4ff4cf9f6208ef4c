/*
 * Polls the preference store each frame, so the picture needs no link to the angle's writer.
 */
#include "game/level/steering_rotate.h"

#include "engine/runtime/engine.h"
#include "engine/prefs/pref_store.h"
#include "game/progress/keys.h"

namespace game {

void Steering_Rotate::update() {
    const float angle = keys::get(engine().prefs(), keys::STEER_ANGLE);
    const engine::Vec3 e = transform().euler_angles();
    // The angle replaces z outright, so repeated frames add no turn.
    transform().set_euler_angles(engine::Vec3(e.x, e.y, angle));
}

}  // namespace game
