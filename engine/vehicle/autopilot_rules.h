#pragma once
// The autopilot's rules for steering and speed, as plain arithmetic on the truck and its target:
// the vehicle's autopilot (autopilot.cpp) drives by them, and the level generator's route proof
// drives its model truck by the same ones, so a level proven drivable is proven for this driver.
namespace engine::autopilot_rules {

inline constexpr float kmh_per_ms = 3.6f;
inline constexpr float max_lateral_accel = 3.5f;  // m/s², well inside the tyres' grip
inline constexpr float min_cruise_kmh = 7.0f;     // never slower than this while a target is ahead
inline constexpr float pursuit_lookahead = 8.0f;  // m, about a road's width
inline constexpr float straight_on_deg = 20.0f;   // a turn this gentle at a checkpoint needs no slowing
inline constexpr float right_angle_deg = 90.0f;
inline constexpr float park_decel = 1.5f;         // m/s², the braking curve into a bay
inline constexpr float park_creep_kmh = 4.0f;
inline constexpr float brake_use = 0.6f;          // of the truck's own braking, for the curve to a checkpoint

// What the rules need to know of the truck.
struct Truck {
    float wheelbase = 0.0f;      // m between the axles
    float max_steer_deg = 0.0f;  // full lock
    float cruise_kmh = 0.0f;     // its autopilot_speed_kmh
};

struct Steering {
    float steer = 0.0f;   // share of full lock, -1..1, the sign of the bearing
    float radius = 0.0f;  // m, of the arc steered along (before the grip limit)
};

// Pure pursuit: the arc tangent to the heading through the target (or through the point
// pursuit_lookahead along the bearing), no tighter than full lock allows, and at speed no tighter
// than the grip limit. `bearing_deg` is the signed angle round +Y from the heading to the target.
Steering pursue(const Truck& truck, float bearing_deg, float distance, float speed_kmh);

// The speed at which the arc of `radius` stays inside the grip limit, at most cruising speed.
float arc_kmh(const Truck& truck, float radius);

// The speed on the approach to a parking place `distance` metres away (at most `wanted`).
float park_kmh(float wanted, float distance);

// The speed on a checkpoint's approach that leaves `reach` metres to slow to `corner_kmh` at
// `decel` m/s² (at most `wanted`).
float checkpoint_kmh(float wanted, float corner_kmh, float decel, float reach);

// The speed to reach a checkpoint at when the route turns by `turn_deg` there: cruising speed on
// a straight, `square_corner_kmh` at a right angle or more.
float corner_kmh(float cruise_kmh, float square_corner_kmh, float turn_deg);

}  // namespace engine::autopilot_rules
