#pragma once
// ChaseCamera: keeps its object (the camera) behind and above a target, looking a little ahead of
// it, and follows smoothly (an exponential approach at follow_rate per second of scaled time, so a
// frozen game freezes the view). Without a target it follows the player's Vehicle_Controller,
// which it finds by itself (again whenever the one it follows is gone). Distances in metres.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/math/math.h"

namespace engine {

template <class T>
struct TypeInfo;
class GameObject;
class Vehicle_Controller;

class ChaseCamera : public Component {
public:
    ObjectHandle target;  // empty: the player's vehicle
    float distance = 8.0f;
    float height = 3.5f;
    float look_ahead = 5.0f;
    float look_height = 1.0f;
    float follow_rate = 4.0f;

    static void describe(TypeInfo<ChaseCamera>& t);

    // The object followed now, or null. Transient.
    GameObject* followed() const;

protected:
    void update() override;

private:
    ObjectHandle found_;
    std::vector<Vehicle_Controller*> scratch_;  // kept: looking for the truck allocates nothing
    Vec3 heading_{0.0f, 0.0f, 1.0f};
    bool placed_ = false;
};

}  // namespace engine
