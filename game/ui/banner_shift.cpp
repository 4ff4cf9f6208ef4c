#include "game/ui/banner_shift.h"

#include <algorithm>

#include "engine/runtime/engine.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "game/ads/aio_ads_manager.h"

namespace game {

void Banner_Shift::update() { lift_to(strip_height()); }

void Banner_Shift::on_destroy() { applied_ = 0.0f; }

// The platform's banner, or the strip the ad facade keeps for one (it stays up while the banner
// reloads): a control lifted only by the first would sit under the second.
float Banner_Shift::strip_height() const {
    float height = engine().ui().cover().bottom;
    const auto* facade = AIO_Ads_Manager::instance(engine());
    const auto* strip = facade ? facade->Banner_Canvas_Obj.get() : nullptr;
    if (!strip || !strip->active_in_hierarchy()) return height;
    for (const auto& child : strip->transform().children())
        if (const auto* o = child.get())
            if (const auto* rect = o->get_component<engine::RectTransform>())
                height = std::max(height, rect->offset_max().y - rect->offset_min().y);
    return height;
}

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
