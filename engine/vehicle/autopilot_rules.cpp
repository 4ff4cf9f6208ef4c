/*
 * Turns a truck's limits and its bearing and distance to a target into a steering share and a
 * speed. The radius from pursue feeds arc_kmh, whose result park_kmh or checkpoint_kmh can then
 * only lower. No state is kept between calls.
 */
#include "engine/vehicle/autopilot_rules.h"

#include <glm/trigonometric.hpp>

#include <algorithm>
#include <cmath>

#include "engine/math/math.h"

namespace engine::autopilot_rules {

Steering pursue(const Truck& truck, float bearing_deg, float distance, float speed_kmh) {
    const float turn = std::fabs(bearing_deg);
    const float wheelbase = std::max(truck.wheelbase, 0.5f);
    const float max_steer = glm::radians(std::max(truck.max_steer_deg, 1.0f));
    const float min_radius = wheelbase / std::tan(max_steer);
    const float sine = std::sin(glm::radians(std::min(turn, 90.0f)));
    const float chord = std::min(distance, pursuit_lookahead);
    // A chord c at bearing b lies on a circle of radius c / (2 sin b): 8 m at 30 degrees gives 8
    // m.
    const float radius = turn >= 90.0f ? min_radius : std::max(chord / std::max(2.0f * sine, 1e-4f), min_radius);
    float steer_angle = std::atan(wheelbase / radius);
    const float v = std::max(std::fabs(speed_kmh) / kmh_per_ms, 0.1f);
    // The grip limit narrows the steering only; the returned radius stays that of the wanted arc,
    // so arc_kmh still slows the truck for it.
    steer_angle = std::min(steer_angle, std::atan(wheelbase * max_lateral_accel / (v * v)));
    return {std::clamp(steer_angle / max_steer, 0.0f, 1.0f) * (bearing_deg >= 0.0f ? 1.0f : -1.0f), radius};
}

float arc_kmh(const Truck& truck, float radius) {
    return std::max(std::min(truck.cruise_kmh, std::sqrt(max_lateral_accel * radius) * kmh_per_ms), min_cruise_kmh);
}

float park_kmh(float wanted, float distance) {
    const float curve = std::sqrt(2.0f * park_decel * distance) * kmh_per_ms;
    return std::min(wanted, std::max(curve, park_creep_kmh));
}

float checkpoint_kmh(float wanted, float corner_kmh, float decel, float reach) {
    const float corner = corner_kmh / kmh_per_ms;
    return std::min(wanted, std::sqrt(corner * corner + 2.0f * decel * std::max(reach, 0.0f)) * kmh_per_ms);
}

float corner_kmh(float cruise_kmh, float square_corner_kmh, float turn_deg) {
    // At 55 degrees k is 0.5, halfway between the two speeds.
    const float k = clamp01((turn_deg - straight_on_deg) / (right_angle_deg - straight_on_deg));
    return cruise_kmh + (square_corner_kmh - cruise_kmh) * k;
}

}  // namespace engine::autopilot_rules
