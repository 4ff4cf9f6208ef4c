#pragma once
// LVL_Complete_CHK: on a parking bay's trigger volume. The level is won once each of the truck's
// four wheel colliders has entered the bay, at any moment (there is no exit handling, so a truck
// driving through the bay counts). It only raises PlayArea::CHK_LEVEL_Complete; the level
// controller acts on it in its next frame step.
#include "engine/core/component.h"
#include "engine/scene/registry.h"

namespace game {

class LVL_Complete_CHK : public engine::Component {
public:
    static void describe(engine::TypeInfo<LVL_Complete_CHK>&) {}

protected:
    void start() override;
    void update() override;
    void on_trigger_enter(engine::Collider& other) override;

private:
    bool FL = false;
    bool FR = false;
    bool RL = false;
    bool RR = false;
};

}  // namespace game
