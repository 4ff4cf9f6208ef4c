#pragma once
// Camera: the view the 3D pass is drawn from, looking along its object's forward (+Z) axis.
// `fov` is the vertical field of view in degrees; near and far are clip distances in metres.
#include "engine/core/component.h"
#include "engine/scene/registry.h"

namespace engine {

class Engine;

class Camera : public Component {
public:
    float fov = 60.0f;
    float near = 0.3f;
    float far = 1000.0f;
    bool is_main = true;

    // The first active, enabled camera marked main, in creation order; null when there is none.
    static Camera* main(const Engine& engine);

    static void describe(TypeInfo<Camera>& t) {
        t.field("fov", &Camera::fov).field("near", &Camera::near).field("far", &Camera::far).field("is_main", &Camera::is_main);
    }
};

}  // namespace engine
