#pragma once
// What the physics step hands to components: the data of a collision entry and of a ray hit.
// Both are transient: valid during the call (or until the next step) only; copy what you keep.
#include <vector>

#include "engine/core/handle.h"
#include "engine/math/math.h"

namespace engine {

class Collider;
class RigidBody;

// One point of a contact, as the receiving component sees it.
struct ContactPoint {
    Vec3 point{0.0f};      // world space, on the other collider's surface
    Vec3 normal{0.0f};     // unit length, from the other collider toward the receiver
    float separation = 0;  // metres; negative while the two overlap
};

struct Collision {
    ObjectHandle game_object;               // the other collider's own object (it carries its tag)
    ComponentHandle<Collider> collider;     // the other collider
    ComponentHandle<RigidBody> rigidbody;   // the body the other collider belongs to; empty when static
    std::vector<ContactPoint> contacts;     // at least one
    // The other body's velocity minus the receiver's body's velocity, m/s, as they were at the
    // start of the step in which they met (a static collider counts as standing still).
    Vec3 relative_velocity{0.0f};
};

struct RaycastHit {
    Vec3 point{0.0f};
    Vec3 normal{0.0f};
    float distance = 0.0f;  // metres from the ray's origin
    ObjectHandle game_object;
    ComponentHandle<Collider> collider;
    ComponentHandle<RigidBody> rigidbody;  // empty for a static collider
};

}  // namespace engine
