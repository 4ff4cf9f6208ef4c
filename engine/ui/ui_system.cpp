/*
 * Keeps the enabled canvases, flattens them on demand into a list of elements in draw order, and
 * answers pointer and back-key questions by walking that list from the end, topmost first.
 * before_update lets the back key click a marked button; after_update remembers the button pressed
 * and may click it on release. These queries refill one scratch list, so an iterator into it must
 * not be used after another query, or after a binding that may run one.
 */
#include "engine/ui/ui_system.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/runtime/engine.h"
#include "engine/core/log.h"
#include "engine/ui/back_button.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/text.h"

namespace engine {

namespace {

constexpr float kMinScreenSide = 1.0f;  // pixels

bool has_canvas_above(const GameObject& o) {
    for (auto* p = o.transform().parent(); p; p = p->transform().parent())
        if (p->get_component<Canvas>()) return true;
    return false;
}

template <class T>
bool targets_pointer(const GameObject& o) {
    auto* c = o.get_component<T>();
    return c && c->raycast_target && c->is_active_and_enabled();
}

}  // namespace

UiSystem::UiSystem(Engine& engine) : engine_(engine) {}

void UiSystem::set_screen_size(Vec2 pixels) {
    // Written as a negated test so that NaN, which fails both comparisons, is refused too.
    if (!(pixels.x >= kMinScreenSide && pixels.y >= kMinScreenSide)) {
        log_line(fmt::format("UiSystem: screen size {} x {} refused; keeping {} x {}", pixels.x, pixels.y, screen_.x,
                             screen_.y));
        return;
    }
    screen_ = pixels;
}

bool UiSystem::canvases_enabled(const GameObject& o) {
    for (const GameObject* p = &o; p; p = p->transform().parent())
        for (auto& c : p->components())
            if (auto* canvas = component_cast<const Canvas>(c.get()); canvas && !canvas->is_destroyed() && !canvas->enabled())
                return false;
    return true;
}

bool UiSystem::is_visible(const Component& c) const { return c.is_active_and_enabled() && canvases_enabled(c.object()); }

bool UiSystem::is_clickable(const Button& b) const { return b.interactable && is_visible(b); }

void UiSystem::find_clickable(std::string_view handler, std::optional<int> arg, std::vector<Button*>& out) const {
    std::vector<Button*> all;
    engine_.find_all(all);
    for (auto* b : all) {
        if (!is_clickable(*b)) continue;
        // One binding must match both name and argument; a button with several matches is still
        // added once.
        const bool calls = std::any_of(b->on_click.begin(), b->on_click.end(), [&](const Binding& binding) {
            return binding.names_handler(handler) && (!arg || binding.arg == *arg);
        });
        if (calls) out.push_back(b);
    }
}

void UiSystem::add_canvas(Canvas& c) {
    // A canvas enabled again goes to the end, so among equal sort orders it is drawn last, on top.
    if (std::find(canvases_.begin(), canvases_.end(), &c) == canvases_.end()) canvases_.push_back(&c);
}

void UiSystem::remove_canvas(Canvas& c) { std::erase(canvases_, &c); }

void UiSystem::visit(GameObject& o, const UiLayout& parent, bool root, std::vector<Element>& out) const {
    if (!o.active_in_hierarchy()) return;
    if (!root)
        for (auto& c : o.components())
            if (auto* canvas = component_cast<const Canvas>(c.get()); canvas && !canvas->is_destroyed() && !canvas->enabled())
                return;
    // An object without a RectTransform adds no element and hands its parent's layout to its
    // children unchanged, its own scale and turn left out.
    UiLayout here = parent;
    if (auto* rt = o.get_component<RectTransform>()) {
        // The root keeps the screen layout, in step with fills_screen in RectTransform::layout.
        if (!root) here = rt->layout_in(parent);
        out.push_back({&o, rt, here});
    }
    for (auto& h : o.transform().children())
        if (auto* child = h.get()) visit(*child, here, false, out);
}

void UiSystem::collect_elements(std::vector<Element>& out) {
    out.clear();
    // A nested canvas is reached through its root and would be listed twice if it started a walk
    // too. The strict comparison below keeps ties in order: 5, 0, 5 becomes 0, 5, 5 with the two
    // fives unswapped.
    roots_.clear();
    for (auto* c : canvases_)
        if (!has_canvas_above(c->object())) roots_.push_back(c);
    // Stable by sort order, in place: std::stable_sort takes a scratch buffer from the heap on
    // every call, and this runs several times a frame over a handful of canvases.
    for (size_t i = 1; i < roots_.size(); ++i)
        for (size_t k = i; k > 0 && roots_[k]->sort_order < roots_[k - 1]->sort_order; --k)
            std::swap(roots_[k], roots_[k - 1]);
    const UiLayout screen{screen_rect(), {}};
    for (auto* c : roots_) visit(c->object(), screen, true, out);
}

bool UiSystem::is_pointer_target(const GameObject& o) {
    // The interactable flag is not asked, so a button switched off that way still stops the
    // pointer.
    if (auto* b = o.get_component<Button>(); b && b->is_active_and_enabled()) return true;
    return targets_pointer<Image>(o) || targets_pointer<RawImage>(o) || targets_pointer<Text>(o);
}

bool UiSystem::pointer_over_ui(Vec2 p) {
    collect_elements(elements_);
    for (auto it = elements_.rbegin(); it != elements_.rend(); ++it)
        if (is_pointer_target(*it->object) && it->layout.hit(p)) return true;
    return false;
}

Button* UiSystem::button_at(Vec2 p) {
    collect_elements(elements_);
    for (auto it = elements_.rbegin(); it != elements_.rend(); ++it) {
        if (!is_pointer_target(*it->object) || !it->layout.hit(p)) continue;
        for (GameObject* o = it->object; o; o = o->transform().parent())
            if (auto* b = o->get_component<Button>(); b && b->is_active_and_enabled())
                return is_clickable(*b) ? b : nullptr;
        return nullptr;
    }
    return nullptr;
}

void UiSystem::before_update() {
    Input& in = engine_.input();
    if (!in.key_pressed(Key::Back)) return;
    collect_elements(elements_);
    for (auto it = elements_.rbegin(); it != elements_.rend(); ++it) {
        GameObject& o = *it->object;
        auto* marker = o.get_component<BackButton>();
        auto* button = marker ? o.get_component<Button>() : nullptr;
        if (!button || !marker->enabled() || !is_clickable(*button)) continue;
        in.consume(Key::Back);
        button->click();
        // The bindings may have changed the hierarchy or refilled elements_, so the walk must not
        // go on.
        return;
    }
}

void UiSystem::after_update() {
    const Input& in = engine_.input();
    // Press is handled before release, so a tap that begins and ends within one frame can still
    // click.
    if (in.pointer_pressed) {
        pressed_.reset();
        if (auto* b = button_at(in.pointer)) {
            // Kept as a handle because the button may be gone by the time of the release.
            pressed_ = b->handle<Button>();
            b->pointer_down();
        }
    }
    if (in.pointer_released) {
        if (auto* b = pressed_.get()) {
            b->pointer_up();
            // Asked after on_pointer_up has run: if those bindings disable the button or cover it,
            // no click follows.
            if (button_at(in.pointer) == b) b->click();
        }
        pressed_.reset();
    }
}

}  // namespace engine
