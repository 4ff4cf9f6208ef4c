// One physics step with the truck and 300 dynamic boxes, through the engine and, side by side in
// the same run, through a bare Bullet world doing the same work (same shapes, same pairs, the
// same raycast vehicle). The ratio is the engine's overhead: its bookkeeping of bodies,
// transforms and entry events.
#include <benchmark/benchmark.h>

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "bench/alloc_counter.h"
#include "engine/runtime/engine.h"
#include "engine/physics/collider.h"
#include "engine/vehicle/solid_ground_raycaster.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/vehicle/vehicle_controller.h"

using namespace engine;

namespace {

constexpr int box_count = 300;
constexpr int grid = 10;  // boxes per row and column of a layer
constexpr float box_size = 1.0f;
constexpr float spacing = 1.5f;
constexpr float pile_x = 20.0f;
constexpr float truck_mass = 1200.0f;
constexpr float throttle = 0.6f;
constexpr float steer = 0.5f;
constexpr int warm_up_steps = 100;
constexpr float wheel_x = 0.9f, wheel_z = 1.4f, wheel_radius = 0.4f, rest_length = 0.35f;
constexpr float ground_half = 200.0f;

// Boxes fill layers of 100, so 300 make three layers. Box 257 is in layer 2 with r = 57, column 7
// and row 5, and lands at x = 20 + 7 * 1.5 = 30.5, y = 0.5 + 2 * 1.05 = 2.6, z = 0. The bottom
// layer rests on the ground's top at y = 0.
Vec3 box_position(int i) {
    const int layer = i / (grid * grid);
    const int r = i % (grid * grid);
    return {pile_x + static_cast<float>(r % grid) * spacing, 0.5f + static_cast<float>(layer) * 1.05f * box_size,
            (static_cast<float>(r / grid) - grid / 2.0f) * spacing};
}

// Front left, front right, rear left, rear right. Both scenes rely on this order: EngineScene
// assigns its wheel handles by index, and RawScene steers wheels 0 and 1 and drives 2 and 3.
const Vec3 wheel_at[4] = {{-wheel_x, 0, wheel_z}, {wheel_x, 0, wheel_z}, {-wheel_x, 0, -wheel_z}, {wheel_x, 0, -wheel_z}};

// ---------------------------------------------------------------- through the engine

struct EngineScene {
    Engine eng;

    // Sizes, masses and positions here mirror RawScene's constructor. A change on one side needs
    // the same change on the other, or the ratio compares different work.
    EngineScene() {
        auto& ground = eng.create_object("Ground");
        ground.transform().set_position({0, -0.5f, 0});
        // The collider takes full sizes where Bullet's box shapes take half extents, so 2 *
        // ground_half here matches ground_half in RawScene.
        ground.add_component<BoxCollider>().size = {2 * ground_half, 1, 2 * ground_half};
        for (int i = 0; i < box_count; ++i) {
            auto& o = eng.create_object("Box");
            o.transform().set_position(box_position(i));
            o.add_component<BoxCollider>().size = Vec3(box_size);
            // A pile that fell asleep would make later steps cheaper. RawScene gets the same
            // effect with DISABLE_DEACTIVATION.
            o.add_component<RigidBody>().never_sleep = true;
        }
        auto& root = eng.create_object("Truck");
        root.transform().set_position({0, 0.05f, 0});
        auto& chassis = root.add_component<BoxCollider>();
        chassis.size = {2, 1, 4.4f};
        chassis.center = {0, 1, 0};
        root.add_component<RigidBody>().mass = truck_mass;
        ObjectHandle wheels[4];
        for (int i = 0; i < 4; ++i) {
            auto& w = eng.create_object("Wheel", &root);
            w.transform().set_local_position(wheel_at[i]);
            auto& s = w.add_component<SphereCollider>();
            s.radius = 0.3f;
            s.center = {0, 0.3f, 0};
            s.is_trigger = true;
            wheels[i] = w.handle();
        }
        auto& vc = root.add_component<Vehicle_Controller>();
        vc.wheel_fl = wheels[0];
        vc.wheel_fr = wheels[1];
        vc.wheel_rl = wheels[2];
        vc.wheel_rr = wheels[3];
        vc.top_speed_kmh = 30.0f;
        vc.steer_rate_deg = 1e6f;  // the raw world sets its steering at once
        vc.set_input(throttle, steer, 0.0f);
        eng.frame(0.0f);  // first runs; no step
        for (int i = 0; i < warm_up_steps; ++i) step();
    }
    // Advances the physics directly, leaving the rest of the engine's frame out of the measured
    // time.
    void step() { eng.physics().advance(eng.time().fixed_delta); }
};

// ---------------------------------------------------------------- bare Bullet


struct RawScene {
    // Groups as the engine's: triggers of the truck meet neither each other nor their chassis.
    static constexpr int g_ray = 1, g_static = 2, g_dynamic = 16, g_chassis = 64, g_wheel = 32;
    // Has to equal the engine's fixed_delta for the two steps to cover the same simulated time.
    static constexpr float dt = 1.0f / 50.0f;

    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    btBoxShape ground_shape{btVector3(ground_half, 0.5f, ground_half)};
    btCollisionObject ground;
    btBoxShape box_shape{btVector3(box_size / 2, box_size / 2, box_size / 2)};
    std::vector<std::unique_ptr<btRigidBody>> boxes;
    btBoxShape chassis_box{btVector3(1.0f, 0.5f, 2.2f)};
    btCompoundShape chassis_shape{false};
    std::unique_ptr<btRigidBody> chassis;
    btSphereShape wheel_shape{0.3f};
    btCollisionObject wheels[4];
    btTransform wheel_local[4];
    std::unique_ptr<engine::SolidGroundRaycaster> raycaster;
    std::unique_ptr<btRaycastVehicle> vehicle;

    RawScene() {
        world.setGravity(btVector3(0, -9.81f, 0));
        // Only active objects get their bounds refreshed each step, so the ground, put to sleep
        // below, costs nothing there.
        world.setForceUpdateAllAabbs(false);
        ground.setCollisionShape(&ground_shape);
        ground.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
        ground.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, 0)));
        ground.setActivationState(ISLAND_SLEEPING);
        // Bullet pairs two objects only if each one's mask contains the other's group. The chassis
        // and wheel masks leave out both g_chassis and g_wheel, so the overlapping truck parts
        // never form pairs.
        world.addCollisionObject(&ground, g_static, g_ray | g_dynamic | g_chassis | g_wheel);
        btVector3 inertia;
        box_shape.calculateLocalInertia(1.0f, inertia);
        for (int i = 0; i < box_count; ++i) {
            const Vec3 p = box_position(i);
            btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, &box_shape, inertia);
            info.m_startWorldTransform = btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z));
            auto b = std::make_unique<btRigidBody>(info);
            b->setDamping(0.0f, 0.05f);
            b->forceActivationState(DISABLE_DEACTIVATION);
            world.addRigidBody(b.get(), g_dynamic, g_ray | g_static | g_dynamic | g_chassis | g_wheel);
            boxes.push_back(std::move(b));
        }
        // The body's origin is its centre of mass, so raising the box by 1 puts the centre of mass
        // half a unit below the underside of the box.
        chassis_shape.addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(0, 1, 0)), &chassis_box);
        chassis_shape.calculateLocalInertia(truck_mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(truck_mass, nullptr, &chassis_shape, inertia);
        info.m_startWorldTransform = btTransform(btQuaternion::getIdentity(), btVector3(0, 0.05f, 0));
        chassis = std::make_unique<btRigidBody>(info);
        chassis->setDamping(0.0f, 0.05f);
        chassis->forceActivationState(DISABLE_DEACTIVATION);
        world.addRigidBody(chassis.get(), g_chassis, g_ray | g_static | g_dynamic);
        for (int i = 0; i < 4; ++i) {
            wheel_local[i] = btTransform(btQuaternion::getIdentity(), btVector3(wheel_at[i].x, 0.3f, wheel_at[i].z));
            wheels[i].setCollisionShape(&wheel_shape);
            // Kinematic without contact response: overlaps are detected but nothing is pushed,
            // which matches the engine side's trigger spheres.
            wheels[i].setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
            wheels[i].setWorldTransform(chassis->getWorldTransform() * wheel_local[i]);
            wheels[i].forceActivationState(DISABLE_DEACTIVATION);
            world.addCollisionObject(&wheels[i], g_wheel, g_ray | g_static | g_dynamic);
        }
        btRaycastVehicle::btVehicleTuning tuning;
        tuning.m_suspensionStiffness = 20.0f;
        tuning.m_suspensionCompression = 4.4f;
        tuning.m_suspensionDamping = 2.3f;
        tuning.m_frictionSlip = 1.2f;
        // Bullet takes the travel in centimetres: 0.35 becomes 35.
        tuning.m_maxSuspensionTravelCm = rest_length * 100.0f;
        tuning.m_maxSuspensionForce = 1e7f;
        raycaster = std::make_unique<engine::SolidGroundRaycaster>(world, chassis.get());
        vehicle = std::make_unique<btRaycastVehicle>(tuning, chassis.get(), raycaster.get());
        vehicle->setCoordinateSystem(0, 1, 2);
        for (int i = 0; i < 4; ++i) {
            // The suspension ray starts 0.35 + 0.4 = 0.75 above the chassis origin and is equally
            // long, so a fully extended wheel ends level with the origin. With the origin starting
            // at 0.05, the wheels begin just clear of the ground and drop onto it.
            btWheelInfo& w = vehicle->addWheel(btVector3(wheel_at[i].x, rest_length + wheel_radius, wheel_at[i].z),
                                               btVector3(0, -1, 0), btVector3(-1, 0, 0), rest_length, wheel_radius,
                                               tuning, i < 2);
            w.m_rollInfluence = 0.1f;
        }
        vehicle->resetSuspension();
        for (int i = 0; i < warm_up_steps; ++i) step();
    }

    void step() {
        // Nothing in Bullet attaches the wheel spheres to the chassis, so they are moved to its
        // current pose before each step.
        for (int i = 0; i < 4; ++i) wheels[i].setWorldTransform(chassis->getWorldTransform() * wheel_local[i]);
        const float kmh = vehicle->getForwardVector().dot(chassis->getLinearVelocity()) * 3.6f;
        // Full force up to 27 km/h, then a linear fade to zero at 30. At 28.5 km/h the factor is
        // 0.5, giving 0.6 * 4000 * 0.5 = 1200, or 600 for each rear wheel.
        const float drive = throttle * 4000.0f * std::clamp((30.0f - kmh) / 3.0f, 0.0f, 1.0f);
        for (int i = 0; i < 4; ++i) {
            vehicle->setSteeringValue(i < 2 ? steer * 35.0f * SIMD_RADS_PER_DEG : 0.0f, i);
            vehicle->applyEngineForce(i < 2 ? 0.0f : drive * 0.5f, i);
            // Brakes act only once the drive has faded to exactly zero. Bullet takes the brake as
            // an impulse per step, hence the dt: 0.15 * 1200 / 4 * 0.02 = 0.9 per wheel.
            vehicle->setBrake(drive == 0.0f ? 0.15f * truck_mass / 4.0f * dt : 0.0f, i);
        }
        // The vehicle is not registered with the world as an action, so it has to be updated by
        // hand. Doing so first lets the following step integrate the suspension and tyre impulses
        // it applies to the chassis.
        vehicle->updateVehicle(dt);
        // Zero substeps makes Bullet take exactly one step of dt, with no accumulated time or
        // interpolation.
        world.stepSimulation(dt, 0, dt);
    }
};

// Both scenes are built and warmed up before timing starts. Their steps alternate within each
// iteration, so a change in the machine's speed during the run affects both totals alike.
void BM_PhysicsStep(benchmark::State& state) {
    EngineScene ours;
    RawScene raw;
    using clock = std::chrono::steady_clock;
    clock::duration ours_time{}, raw_time{};
    uint64_t allocations = 0;
    for (auto _ : state) {
        const auto t0 = clock::now();
        {
            // Closes before raw.step(), so only the engine's allocations are counted.
            bench::AllocationScope scope;
            ours.step();
            allocations += scope.count();
        }
        const auto t1 = clock::now();
        raw.step();
        const auto t2 = clock::now();
        ours_time += t1 - t0;
        raw_time += t2 - t1;
    }
    const double n = static_cast<double>(state.iterations());
    const double ours_us = std::chrono::duration<double, std::micro>(ours_time).count() / n;
    const double raw_us = std::chrono::duration<double, std::micro>(raw_time).count() / n;
    state.counters["engine_us_per_step"] = ours_us;
    state.counters["raw_bullet_us_per_step"] = raw_us;
    // A ratio of 1.2 means the engine's step takes 20 percent longer than the bare one.
    state.counters["overhead_ratio"] = ours_us / raw_us;
    state.counters["engine_allocs_per_step"] = static_cast<double>(allocations) / n;
}
BENCHMARK(BM_PhysicsStep)->Unit(benchmark::kMicrosecond)->MinTime(3.0);

}  // namespace
