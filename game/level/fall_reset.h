#pragma once
// Fall_Reset: on a trigger volume below a level. In the endless mode, which has no failure
// volumes, the player's truck falling into it is put back on its last reset point through
// PlayArea::RESET_CAR_Unlimited. In the level mode it does nothing: the same volume is a failure
// volume there (Check_Over). The mode is read from the store at every entry.
#include "engine/core/component.h"
#include "engine/scene/registry.h"

namespace game {

class Fall_Reset : public engine::Component {
public:
    static void describe(engine::TypeInfo<Fall_Reset>&) {}

protected:
    void on_trigger_enter(engine::Collider& other) override;
};

}  // namespace game
