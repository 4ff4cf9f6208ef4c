/*
 * Adds fifteen actor types to the registry, each under a string spelled exactly like its class,
 * uneven case and underscores included. Similar spellings are separate entries: RotateObject,
 * Rotation_Obj and Rotate_OBJ do not stand in for one another.
 */
#include "game/actors/actor_types.h"

#include "engine/scene/registry.h"
#include "game/actors/ball_release.h"
#include "game/actors/draw_gizmo.h"
#include "game/actors/hammer_pole.h"
#include "game/actors/player_movement.h"
#include "game/actors/spinners.h"
#include "game/actors/wanderers.h"

namespace game {

void register_actor_types(engine::Registry& r) {
    r.add<PlayerMovement>("PlayerMovement");
    r.add<DrawGizmo>("DrawGizmo");
    r.add<WaderMovement>("WaderMovement");
    r.add<ChickenHandale>("ChickenHandale");
    r.add<pigHandle>("pigHandle");
    r.add<RabbitHandle>("RabbitHandle");
    r.add<sheepHandle>("sheepHandle");
    // Move_Hammer and Move_Pole share the base PhasedMover, which gets no entry of its own here.
    r.add<Move_Hammer>("Move_Hammer");
    r.add<Move_Pole>("Move_Pole");
    r.add<RotateObject>("RotateObject");
    r.add<Rotation_Obj>("Rotation_Obj");
    r.add<Rotate_OBJ>("Rotate_OBJ");
    r.add<Rotate_OBJ_X>("Rotate_OBJ_X");
    r.add<Ball_Move>("Ball_Move");
    r.add<Ball_Move_Start>("Ball_Move_Start");
}

}  // namespace game
