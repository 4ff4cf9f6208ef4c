/*
 * Collects the group's nodes afresh on each debug-drawn frame and joins neighbours with lines.
 */
#include "game/actors/draw_gizmo.h"

#include "engine/runtime/engine.h"
#include "engine/render/render_settings.h"
#include "game/actors/path_nodes.h"

namespace game {

void DrawGizmo::update() {
    engine::RenderSettings& render = engine().render_settings();
    if (!render.debug_drawing()) return;
    path_.clear();
    collect_path_nodes(object(), /*include_root=*/false, nullptr, path_);
    // Starting at 1 pairs each node with the one before it: three nodes give two lines and two
    // spheres, and a single node draws nothing.
    for (size_t i = 1; i < path_.size(); ++i) {
        const engine::GameObject* a = path_[i - 1].get();
        const engine::GameObject* b = path_[i].get();
        if (!a || !b) continue;
        const engine::Vec3 to = b->transform().position();
        render.draw_line(a->transform().position(), to, rayColor);
        render.draw_wire_sphere(to, kNodeRadius, rayColor);
    }
}

}  // namespace game
