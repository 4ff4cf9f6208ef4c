#include "game/actors/player_movement.h"

#include <fmt/format.h>

#include "engine/anim/animation.h"
#include "engine/runtime/engine.h"
#include "engine/core/log.h"
#include "game/actors/path_nodes.h"

namespace game {

namespace {

// Share of the way to the node that the look point lies at, per second of frame time: the
// pedestrian faces the node straight away whatever the share, so only Δt = 0 (a pause) matters.
constexpr float kLookShare = 0.1f;
// Two positions this close (squared metres) count as the same: 0.00001 m apart.
constexpr float kUnmovedSquared = 1e-10f;

constexpr const char* kWalkClip = "C1";
constexpr const char* kIdleClip = "Idle";
constexpr const char* kDeathClip = "death";

}  // namespace

void PlayerMovement::start() {
    GetPath();
    const engine::Transform& tr = transform();
    MyStartPosition = tr.position();
    MyStartRotation = tr.rotation();
    MyLastPosition = MyStartPosition;
    if (!path_usable()) {
        broken_ = true;
        return;
    }
    start_routine(AccidentCheck());
}

void PlayerMovement::GetPath() {
    path_.clear();
    if (engine::GameObject* group = pathGroup.get())
        collect_path_nodes(*group, /*include_root=*/true, &object(), path_);
    engine().relayout_steps();  // the nodes it reads have changed
}

bool PlayerMovement::parallel_reads_steady() const {
    for (const engine::ObjectHandle& node : path_)
        if (const engine::GameObject* o = node.get(); o && engine::Engine::moved_beside_others(*o)) return false;
    return true;
}

bool PlayerMovement::path_usable() {
    const char* why = nullptr;
    if (!pathGroup)
        why = "has no path group";
    else if (path_.empty())
        why = "has an empty path";
    else if (curentObj < 0 || static_cast<size_t>(curentObj) >= path_.size())
        why = "starts at a node outside its path";
    if (!why) return true;
    engine::log_line(fmt::format("PlayerMovement: \"{}\" {}; it stands still", object().name(), why));
    return false;
}

void PlayerMovement::update() {
    if (!Walk || broken_) return;
    // A script may have moved the index anywhere: outside the path means the loop starts over.
    if (curentObj < 0 || curentObj >= static_cast<int32_t>(path_.size())) curentObj = 0;
    engine::Transform& tr = transform();
    const engine::Vec3 p = tr.position();
    engine::Vec3 n;
    if (!GetSteer(p, n)) {
        if (!lost_node_logged_)
            engine::log_line(fmt::format("PlayerMovement: \"{}\" walks to a node that no longer exists; it waits",
                                         object().name()));
        lost_node_logged_ = true;
        return;
    }
    const float dt = engine().time().delta;
    const float t = engine::clamp01(dt * kLookShare);
    tr.look_at(p + (n - p) * t);  // keeps its rotation when the look point is its own position
    tr.set_position(p + tr.forward() * (speed * dt));
}

bool PlayerMovement::GetSteer(engine::Vec3 position, engine::Vec3& node_position) {
    engine::GameObject* node = path_[static_cast<size_t>(curentObj)].get();
    if (node) {
        node_position = node->transform().position();
        if (glm::length(node_position - position) >= distance) return true;
        ++curentObj;
    }
    if (curentObj >= static_cast<int32_t>(path_.size())) curentObj = 0;
    node = path_[static_cast<size_t>(curentObj)].get();
    if (!node) return false;
    node_position = node->transform().position();
    return true;
}

void PlayerMovement::ResetMe() {
    transform().set_position_and_rotation(MyStartPosition, MyStartRotation);
    curentObj = 0;
    if (auto* anim = get_component<engine::Animation>()) {
        anim->play(kWalkClip);
        anim->stop(kIdleClip);
        anim->stop(kDeathClip);
    }
}

engine::Routine PlayerMovement::AccidentCheck() {
    for (;;) {
        co_await engine::wait_seconds(ResetTime);
        const engine::Vec3 now = transform().position();
        const engine::Vec3 moved = now - MyLastPosition;
        if (glm::dot(moved, moved) < kUnmovedSquared) ResetMe();
        MyLastPosition = transform().position();
    }
}

}  // namespace game
