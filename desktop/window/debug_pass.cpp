/*
 * Builds a wire outline for each active, enabled collider as pairs of line ends and sends it to
 * the renderer, one draw call per collider. Points are made in the collider's own frame and pass
 * through a single matrix, so the object's rotation and scale show in the outline. draw() clears
 * the shared line list before each collider, and add_circle() appends to that same list.
 * GlRenderer::draw_lines() applies the renderer's world view, which must therefore be set for the
 * frame before draw() runs.
 */
#include "desktop/window/debug_pass.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/runtime/engine.h"
#include "engine/physics/collider.h"
#include "engine/render/render_settings.h"

namespace desktop {

namespace {

constexpr Rgba kSolidColour{0.2f, 1.0f, 0.3f, 1.0f};
constexpr Rgba kTriggerColour{1.0f, 0.85f, 0.1f, 1.0f};
constexpr int kCircleSegments = 20;

// The w of 1 makes the matrix's translation count.
engine::Vec3 apply(const engine::Mat4& m, engine::Vec3 p) { return engine::Vec3(m * engine::Vec4(p, 1.0f)); }

}  // namespace

// A circle about one local axis (0 X, 1 Y, 2 Z), `offset` along it.
void DebugPass::add_circle(const engine::Mat4& m, int axis, float radius, float offset) {
    // Pushes both ends of each segment, as the points are drawn in pairs: 20 segments give 40
    // points. The last one ends at k + end = 20, a full turn, which closes the ring.
    for (int k = 0; k < kCircleSegments; ++k)
        for (int end = 0; end < 2; ++end) {
            const float a = glm::two_pi<float>() * static_cast<float>(k + end) / kCircleSegments;
            const float c = std::cos(a) * radius, s = std::sin(a) * radius;
            const engine::Vec3 p = axis == 0 ? engine::Vec3(offset, c, s)
                                             : (axis == 1 ? engine::Vec3(c, offset, s) : engine::Vec3(c, s, offset));
            lines_.push_back(apply(m, p));
        }
}

void DebugPass::draw(engine::Engine& engine, GlRenderer& gl) {
    if (!engine.render_settings().debug_drawing()) return;
    colliders_.clear();
    engine.find_all(colliders_);
    for (engine::Collider* c : colliders_) {
        if (!c->is_active_and_enabled()) continue;
        // The centre is an offset in the object's frame, so its translation stands on the right
        // and is scaled and rotated with the object.
        const engine::Mat4 m = c->object().transform().local_to_world() * glm::translate(engine::Mat4(1.0f), c->center);
        lines_.clear();
        switch (c->shape()) {
            case engine::ColliderShape::Box: {
                const engine::Vec3 h = static_cast<engine::BoxCollider*>(c)->size * 0.5f;
                // Twelve edges: for each axis, the four sign pairs of the other two. With size (2,
                // 4, 6), axis 0, u = -1 and v = 1, the edge runs from (-1, -2, 3) to (1, -2, 3).
                for (int axis = 0; axis < 3; ++axis)
                    for (float u : {-1.0f, 1.0f})
                        for (float v : {-1.0f, 1.0f}) {
                            engine::Vec3 a(0.0f), b(0.0f);
                            a[axis] = -h[axis];
                            b[axis] = h[axis];
                            a[(axis + 1) % 3] = b[(axis + 1) % 3] = u * h[(axis + 1) % 3];
                            a[(axis + 2) % 3] = b[(axis + 2) % 3] = v * h[(axis + 2) % 3];
                            lines_.push_back(apply(m, a));
                            lines_.push_back(apply(m, b));
                        }
                break;
            }
            case engine::ColliderShape::Sphere: {
                const float r = static_cast<engine::SphereCollider*>(c)->radius;
                for (int axis = 0; axis < 3; ++axis) add_circle(m, axis, r, 0.0f);
                break;
            }
            case engine::ColliderShape::Capsule:
            case engine::ColliderShape::Cylinder: {
                float r = 0.5f, half = 0.5f;
                int axis = 1;
                if (c->shape() == engine::ColliderShape::Capsule) {
                    auto* cap = static_cast<engine::CapsuleCollider*>(c);
                    r = cap->radius;
                    // The height includes the round ends, so the rings sit where those begin:
                    // height 2 and radius 0.5 put them at -0.5 and 0.5.
                    half = cap->height / 2 - cap->radius;
                    axis = cap->direction;
                    // The axis indexes vector components below, so a value outside 0..2 falls back
                    // to Y.
                    if (axis < 0 || axis > 2) axis = 1;
                } else {
                    auto* cyl = static_cast<engine::CylinderCollider*>(c);
                    r = cyl->radius;
                    half = cyl->height / 2;
                }
                for (float end : {-half, half}) add_circle(m, axis, r, end);
                for (int k = 0; k < 4; ++k) {
                    engine::Vec3 a(0.0f);
                    // k of 0 and 1 place a side line at -r and +r on one cross axis, 2 and 3 do so
                    // on the other.
                    a[(axis + 1) % 3] = (k % 2 ? 1.0f : -1.0f) * (k < 2 ? r : 0.0f);
                    a[(axis + 2) % 3] = (k % 2 ? 1.0f : -1.0f) * (k < 2 ? 0.0f : r);
                    engine::Vec3 b = a;
                    a[axis] = -half;
                    b[axis] = half;
                    lines_.push_back(apply(m, a));
                    lines_.push_back(apply(m, b));
                }
                break;
            }
        }
        // A draw call carries one colour, hence one per collider.
        gl.draw_lines(lines_, c->is_trigger ? kTriggerColour : kSolidColour);
    }
}

}  // namespace desktop
