/*
 * Gathers what a frame shows and queues it on the SceneRenderer, which does the drawing when `end`
 * is called. `draw` picks the view, then submits mesh renderers, terrains, wheels and debug lines
 * between `begin` and `end`. `before_frame` goes the other way: it turns a pointer press back into
 * a world ray through the same view functions, so that a press lands on what is seen there. The
 * member lists are scratch space, refilled on each use to spare allocations.
 */
#include "desktop/window/scene_pass.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string_view>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/runtime/engine.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/physics_world.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_settings.h"
#include "engine/render/terrain.h"
#include "engine/core/log.h"
#include "engine/vehicle/chase_camera.h"
#include "engine/vehicle/vehicle_controller.h"

namespace desktop {

namespace {

const engine::Vec3 kDefaultSky{0.42f, 0.58f, 0.78f};
// "off": every shadow caster is drawn every frame, none kept from the last (to measure the kept
// shadow of still scenery against it). "check": each time the kept map is drawn again in part, it
// is also drawn whole into a spare and the two compared texel for texel (slow; for tests).
constexpr const char* kKeepShadowsVariable = "HAULER_STILL_SHADOWS";
const engine::Vec4 kDefaultMaterial{0.8f, 0.8f, 0.8f, 1.0f};
const engine::Vec4 kWheelColour{0.12f, 0.12f, 0.12f, 1.0f};
constexpr float kWheelWidth = 0.3f;  // metres, for wheels the scene gives no mesh of their own
// The horizon is the sky colour washed towards white; the zenith a little deeper.
constexpr float kHorizonWash = 0.45f;
constexpr float kZenithShade = 0.85f;
// Without any camera: a view from above and behind the origin.
const engine::Vec3 kFallbackViewPosition(0.0f, 12.0f, -20.0f);
constexpr float kFallbackViewPitch = 25.0f;

MeshKind kind_of(engine::MeshPrimitive p) {
    switch (p) {
        case engine::MeshPrimitive::Box: return MeshKind::Box;
        case engine::MeshPrimitive::Sphere: return MeshKind::Sphere;
        case engine::MeshPrimitive::Cylinder: return MeshKind::Cylinder;
        case engine::MeshPrimitive::Capsule: return MeshKind::Capsule;
        case engine::MeshPrimitive::Plane: return MeshKind::Plane;
        case engine::MeshPrimitive::Quad: return MeshKind::Quad;
        case engine::MeshPrimitive::Cone: return MeshKind::Cone;
    }
    // Reached only by a value outside the enum; the switch has no default, so that a compiler can
    // warn when a primitive is added without its case.
    return MeshKind::Box;
}

// Rotation and translation only: the view ignores the camera object's scale.
engine::Mat4 rigid(engine::Vec3 position, engine::Quat rotation) {
    return glm::translate(engine::Mat4(1.0f), position) * glm::mat4_cast(rotation);
}

// The wheels' objects, looked up once a frame rather than once for every renderer.
void find_wheel_objects(const std::vector<engine::Vehicle_Controller*>& vehicles,
                        std::vector<const engine::GameObject*>& out) {
    // Handles that are unset or whose object is gone give null and are skipped, so the list may
    // hold fewer than four objects a vehicle.
    out.clear();
    for (auto* v : vehicles)
        for (const engine::ObjectHandle* h : {&v->wheel_fl, &v->wheel_fr, &v->wheel_rl, &v->wheel_rr})
            if (const engine::GameObject* o = h->get()) out.push_back(o);
}

}  // namespace

// Maps world space to GL clip space, with depth from -1 at the near plane to 1 at the far one;
// `before_frame` relies on that range when it inverts this matrix.
engine::Mat4 view_projection(const ViewParams& view, float aspect) {
    // Camera space has +X right, +Y up and looks along +Z; GL's eye space looks along -Z.
    const engine::Mat4 mirror_z = glm::scale(engine::Mat4(1.0f), engine::Vec3(1.0f, 1.0f, -1.0f));
    const engine::Mat4 view_matrix = mirror_z * glm::inverse(rigid(view.position, view.rotation));
    // Scene values are forced into a range the projection can take: a near of 0 would make it
    // degenerate, and a far at or before near would turn it over. With near 0.3 and far 0.3, far
    // becomes 300.
    const float near = view.near > 0.001f ? view.near : 0.001f;
    const float far = view.far > near * 1.001f ? view.far : near * 1000.0f;
    const float fov = std::clamp(view.fov_deg, 1.0f, 179.0f);
    const engine::Mat4 projection = glm::perspectiveRH_NO(glm::radians(fov), aspect > 0.0f ? aspect : 1.0f, near, far);
    return projection * view_matrix;
}

// Pose and lens are chosen apart. The first active main camera gives both; an active chase camera
// then takes over the pose, and the lens too if its object carries a Camera. A chase object
// without one keeps the main camera's field of view and planes, and with no camera at all the lens
// stays at the ViewParams defaults.
ViewParams ScenePass::current_view(engine::Engine& engine) {
    ViewParams v;
    // The same choice as Camera::main, on reused lists.
    cameras_.clear();
    engine.find_all(cameras_);
    engine::Camera* main = nullptr;
    for (auto* c : cameras_)
        if (c->is_main && c->is_active_and_enabled()) {
            main = c;
            break;
        }
    const engine::GameObject* eye = main ? &main->object() : nullptr;
    chases_.clear();
    engine.find_all(chases_);
    for (auto* chase : chases_)
        if (chase->is_active_and_enabled()) {
            eye = &chase->object();
            if (auto* own = eye->get_component<engine::Camera>()) main = own;
            break;
        }
    if (main) {
        v.fov_deg = main->fov;
        v.near = main->near;
        v.far = main->far;
    }
    if (eye) {
        v.position = eye->transform().position();
        v.rotation = eye->transform().rotation();
    } else {
        v.position = kFallbackViewPosition;
        v.rotation = engine::euler_to_quat(engine::Vec3(kFallbackViewPitch, 0.0f, 0.0f));
    }
    return v;
}

// Runs the projection backwards: the pointer becomes a point on the near plane and one on the far
// plane, and the ray between them finds the collider. The aspect comes from `ui_size`, the space
// the pointer is measured in, so it must have the drawable's proportions for the ray to match the
// picture.
void ScenePass::before_frame(engine::Engine& engine, bool pointer_over_ui, engine::Vec2 ui_size) {
    const engine::Input& in = engine.input();
    if (!in.pointer_pressed || pointer_over_ui || ui_size.x <= 0.0f || ui_size.y <= 0.0f) return;
    const ViewParams view = current_view(engine);
    const engine::Mat4 inverse = glm::inverse(view_projection(view, ui_size.x / ui_size.y));
    // The pointer counts down from the top-left corner, GL up from the centre, hence the flipped
    // Y. On an 800 x 600 screen, a press at (200, 150) becomes (-0.5, 0.5).
    const engine::Vec2 ndc(2.0f * in.pointer.x / ui_size.x - 1.0f, 1.0f - 2.0f * in.pointer.y / ui_size.y);
    auto unproject = [&inverse, ndc](float z) {
        const engine::Vec4 p = inverse * engine::Vec4(ndc, z, 1.0f);
        // The inverse of a perspective matrix leaves a w other than 1; dividing by it gives the
        // world position.
        return engine::Vec3(p) / p.w;
    };
    const engine::Vec3 near_point = unproject(-1.0f);
    const engine::Vec3 far_point = unproject(1.0f);
    engine::RaycastHit hit;
    // The ray is as long as the gap between the two planes, so nothing beyond the view's far
    // distance can be pressed.
    if (!engine.physics().raycast(near_point, far_point - near_point, glm::length(far_point - near_point), hit))
        return;
    engine::GameObject* target = hit.game_object.get();
    if (!target) return;
    // By handle and index: a handler may add or destroy components of the object it is on.
    const engine::ObjectHandle handle = target->handle();
    for (size_t i = 0;; ++i) {
        engine::GameObject* o = handle.get();
        if (!o || i >= o->components().size()) break;
        engine::Component& c = *o->components()[i];
        if (!c.is_destroyed() && c.is_active_and_enabled())
            engine::ComponentAccess::pointer_down(c, in.pointer.x, in.pointer.y);
    }
}

// Queues one item for each part of the renderer's model, or a single primitive when it names no
// model or the model could not be loaded. `world` is passed in rather than read from the object,
// because a wheel is placed by its vehicle.
void ScenePass::submit_renderer(const engine::MeshRenderer& r, const engine::Mat4& world, SceneRenderer& out,
                                ResolvedModel<GpuModel>* resolved) {
    // The size is applied first, along the object's own axes, before `world` turns and places it.
    const engine::Mat4 sized = world * glm::scale(engine::Mat4(1.0f), r.size);
    // The renderer component names what is drawn; its generation tells a reused slot apart.
    const uint64_t source = static_cast<uint64_t>(r.id().generation) << 32 | r.id().index;
    if (!r.model.empty()) {
        const GpuModel* model =
            resolved ? resolved->get(out.serial(), r.model.name, [&out](const std::string& name) { return out.model(name); })
                     : out.model(r.model.name);
        if (model) {
            for (const auto& part : model->parts) {
                DrawItem item;
                item.mesh = &part.mesh;
                item.world = sized;
                item.casts_shadow = r.cast_shadows;
                item.source = source;
                // A slot the renderer fills replaces the model's own material (a truck's paint).
                if (const engine::MaterialRef& m = r.material(static_cast<size_t>(part.material_index))) {
                    item.surface = out.surface(m);
                    // Items that share a mesh and this key may become one instanced draw using the
                    // first item's surface, so equal keys must mean equal surfaces. Only the
                    // matrix and colour vary by instance.
                    item.batch_key = m.get();
                    item.colour = m->color;
                } else {
                    item.surface.emissive = part.material.emissive;
                    item.surface.translucent = part.material.color.a < engine::Material::kOpaqueAlpha;
                    // Without a material in the slot, the surface depends on the part alone, so
                    // the part's address can serve as the key for every object showing this model.
                    item.batch_key = &part;
                    item.colour = part.material.color;
                }
                out.submit(item);
            }
            // Leaves before the primitive below, which would otherwise be drawn on top of the
            // model.
            return;
        }
    }
    DrawItem item;
    item.mesh = &out.primitive(kind_of(r.mesh));
    item.world = sized;
    item.casts_shadow = r.cast_shadows;
    item.source = source;
    if (const engine::MaterialRef& m = r.material(0)) {
        item.surface = out.surface(m);
        item.batch_key = m.get();
        item.colour = m->color;
    } else {
        item.colour = kDefaultMaterial;
    }
    out.submit(item);
}

// Makes the renderer once. A failed start keeps the object, so later frames see it is not ready,
// and neither try again nor log again.
bool ScenePass::ensure_renderer(engine::Engine& engine) {
    if (renderer_) return renderer_->ready();
    renderer_ = std::make_unique<SceneRenderer>();
    // These switches come before `init`, which reads the shadow one to decide which maps and
    // programs to create. `redraw_` is read only here, so `set_redraw` has to be called before the
    // first visible draw.
    renderer_->set_reuse_still_frames(!redraw_);
    const char* keep = std::getenv(kKeepShadowsVariable);
    renderer_->set_keep_still_shadows(!(keep && std::string_view(keep) == "off"));
    renderer_->set_check_kept_shadows(keep && std::string_view(keep) == "check");
    std::string error;
    if (!renderer_->init(engine.config().assets_dir, error))
        engine::log_line("renderer: the 3D pass cannot start (" + error + "); the scene is not drawn");
    return renderer_->ready();
}

// The frame is begun even when hidden, since the interface still has to be drawn; the scene work
// is then skipped and `drew_view_` stays false, so that the frame is not taken for a measure of
// the view's cost.
void ScenePass::draw(engine::Engine& engine, GlRenderer& gl, int drawable_width, int drawable_height, bool hidden) {
    gl.begin_frame(drawable_width, drawable_height);
    drew_view_ = false;
    if (hidden) return;
    if (!ensure_renderer(engine)) {
        glClearColor(kDefaultSky.x, kDefaultSky.y, kDefaultSky.z, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        return;
    }
    SceneRenderer& out = *renderer_;
    // Before the submits, because the rung's detail factor decides each item's level of detail as
    // it is queued. An unchanged rung returns at once.
    out.set_quality(quality_);
    engine::RenderSettings& render = engine.render_settings();
    engine::Vec3 sky = kDefaultSky;
    // Clamped so that the wash towards white below cannot overshoot for a colour brighter than 1.
    if (const engine::MaterialRef& m = render.sky()) sky = glm::clamp(engine::Vec3(m->color), 0.0f, 1.0f);

    const ViewParams view = current_view(engine);
    // A window without height gets aspect 1 instead of a division by zero.
    const float aspect = drawable_height > 0 ? static_cast<float>(drawable_width) / static_cast<float>(drawable_height)
                                             : 1.0f;
    FrameView frame;
    frame.view_projection = view_projection(view, aspect);
    frame.eye = view.position;
    frame.near = view.near;
    frame.far = view.far;
    frame.sky_zenith = sky * kZenithShade;
    // For the default sky's red of 0.42 the horizon is 0.42 + 0.58 * 0.45 = 0.681 and the zenith
    // 0.42 * 0.85 = 0.357.
    frame.sky_horizon = sky + (engine::Vec3(1.0f) - sky) * kHorizonWash;
    frame.seconds = static_cast<float>(engine.time().unscaled_time);
    // Empties the queues and stores the eye and screen scale that `submit` uses for distance and
    // detail, so it must come before anything is queued.
    out.begin(drawable_width, drawable_height, frame);
    gl.set_world_view(frame.view_projection);

    vehicles_.clear();
    engine.find_all(vehicles_);
    // Dropped before the wheels are collected: the wheel objects of an inactive vehicle are then
    // not held back below, and draw as ordinary renderers at their own transforms.
    std::erase_if(vehicles_, [](engine::Vehicle_Controller* v) { return !v->is_active_and_enabled(); });

    find_wheel_objects(vehicles_, wheel_objects_);
    for (const LiveRenderers::Entry& e : live_.refresh(engine)) {
        const engine::MeshRenderer* r = e.renderer.get();
        if (!r || !r->is_active_and_enabled()) continue;
        if (std::find(wheel_objects_.begin(), wheel_objects_.end(), &r->object()) != wheel_objects_.end())
            continue;  // drawn with its wheel
        submit_renderer(*r, e.world, out, &e.model);
    }
    // These are raw pointers, and an object may be destroyed before the next draw; none are kept
    // past their use.
    wheel_objects_.clear();

    terrains_.clear();
    engine.find_all(terrains_);
    for (auto* t : terrains_) {
        if (!t->is_active_and_enabled()) continue;
        DrawItem item;
        item.world = t->object().transform().local_to_world();
        // Terrain takes shadows but throws none.
        item.casts_shadow = false;
        if (t->material) {
            item.surface = out.surface(t->material);
            item.batch_key = t->material.get();
            item.colour = t->material->color;
        }
        // The item carries no mesh yet: `submit_terrain` splits the land into pieces and picks a
        // mesh for each by its distance from the eye.
        out.submit_terrain(*t, item);
    }

    for (auto* v : vehicles_) {
        // In the order of `wheel_pose`'s index, so that each pose meets its own object.
        const engine::ObjectHandle* wheels[engine::Vehicle_Controller::wheel_count] = {&v->wheel_fl, &v->wheel_fr,
                                                                                       &v->wheel_rl, &v->wheel_rr};
        for (int i = 0; i < engine::Vehicle_Controller::wheel_count; ++i) {
            engine::Vec3 position;
            engine::Quat rotation;
            // A wheel without a pose is not drawn at all, since its renderer was already left out
            // of the loop above.
            if (!v->wheel_pose(i, position, rotation)) continue;
            const engine::Mat4 pose = rigid(position, rotation);
            engine::GameObject* wheel = wheels[i]->get();
            if (auto* own = wheel ? wheel->get_component<engine::MeshRenderer>() : nullptr) {
                // A wheel model is built with its axle along X; mirrored on the left so its rim faces out.
                if (own->is_active_and_enabled()) {
                    // The side is read from the wheel's local X, so a wheel exactly at 0 counts as
                    // a right one.
                    const bool left = wheel->transform().local_position().x < 0.0f;
                    const engine::Mat4 outward =
                        left ? glm::scale(engine::Mat4(1.0f), engine::Vec3(-1.0f, 1.0f, 1.0f)) : engine::Mat4(1.0f);
                    // The vehicle's pose replaces the object's own transform, so the object's
                    // scale has no effect here; the renderer's `size` still does.
                    submit_renderer(*own, pose * outward, out);
                }
                // Also taken when the wheel's renderer is disabled: a wheel hidden on purpose does
                // not come back as a plain cylinder.
                continue;
            }
            // A cylinder stands along Y; a wheel's axle is its local X.
            const float d = 2.0f * v->wheel_radius;
            DrawItem item;
            item.mesh = &out.primitive(MeshKind::Cylinder);
            // Read from the right: the cylinder is scaled to the wheel's diameter and width,
            // turned a quarter about Z so that its Y axis lies along X, then posed. A radius of
            // 0.5 gives a disc 1 metre across and 0.3 wide.
            item.world = pose * glm::rotate(engine::Mat4(1.0f), glm::radians(90.0f), engine::Vec3(0.0f, 0.0f, 1.0f)) *
                         glm::scale(engine::Mat4(1.0f), engine::Vec3(d, kWheelWidth, d));
            item.colour = kWheelColour;
            // The constant's address serves only as a shared key, letting all plain wheels go into
            // one instanced draw.
            item.batch_key = &kWheelColour;
            out.submit(item);
        }
    }

    if (render.debug_drawing()) {
        for (const auto& l : render.debug_lines()) out.line(l.from, l.to, l.color);
        // Each sphere costs 3 * 24 = 72 lines, and the renderer issues a draw call for each line,
        // so many debug spheres slow the frame.
        constexpr int kCircleSegments = 24;
        for (const auto& s : render.debug_spheres()) {
            // Three great circles.
            for (int axis = 0; axis < 3; ++axis)
                for (int k = 0; k < kCircleSegments; ++k) {
                    engine::Vec3 ends[2];
                    for (int end = 0; end < 2; ++end) {
                        // The last segment ends at k + end = 24, a full turn, which closes the
                        // circle.
                        const float a = glm::two_pi<float>() * static_cast<float>(k + end) / kCircleSegments;
                        const float c = std::cos(a) * s.radius, sn = std::sin(a) * s.radius;
                        ends[end] = s.center + (axis == 0 ? engine::Vec3(0, c, sn)
                                                          : (axis == 1 ? engine::Vec3(c, 0, sn) : engine::Vec3(c, sn, 0)));
                    }
                    out.line(ends[0], ends[1], s.color);
                }
        }
    }
    out.end();
    // Read after `end`, which is where the renderer decides whether the kept picture can stand in
    // for a new drawing.
    drew_view_ = !out.stats().kept_picture;
}

}  // namespace desktop
