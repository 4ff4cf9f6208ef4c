#pragma once
// RenderSettings: what the 3D pass needs beyond the objects: the material library, the sky,
// and the debug drawing that components may emit from their frame steps.
//
// Debug lines and wire spheres are recorded only while debug drawing is on and belong to the
// frame in which they were drawn: the front end reads them after that frame, and the next
// frame starts from none. Recording reuses its buffers, so a steady frame allocates nothing.
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/subsystem.h"
#include "engine/math/math.h"
#include "engine/render/material.h"
#include "engine/scene/scene_stage.h"

namespace engine {

class Engine;

struct DebugLine {
    Vec3 from;
    Vec3 to;
    Vec4 color;
};

struct DebugSphere {
    Vec3 center;
    float radius;
    Vec4 color;
};

class RenderSettings : public Subsystem {
public:
    explicit RenderSettings(Engine& engine);

    // A material of assets/materials.json, read at the first lookup; null when unknown.
    MaterialRef material(std::string_view name);
    const MaterialLibrary& materials();

    const MaterialRef& sky() const { return sky_; }
    void set_sky(MaterialRef m) { sky_ = std::move(m); }
    // A scene's "sky" names its sky material; none (or an unknown name, with a log line)
    // leaves the scene without a sky.
    void apply_scene_settings(const SceneSettings& settings);

    bool debug_drawing() const { return debug_drawing_; }
    void set_debug_drawing(bool on) { debug_drawing_ = on; }
    void draw_line(Vec3 from, Vec3 to, Vec4 color = Vec4(1.0f));
    void draw_wire_sphere(Vec3 center, float radius, Vec4 color = Vec4(1.0f));
    // What the current (or just finished) frame drew. Transient.
    std::span<const DebugLine> debug_lines() const;
    std::span<const DebugSphere> debug_spheres() const;

private:
    Engine& engine_;
    MaterialLibrary library_;
    bool library_loaded_ = false;
    MaterialRef sky_;
    bool debug_drawing_ = false;
    uint64_t debug_frame_ = 0;  // the frame the recorded shapes belong to
    std::vector<DebugLine> lines_;
    std::vector<DebugSphere> spheres_;

    bool debug_is_current() const;
    void begin_debug_frame();
};

}  // namespace engine
