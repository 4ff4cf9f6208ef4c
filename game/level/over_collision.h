#pragma once
// Over_Collision: on a hazard whose touch fails the level. A rolling ball (tag "BALL") that
// touches it is removed instead; any other contact, collision or trigger entry, raises
// PlayArea::CHK_GameOver, whatever the play mode.
#include "engine/core/component.h"
#include "engine/scene/registry.h"

namespace game {

class Over_Collision : public engine::Component {
public:
    static void describe(engine::TypeInfo<Over_Collision>&) {}

protected:
    void on_collision_enter(const engine::Collision& collision) override;
    void on_trigger_enter(engine::Collider& other) override;

private:
    void contact(engine::GameObject& other);
};

}  // namespace game
