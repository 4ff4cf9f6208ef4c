/*
 * Turns each prop by a fixed step per update; the sensed ones first check the time scale and their
 * two flags.
 */
#include "game/actors/spinners.h"

#include "engine/runtime/engine.h"

namespace game {

namespace {

const engine::Vec3 kOwnX{1.0f, 0.0f, 0.0f};
const engine::Vec3 kOwnY{0.0f, 1.0f, 0.0f};
const engine::Vec3 kOwnZ{0.0f, 0.0f, 1.0f};

}  // namespace

void RotateObject::update() { transform().rotate_own(kOwnY, speed); }

void Rotation_Obj::update() { transform().rotate_own(kOwnY, kDegreesPerFrame); }

template <SpinAxis A>
void SensedSpinner<A>::update() {
    // Exactly 1: a slowed or paused game holds these props still.
    if (engine().time().time_scale != 1.0f) return;
    const engine::Vec3& axis = A == SpinAxis::X ? kOwnX : kOwnZ;
    // Left wins when both flags are set: with Value 0.1 the turn is +0.1, not 0.
    if (Left)
        transform().rotate_own(axis, Value);
    else if (right)
        transform().rotate_own(axis, -Value);
}

// The header declares both instantiations extern, so they have to be emitted here for other files
// to link.
template class SensedSpinner<SpinAxis::X>;
template class SensedSpinner<SpinAxis::Z>;

}  // namespace game
