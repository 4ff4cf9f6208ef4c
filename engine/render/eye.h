#pragma once
// Eye: where the main camera stands this frame, for the work that may be done more coarsely far
// from it or out of its sight (an animation's pose). Taken once a frame on the frame's thread,
// before any frame step, so that steps running side by side read it without a race; a camera
// that an ordered step moves is seen where it stood at the start of the frame.
//
// The camera is remembered between frames and looked up again only when it is gone, disabled or
// no longer main, so that a steady frame allocates nothing and walks no list.
#include <algorithm>
#include <vector>

#include "engine/core/handle.h"
#include "engine/math/math.h"

namespace engine {

class Camera;
class Engine;

struct Eye {
    bool seen = false;  // false: no main camera, so nothing is far or out of sight
    Vec3 position{0.0f};
    Vec3 forward{0.0f, 0.0f, 1.0f};
    // The cone that holds the view whatever the window's shape (up to twice as wide as tall).
    float cos_half_angle = 0.0f;
    float sin_half_angle = 1.0f;
    float far = 0.0f;

    // Whether a sphere at `centre` of `radius` may show in the view. Inline and without a root:
    // every figure of a crowd asks every frame.
    bool may_see(Vec3 centre, float radius) const {
        if (!seen) return true;
        const Vec3 to = centre - position;
        const float along = glm::dot(to, forward);
        if (along > far + radius) return false;
        // The distance from the centre to the cone's surface, across * cos - along * sin, is at
        // most the radius: across * cos <= reach, both sides squared once reach is not negative.
        const float reach = radius + along * sin_half_angle;
        if (reach < 0.0f) return false;
        const float across_squared = std::max(glm::dot(to, to) - along * along, 0.0f);
        return across_squared * (cos_half_angle * cos_half_angle) <= reach * reach;
    }
};

class EyeTracker {
public:
    // The engine's own, once at the start of each frame.
    void refresh(const Engine& engine);
    const Eye& eye() const { return eye_; }

private:
    ComponentHandle<Camera> camera_;
    std::vector<Camera*> found_;  // reused by the lookup
    Eye eye_;
};

}  // namespace engine
