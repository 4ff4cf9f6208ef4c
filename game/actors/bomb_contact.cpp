#include "game/actors/bomb_contact.h"

#include <glm/gtx/quaternion.hpp>

#include "engine/runtime/engine.h"
#include "engine/physics/collision.h"

namespace game {

void BombContact::update() {
    // Asking again every frame would change nothing: the first request comes due first.
    if (removal_requested_) return;
    removal_requested_ = true;
    engine().destroy(object(), kLifeSeconds);
}

void BombContact::on_collision_enter(const engine::Collision& collision) {
    if (!explosionTemplate || collision.contacts.empty()) return;
    const engine::ContactPoint& contact = collision.contacts.front();
    // A degenerate normal (two shapes exactly inside each other) leaves the effect unturned.
    const bool has_normal = glm::dot(contact.normal, contact.normal) > 1e-6f;
    const engine::Quat upright = has_normal ? glm::rotation(engine::Vec3(0.0f, 1.0f, 0.0f), glm::normalize(contact.normal))
                                            : engine::Quat(1.0f, 0.0f, 0.0f, 0.0f);
    engine().spawn(*explosionTemplate, contact.point, upright);
}

}  // namespace game
