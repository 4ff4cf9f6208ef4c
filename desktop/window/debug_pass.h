#pragma once
// The debug view (F3, which launch/player_keys switches): while the engine's debug drawing is on, draws
// every active collider as a wire shape over the scene (solid ones green, triggers yellow), next
// to the lines and spheres that components record (a path gizmo, for one). Drawn after the 3D
// pass, with its camera.
#include <vector>

#include "desktop/window/gl_renderer.h"
#include "engine/math/math.h"

namespace engine {
class Engine;
class Collider;
}  // namespace engine

namespace desktop {

class DebugPass {
public:
    void draw(engine::Engine& engine, GlRenderer& gl);

private:
    std::vector<engine::Collider*> colliders_;  // reused every frame
    std::vector<engine::Vec3> lines_;
    void add_circle(const engine::Mat4& m, int axis, float radius, float offset);
};

}  // namespace desktop
