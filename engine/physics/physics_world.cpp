/*
 * Runs the game's colliders and rigid bodies in a Bullet world and reports their contacts back to
 * components. Activated components get a record each, and the Bullet objects behind it are built
 * later by flush, which steps and queries call first. A step goes one way: drop dying objects,
 * flush, copy transforms into Bullet, simulate, copy moving bodies back, then collect contacts and
 * deliver them. Records live on the heap behind unique_ptr, so the raw pointers between records,
 * components and Bullet user pointers hold until the remove functions unlink them.
 */
#include "engine/physics/physics_world.h"

#include <btBulletDynamicsCommon.h>
#include <BulletCollision/CollisionShapes/btEmptyShape.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <LinearMath/btTransformUtil.h>

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <string>

#include "engine/runtime/engine.h"
#include "engine/core/log.h"
#include "engine/physics/bullet_convert.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"

namespace engine {

namespace {

// Broadphase groups. Bit 1 is Bullet's default filter group, which its ray queries use: every
// object's mask carries it, and no object belongs to it, so it never makes a pair.
constexpr int group_query = 1;
constexpr int group_static_solid = 1 << 1;
constexpr int group_static_trigger = 1 << 2;
constexpr int group_kinematic = 1 << 3;
constexpr int group_dynamic = 1 << 4;
constexpr int group_body_trigger = 1 << 5;  // a trigger collider that belongs to a body

// Which pairs may raise an event at all (see the rules in the header); the masks are symmetric.
constexpr int mask_static_solid = group_query | group_dynamic | group_body_trigger;
constexpr int mask_static_trigger = group_query | group_kinematic | group_dynamic | group_body_trigger;
// A kinematic body is not paired with static solids or with other kinematic bodies, since neither
// side of such a pair could be pushed. It still meets both kinds of trigger.
constexpr int mask_kinematic = group_query | group_dynamic | group_static_trigger | group_body_trigger;
constexpr int mask_dynamic =
    group_query | group_static_solid | group_static_trigger | group_kinematic | group_dynamic | group_body_trigger;
constexpr int mask_body_trigger = mask_dynamic;

// Bullet objects carry their record in the user pointer; the user index says which kind.
constexpr int kind_body = 1;
constexpr int kind_collider = 2;

// Float accumulation of frame times must not lose a step to rounding (three frames of 1/150 s
// are one step of 1/50 s).
constexpr double step_epsilon = 1e-6;
// Below this a shape dimension is degenerate.
constexpr float min_dimension = 1e-3f;

// The index fills the upper half, so keys order by index first and by generation second. Index 3
// with generation 2 gives 3 * 2^32 + 2 = 12884901890. Pairs use this order to pick the collider
// that stores them.
uint64_t key_of(SlotId id) { return (static_cast<uint64_t>(id.index) << 32) | id.generation; }

// Sums the revisions from the object up to its root, because a world pose depends on the parents
// too. With 4 on the object and 7 on its parent the sum is 11; when the parent goes to 8 it is 12,
// and callers place the object again.
uint64_t chain_revision(const GameObject& o) {
    uint64_t r = 0;
    for (const GameObject* p = &o; p; p = p->transform().parent()) r += p->transform().revision();
    return r;
}

// The length of a matrix column is the scale along that local axis, whatever the rotation. The
// sign is lost: a scale of -2 reads as 2.
Vec3 world_scale(const Transform& t) {
    const Mat4 m = t.local_to_world();
    return {glm::length(Vec3(m[0])), glm::length(Vec3(m[1])), glm::length(Vec3(m[2]))};
}

// The centre goes through transform_point, so the object's scale moves it, while btTransform
// itself holds rotation and position only. Scale reaches the shape through make_shape.
btTransform collider_world_pose(const Collider& c) {
    const Transform& t = c.transform();
    return btTransform(to_bt(t.rotation()), to_bt(t.transform_point(c.center)));
}

btTransform object_pose(const Transform& t) { return btTransform(to_bt(t.rotation()), to_bt(t.position())); }

// The collider's pose in the frame of its body's object (scale is baked into the shape).
btTransform relative_pose(const Collider& c, const GameObject& body_object) {
    const Transform& bt = body_object.transform();
    // For a unit quaternion the conjugate is the inverse. With the body at (1, 0, 0) turned by yaw
    // 90 and the collider's centre at (1, 0, 2), the difference (0, 0, 2) turns back into (-2, 0,
    // 0).
    const Quat inv = glm::conjugate(bt.rotation());
    const Vec3 p = inv * (c.transform().transform_point(c.center) - bt.position());
    return btTransform(to_bt(glm::normalize(inv * c.transform().rotation())), to_bt(p));
}

bool is_identity(const btTransform& t) {
    const btQuaternion q = t.getRotation();
    return t.getOrigin().length2() < 1e-12f && std::fabs(q.getW()) > 1.0f - 1e-6f;
}

// Folds mirrored sizes to positive ones and lifts zero to the smallest allowed size: -0.5 gives
// 0.5, and 0 gives 0.001.
float positive(float v) { return std::max(std::fabs(v), min_dimension); }

// Bakes the world scale into a new Bullet shape. Callers keep the result in the record and call
// this again only while it is null, so later changes of size or scale do not reach an existing
// shape.
std::unique_ptr<btCollisionShape> make_shape(const Collider& c) {
    const Vec3 s = world_scale(c.transform());
    switch (c.shape()) {
        case ColliderShape::Box: {
            // Bullet's box takes half extents. A size of 2 at scale 3 is 6 m long and is passed as
            // 3.
            const Vec3 size = static_cast<const BoxCollider&>(c).size * s;
            return std::make_unique<btBoxShape>(
                btVector3(positive(size.x) * 0.5f, positive(size.y) * 0.5f, positive(size.z) * 0.5f));
        }
        case ColliderShape::Sphere: {
            // A sphere cannot be stretched, so the largest of the three scales sets its radius:
            // radius 0.5 at scale (1, 2, 1) gives 1.
            const float r = static_cast<const SphereCollider&>(c).radius * std::max({s.x, s.y, s.z});
            return std::make_unique<btSphereShape>(positive(r));
        }
        case ColliderShape::Capsule: {
            const auto& cap = static_cast<const CapsuleCollider&>(c);
            int axis = cap.direction;
            if (axis < 0 || axis > 2) {
                log_line("CapsuleCollider on " + c.object().path() + ": direction must be 0, 1 or 2; using 1");
                axis = 1;
            }
            const float along = s[axis];
            // The two axes after `axis`, wrapping round, are the ones across the capsule: for axis
            // 1 they are 2 and 0. The larger scale wins, so that the cross-section stays round.
            const float across = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
            const float r = positive(cap.radius * across);
            // Bullet wants the distance between the cap centres, not the full length. Height 2
            // with radius 0.5 leaves 1. Height 0.8 with the same radius would leave -0.2 and is
            // held at 0, which makes the capsule a sphere of radius 0.5.
            const float straight = std::max(cap.height * along - 2.0f * r, 0.0f);
            if (axis == 0) return std::make_unique<btCapsuleShapeX>(r, straight);
            if (axis == 2) return std::make_unique<btCapsuleShapeZ>(r, straight);
            return std::make_unique<btCapsuleShape>(r, straight);
        }
        case ColliderShape::Cylinder: {
            const auto& cyl = static_cast<const CylinderCollider&>(c);
            const float r = positive(cyl.radius * std::max(s.x, s.z));
            // Bullet's cylinder takes half extents with Y as its axis, so the height is halved
            // while the radius goes in whole. The larger of the X and Z scales keeps it round.
            return std::make_unique<btCylinderShape>(btVector3(r, positive(cyl.height * s.y) * 0.5f, r));
        }
    }
    return nullptr;
}

}  // namespace

namespace detail {

// What the world knows about one collider. A static collider and a trigger have a Bullet object of
// their own; a solid that belongs to a body has just a shape and a local pose, and reaches the
// world through the body.
struct ColliderRecord {
    Collider* component = nullptr;
    SlotId id;
    BodyRecord* owner = nullptr;  // null: static
    bool trigger = false;         // as it was when the collider was built
    // Survives body rebuilds and a change of owner. The Bullet object or the body refers to it by
    // raw pointer, so it must outlive that use.
    std::unique_ptr<btCollisionShape> shape;
    // The collider's own Bullet object: a static one, or the follower of its body when it is a
    // trigger (a body's solid colliders are children of the body's compound shape instead).
    std::unique_ptr<btCollisionObject> object;
    btTransform local = btTransform::getIdentity();  // pose relative to the owner's object
    uint64_t revision = 0;                           // static: chain revision it was placed at
    // The colliders with a higher key that touch this one, and the step that last saw each.
    // `other` is that collider's record, dropped from here whenever it leaves the world.
    struct Partner {
        uint64_t key;
        uint64_t seen;
        ColliderRecord* other;
    };
    // Being stored on one side of the pair only, a pair is found by looking at the collider with
    // the lower key. forget_pairs therefore searches the lists of the other colliders as well.
    std::vector<Partner> partners;
};

// What the world knows about one RigidBody, with the Bullet body it owns. attach and detach change
// the members and mark the shape dirty; rebuild_body then sorts the members into solids and
// triggers.
struct BodyRecord {
    RigidBody* component = nullptr;
    uint64_t serial = 0;
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btCompoundShape> compound;
    // Stands in as the shape while the body has no solids, because Bullet takes a rigid body into
    // its world only when it has a shape.
    btEmptyShape empty;
    std::vector<ColliderRecord*> members;  // every collider of the body, in joining order
    std::vector<ColliderRecord*> solids;   // as built: compound child i is solids[i]
    std::vector<ColliderRecord*> triggers;
    bool compound_in_use = false;
    bool shape_dirty = true;
    // Makes apply_settings go through even when the cached values below match. It is needed after
    // a new shape or a new world gravity, which those values do not show.
    bool settings_stale = true;
    bool in_world = false;
    bool warned_mass = false;
    // Settings as applied to Bullet.
    bool kinematic = false;
    float mass = 0.0f;
    bool gravity = true;
    float drag = 0.0f;
    float angular_drag = 0.0f;
    bool never_sleep = false;
    uint32_t written_revision = 0;  // dynamic: the transform revision of our last write
    uint64_t follow_revision = 0;   // kinematic: the chain revision we last followed
    Vec3 step_velocity{0.0f};       // linear velocity at the start of the current step
};

// Group/mask test plus "two colliders of one body never meet".
class PairFilter : public btOverlapFilterCallback {
public:
    // Both sides must accept the other's group. The owner test then rejects, for example, a body's
    // trigger against the solids of that same body; a null owner means a static collider, which
    // passes.
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
            !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
            return false;
        const BodyRecord* b0 = owner(static_cast<const btCollisionObject*>(p0->m_clientObject));
        return !b0 || b0 != owner(static_cast<const btCollisionObject*>(p1->m_clientObject));
    }

private:
    static const BodyRecord* owner(const btCollisionObject* o) {
        if (o->getUserIndex() == kind_body) return static_cast<const BodyRecord*>(o->getUserPointer());
        if (o->getUserIndex() == kind_collider) return static_cast<const ColliderRecord*>(o->getUserPointer())->owner;
        return nullptr;
    }
};

}  // namespace detail

using detail::BodyRecord;
using detail::ColliderRecord;

namespace {

// Closest solid hit; remembers the compound child that was hit.
struct SolidRayCallback : btCollisionWorld::ClosestRayResultCallback {
    // Bullet reports a hit when it is closer than the last one, so this ends up describing the
    // closest hit. It stays -1 when the shape hit was not a compound, and collider_at then uses
    // the body's single solid.
    int child = -1;
    SolidRayCallback(const btVector3& from, const btVector3& to) : ClosestRayResultCallback(from, to) {
        // Bullet's default ray-versus-convex test is off by decimetres on a box a kilometre long.
        m_flags = btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        // Triggers are built with the no-contact-response flag, so this test is what lets rays
        // pass through them.
        return o->hasContactResponse() && ClosestRayResultCallback::needsCollision(proxy);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normal_in_world) override {
        child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        return ClosestRayResultCallback::addSingleResult(r, normal_in_world);
    }
};

// Closest solid hit of a swept sphere, skipping every collider of one object's body (the body the
// sweep starts from); remembers the compound child that was hit.
struct SolidSweepCallback : btCollisionWorld::ClosestConvexResultCallback {
    int child = -1;
    const GameObject* ignore = nullptr;
    SolidSweepCallback(const btVector3& from, const btVector3& to, const GameObject* skip)
        : ClosestConvexResultCallback(from, to), ignore(skip) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (!o->hasContactResponse() || !ClosestConvexResultCallback::needsCollision(proxy)) return false;
        return !ignore || owner_object(o) != ignore;
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normal_in_world) override {
        child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        return ClosestConvexResultCallback::addSingleResult(r, normal_in_world);
    }
    // Gives the object of the owning body, not of the collider, so that ignoring a body's object
    // also skips colliders on its children. A static collider counts under its own object.
    static const GameObject* owner_object(const btCollisionObject* o) {
        if (o->getUserIndex() == kind_body) return &static_cast<const BodyRecord*>(o->getUserPointer())->component->object();
        if (o->getUserIndex() == kind_collider) {
            const auto* c = static_cast<const ColliderRecord*>(o->getUserPointer());
            return c->owner ? &c->owner->component->object() : &c->component->object();
        }
        return nullptr;
    }
};

}  // namespace

// ---------------------------------------------------------------- construction

PhysicsWorld::PhysicsWorld(Engine& engine) : engine_(engine) {
    // The world keeps raw pointers to the configuration, dispatcher, broadphase, solver and pair
    // filter. They are made before it and have to outlive it.
    config_ = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher_ = std::make_unique<btCollisionDispatcher>(config_.get());
    broadphase_ = std::make_unique<btDbvtBroadphase>();
    solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
    filter_ = std::make_unique<detail::PairFilter>();
    world_ = std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(), config_.get());
    world_->setGravity(to_bt(gravity_));
    // Sleeping bodies and static colliders keep their boxes; what we move, we update ourselves.
    world_->setForceUpdateAllAabbs(false);
    world_->getPairCache()->setOverlapFilterCallback(filter_.get());
}

// Takes everything out of the world and clears the components' back pointers before a record is
// freed. The records go after both loops because remove_from_world still reaches the trigger
// records of a body.
PhysicsWorld::~PhysicsWorld() {
    for (auto& c : colliders_) {
        remove_object(*c);
        c->component->record_ = nullptr;
    }
    for (auto& b : bodies_) {
        remove_from_world(*b);
        b->component->record_ = nullptr;
    }
    colliders_.clear();
    bodies_.clear();
    // Destroyed explicitly here, while the dispatcher, broadphase and solver it points to still
    // exist. The teardown functions run once the world is gone.
    world_.reset();
    for (auto& fn : teardown_) fn();
}

void PhysicsWorld::set_gravity(Vec3 g) {
    gravity_ = g;
    world_->setGravity(to_bt(g));
    // Bullet passes new world gravity on to awake bodies only. Marking the settings stale makes
    // the next flush set it on sleeping bodies too and wake them.
    for (auto& b : bodies_) b->settings_stale = true;
}

// ---------------------------------------------------------------- stepping

void PhysicsWorld::advance(float scaled_dt) {
    // Turns frame time into whole steps of fixed length and carries the rest over. With a step of
    // 0.02 s, a frame of 0.05 s runs two steps and keeps 0.01 s, provided max_steps_per_frame
    // allows two.
    const float fixed = engine_.time().fixed_delta;
    if (!(fixed > 0.0f)) return;
    if (scaled_dt > 0.0f) accumulator_ += scaled_dt;
    int steps = 0;
    while (accumulator_ + step_epsilon >= fixed && steps < max_steps_per_frame) {
        // A step may start up to step_epsilon early, which would leave a tiny negative rest; it is
        // held at 0.
        accumulator_ = std::max(accumulator_ - fixed, 0.0);
        step(fixed);
        ++steps;
    }
    if (accumulator_ >= fixed) accumulator_ = 0.0;  // capped: the rest of a hitch is not made up
    // A push for "the next step" waits for that step, however many frames run first: at 60 fps
    // and more some frames hold no step, and a one-shot push (a thrown bomb) must not be lost.
}

// The order matters. New shapes must exist before poses are copied into them, listeners see the
// synced state before Bullet moves it, and poses are written back before events so that handlers
// read the positions after the step. Passing 0 substeps makes Bullet take exactly one step of dt,
// without its own accumulator or interpolation.
void PhysicsWorld::step(float dt) {
    drop_destroyed();
    flush();
    sync_in(dt);
    // Goes by index, because a listener that adds another one during the call may reallocate the
    // vector.
    for (size_t i = 0; i < listeners_.size(); ++i) listeners_[i]->physics_pre_step(dt);
    // Bullet's step has a fixed cost of its own (islands, solver set-up, profiling zones) that
    // an empty world need not pay: a crowd without bodies, a menu.
    if (world_->getNumCollisionObjects() > 0) world_->stepSimulation(dt, 0, dt);
    // Counted before events are collected, so that the stamps on touching pairs carry the number
    // of the step that has just run.
    ++step_count_;
    write_back();
    collect_events();
    dispatch_events();
}

void PhysicsWorld::drop_destroyed() {
    // Bodies first: their colliders then fall back to static without rebuilding the bodies.
    doomed_bodies_.clear();
    // The components are gathered first and removed afterwards, since remove_body erases from the
    // very list this loop walks. The colliders below are handled the same way.
    for (auto& b : bodies_)
        if (b->component->object().is_destroy_pending()) doomed_bodies_.push_back(b->component);
    for (auto* b : doomed_bodies_) remove_body(*b);
    doomed_colliders_.clear();
    for (auto& c : colliders_)
        if (c->component->object().is_destroy_pending()) doomed_colliders_.push_back(c->component);
    for (auto* c : doomed_colliders_) remove_collider(*c);
}

// Brings Bullet in line with the components: dirty bodies are rebuilt, the others have their
// settings compared, and static colliders without an object are built. With nothing changed it
// costs comparisons only, so queries can call it freely.
void PhysicsWorld::flush() {
    for (auto& b : bodies_) {
        if (b->shape_dirty)
            rebuild_body(*b);
        else
            apply_settings(*b);
    }
    for (auto& c : colliders_)
        if (!c->owner && !c->object) build_static(*c);
}

void PhysicsWorld::sync_in(float dt) {
    for (auto& rec : bodies_) {
        BodyRecord& b = *rec;
        if (!b.in_world) continue;
        btRigidBody& body = *b.body;
        RigidBody& rb = *b.component;
        const Transform& t = rb.transform();
        if (b.kinematic) {
            rb.pending_force_ = Vec3(0.0f);  // frozen since the push: it ignores forces
            // Only the world pose: Bullet derives the velocity from the last pose it kept.
            const uint64_t rev = chain_revision(rb.object());
            btVector3 lin(0, 0, 0), ang(0, 0, 0);
            // With an unchanged revision the body has stood still, so its velocity for this step
            // stays zero and the pose is left alone.
            if (rev != b.follow_revision) {
                const btTransform target = object_pose(t);
                // This velocity is kept for collision events, and Bullet works out its own from
                // the same two poses. A move of 0.1 m within a step of 0.02 s gives 5 m/s.
                btTransformUtil::calculateVelocity(body.getInterpolationWorldTransform(), target, dt, lin, ang);
                body.setWorldTransform(target);
                b.follow_revision = rev;
            }
            b.step_velocity = from_bt(lin);
        } else {
            // write_back stores the revision that its own write produced, so a difference here
            // means that something else has moved the transform since.
            if (t.revision() != b.written_revision) {  // a script moved it: teleport, velocity kept
                const btTransform pose = object_pose(t);
                body.setWorldTransform(pose);
                // The interpolation pose has to jump along with the world pose, or Bullet would
                // hold two different poses for the body.
                body.setInterpolationWorldTransform(pose);
                body.activate(true);
                b.written_revision = t.revision();
            }
            // Bullet clears applied forces at the end of its step. Clearing the pending force as
            // well makes a push act in one step, even when a frame runs several.
            if (rb.pending_force_ != Vec3(0.0f)) {
                body.applyCentralForce(to_bt(rb.pending_force_));
                body.activate(true);
                rb.pending_force_ = Vec3(0.0f);
            }
            // Sampled before the solver changes it: a ball that hits the floor at 5 m/s must
            // report that speed and not the one it bounces off with.
            b.step_velocity = from_bt(body.getLinearVelocity());
        }
        // Triggers are not part of the body's shape, so they are carried along by hand from the
        // body's pose at the start of the step.
        for (auto* trig : b.triggers)
            if (trig->object) trig->object->setWorldTransform(body.getWorldTransform() * trig->local);
    }
    for (auto& rec : colliders_) {
        ColliderRecord& c = *rec;
        if (c.owner || !c.object) continue;
        const uint64_t rev = chain_revision(c.component->object());
        if (rev == c.revision) continue;
        c.object->setWorldTransform(collider_world_pose(*c.component));
        // A static object is marked as sleeping, and Bullet refreshes the boxes of active objects
        // only. Without this call the broadphase would go on looking for it at its old place.
        world_->updateSingleAabb(c.object.get());
        c.revision = rev;
    }
}

void PhysicsWorld::write_back() {
    for (auto& rec : bodies_) {
        BodyRecord& b = *rec;
        // A kinematic body is driven by its transform, so nothing flows back from it. A sleeping
        // body has not moved, and writing it would only change the transform's revision for no
        // reason.
        if (!b.in_world || b.kinematic || !b.body->isActive()) continue;
        const btTransform& w = b.body->getWorldTransform();
        Transform& t = b.component->transform();
        t.set_position_and_rotation(from_bt(w.getOrigin()), from_bt(w.getRotation()));
        b.written_revision = t.revision();
    }
}

// ---------------------------------------------------------------- events

ColliderRecord* PhysicsWorld::collider_at(const btCollisionObject* o, int child) const {
    if (o->getUserIndex() == kind_collider) return static_cast<ColliderRecord*>(o->getUserPointer());
    if (o->getUserIndex() != kind_body) return nullptr;
    const auto* b = static_cast<const BodyRecord*>(o->getUserPointer());
    // Without a compound the body has at most one solid, and the child index from Bullet says
    // nothing about it.
    if (!b->compound_in_use) return b->solids.empty() ? nullptr : b->solids.front();
    // An index of -1, which the query callbacks leave when Bullet names no child, ends here as
    // null.
    if (child < 0 || static_cast<size_t>(child) >= b->solids.size()) return nullptr;
    return b->solids[static_cast<size_t>(child)];
}

namespace {

// A collider's box in world space as Bullet holds it; false while it is out of the world.
bool world_bounds(const ColliderRecord& c, btVector3& min, btVector3& max) {
    if (c.object) {
        c.object->getCollisionShape()->getAabb(c.object->getWorldTransform(), min, max);
        return true;
    }
    const BodyRecord* b = c.owner;
    // A solid counts as placed only once rebuild_body has put it into `solids`. A collider that
    // has just joined has no valid local pose yet.
    if (!b || !b->in_world || !c.shape || std::find(b->solids.begin(), b->solids.end(), &c) == b->solids.end())
        return false;
    c.shape->getAabb(b->body->getWorldTransform() * c.local, min, max);
    return true;
}

// Bullet drops the points of two bodies pressed into each other for a step now and then (the
// solver pushes them a hair apart, and the broadphase lets the pair go with its manifold), so
// one unseen step is no separation: a pair stays touching while its bounding boxes are still
// within contact_keep_distance of each other, for up to contact_grace_steps.
bool separated(const ColliderRecord& a, const ColliderRecord::Partner& p, uint64_t step) {
    if (p.seen == step) return false;
    // Here p.seen lies at least one step back, so the difference is 1 for a pair missed for the
    // first time.
    if (step - p.seen > PhysicsWorld::contact_grace_steps) return true;
    btVector3 a_min, a_max, b_min, b_max;
    if (!world_bounds(a, a_min, a_max) || !world_bounds(*p.other, b_min, b_max)) return true;
    constexpr float k = PhysicsWorld::contact_keep_distance;
    const btVector3 keep(k, k, k);
    // Widening one box alone by k on each side is enough: the test then passes for a gap of up to
    // k between the two along each axis.
    return !TestAabbAgainstAabb2(a_min - keep, a_max + keep, b_min, b_max);
}

}  // namespace

void PhysicsWorld::collect_events() {
    // Each touching pair is remembered on its lower-keyed collider, stamped with the step that
    // saw it, until it has separated (see separated()). Events come in the dispatcher's
    // manifold order, which reproduces from run to run.
    events_.clear();
    contacts_.clear();
    const int manifolds = dispatcher_->getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
        const int n = m->getNumContacts();
        // Bullet keeps a manifold while two bounding boxes overlap, even when the shapes
        // themselves have no contact point.
        if (n == 0) continue;
        const btCollisionObject* o0 = m->getBody0();
        const btCollisionObject* o1 = m->getBody1();
        // Only compound shapes name a different collider per point.
        const bool per_point = o0->getCollisionShape()->isCompound() || o1->getCollisionShape()->isCompound();
        for (int j = 0; j < n;) {
            const btManifoldPoint& p = m->getContactPoint(j);
            ColliderRecord* c0 = collider_at(o0, p.m_index0);
            ColliderRecord* c1 = collider_at(o1, p.m_index1);
            int end = per_point ? j + 1 : n;
            // Gathers neighbouring points that belong to the same two colliders. Points on
            // children 0, 0, 1 of a compound resting on the ground become the ranges 0..2 and
            // 2..3, and each range is collected as its own pair.
            while (end < n && collider_at(o0, m->getContactPoint(end).m_index0) == c0 &&
                   collider_at(o1, m->getContactPoint(end).m_index1) == c1)
                ++end;
            if (c0 && c1 && c0 != c1) collect_pair(c0, c1, m, j, end);
            j = end;
        }
    }
    // Runs after the manifolds, when the pairs seen in this step have their new stamp. Pruning any
    // earlier would test them by their old one.
    for (auto& c : colliders_)
        if (!c->partners.empty())
            std::erase_if(c->partners, [this, &c](const ColliderRecord::Partner& p) { return separated(*c, p, step_count_); });
}


// Updates the pair if it is already known, otherwise checks whether it enters and queues one
// event. From here on `a` is the collider with the lower key, whichever of the two Bullet has as
// body 0.
void PhysicsWorld::collect_pair(ColliderRecord* c0, ColliderRecord* c1, const void* manifold, int begin, int end) {
    const auto* m = static_cast<const btPersistentManifold*>(manifold);
    const bool a_is_body0 = key_of(c0->id) < key_of(c1->id);
    ColliderRecord* a = a_is_body0 ? c0 : c1;
    ColliderRecord* b = a_is_body0 ? c1 : c0;
    const uint64_t b_key = key_of(b->id);
    for (auto& partner : a->partners)
        if (partner.key == b_key) {
            // Already touching: it stays so while the narrow phase keeps any point for it.
            partner.seen = step_count_;
            return;
        }
    // Entry needs real overlap (a trigger), or solids that touch or that the solver pushed apart.
    const bool trigger = a->trigger || b->trigger;
    // Bullet's distance is negative while the shapes overlap. A trigger at +0.001 m does not enter
    // yet; two solids at that gap do if collision_entry_distance reaches it, or if the solver has
    // applied an impulse.
    auto enters = [&](const btManifoldPoint& p) {
        const float d = p.getDistance();
        return trigger ? d < 0.0f : d <= collision_entry_distance || p.getAppliedImpulse() > 0.0f;
    };
    PendingEvent e;
    // The event keeps ids and not record pointers, because an earlier handler may remove either
    // collider before this event is delivered.
    e.a = a->id;
    e.b = b->id;
    e.trigger = trigger;
    // Contacts of all events share one array, and an event owns the slice from contact_begin with
    // contact_count entries.
    e.contact_begin = static_cast<uint32_t>(contacts_.size());
    e.velocity_a = a->owner ? a->owner->step_velocity : Vec3(0.0f);
    e.velocity_b = b->owner ? b->owner->step_velocity : Vec3(0.0f);
    bool entered = false;
    for (int k = begin; k < end; ++k) {
        const btManifoldPoint& p = m->getContactPoint(k);
        if (!enters(p)) continue;
        entered = true;
        // One overlapping point settles it for a trigger, whose event carries no contacts, so its
        // slice stays empty.
        if (trigger) break;
        // Bullet's normal lies on body 1 and points toward body 0.
        const Vec3 n = from_bt(p.m_normalWorldOnB);
        // Stored in terms of a and b: the point on a first, then the one on b, with the normal
        // pointing from b to a. When a is Bullet's body 1, the points swap and the normal is
        // negated.
        contacts_.push_back({from_bt(a_is_body0 ? p.getPositionWorldOnA() : p.getPositionWorldOnB()),
                             from_bt(a_is_body0 ? p.getPositionWorldOnB() : p.getPositionWorldOnA()),
                             a_is_body0 ? n : -n, p.getDistance()});
    }
    // A pair that is near but has not entered is not remembered, so a later step can still raise
    // its event.
    if (!entered) return;
    a->partners.push_back({b_key, step_count_, b});
    e.contact_count = static_cast<uint32_t>(contacts_.size()) - e.contact_begin;
    events_.push_back(e);
}

void PhysicsWorld::dispatch_events() {
    for (size_t i = 0; i < events_.size(); ++i) {
        // Side a is told first. Each call looks both colliders up again, so if a's handlers remove
        // one of them, b hears nothing.
        deliver(events_[i], true);
        deliver(events_[i], false);
    }
}

void PhysicsWorld::deliver(const PendingEvent& e, bool to_a) {
    auto resolve = [this](SlotId id) -> Collider* {
        Component* c = engine_.get_component(id);
        auto* col = static_cast<Collider*>(c);
        // A handler may have taken either collider out of the world since the step.
        if (!col || !col->record_ || col->object().is_destroy_pending()) return nullptr;
        return col;
    };
    Collider* self = resolve(to_a ? e.a : e.b);
    Collider* other = resolve(to_a ? e.b : e.a);
    if (!self || !other) return;

    if (!e.trigger) {
        // collision_ is one object reused for all deliveries, which saves allocating the contact
        // list each time. It is filled anew for each side, since points, normals and velocity
        // depend on who receives it.
        collision_.game_object = other->object().handle();
        collision_.collider = other->handle<Collider>();
        RigidBody* other_body = owner_of(*other);
        collision_.rigidbody = other_body ? other_body->handle<RigidBody>() : ComponentHandle<RigidBody>();
        collision_.contacts.clear();
        for (uint32_t k = 0; k < e.contact_count; ++k) {
            const RawContact& r = contacts_[e.contact_begin + k];
            collision_.contacts.push_back(to_a ? ContactPoint{r.on_b, r.normal_b_to_a, r.separation}
                                               : ContactPoint{r.on_a, -r.normal_b_to_a, r.separation});
        }
        // The other side's velocity minus the receiver's. If a moves at 5 m/s towards a standing
        // b, a is told -5 along that direction and b is told +5.
        collision_.relative_velocity = to_a ? e.velocity_b - e.velocity_a : e.velocity_a - e.velocity_b;
    }

    ObjectHandle targets[2] = {self->object().handle(), {}};
    // The body's object is added only when it differs from the collider's own object, or its
    // components would be called twice. Otherwise the handle stays empty and the loop below skips
    // it.
    if (RigidBody* body = owner_of(*self); body && &body->object() != &self->object()) targets[1] = body->object().handle();
    const ComponentHandle<Collider> other_handle = other->handle<Collider>();
    for (auto& h : targets) {
        // A handler may destroy the object, switch it off, or add and remove components. The
        // object, its component list and the other collider are therefore looked up again before
        // each call, and no iterator or reference is kept across one.
        for (size_t i = 0;; ++i) {
            GameObject* o = h.get();
            if (!o || !o->active_in_hierarchy() || o->is_destroy_pending() || i >= o->components().size()) break;
            Collider* still = other_handle.get();
            if (!still) return;
            Component& c = *o->components()[i];
            if (c.is_destroyed() || !c.is_active_and_enabled()) continue;
            if (e.trigger)
                ComponentAccess::trigger_enter(c, *still);
            else
                ComponentAccess::collision_enter(c, collision_);
        }
    }
}

// Must run before the record is freed, because partner entries hold a raw pointer to it. Pairs in
// which c has the higher key sit in other colliders' lists, hence the walk over all records.
void PhysicsWorld::forget_pairs(const Collider& c) {
    const uint64_t k = key_of(c.id());
    for (auto& r : colliders_)
        std::erase_if(r->partners, [k](const ColliderRecord::Partner& p) { return p.key == k; });
    if (c.record_) c.record_->partners.clear();
}

// ---------------------------------------------------------------- queries

bool PhysicsWorld::raycast(Vec3 from, Vec3 dir, float max_distance, RaycastHit& hit) {
    const float len = glm::length(dir);
    // Written as negated comparisons so that NaN is refused along with zero and negative values.
    // `hit` is not touched unless the function returns true.
    if (!(len > 1e-9f) || !(max_distance > 0.0f)) return false;
    // Builds what has been enabled or changed since the last step, so a query can hit a new
    // collider before a step has run.
    flush();
    const Vec3 to = from + dir / len * max_distance;
    SolidRayCallback cb(to_bt(from), to_bt(to));
    world_->rayTest(to_bt(from), to_bt(to), cb);
    if (!cb.hasHit()) return false;
    ColliderRecord* c = collider_at(cb.m_collisionObject, cb.child);
    if (!c) return false;
    hit.point = from_bt(cb.m_hitPointWorld);
    hit.normal = glm::normalize(from_bt(cb.m_hitNormalWorld));
    // Bullet gives the hit as a fraction of the ray: 0.25 of a 40 m ray is 10 m.
    hit.distance = cb.m_closestHitFraction * max_distance;
    hit.game_object = c->component->object().handle();
    hit.collider = c->component->handle<Collider>();
    hit.rigidbody = c->owner ? c->owner->component->handle<RigidBody>() : ComponentHandle<RigidBody>();
    return true;
}

bool PhysicsWorld::sphere_cast(Vec3 from, float radius, Vec3 dir, float max_distance, RaycastHit& hit,
                               const GameObject* ignore) {
    const float len = glm::length(dir);
    if (!(len > 1e-9f) || !(max_distance > 0.0f) || !(radius > 0.0f)) return false;
    flush();
    const Vec3 to = from + dir / len * max_distance;
    btSphereShape sphere(radius);
    btTransform t0 = btTransform::getIdentity(), t1 = btTransform::getIdentity();
    t0.setOrigin(to_bt(from));
    t1.setOrigin(to_bt(to));
    SolidSweepCallback cb(to_bt(from), to_bt(to), ignore);
    world_->convexSweepTest(&sphere, t0, t1, cb);
    if (!cb.hasHit()) return false;
    ColliderRecord* c = collider_at(cb.m_hitCollisionObject, cb.child);
    if (!c) return false;
    hit.point = from_bt(cb.m_hitPointWorld);
    const Vec3 n = from_bt(cb.m_hitNormalWorld);
    // A normal without length cannot be normalised, so the direction back along the sweep takes
    // its place: a sweep along (0, 0, 2) gives (0, 0, -1).
    hit.normal = glm::length(n) > 1e-9f ? glm::normalize(n) : -dir / len;
    // This is how far the sphere's centre travels until it touches, while hit.point lies where the
    // surfaces meet. The two differ by up to the radius.
    hit.distance = cb.m_closestHitFraction * max_distance;
    hit.game_object = c->component->object().handle();
    hit.collider = c->component->handle<Collider>();
    hit.rigidbody = c->owner ? c->owner->component->handle<RigidBody>() : ComponentHandle<RigidBody>();
    return true;
}

// Brings a body with open changes up to date first, so a freshly added one is already in the world
// when its pointer is handed out. Rebuilding swaps the shape and keeps the btRigidBody, so the
// pointer stays good until remove_body.
btRigidBody* PhysicsWorld::native_body(const RigidBody& body) {
    BodyRecord* b = body.record_;
    if (!b) return nullptr;
    if (b->shape_dirty || b->settings_stale) flush();
    return b->in_world ? b->body.get() : nullptr;
}

// Each add_body takes a new number, so a body that was disabled and enabled again can be told
// apart from its earlier Bullet body. Without a record the result is 0.
uint64_t PhysicsWorld::body_serial(const RigidBody& body) const { return body.record_ ? body.record_->serial : 0; }

void PhysicsWorld::add_step_listener(PhysicsStepListener* l) {
    if (std::find(listeners_.begin(), listeners_.end(), l) == listeners_.end()) listeners_.push_back(l);
}

void PhysicsWorld::remove_step_listener(PhysicsStepListener* l) { std::erase(listeners_, l); }

RigidBody* PhysicsWorld::owner_of(const Collider& c) const {
    return c.record_ && c.record_->owner ? c.record_->owner->component : nullptr;
}

// ---------------------------------------------------------------- bodies from RigidBody

void PhysicsWorld::body_changed(RigidBody& body) {
    // Applies changes at once instead of at the next flush. A body without a record needs nothing,
    // since add_body starts from its current fields.
    if (BodyRecord* b = body.record_) {
        if (b->shape_dirty)
            rebuild_body(*b);
        else
            apply_settings(*b);
    }
}

// While the body has a record Bullet holds the true velocity. Otherwise the component's own copy
// counts, which remove_body fills and add_body hands back to Bullet.
Vec3 PhysicsWorld::body_velocity(const RigidBody& body) const {
    return body.record_ ? from_bt(body.record_->body->getLinearVelocity()) : body.velocity_;
}

Vec3 PhysicsWorld::body_angular_velocity(const RigidBody& body) const {
    return body.record_ ? from_bt(body.record_->body->getAngularVelocity()) : body.angular_velocity_;
}

void PhysicsWorld::set_body_velocity(RigidBody& body, Vec3 v) {
    BodyRecord* b = body.record_;
    if (!b) {
        body.velocity_ = v;
        return;
    }
    // Bullet derives a kinematic body's velocity from its movement, so a value set here would be
    // overwritten.
    if (b->kinematic) return;
    b->body->setLinearVelocity(to_bt(v));
    // A sleeping body is not integrated, so the new velocity would have no effect until something
    // else woke it.
    b->body->activate(true);
}

void PhysicsWorld::set_body_angular_velocity(RigidBody& body, Vec3 w) {
    BodyRecord* b = body.record_;
    if (!b) {
        body.angular_velocity_ = w;
        return;
    }
    if (b->kinematic) return;
    b->body->setAngularVelocity(to_bt(w));
    b->body->activate(true);
}

// ---------------------------------------------------------------- joining and leaving

void PhysicsWorld::component_activated(Component& c) {
    if (auto* col = dynamic_cast<Collider*>(&c))
        add_collider(*col);
    else if (auto* rb = dynamic_cast<RigidBody*>(&c))
        add_body(*rb);
}

void PhysicsWorld::component_deactivated(Component& c) {
    if (auto* col = dynamic_cast<Collider*>(&c))
        remove_collider(*col);
    else if (auto* rb = dynamic_cast<RigidBody*>(&c))
        remove_body(*rb);
}

// May follow a deactivation of the same component: the remove functions return at once when the
// record is already gone.
void PhysicsWorld::component_removed(Component& c) { component_deactivated(c); }

// Walks from the object itself up to the root and takes the first body that has a record. A
// disabled body has none and is passed over.
BodyRecord* PhysicsWorld::find_owner(GameObject& obj) const {
    for (GameObject* o = &obj; o; o = o->transform().parent())
        for (auto& c : o->components())
            if (auto* rb = dynamic_cast<RigidBody*>(c.get()); rb && rb->record_) return rb->record_;
    return nullptr;
}

void PhysicsWorld::add_collider(Collider& c) {
    if (c.record_) return;
    auto rec = std::make_unique<ColliderRecord>();
    rec->component = &c;
    rec->id = c.id();
    constexpr size_t usual_partners = 4;  // a box on a pile touches a few: no allocation per new contact
    rec->partners.reserve(usual_partners);
    c.record_ = rec.get();
    colliders_.push_back(std::move(rec));
    attach(*c.record_, find_owner(c.object()));
}

// The order is strict: detach, give the owner a shape without this collider, drop the pairs, and
// free the record last. Until then Bullet or a partner entry may still point into it.
void PhysicsWorld::remove_collider(Collider& c) {
    ColliderRecord* rec = c.record_;
    if (!rec) return;
    BodyRecord* owner = rec->owner;
    detach(*rec);
    // The owner's shape refers to this collider's shape, which goes now.
    if (owner) rebuild_body(*owner);
    forget_pairs(c);
    c.record_ = nullptr;
    std::erase_if(colliders_, [rec](const std::unique_ptr<ColliderRecord>& r) { return r.get() == rec; });
}

void PhysicsWorld::attach(ColliderRecord& c, BodyRecord* owner) {
    c.owner = owner;
    if (!owner) return;  // static: built by the next flush
    owner->members.push_back(&c);
    owner->shape_dirty = true;
}

// Leaves the collider without owner and without Bullet object, while the body's current Bullet
// shape may still refer to its shape. The caller has to rebuild the body or take it out of the
// world before that shape is freed.
void PhysicsWorld::detach(ColliderRecord& c) {
    if (BodyRecord* o = c.owner) {
        std::erase(o->members, &c);
        std::erase(o->solids, &c);
        std::erase(o->triggers, &c);
        o->shape_dirty = true;
    }
    // A static object has other flags and groups than the trigger of a body, so it is dropped here
    // and built anew for the new role.
    remove_object(c);
    c.owner = nullptr;
}

void PhysicsWorld::add_body(RigidBody& rb) {
    if (rb.record_) return;
    auto rec = std::make_unique<BodyRecord>();
    BodyRecord& b = *rec;
    b.component = &rb;
    b.serial = next_serial_++;
    // Mass 0 and the empty shape are placeholders. The first flush finds shape_dirty set, builds
    // the real shape, applies the mass and adds the body to the world.
    btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, &b.empty);
    b.body = std::make_unique<btRigidBody>(info);
    b.body->setUserPointer(&b);
    b.body->setUserIndex(kind_body);
    const btTransform pose = object_pose(rb.transform());
    b.body->setWorldTransform(pose);
    b.body->setInterpolationWorldTransform(pose);
    b.body->setLinearVelocity(to_bt(rb.velocity_));
    b.body->setAngularVelocity(to_bt(rb.angular_velocity_));
    b.written_revision = rb.transform().revision();
    b.follow_revision = chain_revision(rb.object());
    // Set before the walk below, because find_owner recognises a body by its record.
    rb.record_ = &b;
    bodies_.push_back(std::move(rec));

    // Take over the colliders of this subtree whose nearest body is now this one.
    std::vector<GameObject*> stack{&rb.object()};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        // Colliders below a nearer body stay with it, as find_owner stops there first. With bodies
        // on a hull and on its turret, enabling the hull's body takes the hull's colliders and
        // leaves the turret's alone.
        for (auto& comp : o->components())
            if (auto* col = dynamic_cast<Collider*>(comp.get()); col && col->record_ && col->record_->owner != &b)
                if (find_owner(*o) == &b) {
                    detach(*col->record_);
                    attach(*col->record_, &b);
                }
        for (auto& h : o->transform().children())
            if (auto* child = h.get()) stack.push_back(child);
    }
}

void PhysicsWorld::remove_body(RigidBody& rb) {
    BodyRecord* b = rb.record_;
    if (!b) return;
    // Saved on the component, so that a body enabled again goes on with the velocity it had.
    rb.velocity_ = from_bt(b->body->getLinearVelocity());
    rb.angular_velocity_ = from_bt(b->body->getAngularVelocity());
    rb.pending_force_ = Vec3(0.0f);  // its step will not come: a body that returns starts unpushed
    remove_from_world(*b);
    // A copy, because detach erases from b->members during the loop.
    const std::vector<ColliderRecord*> mine = b->members;
    for (auto* c : mine) detach(*c);
    // Cleared before the colliders are attached again, or find_owner would return the body that is
    // just leaving. They go to the next body up the tree, or become static.
    rb.record_ = nullptr;
    for (auto* c : mine) attach(*c, find_owner(c->component->object()));
    std::erase_if(bodies_, [b](const std::unique_ptr<BodyRecord>& r) { return r.get() == b; });
}

// ---------------------------------------------------------------- building Bullet objects

void PhysicsWorld::remove_object(ColliderRecord& c) {
    // Safe to call for a solid of a body or a collider not built yet, which have no object. The
    // world lets go of the pointer before the object is freed.
    if (!c.object) return;
    world_->removeCollisionObject(c.object.get());
    c.object.reset();
}

void PhysicsWorld::remove_from_world(BodyRecord& b) {
    if (b.in_world) {
        world_->removeRigidBody(b.body.get());
        b.in_world = false;
    }
    for (auto* t : b.triggers) remove_object(*t);
}

void PhysicsWorld::add_to_world(BodyRecord& b) {
    const bool any_solid = !b.solids.empty();
    const int group = b.kinematic ? group_kinematic : group_dynamic;
    // Mask 0 keeps a body without solids out of all pairs and, as the query bit is missing too,
    // out of rays and sweeps. It still moves under gravity and forces.
    const int mask = any_solid ? (b.kinematic ? mask_kinematic : mask_dynamic) : 0;
    world_->addRigidBody(b.body.get(), group, mask);
    b.in_world = true;
}

// Leaves the world first, so that Bullet drops the pairs and contacts made with the old shape.
// apply_settings then puts the body back, because in_world is false by that time.
void PhysicsWorld::rebuild_body(BodyRecord& b) {
    remove_from_world(b);
    b.solids.clear();
    b.triggers.clear();
    for (auto* c : b.members) {
        c->trigger = c->component->is_trigger;
        (c->trigger ? b.triggers : b.solids).push_back(c);
    }
    const GameObject& body_object = b.component->object();
    for (auto* c : b.solids) {
        if (!c->shape) c->shape = make_shape(*c->component);
        c->local = relative_pose(*c->component, body_object);
    }
    btCollisionShape* shape = &b.empty;
    b.compound_in_use = false;
    // The old compound is kept alive until the body points to its new shape.
    std::unique_ptr<btCompoundShape> old = std::move(b.compound);
    // A single solid sitting exactly on the body's origin is used as it is, which saves a compound
    // around it. One with an offset or a turn needs the compound to hold its local pose.
    if (b.solids.size() == 1 && is_identity(b.solids.front()->local)) {
        shape = b.solids.front()->shape.get();
    } else if (!b.solids.empty()) {
        // From 8 children on the compound gets a tree to find the ones near a contact; below that
        // Bullet goes through them one by one.
        constexpr size_t tree_from_children = 8;
        b.compound = std::make_unique<btCompoundShape>(b.solids.size() >= tree_from_children,
                                                       static_cast<int>(b.solids.size()));
        for (auto* c : b.solids) b.compound->addChildShape(c->local, c->shape.get());
        shape = b.compound.get();
        b.compound_in_use = true;
    }
    b.body->setCollisionShape(shape);
    old.reset();
    b.shape_dirty = false;
    // Inertia comes from the shape, so the settings must be applied again even if the fields are
    // unchanged.
    b.settings_stale = true;
    apply_settings(b);

    for (auto* t : b.triggers) {
        if (!t->shape) t->shape = make_shape(*t->component);
        t->local = relative_pose(*t->component, body_object);
        auto o = std::make_unique<btCollisionObject>();
        o->setCollisionShape(t->shape.get());
        // Kinematic, because it is moved from outside by sync_in; without contact response, so it
        // reports overlaps and does not push.
        o->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
        o->setUserPointer(t);
        o->setUserIndex(kind_collider);
        o->setWorldTransform(b.body->getWorldTransform() * t->local);
        // Being kept active lets Bullet refresh its box as it follows the body, and lets it notice
        // bodies that are asleep.
        o->forceActivationState(DISABLE_DEACTIVATION);
        world_->addCollisionObject(o.get(), group_body_trigger, mask_body_trigger);
        t->object = std::move(o);
    }
}

void PhysicsWorld::apply_settings(BodyRecord& b) {
    RigidBody& rb = *b.component;
    float mass = rb.mass;
    // The negated comparison also catches NaN. The message appears once per record, since this
    // runs again in each flush.
    if (!(mass >= RigidBody::min_mass)) {
        if (!b.warned_mass) {
            log_line("RigidBody on " + rb.object().path() + ": mass must be at least " +
                     std::to_string(RigidBody::min_mass) + " kg; using that");
            b.warned_mass = true;
        }
        mass = RigidBody::min_mass;
    }
    const bool kinematic = rb.is_kinematic;
    const float drag = clamp01(rb.drag);
    const float angular_drag = clamp01(rb.angular_drag);
    // This early return does more than save work: the code below ends by waking the body, so
    // running it in each flush would keep bodies from ever falling asleep.
    if (!b.settings_stale && b.in_world && kinematic == b.kinematic && mass == b.mass && rb.use_gravity == b.gravity &&
        drag == b.drag && angular_drag == b.angular_drag && rb.never_sleep == b.never_sleep)
        return;

    btRigidBody& body = *b.body;
    const bool kinematic_changed = kinematic != b.kinematic;
    // The broadphase group is fixed when a body is added, so changing between kinematic and
    // dynamic means leaving the world and joining again further down.
    if (b.in_world && kinematic_changed) {
        world_->removeRigidBody(&body);
        b.in_world = false;
    }
    if (kinematic_changed) {
        // Frozen or released, it stands still where its transform says until something moves it.
        const btTransform pose = object_pose(rb.transform());
        body.setWorldTransform(pose);
        body.setInterpolationWorldTransform(pose);
        body.setLinearVelocity(btVector3(0, 0, 0));
        body.setAngularVelocity(btVector3(0, 0, 0));
        // Both revisions are noted, so the next sync_in does not take this placement for a move by
        // a script.
        b.follow_revision = chain_revision(rb.object());
        b.written_revision = rb.transform().revision();
        for (auto* t : b.triggers)
            if (t->object) t->object->setWorldTransform(pose * t->local);
    }
    if (kinematic) {
        body.setCollisionFlags(body.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        body.setMassProps(0.0f, btVector3(0, 0, 0));
    } else {
        body.setCollisionFlags(body.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
        btVector3 inertia(0, 0, 0);
        if (b.solids.empty()) {
            constexpr float nominal_radius = 0.5f;  // a body without solids spins like a small ball
            // The solid sphere formula, 2/5 * m * r^2: a mass of 10 kg gives 0.4 * 10 * 0.25 = 1.
            // Bullet reads zero inertia as infinite, and the body would not turn at all.
            const float i = 0.4f * mass * nominal_radius * nominal_radius;
            inertia.setValue(i, i, i);
        } else {
            body.getCollisionShape()->calculateLocalInertia(mass, inertia);
        }
        body.setMassProps(mass, inertia);
    }
    // setMassProps sets the inertia in the body's own frame; this carries it over to world space
    // for the current rotation.
    body.updateInertiaTensor();
    if (!kinematic && rb.use_gravity) {
        body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        // Has to come after setMassProps, because Bullet stores gravity as a force made from the
        // mass at the time of the call.
        body.setGravity(to_bt(gravity_));
    } else {
        // Without the flag, adding the body to the world would give it the world's gravity again
        // in place of the zero set here.
        body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(btVector3(0, 0, 0));
    }
    body.setDamping(drag, angular_drag);

    b.kinematic = kinematic;
    b.mass = mass;
    b.gravity = rb.use_gravity;
    b.drag = drag;
    b.angular_drag = angular_drag;
    b.never_sleep = rb.never_sleep;
    b.settings_stale = false;
    // add_to_world picks the group from b.kinematic, so the cached values are stored first. The
    // activation state follows, because Bullet puts a body of mass 0 to sleep when it is added.
    if (!b.in_world) add_to_world(b);
    if (kinematic || rb.never_sleep) {
        body.forceActivationState(DISABLE_DEACTIVATION);
    } else {
        // Bullet's ordinary state change does not leave DISABLE_DEACTIVATION, so activate alone
        // would keep a body awake for good after never_sleep is switched off.
        if (body.getActivationState() == DISABLE_DEACTIVATION) body.forceActivationState(ACTIVE_TAG);
        body.activate(true);
    }
}

// Used for colliders without a body. A shape that already exists, for instance from the time it
// belonged to a body, is used again.
void PhysicsWorld::build_static(ColliderRecord& c) {
    c.trigger = c.component->is_trigger;
    if (!c.shape) c.shape = make_shape(*c.component);
    auto o = std::make_unique<btCollisionObject>();
    o->setCollisionShape(c.shape.get());
    int flags = btCollisionObject::CF_STATIC_OBJECT;
    if (c.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    o->setCollisionFlags(flags);
    o->setUserPointer(&c);
    o->setUserIndex(kind_collider);
    o->setWorldTransform(collider_world_pose(*c.component));
    o->setActivationState(ISLAND_SLEEPING);  // as Bullet keeps its static bodies
    world_->addCollisionObject(o.get(), c.trigger ? group_static_trigger : group_static_solid,
                               c.trigger ? mask_static_trigger : mask_static_solid);
    c.object = std::move(o);
    // Noted at the pose just set, so sync_in moves the object only after a later change of its
    // transform or of a parent.
    c.revision = chain_revision(c.component->object());
}

}  // namespace engine
