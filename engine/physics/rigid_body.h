#pragma once
// A rigid body: makes its object (and the colliders of its child objects) move under forces and
// collisions, or, when kinematic, follow its transform and push dynamic bodies out of the way.
//
// The fields are read before every physics step, so a script or a component may simply write
// them; set_kinematic() does the same and takes effect at once. A dynamic body writes its
// object's world pose after each step; writing the transform yourself teleports it (velocity
// kept). A kinematic body takes its pose from the transform before each step, with the velocity
// that the move implies, and stands still while nothing moves it.
//
// Bodies fall asleep when they come to rest, as the physics library does by default, and wake on
// a force, a velocity change, a teleport or a contact. `never_sleep` keeps a body awake (the
// vehicle sets it on its chassis: the wheel rays act on the body directly and cannot wake it).
#include <cstdint>

#include "engine/core/component.h"
#include "engine/math/math.h"

namespace engine {

template <class T>
struct TypeInfo;
class PhysicsWorld;

namespace detail {
struct BodyRecord;
}

enum class ForceMode : uint8_t {
    Force,           // newtons, acting over the next fixed step
    Impulse,         // newton-seconds, at once
    VelocityChange,  // m/s, at once, whatever the mass
    Acceleration,    // m/s², acting over the next fixed step, whatever the mass
};

class RigidBody : public Component {
public:
    float mass = 1.0f;          // kg; values below min_mass are raised to it (one log line)
    bool is_kinematic = false;
    bool use_gravity = true;
    float drag = 0.0f;          // linear damping: fraction of the velocity lost per second, 0..1
    float angular_drag = 0.05f;
    bool never_sleep = false;

    static constexpr float min_mass = 0.001f;

    static void describe(TypeInfo<RigidBody>& t);

    // World space, m/s. A kinematic body reports the velocity its last move implied.
    Vec3 velocity() const;
    void set_velocity(Vec3 v);
    // World space, radians per second.
    Vec3 angular_velocity() const;
    void set_angular_velocity(Vec3 w);

    // Force and Acceleration push during the next fixed step only. Pushes given in frames that
    // run no step (frames faster than the fixed step, time scale 0) add up and act together in
    // the next step that runs; a body that leaves the world or turns kinematic first drops them.
    // A kinematic body ignores forces.
    void add_force(Vec3 force, ForceMode mode = ForceMode::Force);

    // Freezes the body where it stands (velocities cleared) or releases it to the simulation.
    void set_kinematic(bool on);

    bool in_world() const { return record_ != nullptr; }

private:
    friend class PhysicsWorld;
    detail::BodyRecord* record_ = nullptr;
    Vec3 pending_force_{0.0f};        // newtons, for the next step
    Vec3 velocity_{0.0f};             // kept while the body is out of the world
    Vec3 angular_velocity_{0.0f};
};

}  // namespace engine
