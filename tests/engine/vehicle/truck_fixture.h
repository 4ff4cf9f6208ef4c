#pragma once
// A truck built the way the truck templates build it: a root tagged "Player" with the body and
// the chassis box, four wheel objects (trigger spheres where the wheels touch the ground) tagged
// as the parking bay expects, and the controller naming them. Plus flat ground and road pieces.
#include <string>

#include "engine/runtime/engine.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/vehicle/vehicle_controller.h"

namespace test_support {

constexpr float truck_mass = 1200.0f;
constexpr float half_track = 0.9f;
constexpr float half_wheelbase = 1.4f;

struct Truck {
    engine::GameObject* root = nullptr;
    engine::RigidBody* body = nullptr;
    engine::Vehicle_Controller* controller = nullptr;
};

// A static box whose top face lies at y = top; centre (x, z) and size (w along X, d along Z).
inline engine::GameObject& make_slab(engine::Engine& eng, const std::string& name, float x, float z, float w, float d,
                                     float top = 0.0f) {
    auto& o = eng.create_object(name);
    o.transform().set_position({x, top - 0.5f, z});
    o.add_component<engine::BoxCollider>().size = {w, 1.0f, d};
    return o;
}

inline engine::GameObject& make_ground(engine::Engine& eng, float size = 2000.0f) {
    return make_slab(eng, "Ground", 0.0f, 0.0f, size, size);
}

inline Truck make_truck(engine::Engine& eng, engine::Vec3 position = {0.0f, 0.05f, 0.0f}, float yaw_deg = 0.0f,
                        bool player = true) {
    using namespace engine;
    Truck t;
    auto& root = eng.create_object("Truck");
    root.set_tag("Player");
    root.transform().set_position(position);
    root.transform().set_euler_angles({0.0f, yaw_deg, 0.0f});
    auto& box = root.add_component<BoxCollider>();
    box.size = {2.0f, 1.0f, 4.4f};
    box.center = {0.0f, 1.0f, 0.0f};
    t.body = &root.add_component<RigidBody>();
    t.body->mass = truck_mass;
    const char* names[4] = {"FL", "FR", "RL", "RR"};
    const char* tags[4] = {"FL_WHEEL", "FR_WHEEL", "RL_WHEEL", "RR_WHEEL"};
    const Vec3 at[4] = {{-half_track, 0, half_wheelbase},
                        {half_track, 0, half_wheelbase},
                        {-half_track, 0, -half_wheelbase},
                        {half_track, 0, -half_wheelbase}};
    ObjectHandle wheels[4];
    for (int i = 0; i < 4; ++i) {
        auto& w = eng.create_object(names[i], &root);
        w.set_tag(tags[i]);
        w.transform().set_local_position(at[i]);
        auto& s = w.add_component<SphereCollider>();
        s.radius = 0.3f;
        s.center = {0.0f, 0.3f, 0.0f};
        s.is_trigger = true;
        wheels[i] = w.handle();
    }
    t.controller = &root.add_component<Vehicle_Controller>();
    t.controller->wheel_fl = wheels[0];
    t.controller->wheel_fr = wheels[1];
    t.controller->wheel_rl = wheels[2];
    t.controller->wheel_rr = wheels[3];
    t.controller->player_controlled = player;
    t.controller->drift_key = "DRIFT_START";
    t.controller->steer_angle_key = "STEER_ANGLE";
    t.root = &root;
    return t;
}

}  // namespace test_support
