#pragma once
// BTScale: keeps a UI element's size in step with a panel. Each frame the element's own size
// (its size offsets relative to its anchors) becomes k * (realwidth, realheight) with
// k = min(panel width / 1032, panel height / 600): the element keeps the proportions it has on a
// 1032 x 600 panel and follows the tighter of the two panel dimensions.
#include "engine/core/component.h"
#include "engine/scene/field_traits.h"
#include "engine/scene/registry.h"
#include "engine/ui/rect_transform.h"
#include "game/menu/menu_support.h"

namespace game {

class BTScale : public engine::Component {
public:
    engine::ComponentRef<engine::RectTransform> parentsize;
    float realwidth = 0.0f;   // at the reference panel size
    float realheight = 0.0f;

    static void describe(engine::TypeInfo<BTScale>& t) {
        t.field("parentsize", &BTScale::parentsize)
            .field("realwidth", &BTScale::realwidth)
            .field("realheight", &BTScale::realheight);
    }

protected:
    void update() override;

private:
    menu::FaultLatch faults_;
};

}  // namespace game
