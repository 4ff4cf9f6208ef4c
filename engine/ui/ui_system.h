#pragma once
// UiSystem: the UI model's rules and its pointer dispatch.
//
// The click rule: a click reaches a button only while its object is active in the hierarchy,
// the Button component is enabled, every Canvas on its object or above it is enabled, and it
// is interactable. The same rule (without the interactable flag) decides whether a label or an
// image is visible.
//
// Pointer dispatch (after the every-frame steps, from engine.input()): a press over a clickable
// button runs its on_pointer_down bindings; the release runs that button's on_pointer_up
// bindings wherever the pointer is, and clicks it when the pointer is still over it and it is
// still clickable. What is under the pointer is the topmost pointer target (a button, or an
// image, raw image or label with raycast_target) by draw order; it stands for the nearest
// enabled button on it or above it, and when that one is not clickable (or there is none) the
// pointer reaches nothing: a dialog's backdrop shields the buttons behind it.
//
// Draw order: root canvases by sort_order, then depth first through the hierarchy, an object
// before its children and later siblings above earlier ones.
#include <optional>
#include <string_view>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/subsystem.h"
#include "engine/math/math.h"
#include "engine/ui/rect_transform.h"

namespace engine {

class Engine;
class Button;
class Canvas;

class UiSystem : public Subsystem {
public:
    static constexpr float kDefaultScreenWidth = 1032.0f;   // pixels
    static constexpr float kDefaultScreenHeight = 600.0f;

    explicit UiSystem(Engine& engine);

    // The screen the root canvases fill, in pixels. Sizes below one pixel are refused.
    Vec2 screen_size() const { return screen_; }
    void set_screen_size(Vec2 pixels);
    UiRect screen_rect() const { return {Vec2(0.0f), screen_}; }

    bool is_clickable(const Button& button) const;
    // Active, enabled, and no disabled Canvas on its object or above it.
    bool is_visible(const Component& c) const;
    static bool canvases_enabled(const GameObject& o);
    // Clickable buttons with an on_click Call binding naming `handler` (and, when `arg` is
    // given, with that argument), in creation order. Appends to `out`.
    void find_clickable(std::string_view handler, std::optional<int> arg, std::vector<Button*>& out) const;

    // One drawn element: an object with a RectTransform under an enabled root canvas.
    // Transient: valid until the hierarchy changes.
    struct Element {
        GameObject* object = nullptr;
        RectTransform* rect = nullptr;
        UiLayout layout;
    };
    // Every visible element in draw order (bottom first). Clears `out` first; reuse it across
    // frames and it stops allocating.
    void collect_elements(std::vector<Element>& out);
    // The clickable button under a screen point, or null. Transient.
    Button* button_at(Vec2 screen_px);

    // The back key: clicks the topmost clickable BackButton and consumes the press.
    void before_update() override;
    void after_update() override;

    // Kept by Canvas while it is enabled and active.
    // True when an element that takes the pointer (a button, or an image or text marked as a
    // pointer target) lies under `p`: a press there belongs to the UI, not to the scene behind it.
    bool pointer_over_ui(Vec2 p);

    void add_canvas(Canvas& c);
    void remove_canvas(Canvas& c);

    // What the platform draws over the scene from outside it (adverts), written by the platform
    // at the start of each frame and whenever it changes: a strip along the bottom, in the
    // screen's pixels (a banner), and whether something covers the whole screen (a full-screen
    // advert). Screens that must stay clear of it read it; nothing here acts on it.
    struct Cover {
        float bottom = 0.0f;
        bool full_screen = false;
    };
    Cover cover() const { return cover_; }
    void set_cover(Cover c) { cover_ = c; }

private:
    Engine& engine_;
    Vec2 screen_{kDefaultScreenWidth, kDefaultScreenHeight};
    std::vector<Canvas*> canvases_;  // enabled and active, in the order they were enabled
    std::vector<Canvas*> roots_;     // scratch
    std::vector<Element> elements_;  // scratch
    ComponentHandle<Button> pressed_;
    Cover cover_{};

    void visit(GameObject& o, const UiLayout& parent, bool root, std::vector<Element>& out) const;
    static bool is_pointer_target(const GameObject& o);
};

}  // namespace engine
