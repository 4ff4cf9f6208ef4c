#pragma once
// Check_Over: on a failure volume (water, a drop), whose own object carries the tag "GameOver".
// In the level mode the player's truck entering it raises PlayArea::CHK_GameOver; in the endless
// mode the volumes do nothing. The mode is read from the store at every entry.
#include "engine/core/component.h"
#include "engine/scene/registry.h"

namespace game {

class Check_Over : public engine::Component {
public:
    static void describe(engine::TypeInfo<Check_Over>&) {}

protected:
    void on_trigger_enter(engine::Collider& other) override;
};

}  // namespace game
