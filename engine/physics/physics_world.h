#pragma once
// The physics world of one Engine, on Bullet (float build, world +Y up, gravity 9.81 m/s² down).
//
// Timing: advance() runs in frame step 2 with the frame's scaled time. It runs as many fixed steps
// (engine.time().fixed_delta, 1/50 s by default) as the accumulated time holds, at most
// max_steps_per_frame; time beyond that is dropped, so a long hitch never snowballs. Each step:
//   1. objects destroyed (pending) since the last step leave the world; bodies and colliders that
//      joined since are built; body fields (mass, kinematic, gravity, drag) are applied;
//   2. kinematic bodies and moved static colliders take their transforms; pending forces apply;
//   3. step listeners (the vehicles) run; trigger colliders of bodies follow their bodies;
//   4. Bullet steps once; dynamic bodies write their objects' transforms;
//   5. entry events are collected and then delivered, outside Bullet's loops, so a handler may
//      destroy, deactivate, add or move anything.
//
// Event rules: a collision needs at least one dynamic (non-kinematic) body in the pair; a trigger
// entry needs a trigger collider and at least one body (kinematic counts); two colliders of one
// body never meet. Only entries are reported: each pair of colliders once while it overlaps, again
// after it has separated (or after one of them left the world and came back); a pair that loses
// its contact points while its colliders stay within contact_keep_distance has not separated. A trigger entry
// needs real overlap (a contact point of the narrow phase, not bounding boxes); a collision
// needs the surfaces within collision_entry_distance, or the solver pushing them apart (a fast
// body is stopped just short of the surface).
//
// Receivers: an event goes to every live, enabled component of the collider's own object and,
// when the collider belongs to a body on another object (a wheel collider on a child of the
// truck), also to every one of the body's object, in component order. Both sides of the pair
// receive it, one after the other; an object that a handler destroyed
// or deactivated receives nothing more. Events of one step come in the order in which Bullet's
// dispatcher holds the touching pairs, which repeats exactly from run to run.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/subsystem.h"
#include "engine/math/math.h"
#include "engine/physics/collision.h"

class btDefaultCollisionConfiguration;
class btCollisionDispatcher;
class btBroadphaseInterface;
class btSequentialImpulseConstraintSolver;
class btDiscreteDynamicsWorld;
class btRigidBody;
class btCollisionObject;

namespace engine {

class Engine;
class Collider;
class RigidBody;
class GameObject;

namespace detail {
struct BodyRecord;
struct ColliderRecord;
class PairFilter;
}  // namespace detail

// Engine modules that act on bodies once per fixed step (the raycast vehicle).
class PhysicsStepListener {
public:
    virtual ~PhysicsStepListener() = default;
    // After bodies took their transforms and forces, before Bullet steps; dt in seconds.
    virtual void physics_pre_step(float dt) = 0;
};

class PhysicsWorld : public Subsystem {
public:
    static constexpr int max_steps_per_frame = 5;
    // Solid surfaces closer than this (metres) count as touching for a collision entry.
    static constexpr float collision_entry_distance = 0.01f;
    // A touching pair whose contact points are gone stays touching, with no new entry, while
    // its colliders' bounding boxes are within this distance (metres) of each other, for at
    // most contact_grace_steps fixed steps.
    static constexpr float contact_keep_distance = 0.05f;
    static constexpr uint64_t contact_grace_steps = 5;

    explicit PhysicsWorld(Engine& engine);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // Runs the fixed steps that `scaled_dt` of game time holds, each followed by its events.
    void advance(float scaled_dt);

    // The closest solid collider along the ray (triggers are skipped). `dir` needs no unit length.
    bool raycast(Vec3 from, Vec3 dir, float max_distance, RaycastHit& hit);
    // The first solid collider that a sphere of `radius` meets when its centre moves from `from`
    // along `dir` (any length) up to max_distance: hit.distance is how far the centre got, hit.point
    // where the sphere touched. Triggers are skipped, and so are the colliders of `ignore` and of
    // the body it belongs to (the object the sweep starts from). A collider the sphere already
    // overlaps at `from` counts as met at distance 0.
    bool sphere_cast(Vec3 from, float radius, Vec3 dir, float max_distance, RaycastHit& hit,
                     const GameObject* ignore = nullptr);

    Vec3 gravity() const { return gravity_; }
    void set_gravity(Vec3 g);
    uint64_t step_count() const { return step_count_; }

    // ---- for engine modules built on Bullet (the vehicle); not for game code ----
    btDiscreteDynamicsWorld& native_world() { return *world_; }
    // Null while the body is out of the world. Transient.
    btRigidBody* native_body(const RigidBody& body);
    // Changes whenever the body's native object is replaced (left the world and came back).
    uint64_t body_serial(const RigidBody& body) const;
    void add_step_listener(PhysicsStepListener* l);
    void remove_step_listener(PhysicsStepListener* l);
    // Called when this world is destroyed (with its Engine): per-engine state kept elsewhere
    // drops its entry here.
    void on_teardown(std::function<void()> fn) { teardown_.push_back(std::move(fn)); }

    // ---- called by RigidBody ----
    void body_changed(RigidBody& body);  // applies the fields at once
    Vec3 body_velocity(const RigidBody& body) const;
    Vec3 body_angular_velocity(const RigidBody& body) const;
    void set_body_velocity(RigidBody& body, Vec3 v);
    void set_body_angular_velocity(RigidBody& body, Vec3 w);
    RigidBody* owner_of(const Collider& c) const;

    // ---- Subsystem hooks ----
    void component_activated(Component& c) override;
    void component_deactivated(Component& c) override;
    void component_removed(Component& c) override;

private:
    struct RawContact {
        Vec3 on_a, on_b, normal_b_to_a;
        float separation;
    };
    struct PendingEvent {
        SlotId a, b;  // colliders
        bool trigger;
        uint32_t contact_begin, contact_count;
        Vec3 velocity_a, velocity_b;
    };

    Engine& engine_;
    Vec3 gravity_{0.0f, -9.81f, 0.0f};
    std::unique_ptr<btDefaultCollisionConfiguration> config_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btBroadphaseInterface> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<detail::PairFilter> filter_;  // outlives the world that calls it
    std::unique_ptr<btDiscreteDynamicsWorld> world_;

    // Creation order, which keeps Bullet's insertion order (and so its results) reproducible.
    std::vector<std::unique_ptr<detail::BodyRecord>> bodies_;
    std::vector<std::unique_ptr<detail::ColliderRecord>> colliders_;
    std::vector<PhysicsStepListener*> listeners_;
    std::vector<std::function<void()>> teardown_;

    double accumulator_ = 0.0;
    uint64_t step_count_ = 0;
    uint64_t next_serial_ = 1;

    // Reused buffers: a quiet step allocates nothing.
    std::vector<PendingEvent> events_;
    std::vector<RawContact> contacts_;
    Collision collision_;
    std::vector<Collider*> doomed_colliders_;
    std::vector<RigidBody*> doomed_bodies_;

    void step(float dt);
    void drop_destroyed();
    void flush();
    void sync_in(float dt);
    void write_back();
    void collect_events();
    void collect_pair(detail::ColliderRecord* c0, detail::ColliderRecord* c1, const void* manifold, int begin, int end);
    void dispatch_events();
    void deliver(const PendingEvent& e, bool to_a);

    void add_collider(Collider& c);
    void remove_collider(Collider& c);
    void add_body(RigidBody& b);
    void remove_body(RigidBody& b);
    detail::BodyRecord* find_owner(GameObject& obj) const;
    void attach(detail::ColliderRecord& c, detail::BodyRecord* owner);
    void detach(detail::ColliderRecord& c);
    void rebuild_body(detail::BodyRecord& b);
    void apply_settings(detail::BodyRecord& b);
    void build_static(detail::ColliderRecord& c);
    void remove_object(detail::ColliderRecord& c);
    void add_to_world(detail::BodyRecord& b);
    void remove_from_world(detail::BodyRecord& b);
    void forget_pairs(const Collider& c);
    detail::ColliderRecord* collider_at(const btCollisionObject* o, int child) const;
};

}  // namespace engine
