#pragma once
// Steering_Rotate: turns the HUD's steering-wheel picture about its z axis to the store's
// "STEER_ANGLE" (degrees) every frame, keeping its current angles about x and y.
#include "engine/core/component.h"
#include "engine/scene/registry.h"

namespace game {

class Steering_Rotate : public engine::Component {
public:
    static void describe(engine::TypeInfo<Steering_Rotate>&) {}

protected:
    void update() override;
};

}  // namespace game
