/*
 * Turns driving input into motion of a truck on Bullet's raycast vehicle and reports slides and
 * steering to the preference store. Each frame update() settles input_ from the autopilot or from
 * script and keys; each physics step physics_pre_step() turns it into steering, drive and brake,
 * then lets Bullet cast the wheel rays and push the chassis. The Bullet vehicle is built on the
 * first step that finds a chassis body, and again when that body is replaced. steer_deg_ and
 * forward_speed_ carry the step's results back to the frame side, where update_signals() judges
 * the slide.
 */
#include "engine/vehicle/vehicle_controller.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "engine/runtime/engine.h"
#include "engine/core/log.h"
#include "engine/physics/bullet_convert.h"
#include "engine/physics/rigid_body.h"
#include "engine/prefs/pref_store.h"
#include "engine/scene/registry.h"
#include "engine/vehicle/autopilot.h"
#include "engine/vehicle/solid_ground_raycaster.h"

namespace engine {

namespace {

constexpr float kmh_per_ms = 3.6f;
// Below this speed, km/h, throttle against the motion reverses instead of braking.
constexpr float reverse_switch_kmh = 1.0f;
// The drive force fades to nothing over the last tenth of the top speed.
constexpr float limiter_band = 0.1f;
// Coasting slows the truck a little, N per kg of chassis.
constexpr float rolling_resistance_per_kg = 0.15f;
// Wheel rays are never clipped by the suspension's own travel limit.
constexpr float unlimited_suspension_force = 1e7f;
// Drift hysteresis: a slide ends only once the slip falls well below the threshold.
constexpr float drift_exit_slip_fraction = 0.6f;
constexpr float drift_exit_speed_fraction = 0.8f;
constexpr float min_steer_change_deg = 0.5f;
constexpr int min_wheels_for_drift = 2;

// What a truck file may ask for. Past these Bullet's vehicle solver diverges and the chassis
// position turns NaN within seconds, so the load refuses them (and upgrades stop at them).
constexpr Range force_range{0.0, 1.0e6};        // N
constexpr Range speed_range{0.0, 1000.0};       // km/h
constexpr Range steer_range{0.0, 89.0};         // degrees
constexpr Range steer_rate_range{0.0, 3600.0};  // degrees per second
constexpr Range suspension_length_range{0.01, 5.0};  // m
constexpr Range suspension_range{0.0, 1.0e4};   // stiffness and damping, per kg
constexpr Range wheel_radius_range{0.05, 5.0};  // m
constexpr Range grip_range{0.0, 100.0};
constexpr Range fraction_range{0.0, 1.0};
constexpr Range scale_range{0.0, 1.0e4};        // upgrade level to figure


// Share of the drive force left at this speed, from 1 down to 0. With a top of 160 the band is 16
// km/h: full force up to 144, half at 152, none from 160. The band is never narrower than 1 km/h,
// so a very low top speed still fades instead of cutting off. Motion the other way counts as
// negative speed and gets full force.
float speed_limiter(float speed_kmh, float top_kmh) {
    if (!(top_kmh > 0.0f)) return 0.0f;
    return clamp01((top_kmh - speed_kmh) / std::max(top_kmh * limiter_band, 1.0f));
}

float clamp_unit(float v) { return v < -1.0f ? -1.0f : (v > 1.0f ? 1.0f : v); }

}  // namespace

// The force and speed ranges given here are the same constants start() caps upgrades with, so a
// change to one moves both limits together.
void Vehicle_Controller::describe(TypeInfo<Vehicle_Controller>& t) {
    using V = Vehicle_Controller;
    t.field("engine_force", &V::engine_force, force_range)
        .field("top_speed_kmh", &V::top_speed_kmh, speed_range)
        .field("reverse_speed_kmh", &V::reverse_speed_kmh, speed_range)
        .field("brake_force", &V::brake_force, force_range)
        .field("max_steer_deg", &V::max_steer_deg, steer_range)
        .field("steer_rate_deg", &V::steer_rate_deg, steer_rate_range)
        .field("suspension_rest_length", &V::suspension_rest_length, suspension_length_range)
        .field("suspension_stiffness", &V::suspension_stiffness, suspension_range)
        .field("suspension_damping", &V::suspension_damping, suspension_range)
        .field("suspension_compression", &V::suspension_compression, suspension_range)
        .field("wheel_radius", &V::wheel_radius, wheel_radius_range)
        .field("friction_slip", &V::friction_slip, grip_range)
        .field("roll_influence", &V::roll_influence, fraction_range)
        .field("wheel_fl", &V::wheel_fl)
        .field("wheel_fr", &V::wheel_fr)
        .field("wheel_rl", &V::wheel_rl)
        .field("wheel_rr", &V::wheel_rr)
        .field("player_controlled", &V::player_controlled)
        .field("engine_force_key", &V::engine_force_key)
        .field("top_speed_key", &V::top_speed_key)
        .field("brake_force_key", &V::brake_force_key)
        .field("engine_force_scale", &V::engine_force_scale, scale_range)
        .field("top_speed_scale", &V::top_speed_scale, scale_range)
        .field("brake_force_scale", &V::brake_force_scale, scale_range)
        .field("drift_key", &V::drift_key)
        .field("steer_angle_key", &V::steer_angle_key)
        .field("drift_slip_deg", &V::drift_slip_deg)
        .field("drift_min_speed_kmh", &V::drift_min_speed_kmh)
        .field("autopilot_speed_kmh", &V::autopilot_speed_kmh)
        .field("autopilot_corner_kmh", &V::autopilot_corner_kmh)
        .field("checkpoint_tag", &V::checkpoint_tag)
        .field("park_place_tag", &V::park_place_tag);
}

// Constructor and destructor are defined here because the header only forward-declares the Bullet
// classes, and unique_ptr needs their full types to delete them.
Vehicle_Controller::Vehicle_Controller() = default;
Vehicle_Controller::~Vehicle_Controller() = default;

RigidBody* Vehicle_Controller::rigid_body() const { return get_component<RigidBody>(); }

// Takes effect at the next update(), which copies it into input_; while the autopilot drives, it
// is kept but not used.
void Vehicle_Controller::set_input(float throttle, float steer, float brake) {
    script_input_ = {clamp_unit(throttle), clamp_unit(steer), clamp01(brake)};
}

float Vehicle_Controller::speed_kmh() const { return forward_speed_ * kmh_per_ms; }

bool Vehicle_Controller::wheel_on_ground(int i) const {
    if (!vehicle_ || i < 0 || i >= vehicle_->getNumWheels()) return false;
    return vehicle_->getWheelInfo(i).m_raycastInfo.m_isInContact;
}

// The pose is the one Bullet last computed, with steering and the wheel's own spin in it. On false
// both outputs are left untouched.
bool Vehicle_Controller::wheel_pose(int i, Vec3& position, Quat& rotation) const {
    if (!vehicle_ || i < 0 || i >= vehicle_->getNumWheels()) return false;
    const btTransform& w = vehicle_->getWheelInfo(i).m_worldTransform;
    position = from_bt(w.getOrigin());
    rotation = from_bt(w.getRotation());
    return true;
}

void Vehicle_Controller::on_enable() { engine().physics().add_step_listener(this); }

void Vehicle_Controller::on_disable() {
    engine().physics().remove_step_listener(this);
    // Once disabled, no update() follows to notice the end of a slide, so the stored 1 has to be
    // taken back here.
    if (drifting_) {
        drifting_ = false;
        if (player_controlled && !drift_key.empty()) engine().prefs().set_int(drift_key, 0);
    }
}

void Vehicle_Controller::start() {
    Pref_Store& prefs = engine().prefs();
    // A stored level is whatever the file holds; the figure it buys stays within what a truck
    // file could say.
    auto upgrade = [&prefs](const std::string& key, float scale, Range range, float& figure) {
        if (key.empty()) return;
        const int32_t stored = prefs.get_int(key);
        // Stored 3 at scale 500 gives 1500; stored 5000000 at scale 1 on a force stops at 1000000.
        // The product is taken in double because a float can't hold every large int32 exactly.
        if (stored > 0)
            figure = static_cast<float>(std::min(static_cast<double>(stored) * scale, range.max));
    };
    // apply_controls() reads these three figures afresh each step, so replacing them needs no
    // rebuild of the vehicle.
    upgrade(engine_force_key, engine_force_scale, force_range, engine_force);
    upgrade(top_speed_key, top_speed_scale, speed_range, top_speed_kmh);
    upgrade(brake_force_key, brake_force_scale, force_range, brake_force);

    // Bullet puts slow bodies to sleep, and the vehicle's wheel impulses don't wake them: a truck
    // left standing would stop answering the throttle.
    if (RigidBody* rb = rigid_body()) rb->never_sleep = true;
    if (player_controlled) {
        if (!drift_key.empty() && prefs.get_int(drift_key) != 0) prefs.set_int(drift_key, 0);
        // Starting from the stored angle makes the first comparison honest: if 20 is stored and
        // the wheels stand at 0, the first update() writes 0.
        if (!steer_angle_key.empty()) last_steer_written_ = prefs.get_float(steer_angle_key);
    }
}

VehicleInput Vehicle_Controller::keyboard_input() const {
    const Input& in = engine().input();
    VehicleInput k;
    // Either key of a pair counts once, so Up and W together still give 1, while opposite
    // directions cancel to 0.
    if (in.key_held(Key::Up) || in.key_held(Key::W)) k.throttle += 1.0f;
    if (in.key_held(Key::Down) || in.key_held(Key::S)) k.throttle -= 1.0f;
    if (in.key_held(Key::Right) || in.key_held(Key::D)) k.steer += 1.0f;
    if (in.key_held(Key::Left) || in.key_held(Key::A)) k.steer -= 1.0f;
    if (in.key_held(Key::Space)) k.brake = 1.0f;
    return k;
}

void Vehicle_Controller::update() {
    if (player_controlled && autopilot_enabled(engine())) {
        input_ = drive_autopilot(engine().time().delta);
    } else {
        input_ = script_input_;
        if (player_controlled) {
            const VehicleInput k = keyboard_input();
            // Script and keys add up and are clamped again: 0.6 from a script plus a held key
            // gives 1, not 1.6. The brake takes the stronger of the two instead of the sum.
            input_.throttle = clamp_unit(input_.throttle + k.throttle);
            input_.steer = clamp_unit(input_.steer + k.steer);
            input_.brake = std::max(input_.brake, k.brake);
        }
    }
    if (player_controlled) update_signals();
}

void Vehicle_Controller::update_signals() {
    Pref_Store& prefs = engine().prefs();
    // Stays false when there is no vehicle, the body is kinematic or too few wheels touch, so each
    // of these also ends a slide in progress.
    bool sliding = false;
    RigidBody* rb = rigid_body();
    if (vehicle_ && rb && !rb->is_kinematic) {
        int grounded = 0;
        for (int i = 0; i < vehicle_->getNumWheels(); ++i) grounded += wheel_on_ground(i) ? 1 : 0;
        const Quat rot = transform().rotation();
        const Vec3 v = rb->velocity();
        const Vec3 w = rb->angular_velocity();
        const Vec3 fwd = engine::forward(rot);
        const Vec3 side = engine::right(rot);
        // How far each axle's motion strays from where its tyres point: the rear tyres point
        // ahead, the front ones along the steering angle. A gripping turn keeps both near zero,
        // however tight; a slide of either end (the tail out, or the nose ploughing on) does not.
        auto slip_deg = [&](Vec3 axle_local, float wheel_deg) {
            // Velocity of a point on a rigid body: the body's own plus the part due to turning. In
            // a yawing truck the two axles therefore move in different directions.
            const Vec3 at = v + glm::cross(w, rot * axle_local);
            // Positive to the right, the same sign as the steering angle it is compared with.
            const float travel = glm::degrees(std::atan2(glm::dot(at, side), glm::dot(at, fwd)));
            // Backing straight up gives a travel of 180 degrees against a wheel at 0; folding 180
            // about 90 makes that a slip of 0.
            const float off = std::fabs(delta_angle(wheel_deg, travel));
            return std::min(off, 180.0f - off);  // the same when backing up
        };
        const Vec3 front_axle = rear_axle_ + Vec3(0.0f, 0.0f, wheelbase_);
        const float slip = std::max(slip_deg(rear_axle_, 0.0f), slip_deg(front_axle, steer_deg_));
        // Direction means little near standstill: a stopped truck with its front wheels at 35
        // degrees shows a slip of 35. The minimum speed keeps that from counting as a slide.
        const float speed = std::fabs(glm::dot(v, fwd)) * kmh_per_ms;
        // With the defaults a slide starts at 12 degrees and 20 km/h and lasts while slip is at
        // least 7.2 degrees and speed at least 16 km/h. Without that gap a slip hovering around 12
        // would rewrite the key again and again.
        if (grounded >= min_wheels_for_drift) {
            sliding = drifting_ ? slip >= drift_slip_deg * drift_exit_slip_fraction &&
                                      speed >= drift_min_speed_kmh * drift_exit_speed_fraction
                                : slip >= drift_slip_deg && speed >= drift_min_speed_kmh;
        }
    }
    if (sliding != drifting_) {
        drifting_ = sliding;
        if (!drift_key.empty()) prefs.set_int(drift_key, drifting_ ? 1 : 0);
    }
    // Compared with the last written angle, not last frame's, so slow steering adds up: at 0.2
    // degrees a frame the third frame writes.
    if (!steer_angle_key.empty() && std::fabs(steer_deg_ - last_steer_written_) >= min_steer_change_deg) {
        prefs.set_float(steer_angle_key, steer_deg_);
        last_steer_written_ = steer_deg_;
    }
}

// Returns false with vehicle_ left null when the chassis body or a wheel object is missing;
// physics_pre_step() then tries again at the next step.
bool Vehicle_Controller::build_vehicle() {
    // The vehicle keeps a plain pointer to the raycaster, so it must go first. The members are
    // declared in the order that gives the same result on destruction.
    vehicle_.reset();
    raycaster_.reset();
    RigidBody* rb = rigid_body();
    PhysicsWorld& world = engine().physics();
    btRigidBody* chassis = rb ? world.native_body(*rb) : nullptr;
    if (!chassis) return false;
    const ObjectHandle wheels[wheel_count] = {wheel_fl, wheel_fr, wheel_rl, wheel_rr};
    for (auto& w : wheels) {
        if (!w) {
            // A failed build is retried each step; the flag keeps the log to one line.
            if (!warned_setup_)
                log_line("Vehicle_Controller on " + object().path() +
                         ": wheel_fl, wheel_fr, wheel_rl and wheel_rr must name the four wheel objects");
            warned_setup_ = true;
            return false;
        }
    }
    btRaycastVehicle::btVehicleTuning tuning;
    tuning.m_suspensionStiffness = suspension_stiffness;
    tuning.m_suspensionCompression = suspension_compression;
    tuning.m_suspensionDamping = suspension_damping;
    tuning.m_frictionSlip = friction_slip;
    // Bullet takes this in centimetres: 0.35 m becomes 35, which lets the suspension close
    // completely or stretch to twice its rest length.
    tuning.m_maxSuspensionTravelCm = suspension_rest_length * 100.0f;
    tuning.m_maxSuspensionForce = unlimited_suspension_force;

    raycaster_ = std::make_unique<SolidGroundRaycaster>(world.native_world(), chassis);
    vehicle_ = std::make_unique<btRaycastVehicle>(tuning, chassis, raycaster_.get());
    // Bullet's raycast vehicle assumes Z up unless told otherwise; ours is X right, Y up, Z forward.
    vehicle_->setCoordinateSystem(0, 1, 2);

    const Transform& root = transform();
    // The conjugate of a unit quaternion is its inverse; it turns world offsets into chassis
    // space.
    const Quat inv = glm::conjugate(root.rotation());
    Vec3 local[wheel_count];
    for (int i = 0; i < wheel_count; ++i) {
        local[i] = inv * (wheels[i]->transform().position() - root.position());
        // With the defaults the suspension hangs from 0.75 m above the wheel object. Bullet's ray
        // is rest length plus radius long, so at rest it ends right at the object.
        const Vec3 hard_point = local[i] + Vec3(0.0f, suspension_rest_length + wheel_radius, 0.0f);
        // Axle -X with the wheel hanging along -Y makes positive engine force push +Z and a
        // positive steering value turn toward +X: forward and right.
        btWheelInfo& info = vehicle_->addWheel(to_bt(hard_point), btVector3(0, -1, 0), btVector3(-1, 0, 0),
                                               suspension_rest_length, wheel_radius, tuning, i < 2);
        // Bullet's tuning struct has no roll influence, so it is set on each wheel after adding
        // it.
        info.m_rollInfluence = roll_influence;
    }
    vehicle_->resetSuspension();
    rear_axle_ = (local[2] + local[3]) * 0.5f;
    const Vec3 front_axle = (local[0] + local[1]) * 0.5f;
    // The floor keeps the wheelbase positive even if front and rear wheel objects are placed level
    // or the wrong way round.
    wheelbase_ = std::max(front_axle.z - rear_axle_.z, 0.1f);
    front_z_ = front_axle.z + wheel_radius;
    // Remembered so that physics_pre_step() can tell when the body this vehicle points to has been
    // replaced.
    chassis_serial_ = world.body_serial(*rb);
    return true;
}

void Vehicle_Controller::physics_pre_step(float dt) {
    RigidBody* rb = rigid_body();
    if (!rb || !rb->in_world()) return;
    // The vehicle holds a raw pointer to its chassis, so the serial must be checked before
    // anything below uses it.
    if (!vehicle_ || chassis_serial_ != engine().physics().body_serial(*rb))
        if (!build_vehicle()) return;
    // Zeroing the speed makes speed_kmh() read 0 while frozen; the steering angle stays where it
    // was.
    if (rb->is_kinematic) {
        forward_speed_ = 0.0f;
        return;
    }
    // The controls must be set first, since updateVehicle() uses them when it works out this
    // step's wheel forces.
    apply_controls(dt);
    vehicle_->updateVehicle(dt);
}

void Vehicle_Controller::apply_controls(float dt) {
    const btRigidBody* chassis = vehicle_->getRigidBody();
    forward_speed_ = vehicle_->getForwardVector().dot(chassis->getLinearVelocity());
    const float kmh = forward_speed_ * kmh_per_ms;

    // At 150 degrees per second and a step of 1/60 s the wheels turn 2.5 degrees a step, so full
    // lock at 35 takes 14 steps.
    steer_deg_ = move_towards(steer_deg_, input_.steer * max_steer_deg, steer_rate_deg * dt);

    float drive = 0.0f;
    float brake = input_.brake * brake_force;
    if (input_.throttle > 0.0f) {
        // Rolling back at 10 km/h, forward throttle brakes until the truck is within 1 km/h of
        // standstill; only then does it drive.
        if (kmh < -reverse_switch_kmh)
            brake = std::max(brake, input_.throttle * brake_force);
        else
            drive = input_.throttle * engine_force * speed_limiter(kmh, top_speed_kmh);
    } else if (input_.throttle < 0.0f) {
        // The mirror case. The limiter gets the speed negated so that reversing counts up towards
        // reverse_speed_kmh, and drive comes out negative because throttle is.
        if (kmh > reverse_switch_kmh)
            brake = std::max(brake, -input_.throttle * brake_force);
        else
            drive = input_.throttle * engine_force * speed_limiter(-kmh, reverse_speed_kmh);
    }
    // Any braking cuts the drive, so throttle held along with the brake doesn't push against it.
    if (brake > 0.0f) drive = 0.0f;
    // Bullet stores the inverse mass, so dividing by it multiplies by the mass: 1000 kg gives 150
    // N. This also applies at top speed, where the limiter has taken the drive to 0.
    if (drive == 0.0f && brake == 0.0f) brake = rolling_resistance_per_kg / chassis->getInvMass();

    // Bullet's brake is an impulse per step and per wheel.
    const float brake_impulse = brake / static_cast<float>(wheel_count) * dt;
    const float steer = glm::radians(steer_deg_);
    for (int i = 0; i < wheel_count; ++i) {
        const bool front = i < 2;
        // Bullet keeps these values until they are set again, so zeros are written too. Only the
        // front pair steers and only the rear pair drives, each wheel with half the force.
        vehicle_->setSteeringValue(front ? steer : 0.0f, i);
        vehicle_->applyEngineForce(front ? 0.0f : drive * 0.5f, i);
        vehicle_->setBrake(brake_impulse, i);
    }
}

// The ray starts 2 m above the point and runs 4 m down, so ground up to 2 m higher or lower than
// the point counts.
bool Vehicle_Controller::ground_at(Vec3 point) const {
    constexpr float probe_above = 2.0f;
    constexpr float probe_depth = 4.0f;
    RaycastHit hit;
    return engine().physics().raycast(point + Vec3(0.0f, probe_above, 0.0f), Vec3(0.0f, -1.0f, 0.0f), probe_depth, hit);
}

}  // namespace engine
