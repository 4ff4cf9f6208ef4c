/*
 * On every frame sets the object's size to realwidth by realheight times one factor taken from the
 * panel's current size, so a resized panel is followed and no scaling accumulates.
 */
#include "game/ui/bt_scale.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/core/object.h"

namespace game {

namespace {

constexpr float kReferenceWidth = 1032.0f;
constexpr float kReferenceHeight = 600.0f;

enum Fault : unsigned { kNoPanel, kNoRect };

}  // namespace

void BTScale::update() {
    auto* panel = parentsize.get();
    if (!panel) {
        faults_.report(kNoPanel, "BTScale: \"{}\" has no parentsize panel; size kept", object().name());
        return;
    }
    auto* rect = get_component<engine::RectTransform>();
    if (!rect) {
        faults_.report(kNoRect, "BTScale: \"{}\" has no rect transform; size kept", object().name());
        return;
    }
    // The smaller ratio keeps the proportions: a 2064 by 900 panel gives min(2, 1.5) = 1.5.
    const float k = std::min(panel->width() / kReferenceWidth, panel->height() / kReferenceHeight);
    rect->size_delta = engine::Vec2(k * realwidth, k * realheight);
}

}  // namespace game
