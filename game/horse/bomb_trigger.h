#pragma once
// BombTrigger: on a trigger volume of the horse scenes. Every entry of an object tagged "Player"
// adds one to the saved "Bomb" count and sets IsBomb; the volume stays, so each new entry counts.
#include "engine/core/component.h"
#include "engine/scene/registry.h"

namespace game {

class BombTrigger : public engine::Component {
public:
    bool IsBomb = false;

    static void describe(engine::TypeInfo<BombTrigger>& t) { t.field("IsBomb", &BombTrigger::IsBomb); }

protected:
    void on_trigger_enter(engine::Collider& other) override;
};

}  // namespace game
