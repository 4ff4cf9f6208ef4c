// The autopilot: a pure-pursuit driver toward the active checkpoint (else the parking place).
//
// Steering: the arc tangent to the truck's heading that passes through the target (or, for a
// target further away than pursuit_lookahead, through the point that far along the bearing) gives
// the curvature to steer, so a target well off to the side is turned to on the tightest circle,
// within a road's width. The speed is the one at which that arc stays below max_lateral_accel,
// so sharp turns are taken slowly and a sliding truck never needs catching.
//
// Corners: only the active checkpoint is shown, so the autopilot guesses the one after it from the
// level data: the nearest hidden object with the checkpoint tag (a sibling of the active one
// first, one ahead rather than behind), else the parking place. The sharper the turn there, the
// slower it arrives (autopilot_corner_kmh for a right angle), on a braking curve it can keep.
//
// A parking place is approached on a braking curve to a stop, and the truck stops once all four
// wheels stand inside the bay's box (or, without a box collider, once the truck's centre is on
// the bay's centre). A target behind the truck is turned to by backing up with opposite lock; a
// truck that does not move although it should backs up a little and tries again. A missing road
// surface just ahead stops it at the edge, and a missing one behind ends any backing up.
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "engine/runtime/engine.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/vehicle/autopilot.h"
#include "engine/vehicle/autopilot_rules.h"
#include "engine/vehicle/vehicle_controller.h"

namespace engine {

namespace {

namespace rules = autopilot_rules;
constexpr float park_margin = 0.25f;         // m, wheels this far inside the bay's edges
constexpr float park_centre_tolerance = 0.8f;  // m, without a bay box
constexpr float speed_gain = 0.15f;          // throttle per km/h of speed deficit
constexpr float brake_gain = 0.25f;          // brake per km/h of excess speed
constexpr float brake_deadband_kmh = 2.0f;
constexpr float park_stop_distance = 0.6f;   // m from the bay's centre
constexpr float park_still_kmh = 1.0f;
constexpr float behind_deg = 100.0f;         // a target this far round is reached by backing up
constexpr float turned_enough_deg = 60.0f;
constexpr float slow_for_backing_kmh = 6.0f;
constexpr float backing_seconds = 2.0f;
constexpr float backing_throttle = -0.6f;
constexpr float behind_penalty = 50.0f;      // m: a hidden checkpoint behind is a poor guess for the next
constexpr float stuck_speed_kmh = 1.5f;
constexpr float stuck_seconds = 1.5f;
constexpr float unstick_seconds = 1.2f;
constexpr float edge_probe_ahead = 2.0f;     // m beyond the front wheels (behind the rear ones)

std::unordered_map<const Engine*, bool>& settings() {
    static std::unordered_map<const Engine*, bool> on;
    return on;
}

Vec3 flat(Vec3 v) { return Vec3(v.x, 0.0f, v.z); }

// The likely next target after `current`, approached from `from`; null when nothing is hidden.
const GameObject* guess_next(const Engine& e, const GameObject& current, Vec3 from, const std::string& checkpoint_tag,
                             const std::string& park_tag) {
    const GameObject* parent = current.transform().parent();
    const Vec3 at = current.transform().position();
    const Vec3 approach = flat(at - from);
    const GameObject* best = nullptr;
    float best_score = 0.0f;
    bool best_sibling = false;
    std::vector<GameObject*> tagged;
    e.find_tagged(checkpoint_tag, checkpoint_tag, tagged);
    for (GameObject* candidate : tagged) {
        const GameObject& o = *candidate;
        if (&o == &current || o.active_in_hierarchy()) continue;
        const bool sibling = parent && o.transform().parent() == parent;
        const Vec3 d = flat(o.transform().position() - at);
        const float score = glm::length(d) + (glm::dot(d, approach) < 0.0f ? behind_penalty : 0.0f);
        if (!best || (sibling && !best_sibling) || (sibling == best_sibling && score < best_score)) {
            best = &o;
            best_score = score;
            best_sibling = sibling;
        }
    }
    if (best) return best;
    tagged.clear();
    e.find_tagged(park_tag, park_tag, tagged);
    for (const GameObject* o : tagged) {
        const float score = glm::length(flat(o->transform().position() - at));
        if (!best || score < best_score) {
            best = o;
            best_score = score;
        }
    }
    return best;
}

}  // namespace

void set_autopilot(Engine& engine, bool on) {
    auto [it, inserted] = settings().try_emplace(&engine, on);
    it->second = on;
    // The entry must not outlive its engine: a later Engine at the same address starts with it off.
    if (inserted) engine.physics().on_teardown([e = &engine] { settings().erase(e); });
}

bool autopilot_enabled(const Engine& engine) {
    auto it = settings().find(&engine);
    return it != settings().end() && it->second;
}

bool Vehicle_Controller::wheels_inside(const GameObject& bay) const {
    const ObjectHandle wheels[wheel_count] = {wheel_fl, wheel_fr, wheel_rl, wheel_rr};
    const auto* box = bay.get_component<BoxCollider>();
    if (!box) return glm::length(flat(transform().position() - bay.transform().position())) <= park_centre_tolerance;
    const Transform& t = bay.transform();
    const Mat4 to_local = glm::inverse(t.local_to_world());
    for (auto& w : wheels) {
        if (!w) return false;
        const Vec3 p = Vec3(to_local * Vec4(w->transform().position(), 1.0f)) - box->center;
        const Vec3 s = t.local_scale();
        const float mx = std::max(box->size.x * 0.5f - park_margin / std::max(std::fabs(s.x), 1e-3f), 0.0f);
        const float mz = std::max(box->size.z * 0.5f - park_margin / std::max(std::fabs(s.z), 1e-3f), 0.0f);
        if (std::fabs(p.x) > mx || std::fabs(p.z) > mz) return false;
    }
    return true;
}

VehicleInput Vehicle_Controller::drive_autopilot(float dt) {
    Engine& e = engine();
    GameObject* target = e.find_with_tag(checkpoint_tag);
    bool park = false;
    if (!target) {
        target = e.find_with_tag(park_place_tag);
        park = target != nullptr;
    }
    if (!target) return {0.0f, 0.0f, 1.0f};
    if (!(target->handle() == autopilot_.target)) {
        autopilot_ = AutopilotState{};
        autopilot_.target = target->handle();
        autopilot_.corner_kmh = autopilot_speed_kmh;
        if (!park)
            if (const GameObject* next = guess_next(e, *target, transform().position(), checkpoint_tag, park_place_tag)) {
                const Vec3 in = flat(target->transform().position() - transform().position());
                const Vec3 out = flat(next->transform().position() - target->transform().position());
                autopilot_.corner_kmh = rules::corner_kmh(autopilot_speed_kmh, autopilot_corner_kmh, angle_deg(in, out));
            }
    }
    AutopilotState& s = autopilot_;
    const Transform& t = transform();
    const Vec3 heading = flat(t.forward());
    const Vec3 to_target = flat(target->transform().position() - t.position());
    const float distance = glm::length(to_target);
    if (park && !s.parked) {
        // On the centre it stops whatever; with all wheels in it also stops where it stands if it
        // is already still or past the centre.
        s.parked = distance < park_stop_distance ||
                   (wheels_inside(*target) &&
                    (glm::dot(to_target, heading) <= 0.0f || std::fabs(speed_kmh()) < park_still_kmh));
    }
    if (s.parked) return {0.0f, 0.0f, 1.0f};

    const float bearing = glm::length(heading) > 1e-4f && distance > 1e-4f
                              ? signed_angle_deg(heading, to_target, Vec3(0.0f, 1.0f, 0.0f))
                              : 0.0f;
    const float turn = std::fabs(bearing);
    const float speed = speed_kmh();

    const Vec3 forward_dir = glm::length(heading) > 1e-4f ? glm::normalize(heading) : Vec3(0.0f, 0.0f, 1.0f);
    if (s.reverse_time > 0.0f) {
        s.reverse_time -= dt;
        const Vec3 behind = t.position() - forward_dir * (std::fabs(rear_axle_.z) + wheel_radius + edge_probe_ahead);
        const bool done = (s.turning_round && turn < turned_enough_deg) || !ground_at(behind);
        if (!done) return {backing_throttle, s.reverse_steer, 0.0f};
        s.reverse_time = 0.0f;
    }
    if (turn > behind_deg && std::fabs(speed) < slow_for_backing_kmh) {
        // Back up with opposite lock: the nose swings toward the target.
        s.reverse_time = backing_seconds;
        s.reverse_steer = bearing > 0.0f ? -1.0f : 1.0f;
        s.turning_round = true;
        return {backing_throttle, s.reverse_steer, 0.0f};
    }

    const rules::Truck truck{wheelbase_, max_steer_deg, autopilot_speed_kmh};
    const rules::Steering pursuit = rules::pursue(truck, bearing, distance, speed);
    const float steer = pursuit.steer;
    float wanted = rules::arc_kmh(truck, pursuit.radius);
    if (park) {
        wanted = rules::park_kmh(wanted, distance);
    } else if (const RigidBody* rb = rigid_body()) {
        // The turn begins when the truck's nose enters the checkpoint's volume.
        float reach = distance - front_z_;
        if (const auto* box = target->get_component<BoxCollider>(); box && distance > 1e-4f) {
            const Vec3 along = glm::conjugate(target->transform().rotation()) * (to_target / distance);
            const Vec3 half = box->size * target->transform().local_scale() * 0.5f;
            reach -= std::fabs(along.x * half.x) + std::fabs(along.z * half.z);
        }
        const float decel = rules::brake_use * brake_force / std::max(rb->mass, RigidBody::min_mass);
        wanted = rules::checkpoint_kmh(wanted, s.corner_kmh, decel, reach);
    }
    // Look where the front wheels point: a last resort against a missing road just ahead.
    const float max_steer = glm::radians(std::max(max_steer_deg, 1.0f));
    const Vec3 aim = glm::angleAxis(steer * max_steer, Vec3(0.0f, 1.0f, 0.0f)) * forward_dir;
    const bool edge_near = !ground_at(t.position() + forward_dir * front_z_ + aim * edge_probe_ahead);

    VehicleInput in;
    in.steer = steer;
    if (edge_near) {
        in.brake = 1.0f;
    } else {
        const float deficit = wanted - speed;
        in.throttle = std::clamp(deficit * speed_gain, 0.0f, 1.0f);
        if (deficit < -brake_deadband_kmh) in.brake = std::clamp(-deficit * brake_gain, 0.0f, 1.0f);
    }

    // Blocked (a wall, a kerb, the road's edge): back up a little with opposite lock.
    const bool wants_to_move = in.throttle > 0.2f || edge_near;
    if (wants_to_move && std::fabs(speed) < stuck_speed_kmh)
        s.stuck_time += dt;
    else
        s.stuck_time = 0.0f;
    if (s.stuck_time > stuck_seconds) {
        s.stuck_time = 0.0f;
        s.reverse_time = unstick_seconds;
        s.reverse_steer = steer >= 0.0f ? -1.0f : 1.0f;  // full opposite lock: the nose swings toward the turn
        s.turning_round = false;
    }
    return in;
}

}  // namespace engine
