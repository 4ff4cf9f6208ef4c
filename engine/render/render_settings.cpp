/*
 * Serves materials and keeps the current sky and debug shapes. Materials load lazily through
 * materials(), which the sky lookup shares. Both shape lists carry one frame stamp, debug_frame_:
 * readers compare it with the engine's frame count and return nothing when it is stale, while the
 * old shapes stay stored until the next recorded draw.
 */
#include "engine/render/render_settings.h"

#include <fmt/format.h>

#include "engine/runtime/engine.h"
#include "engine/core/log.h"

namespace engine {

RenderSettings::RenderSettings(Engine& engine) : engine_(engine) {}

const MaterialLibrary& RenderSettings::materials() {
    if (!library_loaded_) {
        // Set before the load and whatever its outcome, so a failed read is not retried at every
        // lookup.
        library_loaded_ = true;
        library_.load_file(engine_.config().assets_dir + "/materials.json");
    }
    return library_;
}

MaterialRef RenderSettings::material(std::string_view name) { return materials().find(name); }

void RenderSettings::apply_scene_settings(const SceneSettings& settings) {
    sky_.reset();
    if (settings.sky.empty()) return;
    sky_ = material(settings.sky);
    if (!sky_) log_line(fmt::format("RenderSettings: the scene's sky material \"{}\" is unknown; no sky", settings.sky));
}

bool RenderSettings::debug_is_current() const { return debug_frame_ == engine_.time().frame_count; }

void RenderSettings::begin_debug_frame() {
    // With stamp 7 in frame 8, the first shape clears both lists; the second finds stamp 8 and
    // appends.
    if (debug_is_current()) return;
    debug_frame_ = engine_.time().frame_count;
    lines_.clear();
    spheres_.clear();
}

void RenderSettings::draw_line(Vec3 from, Vec3 to, Vec4 color) {
    if (!debug_drawing_) return;
    begin_debug_frame();
    lines_.push_back({from, to, color});
}

void RenderSettings::draw_wire_sphere(Vec3 center, float radius, Vec4 color) {
    if (!debug_drawing_) return;
    begin_debug_frame();
    spheres_.push_back({center, radius, color});
}

std::span<const DebugLine> RenderSettings::debug_lines() const {
    if (!debug_is_current()) return {};
    return lines_;
}

std::span<const DebugSphere> RenderSettings::debug_spheres() const {
    if (!debug_is_current()) return {};
    return spheres_;
}

}  // namespace engine
