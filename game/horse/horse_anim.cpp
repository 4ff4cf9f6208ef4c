/*
 * Turns the movement control's position into a gait clip each frame and holds the horse under a
 * height cap. Button handlers work beside that loop: they fade to other clips, record whether the
 * control is held, and throw a bomb, checking everything the throw needs before spawning. The held
 * flag is what lets a kick through, and a trigger entry marks the level complete.
 */
#include "game/horse/horse_anim.h"

#include "engine/anim/animation.h"
#include "engine/runtime/engine.h"
#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/scene/template.h"

namespace game {

namespace {

// A template can only be thrown when its root carries a body to push: the file is asked before
// anything is spawned, so a broken bomb never appears half-built.
bool root_has_component(const engine::Template& t, std::string_view type) {
    const auto& desc = t.desc();
    // Each step checks the kind of value before reading it, so a malformed file gives false
    // instead of an error. Only the root's own list is searched; a body on a child does not count.
    if (!desc.contains("components") || !desc["components"].is_array()) return false;
    for (const auto& c : desc["components"])
        if (c.is_object() && c.contains("type") && c["type"].is_string() && c["type"].get<std::string>() == type)
            return true;
    return false;
}

}  // namespace

Gait HorseAnim::gait_for(float y) {
    // The strict comparisons leave gaps on purpose of the fall-through: 93.5 and 120 match no test
    // and end as Idle, as does the starting value 90.
    if (y > kRestHigh && y < kRunFrom) return Gait::Walk;
    if (y > kRunFrom) return Gait::Run;
    if (y < kRestLow) return Gait::Walk;
    return Gait::Idle;
}

std::string_view HorseAnim::clip_for(Gait g) {
    switch (g) {
        case Gait::Walk: return kWalk;
        case Gait::Run: return kRun;
        case Gait::Idle: break;
    }
    return kIdle;
}

engine::Animation* HorseAnim::animation() const { return get_component<engine::Animation>(); }

void HorseAnim::update() {
    if (auto* anim = animation()) anim->cross_fade(clip_for(gait_for(JoystickPosition.y)), kFadeSeconds);
    auto& t = transform();
    const engine::Vec3 p = t.position();
    // The reset height lies just under the cap, so a corrected horse does not trip the test again
    // at once. A height of 1.6 becomes 1.44, with x and z untouched.
    if (p.y > kHeightCap) t.set_position(engine::Vec3(p.x, kHeightReset, p.z));
}

void HorseAnim::JumpBT() {
    if (auto* anim = animation()) anim->cross_fade(kJump, kFadeSeconds);
}

void HorseAnim::KickBT() {
    // A kick plays only between TestMove and NotMove, that is, while the control is held.
    if (!IsjoystickMove) return;
    if (auto* anim = animation()) anim->cross_fade(kKick, kFadeSeconds);
}

void HorseAnim::TestMove() {
    // The two flags are opposites after the first press or release; before that both are false.
    IsjoystickMove = true;
    IsJoystickEnd = false;
}

void HorseAnim::NotMove() {
    IsjoystickMove = false;
    IsJoystickEnd = true;
}

void HorseAnim::BombBT() {
    if (!object().active_self()) return;
    engine::GameObject* fire = FirePOS.get();
    if (!fire) {
        engine::log_line("HorseAnim: no FirePOS, no bomb thrown");
        return;
    }
    auto bomb = engine().load_template(kBombTemplate);  // a missing file logs its own line
    if (!bomb) return;
    // Templates name components by their registered names, so the body's name is taken from the
    // registry and follows any renaming there.
    const auto* body_type = engine::Registry::global().find(typeid(engine::RigidBody));
    if (!body_type || !root_has_component(*bomb, body_type->name)) {
        engine::log_line("HorseAnim: the bomb template has no rigid body, no bomb thrown");
        return;
    }
    engine::GameObject* thrown = engine().spawn(*bomb, fire->transform().position(), engine::Quat(1, 0, 0, 0));
    if (!thrown) return;
    // The push is along world +Z whichever way the horse faces. With a frame time of 0.02 seconds
    // it is 2000 * 0.02 = 40 newtons.
    if (auto* body = thrown->get_component<engine::RigidBody>())
        body->add_force(engine::Vec3(0.0f, 0.0f, kBombPush * engine().time().delta), engine::ForceMode::Force);
}

void HorseAnim::on_trigger_enter(engine::Collider& other) {
    if (!other.object().compare_tag(kFinishTag)) return;
    engine::log_line("Level-1 Complete");
    // Nothing in this class lowers the flag, so entering the volume again only repeats the log
    // line.
    IsLevelComplete = true;
}

void HorseAnim::describe(engine::TypeInfo<HorseAnim>& t) {
    t.field("JoystickPosition", &HorseAnim::JoystickPosition)
        .field("IsLevelComplete", &HorseAnim::IsLevelComplete)
        .field("FirePOS", &HorseAnim::FirePOS)
        .handler("JumpBT", &HorseAnim::JumpBT)
        .handler("KickBT", &HorseAnim::KickBT)
        .handler("TestMove", &HorseAnim::TestMove)
        .handler("NotMove", &HorseAnim::NotMove)
        .handler("BombBT", &HorseAnim::BombBT);
}

}  // namespace game
