/*
 * Turns anchors, pivot, position and size into a layout rectangle, and local scale and rotation
 * into a mapping of that rectangle onto the screen. layout() climbs through the RectTransforms
 * above and composes their mappings on the way back, caching nothing; layout_in does one such step
 * for a caller that already holds the parent's layout. Corner offsets loaded from a file wait
 * beside the plain fields until on_create or a corner setter folds them in, and placement() lets
 * readers see them before that.
 */
#include "engine/ui/rect_transform.h"

#include <cmath>

#include "engine/runtime/engine.h"
#include "engine/core/object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_system.h"

namespace engine {

namespace {

// Below this determinant an element is scaled flat: it covers no point of the screen.
constexpr float kFlatDeterminant = 1e-12f;

bool has_canvas_above(const GameObject& o) {
    for (auto* p = o.transform().parent(); p; p = p->transform().parent())
        if (p->get_component<Canvas>()) return true;
    return false;
}

}  // namespace

std::array<Vec2, 4> UiLayout::corners() const {
    return {to_screen.apply(rect.min), to_screen.apply({rect.max.x, rect.min.y}), to_screen.apply(rect.max),
            to_screen.apply({rect.min.x, rect.max.y})};
}

bool UiLayout::hit(Vec2 p) const {
    const float det = glm::determinant(to_screen.m);
    // A zero scale anywhere in the chain makes the determinant 0, and the matrix inverted below
    // would have no inverse.
    if (std::fabs(det) < kFlatDeterminant) return false;
    return rect.contains(glm::inverse(to_screen.m) * (p - to_screen.t));
}

RectTransform::Placement RectTransform::placement() const {
    Placement p{anchored_position, size_delta};
    if (!loaded_offset_min_ && !loaded_offset_max_) return p;
    // A corner the file left out comes from the plain fields. With pivot 0.25, corners 10 and 110
    // give size 100 and position 10 + 25 = 35.
    const Vec2 lo = loaded_offset_min_.value_or(p.anchored_position - p.size_delta * pivot);
    const Vec2 hi = loaded_offset_max_.value_or(p.anchored_position + p.size_delta * (Vec2(1.0f) - pivot));
    p.size_delta = hi - lo;
    p.anchored_position = lo + p.size_delta * pivot;
    return p;
}

Vec2 RectTransform::offset_min() const {
    const Placement p = placement();
    return p.anchored_position - p.size_delta * pivot;
}

Vec2 RectTransform::offset_max() const {
    const Placement p = placement();
    return p.anchored_position + p.size_delta * (Vec2(1.0f) - pivot);
}

void RectTransform::set_offset_min(Vec2 v) {
    // Waiting file offsets are folded in first; a later commit would otherwise overwrite this
    // edit.
    commit_loaded();
    const Vec2 shift = v - offset_min();
    // With size 100, pivot 0.5 and position 0, moving the corner from -50 to -70 gives shift -20,
    // size 120 and position -10, so the far corner stays at 50.
    size_delta -= shift;
    anchored_position += shift * (Vec2(1.0f) - pivot);
}

void RectTransform::set_offset_max(Vec2 v) {
    commit_loaded();
    const Vec2 shift = v - offset_max();
    size_delta += shift;
    anchored_position += shift * pivot;
}

void RectTransform::on_create() { commit_loaded(); }

void RectTransform::commit_loaded() {
    const Placement p = placement();
    anchored_position = p.anchored_position;
    size_delta = p.size_delta;
    loaded_offset_min_.reset();
    loaded_offset_max_.reset();
}

RectTransform* RectTransform::parent_rect() const {
    for (auto* p = object().transform().parent(); p; p = p->transform().parent())
        if (auto* r = p->get_component<RectTransform>()) return r;
    return nullptr;
}

bool RectTransform::fills_screen() const { return object().get_component<Canvas>() && !has_canvas_above(object()); }

UiRect RectTransform::rect_in(const UiRect& parent) const {
    const Placement p = placement();
    const Vec2 size = parent.size();
    const Vec2 lo = p.anchored_position - p.size_delta * pivot;
    const Vec2 hi = p.anchored_position + p.size_delta * (Vec2(1.0f) - pivot);
    // Anchors 0 and 1 in a parent spanning 0 to 800, with size -40, pivot 0.5 and position 0, give
    // 20 to 780.
    return {parent.min + anchor_min * size + lo, parent.min + anchor_max * size + hi};
}

UiRect RectTransform::rect() const { return layout().rect; }

UiAffine RectTransform::local_affine(const UiRect& r) const {
    const Transform& t = object().transform();
    const Vec3 scale = t.local_scale();
    // The turn about z, read from where the rotation takes the x axis (y up in that frame).
    const Vec3 x_axis = t.local_rotation() * Vec3(1.0f, 0.0f, 0.0f);
    const float angle = std::atan2(x_axis.y, x_axis.x);
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    // Counter-clockwise on a y-down screen; glm matrices are given column by column.
    const glm::mat2 turn(c, -s, s, c);
    // Scale acts first, along the element's own axes, then the turn: at 90 degrees with x scale 2,
    // (1, 0) becomes (0, -2), up the screen.
    const glm::mat2 m = turn * glm::mat2(scale.x, 0.0f, 0.0f, scale.y);
    const Vec2 pivot_point = r.min + pivot * r.size();
    // The offset keeps the pivot fixed: with scale 2 and pivot 100 it is -100, so 100 stays at 100
    // and 150 goes to 200.
    return {m, pivot_point - m * pivot_point};
}

UiLayout RectTransform::layout_in(const UiLayout& parent) const {
    const UiRect r = rect_in(parent.rect);
    return {r, parent.to_screen.then_inside(local_affine(r))};
}

UiLayout RectTransform::layout() const {
    const UiLayout screen{engine().ui().screen_rect(), {}};
    // A root canvas ignores its own scale and turn as well as its fields. layout_in does not test
    // for this, so its callers must.
    if (fills_screen()) return screen;
    const RectTransform* parent = parent_rect();
    return layout_in(parent ? parent->layout() : screen);
}

void RectTransform::describe(TypeInfo<RectTransform>& t) {
    t.field("anchor_min", &RectTransform::anchor_min)
        .field("anchor_max", &RectTransform::anchor_max)
        .field("pivot", &RectTransform::pivot)
        .field("anchored_position", &RectTransform::anchored_position)
        .field("size_delta", &RectTransform::size_delta);
    add_property<Vec2>(
        t, "offset_min", [](const RectTransform& r) { return r.offset_min(); },
        [](RectTransform& r, Vec2 v) { r.set_offset_min(v); },
        [](RectTransform& r, const nlohmann::json& j, LoadContext& ctx) {
            Vec2 v;
            FieldTraits<Vec2>::load(v, j, ctx);
            r.loaded_offset_min_ = v;
        });
    add_property<Vec2>(
        t, "offset_max", [](const RectTransform& r) { return r.offset_max(); },
        [](RectTransform& r, Vec2 v) { r.set_offset_max(v); },
        [](RectTransform& r, const nlohmann::json& j, LoadContext& ctx) {
            Vec2 v;
            FieldTraits<Vec2>::load(v, j, ctx);
            r.loaded_offset_max_ = v;
        });
}

}  // namespace engine
