#pragma once
// RectTransform: the layout rectangle of a UI element, relative to the rectangle of the nearest
// object above it that has one (or the screen of the UiSystem when there is none).
//
// Coordinates are screen pixels with the origin at the top left and y pointing down, like the
// pointer in Input. Anchors and the pivot are fractions of the parent's and the element's own
// rectangle on the same axes: anchor (0, 0) is the parent's top-left corner, (1, 1) its
// bottom-right. With both anchors at one point the element has the fixed size `size_delta`;
// with them apart it stretches with its parent, `size_delta` being what it adds to the anchored
// span. `anchored_position` places the pivot relative to the anchors' point (the anchors blended
// by the pivot). offset_min/offset_max are the same rectangle given as the distances of its
// top-left and bottom-right corners from their anchors.
//
// A RectTransform on the object of a root canvas (a Canvas with no Canvas above it) always fills
// the screen. Layout ignores the object's Transform; drawing and hit testing then apply each
// element's local scale (x, y) and its rotation about z around its pivot, to its whole subtree.
// A positive z rotation turns the element counter-clockwise as the player sees it.
#include <array>
#include <optional>

#include "engine/core/component.h"
#include "engine/math/math.h"
#include "engine/scene/field_extras.h"

namespace engine {

// An axis-aligned rectangle in screen pixels (y down): min is the top-left corner.
struct UiRect {
    Vec2 min{0.0f};
    Vec2 max{0.0f};
    Vec2 size() const { return max - min; }
    bool contains(Vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
};

// Maps layout points to the screen: p' = m * p + t. Carries the scales and turns of an element
// and everything above it.
struct UiAffine {
    glm::mat2 m{1.0f};
    Vec2 t{0.0f};
    Vec2 apply(Vec2 p) const { return m * p + t; }
    UiAffine then_inside(const UiAffine& inner) const { return {m * inner.m, m * inner.t + t}; }
};

// Where an element is: its layout rectangle and the mapping of that rectangle onto the screen.
struct UiLayout {
    UiRect rect;
    UiAffine to_screen;
    // Top-left, top-right, bottom-right, bottom-left, on the screen.
    std::array<Vec2, 4> corners() const;
    // Whether a screen point falls inside the drawn (scaled and turned) rectangle.
    bool hit(Vec2 screen_point) const;
};

class RectTransform : public Component {
public:
    Vec2 anchor_min{0.5f};
    Vec2 anchor_max{0.5f};
    Vec2 pivot{0.5f};
    Vec2 anchored_position{0.0f};
    Vec2 size_delta{100.0f};

    Vec2 offset_min() const;
    Vec2 offset_max() const;
    // Each moves one corner and keeps the other where it is.
    void set_offset_min(Vec2 v);
    void set_offset_max(Vec2 v);

    // Width and height of the layout rectangle in pixels.
    float width() const { return rect().size().x; }
    float height() const { return rect().size().y; }
    UiRect rect() const;
    // The rectangle within a given parent rectangle (the layout pass hands the parent down).
    UiRect rect_in(const UiRect& parent) const;
    UiLayout layout() const;
    // The layout inside a parent's layout; this element's own scale and turn included.
    UiLayout layout_in(const UiLayout& parent) const;
    std::array<Vec2, 4> screen_corners() const { return layout().corners(); }

    // The nearest RectTransform above this one; null when the parent is the screen.
    RectTransform* parent_rect() const;
    // On the object of a root canvas: fills the screen whatever its fields say.
    bool fills_screen() const;

    static void describe(TypeInfo<RectTransform>& t);

protected:
    void on_create() override;

private:
    // Corner offsets read from a scene file are applied once every field is in, because the
    // file's keys arrive in no particular order and the offsets depend on the pivot.
    std::optional<Vec2> loaded_offset_min_;
    std::optional<Vec2> loaded_offset_max_;
    struct Placement {
        Vec2 anchored_position;
        Vec2 size_delta;
    };
    // The position and size with any corner offsets still waiting from the file applied.
    Placement placement() const;
    void commit_loaded();
    UiAffine local_affine(const UiRect& r) const;
};

}  // namespace engine
