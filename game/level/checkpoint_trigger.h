#pragma once
// CheckPoint_Trigger: on each checkpoint's trigger volume. The player's truck entering it raises
// CheckPoint_PLUS::Change_POINT (the chain advances in its next frame step) and spawns the coin
// fountain effect here. It need not check that its checkpoint is the current one: only the
// current checkpoint is shown, and hidden objects raise no trigger events.
#include "engine/core/component.h"
#include "engine/scene/registry.h"

namespace game {

class CheckPoint_Trigger : public engine::Component {
public:
    static void describe(engine::TypeInfo<CheckPoint_Trigger>&) {}

protected:
    // Loads the effect's template when the checkpoint comes up, so that passing it only spawns.
    void on_create() override;
    void on_trigger_enter(engine::Collider& other) override;
};

}  // namespace game
