#pragma once
// RESET_LAST_POINT: on a reset-point volume. Anything entering it moves the level's reset marker
// (levels::kResetMarker) to this point's world position and rotation; a reset puts the truck there.
#include "engine/core/component.h"
#include "engine/scene/registry.h"

namespace game {

class RESET_LAST_POINT : public engine::Component {
public:
    bool Col_Enter = false;  // set on the first entry, never cleared

    static void describe(engine::TypeInfo<RESET_LAST_POINT>& t) { t.field("Col_Enter", &RESET_LAST_POINT::Col_Enter); }

protected:
    void on_trigger_enter(engine::Collider& other) override;
};

}  // namespace game
