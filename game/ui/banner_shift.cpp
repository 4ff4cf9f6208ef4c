#include "game/ui/banner_shift.h"

#include "engine/runtime/engine.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"

namespace game {

void Banner_Shift::update() { lift_to(engine().ui().cover().bottom); }

void Banner_Shift::on_destroy() { applied_ = 0.0f; }

void Banner_Shift::lift_to(float pixels) {
    if (pixels == applied_) return;
    auto* rect = get_component<engine::RectTransform>();
    if (!rect) return;
    // Screen y grows downward: moving up is a smaller y. Both corners move, so the size stays.
    const engine::Vec2 up(0.0f, pixels - applied_);
    const engine::Vec2 lo = rect->offset_min() - up, hi = rect->offset_max() - up;
    rect->set_offset_min(lo);
    rect->set_offset_max(hi);
    applied_ = pixels;
}

}  // namespace game
