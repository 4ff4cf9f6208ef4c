// The drivable truck: driving, braking, input sources, freezing, upgrades and the drift signal.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/runtime/engine.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/prefs/pref_store.h"
#include "engine/vehicle/vehicle_controller.h"
#include "tests/engine/scene/scene_fixture.h"
#include "tests/engine/vehicle/truck_fixture.h"

using namespace engine;
using test_support::make_ground;
using test_support::make_truck;

namespace {

// Drives the truck through the real physics at 50 frames a second and compares the outcome with
// simple mechanics: force over mass for acceleration, speed squared over twice the deceleration
// for stopping. Input comes from the keyboard or from set_input, which stays in force until it is
// replaced, so many tests set it once and then just run frames. Upgrades and the drift signal pass
// through the engine's preference store, which the tests write before driving or read afterwards.
constexpr float step = 1.0f / 50.0f;

void run(Engine& eng, int frames) {
    for (int i = 0; i < frames; ++i) eng.frame(step);
}

// Heading in degrees from the forward axis: 0 along +Z, positive toward +X, so a forward of (1, 0,
// 0) gives 90.
float yaw_of(const GameObject& o) {
    const Vec3 f = o.transform().forward();
    return glm::degrees(std::atan2(f.x, f.z));
}

// Full throttle until the speed stops rising (or `frames` ran out); the highest speed seen.
float top_speed(Engine& eng, Vehicle_Controller& vc, int frames) {
    vc.set_input(1.0f, 0.0f, 0.0f);
    // Every frame is run and the highest speed kept, so a dip after the peak does not lower the
    // result.
    float best = 0.0f;
    for (int i = 0; i < frames; ++i) {
        eng.frame(step);
        best = std::max(best, vc.speed_kmh());
    }
    return best;
}

// Metres from full brake at the current speed to a stop.
float stopping_distance(Engine& eng, test_support::Truck& t) {
    const Vec3 start = t.root->transform().position();
    t.controller->set_input(0.0f, 0.0f, 1.0f);
    // Speed is signed, hence fabs. The limit of 1500 frames, 30 s, ends the loop if the truck
    // never stops. The brake is left fully on for the caller.
    for (int i = 0; i < 1500 && std::fabs(t.controller->speed_kmh()) > 0.05f; ++i) eng.frame(step);
    return glm::length(t.root->transform().position() - start);
}

TEST(Vehicle, DrivesAStraightTrackAndStopsOnTheBrake) {
    Engine eng;
    make_ground(eng);
    auto t = make_truck(eng);
    // The truck is placed slightly above its resting height, so half a second passes before that
    // height is measured.
    run(eng, 25);  // settles on its springs
    const float rest_y = t.root->transform().position().y;
    EXPECT_LT(rest_y, 0.05f);
    EXPECT_GT(rest_y, -0.3f);
    EXPECT_NEAR(t.controller->speed_kmh(), 0.0f, 0.2f);

    t.controller->set_input(1.0f, 0.0f, 0.0f);
    run(eng, 250);
    const Vec3 p = t.root->transform().position();
    const float v = t.controller->speed_kmh();
    EXPECT_GT(p.z, 30.0f);
    EXPECT_NEAR(p.x, 0.0f, 0.3f);
    EXPECT_NEAR(yaw_of(*t.root), 0.0f, 1.0f);
    // 4000 N on 1200 kg for 5 s: about 60 km/h.
    EXPECT_NEAR(v, 60.0f, 6.0f);
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(t.controller->wheel_on_ground(i)) << i;

    const float d = stopping_distance(eng, t);
    const float ms = v / 3.6f;
    // Braking at 3000 N on 1200 kg is 2.5 m/s², so from 60 km/h (16.7 m/s) the distance is 278 /
    // 5, about 56 m. The tolerance is a quarter of the measured distance.
    EXPECT_NEAR(d, ms * ms / (2.0f * 3000.0f / test_support::truck_mass), 0.25f * d);
    const Vec3 stopped = t.root->transform().position();
    run(eng, 100);  // the brake holds it
    EXPECT_LT(glm::length(t.root->transform().position() - stopped), 0.02f);
}

TEST(Vehicle, KeyboardDrivesOnlyThePlayersTruckAndTurnsTheWayItSays) {
    Engine eng;
    make_ground(eng);
    auto player = make_truck(eng, {0, 0.05f, 0});
    auto other = make_truck(eng, {10, 0.05f, 0}, 0.0f, false);
    run(eng, 10);
    eng.input().press(Key::W);
    run(eng, 100);
    EXPECT_GT(player.root->transform().position().z, 5.0f);
    EXPECT_NEAR(other.root->transform().position().z, 0.0f, 0.05f);
    // W is still held, so the truck turns under power; without forward motion its heading would
    // not change.
    eng.input().press(Key::D);
    run(eng, 50);
    EXPECT_GT(yaw_of(*player.root), 10.0f);  // right is toward +X
    EXPECT_GT(player.controller->steer_angle_deg(), 30.0f);
    eng.input().release(Key::D);
    eng.input().release(Key::W);
    eng.input().press(Key::Left);
    eng.input().press(Key::Down);  // against the motion: brakes, then reverses
    // Eight seconds, since the truck must first lose its forward speed before it can pick up any
    // in reverse.
    run(eng, 400);
    EXPECT_LT(player.controller->speed_kmh(), -5.0f);
    EXPECT_LT(player.controller->steer_angle_deg(), -30.0f);
}

TEST(Vehicle, AFrozenTruckStandsStillAndDrivesOnWhenReleased) {
    Engine eng;
    make_ground(eng);
    auto t = make_truck(eng);
    t.controller->set_input(1.0f, 0.0f, 0.0f);
    run(eng, 100);
    t.body->set_kinematic(true);
    const Vec3 frozen = t.root->transform().position();
    run(eng, 100);
    // Exact equality is meant: full throttle is still set, yet a kinematic body must not move at
    // all.
    EXPECT_EQ(t.root->transform().position(), frozen);
    EXPECT_EQ(t.controller->speed_kmh(), 0.0f);
    t.body->set_kinematic(false);
    run(eng, 2);
    // Two frames at 3.3 m/s² add only about 0.5 km/h, while the truck was doing roughly 24 km/h
    // when frozen. A speed kept through the freeze would therefore show here.
    EXPECT_LT(t.controller->speed_kmh(), 3.0f);  // from a standstill
    run(eng, 100);
    EXPECT_GT(t.root->transform().position().z, frozen.z + 5.0f);
    EXPECT_NEAR(t.root->transform().position().y, frozen.y, 0.05f);
}

TEST(Vehicle, WheelRaysIgnoreTriggerVolumes) {
    Engine eng;
    make_ground(eng);
    // A flat trigger pad standing 0.3 m proud of the road, as a parking bay does.
    auto& pad = eng.create_object("Pad");
    pad.transform().set_position({0, 0.0f, 20.0f});
    auto& box = pad.add_component<BoxCollider>();
    box.size = {6, 0.6f, 8};
    box.is_trigger = true;
    auto t = make_truck(eng);
    run(eng, 25);
    const float rest_y = t.root->transform().position().y;
    t.controller->set_input(0.3f, 0.0f, 0.0f);
    // The starting value doubles as a marker: if the truck never gets onto the pad it stays
    // unchanged, and the ASSERT after the loop fails instead of comparing a height that was never
    // measured.
    float highest = -1e9f;
    for (int i = 0; i < 600 && t.root->transform().position().z < 30.0f; ++i) {
        eng.frame(step);
        const float z = t.root->transform().position().z;
        // The pad reaches from z 16 to 24; a window one metre inside each end samples the truck
        // while it is over it. A ray that hit the pad would raise the truck by up to 0.3 m, ten
        // times the tolerance.
        if (z > 17.0f && z < 23.0f) highest = std::max(highest, t.root->transform().position().y);
    }
    ASSERT_GT(highest, -1e9f);
    EXPECT_NEAR(highest, rest_y, 0.03f);
}

TEST(Vehicle, StoredTopSpeedUpgradeSetsTheTopSpeed) {
    struct Case {
        int32_t stored;
        float expected_kmh;
    };
    // The template's own figure is 30 km/h; stored values count a quarter km/h each here.
    for (const Case c : {Case{0, 30.0f}, Case{160, 40.0f}, Case{250, 62.5f}}) {
        SCOPED_TRACE(c.stored);
        Engine eng;
        // For 0 the key is left out altogether, so the template's 30 km/h must stand. Otherwise
        // the stored value is scaled: 160 * 0.25 = 40 km/h.
        if (c.stored) eng.prefs().set_int("CAR_1_SPEED", c.stored);
        make_ground(eng);
        auto t = make_truck(eng);
        t.controller->top_speed_kmh = 30.0f;
        t.controller->top_speed_key = "CAR_1_SPEED";
        t.controller->top_speed_scale = 0.25f;
        // Strong enough that the limit, not the pull, decides the result: 8000 N on 1200 kg passes
        // 62.5 km/h in under 3 s of the 15 s run.
        t.controller->engine_force = 8000.0f;
        run(eng, 2);
        EXPECT_FLOAT_EQ(t.controller->top_speed_kmh, c.expected_kmh);
        const float v = top_speed(eng, *t.controller, 750);
        EXPECT_NEAR(v, c.expected_kmh, 0.04f * c.expected_kmh);
    }
}

TEST(Vehicle, StoredEngineAndBrakeUpgradesPullHarderAndStopShorter) {
    struct Result {
        float speed_after_2s;
        float stop_distance;  // from 40 km/h
    };
    // Each call builds its own engine, ground and truck, so the two runs differ only in the stored
    // values.
    auto drive = [](int32_t engine_value, int32_t brake_value) {
        Engine eng;
        eng.prefs().set_int("CAR_1_ENGINE", engine_value);
        eng.prefs().set_int("CAR_1_BRAKE", brake_value);
        make_ground(eng);
        auto t = make_truck(eng);
        t.controller->engine_force_key = "CAR_1_ENGINE";
        t.controller->brake_force_key = "CAR_1_BRAKE";
        run(eng, 25);
        t.controller->set_input(1.0f, 0.0f, 0.0f);
        run(eng, 100);
        // Taken after 2 s of throttle, before the loop below adds more speed: about 24 km/h with
        // 4000 N and 36 km/h with 6000 N, hence the ratio of 1.5.
        Result r{t.controller->speed_kmh(), 0.0f};
        // Both runs brake from about 40 km/h; otherwise the stronger engine's higher speed would
        // lengthen its stop and spoil the comparison.
        for (int i = 0; i < 500 && t.controller->speed_kmh() < 40.0f; ++i) eng.frame(step);
        r.stop_distance = stopping_distance(eng, t);
        return r;
    };
    const Result base = drive(4000, 3000);
    const Result bought = drive(6000, 9000);
    EXPECT_NEAR(bought.speed_after_2s / base.speed_after_2s, 1.5f, 0.1f);
    // Three times the brake force: a third of the way.
    EXPECT_NEAR(bought.stop_distance / base.stop_distance, 1.0f / 3.0f, 0.08f);
}

TEST(Vehicle, DriftSignalAppearsInAHardTurnAtSpeedAndNotInAStraightLine) {
    Engine eng;
    make_ground(eng);
    auto t = make_truck(eng);
    Pref_Store& prefs = eng.prefs();
    run(eng, 5);
    // Something else's value is left alone while the truck's own state does not change.
    prefs.set_int("DRIFT_START", 7);
    t.controller->set_input(1.0f, 0.0f, 0.0f);
    for (int i = 0; i < 400 && t.controller->speed_kmh() < 60.0f; ++i) {
        eng.frame(step);
        ASSERT_FALSE(t.controller->is_drifting()) << "straight line, frame " << i;
    }
    // The loop can also end on its frame limit, so the speed is checked before the turn that
    // depends on it.
    ASSERT_GE(t.controller->speed_kmh(), 60.0f);
    // The 7 survives only if the truck writes the key when its drift state changes, not on every
    // frame.
    EXPECT_EQ(prefs.get_int("DRIFT_START"), 7);
    EXPECT_EQ(prefs.get_float("STEER_ANGLE"), 0.0f);

    t.controller->set_input(1.0f, 1.0f, 0.0f);
    bool drifted = false;
    for (int i = 0; i < 100 && !drifted; ++i) {
        eng.frame(step);
        // Reads the stored signal, not the controller, because the key is what other code gets to
        // see.
        drifted = prefs.get_int("DRIFT_START") == 1;
    }
    EXPECT_TRUE(drifted);
    run(eng, 25);  // the wheels are at full lock by now
    EXPECT_TRUE(t.controller->is_drifting());
    EXPECT_EQ(prefs.get_int("DRIFT_START"), 1);
    EXPECT_NEAR(prefs.get_float("STEER_ANGLE"), t.controller->max_steer_deg, 0.5f);

    // Straighten up and stop: the slide ends and says so once.
    t.controller->set_input(0.0f, 0.0f, 1.0f);
    run(eng, 300);
    EXPECT_EQ(prefs.get_int("DRIFT_START"), 0);
    EXPECT_NEAR(prefs.get_float("STEER_ANGLE"), 0.0f, 0.5f);
}

TEST(Vehicle, ATruckFromTemplateDataDrives) {
    // Declared before the engine and so destroyed after it: the template files outlast the engine
    // that loads from them.
    test_support::TempAssets assets;
    // The controller's wheel fields hold child names that have to be resolved on spawning. The
    // wheel triggers mix sphere, capsule and cylinder, so driving must not depend on one shape.
    assets.tmpl("Truck_T", R"({
      "name": "Truck_T", "tag": "Player",
      "components": [
        {"type": "BoxCollider", "size": [2, 1, 4.4], "center": [0, 1, 0]},
        {"type": "RigidBody", "mass": 1200},
        {"type": "Vehicle_Controller", "player_controlled": true, "engine_force": 5000,
         "wheel_fl": "FL", "wheel_fr": "FR", "wheel_rl": "RL", "wheel_rr": "RR",
         "engine_force_key": "CAR_1_ENGINE", "drift_key": "DRIFT_START", "steer_angle_key": "STEER_ANGLE"}
      ],
      "children": [
        {"name": "FL", "tag": "FL_WHEEL", "position": [-0.9, 0, 1.4],
         "components": [{"type": "SphereCollider", "radius": 0.3, "center": [0, 0.3, 0], "is_trigger": true}]},
        {"name": "FR", "tag": "FR_WHEEL", "position": [0.9, 0, 1.4],
         "components": [{"type": "SphereCollider", "radius": 0.3, "center": [0, 0.3, 0], "is_trigger": true}]},
        {"name": "RL", "tag": "RL_WHEEL", "position": [-0.9, 0, -1.4],
         "components": [{"type": "CapsuleCollider", "radius": 0.3, "height": 0.8, "direction": 0, "is_trigger": true}]},
        {"name": "RR", "tag": "RR_WHEEL", "position": [0.9, 0, -1.4],
         "components": [{"type": "CylinderCollider", "radius": 0.3, "height": 0.4, "is_trigger": true}]}
      ]
    })");
    EngineConfig cfg;
    cfg.assets_dir = assets.dir();
    Engine eng(cfg);
    make_ground(eng);
    auto tmpl = eng.load_template("Truck_T");
    ASSERT_TRUE(tmpl);
    GameObject* truck = eng.spawn(*tmpl, {5, 0.05f, 5}, euler_to_quat({0, 90, 0}));
    ASSERT_TRUE(truck);
    auto* vc = truck->get_component<Vehicle_Controller>();
    ASSERT_TRUE(vc);
    EXPECT_TRUE(vc->is_player_controlled());
    vc->set_input(1.0f, 0.0f, 0.0f);
    // In 3 s, 5000 N on 1200 kg covers about 19 m from x = 5, well past the 15 asked for.
    run(eng, 150);
    // Facing +X (yaw 90): it drives along +X.
    EXPECT_GT(truck->transform().position().x, 15.0f);
    EXPECT_NEAR(truck->transform().position().z, 5.0f, 0.5f);
    EXPECT_FLOAT_EQ(vc->engine_force, 5000.0f);  // nothing stored under the key: the template's own
}

}  // namespace
