#include "game/horse/horse_stick.h"

#include <algorithm>
#include <glm/geometric.hpp>

#include "engine/runtime/engine.h"
#include "engine/ui/ui_system.h"

namespace game {

using engine::Key;

engine::Vec2 HorseStick::key_push() const {
    const engine::Input& in = engine().input();
    const float reach = in.key_held(Key::Shift) ? kKeyRun : kKeyWalk;
    engine::Vec2 p(0.0f);
    if (in.key_held(Key::Up) || in.key_held(Key::W)) p.y += reach;
    if (in.key_held(Key::Down) || in.key_held(Key::S)) p.y -= kKeyWalk;  // backing up never runs
    if (in.key_held(Key::Right) || in.key_held(Key::D)) p.x += 1.0f;
    if (in.key_held(Key::Left) || in.key_held(Key::A)) p.x -= 1.0f;
    return p;
}

void HorseStick::update() {
    if (!engine().ui().is_visible(*this)) {
        dragging_ = false;
        apply(engine::Vec2(0.0f), false);
        return;
    }
    const engine::Input& in = engine().input();
    auto* pad = get_component<engine::RectTransform>();
    engine::Vec2 p(0.0f);
    if (pad) {
        const engine::UiLayout layout = pad->layout();
        // Only the press has to land on the pad; the drag then goes on outside it until the
        // pointer is released.
        if (in.pointer_pressed && layout.hit(in.pointer)) dragging_ = true;
        if (!in.pointer_held) dragging_ = false;
        if (dragging_) {
            const engine::Vec2 centre = layout.to_screen.apply((layout.rect.min + layout.rect.max) * 0.5f);
            const float radius = 0.5f * layout.rect.size().x;
            if (radius > 0.0f) {
                p = (in.pointer - centre) / radius;
                p.y = -p.y;  // the screen's y points down, the stick's up
                const float len = glm::length(p);
                // Example: with a radius of 100, a pointer 150 to the right gives length 1.5, cut
                // back to a push of 1 in the same direction.
                if (len > 1.0f) p /= len;
            }
        }
    }
    if (!dragging_) p = key_push();
    apply(p, dragging_ || p != engine::Vec2(0.0f));
}

void HorseStick::on_disable() {
    dragging_ = false;
    apply(engine::Vec2(0.0f), false);
}

void HorseStick::apply(engine::Vec2 push, bool held) {
    push_ = push;
    if (auto* h = horse.get()) h->JoystickPosition = engine::Vec2(kCentre) + push * kReach;
    if (auto* knob = Knob.get()) {
        // The knob's edge stops at the pad's rim: it travels the pad's radius less its own, and a
        // diagonal of two keys (a push longer than 1) shows on the rim, not past the pad's corner.
        const engine::RectTransform* pad = knob->parent_rect();
        const float travel = pad ? std::max(0.0f, 0.5f * (pad->width() - std::max(knob->width(), knob->height()))) : 0.0f;
        const float len = glm::length(push);
        const engine::Vec2 shown = len > 1.0f ? push / len : push;
        knob->anchored_position = engine::Vec2(shown.x, -shown.y) * travel;
    }
    if (held == held_) return;
    held_ = held;
    run(held ? on_press : on_release);
}

void HorseStick::run(const std::vector<engine::Binding>& list) {
    // By index and on a copy, as a button does: a binding may change what it came from.
    for (size_t i = 0; i < list.size(); ++i) {
        const engine::Binding b = list[i];
        b.invoke();
    }
}

}  // namespace game
