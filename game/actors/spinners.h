#pragma once
// Props that spin about one of their own axes by a fixed angle per rendered frame (not scaled by
// the frame time):
//   RotateObject   Y  `speed` degrees (its sign is the sense)           at any time scale
//   Rotation_Obj   Y  0.2 degrees, positive                             at any time scale
//   Rotate_OBJ     Z  +Value with Left, else -Value with right, else 0  only at time scale 1
//   Rotate_OBJ_X   X  as Rotate_OBJ                                      only at time scale 1
#include "engine/core/component.h"
#include "engine/math/math.h"
#include "engine/scene/registry.h"

namespace game {

class RotateObject : public engine::Component {
public:
    float speed = 0.0f;  // degrees per frame
    static void describe(engine::TypeInfo<RotateObject>& t) { t.field("speed", &RotateObject::speed); }

protected:
    void update() override;
};

class Rotation_Obj : public engine::Component {
public:
    static constexpr float kDegreesPerFrame = 0.2f;
    static void describe(engine::TypeInfo<Rotation_Obj>&) {}

protected:
    void update() override;
};

// Rotate_OBJ and Rotate_OBJ_X: the same prop on two axes.
enum class SpinAxis { X, Z };

template <SpinAxis A>
class SensedSpinner : public engine::Component {
public:
    bool Left = true;
    bool right = false;
    float Value = 0.1f;  // degrees per frame

    static void describe(engine::TypeInfo<SensedSpinner>& t) {
        t.field("Left", &SensedSpinner::Left).field("right", &SensedSpinner::right).field("Value", &SensedSpinner::Value);
    }

protected:
    void update() override;
};

using Rotate_OBJ = SensedSpinner<SpinAxis::Z>;
using Rotate_OBJ_X = SensedSpinner<SpinAxis::X>;

extern template class SensedSpinner<SpinAxis::X>;
extern template class SensedSpinner<SpinAxis::Z>;

}  // namespace game
