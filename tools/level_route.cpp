// Route proof: the road keeps clear of itself, the water keeps clear of the road, and a model truck
// driven by the autopilot's rules drives the checkpoint chain.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/vehicle/autopilot_rules.h"
#include "level_build.h"

namespace level_gen {

namespace {

// Whether two rectangles come closer than `margin` (separating axis test on their four axes).
bool overlaps(const OrientedRect& a, const OrientedRect& b, double margin) {
    for (double h : {a.heading, a.heading + 90, b.heading, b.heading + 90}) {
        const P2 axis = fwd(h);
        double amin = 1e18, amax = -1e18, bmin = 1e18, bmax = -1e18;
        for (auto c : a.corners()) {
            amin = std::min(amin, dot(c, axis));
            amax = std::max(amax, dot(c, axis));
        }
        for (auto c : b.corners()) {
            bmin = std::min(bmin, dot(c, axis));
            bmax = std::max(bmax, dot(c, axis));
        }
        if (amax + margin < bmin || bmax + margin < amin) return false;
    }
    return true;
}

}  // namespace

void check_no_crossing(const Level& lv) {
    for (size_t i = 0; i < lv.road.size(); ++i)
        for (size_t j = i + 1; j < lv.road.size(); ++j) {
            const auto& a = lv.road[i];
            const auto& b = lv.road[j];
            const double apart = std::max(a.s, b.s) - std::min(a.s_end, b.s_end);
            if (apart < kRoadNeighbourhood) continue;
            if (overlaps(a.r, b.r, kRoadSpacing)) {
                char msg[160];
                std::snprintf(msg, sizeof msg, "the road at (%.0f, %.0f) runs into the road at (%.0f, %.0f)", a.r.c.x,
                              a.r.c.z, b.r.c.x, b.r.c.z);
                fail(lv.number, msg);
            }
        }
}

void fit_fail_volumes(Level& lv) {
    for (auto& f : lv.fail) {
        auto clashes = [&] {
            for (size_t i = 0; i < lv.road.size(); ++i) {
                if (std::find(f.own.begin(), f.own.end(), i) != f.own.end()) continue;
                if (overlaps(f.r, lv.road[i].r, kFailVolumeClearance)) return true;
            }
            return false;
        };
        while (clashes()) {
            if (f.r.width - 2.0 < kFailVolumeMinWidth) {
                char msg[200];
                std::snprintf(msg, sizeof msg,
                              "the water or chasm at (%.0f, %.0f) cannot keep clear of the rest of the road; "
                              "move the sections apart",
                              f.r.c.x, f.r.c.z);
                fail(lv.number, msg);
            }
            f.r.width -= 2.0;
            // Beside a causeway the inner edge stays where it is; under a deck both sides give way.
            if (f.kind == FailKind::WaterBeside) f.r.c = f.r.c - right_of(f.r.heading) * (f.side * 1.0);
        }
    }
}

// The model truck drives by the autopilot's own rules (engine/vehicle/autopilot_rules.h): it
// steers along the pure-pursuit arc through the active target, at the speed that arc and the
// approach to the target allow, slowing for the turn at a checkpoint as the autopilot does when
// that checkpoint becomes active. What is simplified is the truck: it runs on rails along the
// arc it steers and reaches its wanted speed with finite acceleration and braking, so a truck
// that arrives fast at a sharp turn still swings wide. It switches to the next target when its
// nose enters a checkpoint's box. Its centre must stay on a road piece with its side inside the
// edge, and clear of barriers, catchers, ball ramps and the water beside a causeway; the time it
// takes must fit the clock.
void prove_route(Level& lv) {
    namespace rules = engine::autopilot_rules;
    std::vector<P2> targets;
    std::vector<const Checkpoint*> boxes;
    for (auto& c : lv.checkpoints) {
        targets.push_back(c.pose.p);
        boxes.push_back(&c);
    }
    if (lv.bay) {
        targets.push_back(lv.bay->p);
        boxes.push_back(nullptr);
    }
    if (targets.empty()) fail(lv.number, "no checkpoint and no bay");

    std::vector<OrientedRect> keep_clear;
    for (auto& b : lv.barriers) keep_clear.push_back(b.r);
    for (auto& b : lv.balls) keep_clear.push_back(b.ramp);
    for (auto& f : lv.fail)
        if (f.kind == FailKind::WaterBeside) keep_clear.push_back(f.r);
    for (auto& a : lv.actors.keep_clear) keep_clear.push_back({{a.x, a.z}, a.heading, a.width, a.length});

    const rules::Truck truck{static_cast<float>(kSimWheelbase), static_cast<float>(kSimMaxSteerDeg),
                             static_cast<float>(kAutopilotKmh)};
    const float decel = static_cast<float>(rules::brake_use * kSimBrakeForce / kSimMass);
    P2 p = lv.start.p;
    double heading = lv.start.heading;
    double v = 0;  // m/s
    lv.route.clear();
    size_t target = 0;
    size_t corner_for = targets.size();  // the target corner_kmh was worked out for
    float corner_kmh = 0;
    double travelled = 0, seconds = 0;
    const char* trace_level = std::getenv("GEN_LEVEL_TRACE");  // prints the simulated drive of one level
    const bool trace = trace_level && std::atoi(trace_level) == lv.number;
    while (target < targets.size()) {
        if (corner_for != target) {
            corner_for = target;
            corner_kmh = static_cast<float>(kAutopilotKmh);
            if (boxes[target] && target + 1 < targets.size()) {
                const P2 in = targets[target] - p, out = targets[target + 1] - targets[target];
                const double cosine = dot(in, out) / std::max(len(in) * len(out), 1e-9);
                const double turn = deg(std::acos(std::clamp(cosine, -1.0, 1.0)));
                corner_kmh = rules::corner_kmh(static_cast<float>(kAutopilotKmh), static_cast<float>(kAutopilotCornerKmh),
                                               static_cast<float>(turn));
            }
        }
        const P2 to = targets[target] - p;
        const double distance = len(to);
        const double bearing = std::remainder(deg(std::atan2(to.x, to.z)) - heading, 360.0);
        const float speed_kmh = static_cast<float>(v * rules::kmh_per_ms);
        const rules::Steering pursuit =
            rules::pursue(truck, static_cast<float>(bearing), static_cast<float>(distance), speed_kmh);
        float wanted_kmh = rules::arc_kmh(truck, pursuit.radius);
        if (const Checkpoint* box = boxes[target]) {
            // The turn begins where the nose enters the checkpoint's box.
            double reach = distance - kTruckHalfLength;
            if (distance > 1e-6) {
                const P2 along = to * (1.0 / distance);
                reach -= std::abs(dot(along, right_of(box->pose.heading))) * box->width / 2 +
                         std::abs(dot(along, fwd(box->pose.heading))) * kCheckpointDepth / 2;
            }
            wanted_kmh = rules::checkpoint_kmh(wanted_kmh, corner_kmh, decel, static_cast<float>(reach));
        } else {
            wanted_kmh = rules::park_kmh(wanted_kmh, static_cast<float>(distance));
        }
        const double wanted = wanted_kmh / rules::kmh_per_ms;
        const double dt = kSimStep / std::max(v, 0.5);
        v = v < wanted ? std::min(wanted, v + kSimAccel * dt) : std::max(wanted, v - kSimBrake * dt);
        const double curvature = std::tan(std::abs(pursuit.steer) * rad(kSimMaxSteerDeg)) / kSimWheelbase;
        heading += deg(curvature * kSimStep) * (pursuit.steer >= 0 ? 1 : -1);
        p = p + fwd(heading) * kSimStep;
        travelled += kSimStep;
        seconds += dt;
        if (std::fmod(travelled, 1.0) < kSimStep / 2) lv.route.push_back(p);
        if (travelled > 6000) fail(lv.number, "the route never reaches its target");

        if (trace && std::fmod(travelled, 2.0) < kSimStep / 2)
            std::fprintf(stderr, "  %6.1f m %5.1f s  (%7.1f, %7.1f) heading %6.1f  %4.1f m/s  target %zu\n", travelled,
                         seconds, p.x, p.z, heading, v, target + 1);
        // On the road, with the truck's side inside the edge.
        double best = -1e9;
        for (auto& piece : lv.road) {
            const P2 l = piece.r.to_local(p);
            if (std::abs(l.z) > piece.r.length / 2) continue;
            best = std::max(best, piece.r.width / 2 - std::abs(l.x) - kTruckHalfWidth);
        }
        lv.min_edge_margin = std::min(lv.min_edge_margin, best);
        if (best < kRoadMargin) {
            char msg[160];
            std::snprintf(msg, sizeof msg, "route leaves the road at (%.1f, %.1f) after %.0f m, toward target %zu",
                          p.x, p.z, travelled, target + 1);
            fail(lv.number, msg);
        }
        for (auto& r : keep_clear) {
            const double clear = r.distance(p) - kTruckHalfWidth;
            lv.min_hazard_clearance = std::min(lv.min_hazard_clearance, clear);
            if (clear < kHazardClearance) {
                char msg[160];
                std::snprintf(msg, sizeof msg,
                              "route passes %.2f m from the hazard at (%.1f, %.1f) at (%.1f, %.1f) after %.0f m",
                              clear, r.c.x, r.c.z, p.x, p.z, travelled);
                fail(lv.number, msg);
            }
        }
        // A ball crosses the road at the start of the level and is gone by kBallGoneSeconds: the
        // truck must not get there before.
        for (auto& b : lv.balls)
            if (len(b.crossing - p) < kBallCrossingReach && seconds < kBallGoneSeconds) {
                char msg[160];
                std::snprintf(msg, sizeof msg, "the truck reaches the ball's path at (%.0f, %.0f) after only %.1f s",
                              b.crossing.x, b.crossing.z, seconds);
                fail(lv.number, msg);
            }
        // Reached: the nose is in the checkpoint's box, or the truck stands on the bay's centre.
        if (boxes[target]) {
            OrientedRect box{boxes[target]->pose.p, boxes[target]->pose.heading, boxes[target]->width,
                             kCheckpointDepth};
            if (box.contains(p + fwd(heading) * kTruckHalfLength, 0) || box.contains(p, 0)) ++target;
        } else if (distance < 1.0) {
            ++target;
        }
    }
    lv.route_length = travelled;
    lv.route_seconds = seconds;
    const double budget = level_seconds(lv.number) * kTimeMargin;
    if (seconds > budget) {
        char msg[160];
        std::snprintf(msg, sizeof msg, "route of %.0f m takes %.0f s; the budget is %.0f s", travelled, seconds, budget);
        fail(lv.number, msg);
    }
}

}  // namespace level_gen
