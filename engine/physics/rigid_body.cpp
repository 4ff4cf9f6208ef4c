/*
 * Forwards a body's velocity reads and writes to the engine's PhysicsWorld and turns forces into
 * either a pending sum or a velocity change. Setters call body_changed first, so public fields
 * edited since then are applied before the new state lands.
 */
#include "engine/physics/rigid_body.h"

#include "engine/runtime/engine.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/registry.h"

namespace engine {

void RigidBody::describe(TypeInfo<RigidBody>& t) {
    t.field("mass", &RigidBody::mass)
        .field("is_kinematic", &RigidBody::is_kinematic)
        .field("use_gravity", &RigidBody::use_gravity)
        .field("drag", &RigidBody::drag)
        .field("angular_drag", &RigidBody::angular_drag)
        .field("never_sleep", &RigidBody::never_sleep);
}

Vec3 RigidBody::velocity() const { return engine().physics().body_velocity(*this); }

void RigidBody::set_velocity(Vec3 v) {
    engine().physics().body_changed(*this);
    engine().physics().set_body_velocity(*this, v);
}

Vec3 RigidBody::angular_velocity() const { return engine().physics().body_angular_velocity(*this); }

void RigidBody::set_angular_velocity(Vec3 w) {
    engine().physics().body_changed(*this);
    engine().physics().set_body_angular_velocity(*this, w);
}

void RigidBody::add_force(Vec3 force, ForceMode mode) {
    PhysicsWorld& world = engine().physics();
    world.body_changed(*this);  // the mass and the kinematic flag as they are now
    if (is_kinematic) return;
    // A mass below min_mass, or NaN, fails the comparison and becomes min_mass, which bounds the
    // division under Impulse.
    const float m = mass >= min_mass ? mass : min_mass;
    switch (mode) {
        case ForceMode::Force:
            // Continuous forces add up in pending_force_; outside the world they are dropped, not
            // saved.
            if (in_world()) pending_force_ += force;
            break;
        case ForceMode::Acceleration:
            if (in_world()) pending_force_ += force * m;
            break;
        case ForceMode::Impulse:
            // Takes effect without waiting for a step: impulse 10 on mass 2 adds 5 m/s.
            world.set_body_velocity(*this, velocity() + force / m);
            break;
        case ForceMode::VelocityChange:
            world.set_body_velocity(*this, velocity() + force);
            break;
    }
}

void RigidBody::set_kinematic(bool on) {
    is_kinematic = on;
    engine().physics().body_changed(*this);
}

}  // namespace engine
