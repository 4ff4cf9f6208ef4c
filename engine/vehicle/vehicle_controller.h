#pragma once
// Vehicle_Controller: the drivable truck, a raycast vehicle on Bullet.
//
// Set-up (scene data): the controller sits on the truck's root object, next to its RigidBody; the
// root's colliders and those of its children form the chassis (one compound body). The four
// wheel fields name child objects placed where each wheel touches the ground: each wheel hangs
// from suspension_rest_length + wheel_radius above its object. Colliders on the wheel objects
// should be triggers (they report parking bays and never touch the road). The wheel rays ignore
// trigger volumes and the truck itself. Local +Z is forward, +X right, +Y up.
//
// Input, read once per frame: set_input() (scripts, code); for the player's truck
// (player_controlled) also the keyboard model (Up/W, Down/S, Left/A, Right/D, Space brakes),
// added to the script input; while the engine's autopilot is on (set_autopilot) the player's
// truck drives itself instead. Throttle against the motion brakes first, then reverses.
//
// Upgrades: at first run, each non-empty *_key names a store key; a stored value above 0 replaces
// the template's figure by value × the matching *_scale (with scale 1: the engine value is the
// drive force in newtons, the speed value the top speed in km/h, the brake value the brake force
// in newtons). A value of 0 (never bought or seeded) keeps the template's own figure.
//
// Signals (player's truck only, each key when non-empty): drift_key is stored 1 when the truck
// starts to slide (the motion of either axle strays from where its tyres point by more than
// drift_slip_deg, at drift_min_speed_kmh or more) and 0 when it stops, written only when this truck's own state changes (and once at first
// run if a stale 1 is stored); steer_angle_key gets the front wheels' angle in degrees (positive
// to the right) whenever it has moved by half a degree or more since the last write.
//
// A kinematic (frozen) truck gets no wheel forces: it stands still and drives on when released.
#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/math/math.h"
#include "engine/physics/physics_world.h"

class btRaycastVehicle;
class btVehicleRaycaster;

namespace engine {

template <class T>
struct TypeInfo;
class RigidBody;

struct VehicleInput {
    float throttle = 0.0f;  // -1 (reverse) .. 1
    float steer = 0.0f;     // -1 (left) .. 1 (right)
    float brake = 0.0f;     // 0 .. 1
};

class Vehicle_Controller : public Component, public PhysicsStepListener {
public:
    static constexpr int wheel_count = 4;  // front left, front right, rear left, rear right

    // ---- driving ----
    float engine_force = 4000.0f;  // N, the whole drive force, shared by the rear wheels
    float top_speed_kmh = 160.0f;
    float reverse_speed_kmh = 25.0f;
    float brake_force = 3000.0f;   // N, shared by all four wheels
    float max_steer_deg = 35.0f;
    float steer_rate_deg = 150.0f;  // how fast the front wheels turn, degrees per second
    // ---- suspension and wheels ----
    float suspension_rest_length = 0.35f;  // m
    float suspension_stiffness = 20.0f;    // per kg of chassis, as Bullet counts it: 20 sags ~0.12 m
    float suspension_damping = 2.3f;       // on rebound
    float suspension_compression = 4.4f;   // damping on compression
    float wheel_radius = 0.4f;             // m
    float friction_slip = 1.2f;            // tyre grip, about the friction coefficient
    float roll_influence = 0.1f;           // 0: side forces never roll the body, 1: fully
    ObjectHandle wheel_fl, wheel_fr, wheel_rl, wheel_rr;
    bool player_controlled = false;
    // ---- upgrades ----
    std::string engine_force_key, top_speed_key, brake_force_key;
    float engine_force_scale = 1.0f, top_speed_scale = 1.0f, brake_force_scale = 1.0f;
    // ---- signals ----
    std::string drift_key, steer_angle_key;
    float drift_slip_deg = 12.0f;
    float drift_min_speed_kmh = 20.0f;
    // ---- autopilot ----
    float autopilot_speed_kmh = 45.0f;   // cruising speed
    float autopilot_corner_kmh = 12.0f;  // speed on reaching a checkpoint where the road turns square
    std::string checkpoint_tag = "CheckPoint";
    std::string park_place_tag = "ParkPlace";

    static void describe(TypeInfo<Vehicle_Controller>& t);

    Vehicle_Controller();
    ~Vehicle_Controller() override;

    bool is_player_controlled() const { return player_controlled; }
    // The chassis body on this object, or null. Transient.
    RigidBody* rigid_body() const;

    // Script and code input; it stays until changed. Values are clamped to their ranges.
    void set_input(float throttle, float steer, float brake);
    // What drives the wheels now (script, keyboard or autopilot), as of this frame's update.
    const VehicleInput& current_input() const { return input_; }

    // Speed along the truck's forward axis, km/h (negative when reversing).
    float speed_kmh() const;
    float steer_angle_deg() const { return steer_deg_; }
    bool is_drifting() const { return drifting_; }
    bool is_parked_by_autopilot() const { return autopilot_.parked; }
    // Wheel `i` (order as wheel_count says): whether its ray touches the ground, and its centre
    // and orientation in world space (for drawing). False / the hub's rest pose before the first step.
    bool wheel_on_ground(int i) const;
    bool wheel_pose(int i, Vec3& position, Quat& rotation) const;

protected:
    void on_enable() override;
    void on_disable() override;
    void start() override;
    void update() override;
    void physics_pre_step(float dt) override;

private:
    struct AutopilotState {
        ObjectHandle target;
        float stuck_time = 0.0f;    // seconds of wanting to move without moving
        float reverse_time = 0.0f;  // seconds of backing up left
        float reverse_steer = 0.0f;
        bool turning_round = false;  // backing up to face a target behind
        float corner_kmh = 0.0f;     // the speed to reach the target at
        bool parked = false;
    };

    std::unique_ptr<btVehicleRaycaster> raycaster_;
    std::unique_ptr<btRaycastVehicle> vehicle_;
    uint64_t chassis_serial_ = 0;
    bool warned_setup_ = false;

    VehicleInput script_input_;
    VehicleInput input_;
    float steer_deg_ = 0.0f;
    float forward_speed_ = 0.0f;  // m/s, as of the last step
    // Chassis-space geometry of the built vehicle.
    Vec3 rear_axle_{0.0f};
    float wheelbase_ = 0.0f;
    float front_z_ = 0.0f;

    bool drifting_ = false;
    float last_steer_written_ = 0.0f;
    AutopilotState autopilot_;

    bool build_vehicle();
    void apply_controls(float dt);
    void update_signals();
    VehicleInput keyboard_input() const;
    // The autopilot's input for this frame (autopilot.cpp).
    VehicleInput drive_autopilot(float dt);
    bool ground_at(Vec3 point) const;
    bool wheels_inside(const GameObject& bay) const;
};

}  // namespace engine
