#include "game/actors/hammer_pole.h"

#include "engine/runtime/engine.h"

namespace game {

namespace {

constexpr float kPhaseSeconds = 3.0f;
constexpr float kHammerRaisedPitch = 80.0f;  // the first phase swings until the pitch passes this
constexpr float kHammerPauseFrom = 260.0f;   // the second phase pauses within this window
constexpr float kHammerPauseTo = 270.0f;
constexpr float kPoleShare = 0.009f;         // of the remaining gap, per frame
const engine::Vec3 kOwnX{1.0f, 0.0f, 0.0f};

}  // namespace

// One Routine for the whole level: starting a fresh one every cycle would allocate its frame
// every 6 seconds, and the loop keeps the same times.
engine::Routine PhasedMover::Delay_Move() {
    for (;;) {
        co_await engine::wait_seconds(kPhaseSeconds);
        Move = false;
        co_await engine::wait_seconds(kPhaseSeconds);
        Move = true;
    }
}

void Move_Hammer::update() {
    engine::Transform& tr = transform();
    const float x = tr.local_euler_angles().x;
    if (Move) {
        if (x <= kHammerRaisedPitch) tr.rotate_own(kOwnX, -value);
    } else if (x > kHammerPauseTo || x < kHammerPauseFrom) {
        tr.rotate_own(kOwnX, value);
    }
}

void Move_Pole::start() {
    const float y = transform().local_position().y;
    st = y;
    if (down)
        end = y - value;
    else if (up)
        end = y + value;
    start_phases();
}

void Move_Pole::update() {
    engine::Transform& tr = transform();
    engine::Vec3 p = tr.local_position();
    const float target = Move ? st : end;
    p.y += (target - p.y) * kPoleShare;
    tr.set_local_position(p);
}

}  // namespace game
