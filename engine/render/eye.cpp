/*
 * Refreshes the frame's Eye from the remembered main camera, searching for another only when that
 * one no longer qualifies.
 */
#include "engine/render/eye.h"

#include <algorithm>
#include <cmath>

#include "engine/render/camera.h"
#include "engine/runtime/engine.h"

namespace engine {

namespace {
// Room for a window up to this many times as wide as it is tall.
constexpr float kWidestAspect = 2.0f;
}  // namespace

void EyeTracker::refresh(const Engine& engine) {
    Camera* cam = camera_.get();
    // A remembered camera that still qualifies is kept, even if one earlier in the list now does
    // too.
    if (!cam || !cam->is_main || !cam->is_active_and_enabled()) {
        cam = nullptr;
        found_.clear();
        engine.find_all(found_);
        for (auto* c : found_)
            if (c->is_main && c->is_active_and_enabled()) {
                cam = c;
                break;
            }
        camera_ = cam ? cam->handle<Camera>() : ComponentHandle<Camera>();
    }
    if (!cam) {
        eye_ = Eye{};
        return;
    }
    const GameObject& o = cam->object();
    eye_.seen = true;
    eye_.position = o.transform().position();
    eye_.forward = o.transform().forward();
    const float half_tall = glm::radians(std::clamp(cam->fov, 1.0f, 179.0f)) * 0.5f;
    // A fov of 60 gives tan(30°) * 2 = 1.155, so about 49°; the cap holds a fov of 179 to 89°.
    const float half = std::min(std::atan(std::tan(half_tall) * kWidestAspect), glm::radians(89.0f));
    eye_.cos_half_angle = std::cos(half);
    eye_.sin_half_angle = std::sin(half);
    eye_.far = cam->far;
}

}  // namespace engine
