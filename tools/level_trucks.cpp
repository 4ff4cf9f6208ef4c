// The truck templates and the coin burst a checkpoint spawns.
#include <array>
#include <cstdio>

#include "level_emit.h"
#include "truck_shapes.h"

namespace level_gen {

namespace {

// ---------------------------------------------------------------------------------------------
// Emitting: the trucks (templates Truck_1 .. Truck_4, numbered as the shop numbers them)
// ---------------------------------------------------------------------------------------------

// Upgrade values the menu seeds (engine force N, top speed km/h, brake force N); each truck
// scales them, so a bought upgrade helps every truck and the trucks stay apart.
constexpr double kSeedEngine = 4000, kSeedSpeed = 160, kSeedBrake = 3000;

struct TruckModel {
    double mass;                     // kg
    double width, height, length;    // chassis box, m
    double clearance;                // chassis bottom above the ground, m
    double wheelbase, track, wheel_radius;
    double engine_scale, speed_scale, brake_scale;
    double max_steer_deg;
    int paint;                       // default paint (slot 0) before the stored colour is applied
    const char* cargo;               // the cargo box's own colour: the trucks differ whatever the paint
    const char* summary;
};

constexpr std::array<TruckModel, kTruckCount> kTrucks = {{
    {1500, 2.1, 1.1, 4.6, 0.45, 2.9, 1.75, 0.40, 1.5, 0.75, 2.5, 35, 1, "Cargo_1", "light pickup"},
    {1900, 2.3, 1.3, 5.4, 0.50, 3.4, 1.90, 0.45, 2.0, 0.80, 3.0, 34, 2, "Cargo_2", "box van"},
    {2400, 2.5, 1.5, 6.2, 0.55, 3.9, 2.00, 0.50, 2.6, 0.85, 3.5, 33, 3, "Cargo_3", "tipper"},
    {3000, 2.7, 1.7, 7.2, 0.60, 4.4, 2.20, 0.55, 3.4, 0.90, 4.0, 32, 4, "Cargo_4", "heavy hauler"},
}};
// The drawn models are built from the same dimensions.
constexpr bool shapes_match() {
    for (size_t i = 0; i < kTrucks.size(); ++i) {
        const auto& a = kTrucks[i];
        const auto& b = truck_shapes::kShapes[i];
        if (a.width != b.width || a.height != b.height || a.length != b.length || a.clearance != b.clearance ||
            a.wheelbase != b.wheelbase || a.track != b.track || a.wheel_radius != b.wheel_radius)
            return false;
    }
    return true;
}
static_assert(shapes_match(), "tools/truck_shapes.h must give the trucks' dimensions as kTrucks does");
// The route proof assumes the largest truck, with the least lock and the heaviest for its brakes.
static_assert(kTrucks[3].wheelbase <= kSimWheelbase && kTrucks[3].width / 2 <= kTruckHalfWidth &&
                  kTrucks[3].length / 2 <= kTruckHalfLength,
              "the route proof must assume a truck at least as large as truck 4");
constexpr bool proof_truck_is_the_hardest() {
    for (const auto& t : kTrucks)
        if (t.max_steer_deg < kSimMaxSteerDeg || kSeedBrake * t.brake_scale / t.mass < kSimBrakeForce / kSimMass)
            return false;
    return true;
}
static_assert(proof_truck_is_the_hardest(), "the route proof must steer and brake no better than the worst truck");

std::string paint_name(int n) { return numbered("Paint", n, 1); }

}  // namespace

Json truck_template(int number) {
    const TruckModel& t = kTrucks[static_cast<size_t>(number - 1)];
    Obj root(numbered("Truck", number, 1));
    char comment[160];
    std::snprintf(comment, sizeof comment, "Truck %d, %s: %.0f kg, %.0f N, %.0f km/h, %.0f N brakes.", number, t.summary,
                  t.mass, kSeedEngine * t.engine_scale, kSeedSpeed * t.speed_scale, kSeedBrake * t.brake_scale);
    root.comment(comment).tag(kTagPlayer);
    root.add(sj::rigid_body(t.mass));
    // The chassis: the body collider on the root (tagged "Player", which the checkpoints and the
    // failure volumes test). The root's origin is on the ground between the wheels.
    root.add(sj::box_collider({t.width, t.height, t.length}, {0, t.clearance + t.height / 2, 0}));
    Json paints = Json::array();
    for (int i = 1; i <= kPaintCount; ++i) paints.push_back(paint_name(i));
    root.add(Comp("Vehicle_Controller")
                 .set("engine_force", kSeedEngine * t.engine_scale)
                 .set("top_speed_kmh", kSeedSpeed * t.speed_scale)
                 .set("brake_force", kSeedBrake * t.brake_scale)
                 .set("max_steer_deg", t.max_steer_deg)
                 .set("wheel_radius", t.wheel_radius)
                 .set("suspension_rest_length", 0.3)
                 .set("wheel_fl", "FL_WHEEL")
                 .set("wheel_fr", "FR_WHEEL")
                 .set("wheel_rl", "RL_WHEEL")
                 .set("wheel_rr", "RR_WHEEL")
                 .set("player_controlled", true)
                 .set("engine_force_key", "CAR_1_ENGINE")
                 .set("top_speed_key", "CAR_1_SPEED")
                 .set("brake_force_key", "CAR_1_BRAKE")
                 .set("engine_force_scale", t.engine_scale)
                 .set("top_speed_scale", t.speed_scale)
                 .set("brake_force_scale", t.brake_scale)
                 .set("drift_key", "DRIFT_START")
                 .set("steer_angle_key", "STEER_ANGLE")
                 .set("autopilot_speed_kmh", kAutopilotKmh)
                 .set("autopilot_corner_kmh", kAutopilotCornerKmh));

    // Drawn: the truck's model, whose material 0 is the paint (the cargo body keeps its own colour).
    Obj body("Body");
    body.add(sj::Comp("MeshRenderer").set("model", numbered("Truck", number, 1)).set("materials", Json::array({paint_name(t.paint)})))
        .add(Comp("Texture_Change").set("Car_Color", paints));
    root.child(body);

    // The wheels: objects on the ground where each wheel touches it, with trigger colliders
    // tagged for the parking bay (the vehicle hangs each wheel above its object).
    const char* wheel_names[4] = {"FL_WHEEL", "FR_WHEEL", "RL_WHEEL", "RR_WHEEL"};
    for (int i = 0; i < 4; ++i) {
        const double x = (i % 2 == 0 ? -1 : 1) * t.track / 2, z = (i < 2 ? 1 : -1) * t.wheelbase / 2;
        Obj w(wheel_names[i]);
        w.tag(wheel_names[i]).pos(x, 0, z);
        w.add(sj::box_collider({0.35, 2 * t.wheel_radius, 2 * t.wheel_radius}, {0, t.wheel_radius, 0}, true));
        w.add(sj::Comp("MeshRenderer").set("model", numbered("Wheel", number, 1)));
        root.child(w);
    }
    return root.json();
}

// The coin burst spawned where a checkpoint was passed: a ring of coins over the road.
Json coin_fountain_template() {
    Obj root("MoneyCoinFountain");
    root.comment("Spawned by CheckPoint_Trigger at the checkpoint it passed; removes itself after its burst.");
    root.add(sj::Comp("Lifetime").set("seconds", kCoinFountainSeconds));
    for (int i = 0; i < 8; ++i) {
        const double a = i * 45.0;
        const P2 p = fwd(a) * 1.6;
        // Discs standing on edge, faces outward, as coins spilled from a burst.
        Obj coin(numbered("Coin", i + 1));
        coin.pos(p.x, 0.4 * (i % 2), p.z).rot(90, a, 0).add(sj::mesh_renderer("cylinder", {0.6, 0.08, 0.6}, {kMatCoin}));
        root.child(coin);
    }
    return root.json();
}

}  // namespace level_gen
