/*
 * Turns the image in fixed per-frame steps, 180 frames to a full turn.
 */
#include "game/ui/rotate_image.h"

#include "engine/core/object.h"

namespace game {

namespace {
constexpr float kDegreesPerFrame = 2.0f;
const engine::Vec3 kScreenNormal{0.0f, 0.0f, 1.0f};
}  // namespace

void Rotate_Image::update() {
    // Left must be tested first: Right is true by default.
    if (Left)
        transform().rotate_own(kScreenNormal, kDegreesPerFrame);
    else if (Right)
        transform().rotate_own(kScreenNormal, -kDegreesPerFrame);
}

}  // namespace game
