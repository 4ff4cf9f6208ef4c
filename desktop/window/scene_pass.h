#pragma once
// The 3D pass: every active MeshRenderer and Terrain (and the wheels of every vehicle) from the
// main view, under a sky from the scene's sky material, handed to the scene renderer; and the
// pointer press on a 3D collider, handed to the components of the object hit.
//
// The view: the object of a ChaseCamera when the scene has one, else the main Camera; with
// neither, a fixed view over the origin. The engine's frame has +X to the right of a view
// that looks along +Z, so the view matrix mirrors Z into GL's right-handed clip space.
#include <memory>
#include <vector>

#include "desktop/window/gl_renderer.h"
#include "desktop/window/live_renderers.h"
#include "desktop/window/scene_renderer.h"
#include "engine/math/math.h"

namespace engine {
class Engine;
class GameObject;
class Camera;
class ChaseCamera;
class MeshRenderer;
class Terrain;
class Vehicle_Controller;
}  // namespace engine

namespace desktop {

struct ViewParams {
    engine::Vec3 position{0.0f};
    engine::Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    float fov_deg = 60.0f;
    float near = 0.3f;
    float far = 1000.0f;
};

// The view-projection of a view for a screen of this aspect (width / height).
engine::Mat4 view_projection(const ViewParams& view, float aspect);

class ScenePass {
public:
    // Before the frame: a press this frame that is not over the UI goes to the collider under
    // the pointer. `ui_size` is the screen the pointer is measured in.
    void before_frame(engine::Engine& engine, bool pointer_over_ui, engine::Vec2 ui_size);
    // After the frame: clears the frame and draws the sky and the scene; nothing when `hidden`
    // (opaque interface covers the whole window this frame).
    void draw(engine::Engine& engine, GlRenderer& gl, int drawable_width, int drawable_height, bool hidden);
    // True: draw the 3D view anew every frame, never the kept picture of a still one (measuring).
    void set_redraw(bool always) { redraw_ = always; }
    // The quality rung the 3D view is drawn at from the next frame on.
    void set_quality(const QualityStep& step) { quality_ = step; }
    // True when the last draw drew the 3D view anew (not hidden, not its kept picture): the
    // frames whose time says what the view costs.
    bool drew_view() const { return drew_view_; }
    // What the 3D view's last frame drew; null before the first.
    const SceneRenderer::Stats* view_stats() const { return renderer_ ? &renderer_->stats() : nullptr; }

private:
    LiveRenderers live_;  // hooked into the engine drawn, which is gone before this pass
    std::vector<engine::Vehicle_Controller*> vehicles_;
    std::vector<const engine::GameObject*> wheel_objects_;  // this frame's; transient
    std::vector<engine::Terrain*> terrains_;
    std::unique_ptr<SceneRenderer> renderer_;  // made at the first draw, with the GL context current
    bool redraw_ = false;
    bool drew_view_ = false;
    QualityStep quality_ = kQualitySteps[kQualityHigh];

    std::vector<engine::Camera*> cameras_;
    std::vector<engine::ChaseCamera*> chases_;

    ViewParams current_view(engine::Engine& engine);
    bool ensure_renderer(engine::Engine& engine);
    // `resolved`: where the renderer's model is kept between frames (null: looked up by name).
    static void submit_renderer(const engine::MeshRenderer& r, const engine::Mat4& world, SceneRenderer& out,
                                ResolvedModel<GpuModel>* resolved = nullptr);
};

}  // namespace desktop
