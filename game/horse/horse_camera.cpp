#include "game/horse/horse_camera.h"

#include <string_view>

#include "engine/runtime/engine.h"
#include "engine/vehicle/chase_camera.h"

namespace game {

namespace {

constexpr std::string_view kPlayerTag = "Player";

}  // namespace

void HorseCamera::update() {
    auto* chase = get_component<engine::ChaseCamera>();
    if (!chase) return;
    const engine::GameObject* followed = chase->target.get();
    if (followed && followed->active_in_hierarchy()) return;
    if (engine::GameObject* horse = engine().find_with_tag(kPlayerTag)) chase->target = horse->handle();
}

}  // namespace game
