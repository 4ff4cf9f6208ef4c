#include "game/horse/horse_camera.h"

#include <algorithm>
#include <glm/geometric.hpp>
#include <string_view>

#include "engine/physics/collision.h"
#include "engine/physics/physics_world.h"
#include "engine/runtime/engine.h"
#include "engine/vehicle/chase_camera.h"

namespace game {

namespace {

constexpr std::string_view kPlayerTag = "Player";
// The camera stops this far short of what the sphere touched, so rounding never leaves it inside.
constexpr float kSkin = 0.05f;

}  // namespace

void HorseCamera::update() {
    auto* chase = get_component<engine::ChaseCamera>();
    if (!chase) return;
    const engine::GameObject* followed = chase->target.get();
    if (!followed || !followed->active_in_hierarchy()) {
        if (engine::GameObject* horse = engine().find_with_tag(kPlayerTag)) chase->target = horse->handle();
        return;  // the chase view places itself behind the new horse next frame
    }
    keep_clear(*followed);
}

void HorseCamera::keep_clear(const engine::GameObject& horse) {
    const engine::Vec3 pivot = horse.transform().position() + engine::Vec3(0.0f, pivot_height, 0.0f);
    const engine::Vec3 place = transform().position();
    const engine::Vec3 back = place - pivot;
    const float length = glm::length(back);
    if (!(length > 1e-4f)) return;
    engine::RaycastHit hit;
    if (!engine().physics().sphere_cast(pivot, radius, back, length, hit, &horse)) return;
    // Keep looking where the chase view looked: at the point of its sight line nearest the horse.
    const engine::Vec3 forward = transform().forward();
    const float along = std::max(glm::dot(horse.transform().position() - place, forward), 1.0f);
    const engine::Vec3 look = place + forward * along;
    const float reach = std::max(hit.distance - kSkin, 0.0f);
    transform().set_position(pivot + back / length * reach);
    transform().look_at(look);
}

}  // namespace game
