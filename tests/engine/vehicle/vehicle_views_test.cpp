// The minimap's view model and the chase camera.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "engine/runtime/engine.h"
#include "engine/vehicle/chase_camera.h"
#include "engine/vehicle/minimap.h"
#include "tests/engine/vehicle/truck_fixture.h"

using namespace engine;

namespace {

// Steps small engine worlds at 50 frames per second and checks what the minimap and the chase
// camera make of them. Each test changes the scene, runs frames so that the component under test
// can react, and only then reads its result. The camera test repeats one set of checks at rest and
// at speed, with a looser distance limit for the second.
constexpr float step = 1.0f / 50.0f;

GameObject& tagged(Engine& eng, const char* name, const char* tag, Vec3 at) {
    auto& o = eng.create_object(name);
    o.set_tag(tag);
    o.transform().set_position(at);
    return o;
}

TEST(Minimap, ShowsItsTargetAndTheActiveCheckpointAndParkingPlace) {
    Engine eng;
    auto& map = eng.create_object("Minimap").add_component<Minimap_Component>();
    auto& truck = eng.create_object("Truck");
    truck.transform().set_position({3, 0, 4});
    truck.transform().set_euler_angles({0, 90, 0});
    tagged(eng, "CP1", "CheckPoint", {10, 0, 0});
    tagged(eng, "CP2", "CheckPoint", {20, 0, 0}).set_active(false);
    tagged(eng, "Bay", "ParkPlace", {0, 0, 50});
    tagged(eng, "Tree", "Untagged", {1, 0, 1});
    eng.frame(step);
    EXPECT_FALSE(map.view().has_target);

    map.set_target(&truck);
    eng.frame(step);
    const MinimapView& v = map.view();
    ASSERT_TRUE(v.has_target);
    EXPECT_NEAR(glm::length(v.target_position - Vec3(3, 0, 4)), 0.0f, 1e-5f);
    EXPECT_NEAR(v.target_heading_deg, 90.0f, 1e-3f);
    // CP2 is inactive and Tree has another tag, so two of the four objects remain. The index
    // checks also fix the order: checkpoints come before parking places.
    ASSERT_EQ(v.markers.size(), 2u);
    EXPECT_EQ(v.markers[0].kind, MinimapMarker::Kind::CheckPoint);
    EXPECT_EQ(v.markers[0].position, Vec3(10, 0, 0));
    EXPECT_EQ(v.markers[1].kind, MinimapMarker::Kind::ParkPlace);

    // The map still has this truck as its target, so it must notice that the object is gone.
    eng.destroy(truck);
    eng.frame(step);
    eng.frame(step);
    EXPECT_FALSE(map.view().has_target);
}

TEST(ChaseCamera, FindsThePlayersTruckAndStaysBehindAndAboveItWhileItDrives) {
    Engine eng;
    test_support::make_ground(eng);
    test_support::make_truck(eng, {0, 0.05f, 20}, 0.0f, false);  // not the player's: ignored
    // A yaw of 90 degrees faces the truck along +x, which is why the distance driven is read from
    // x below.
    auto player = test_support::make_truck(eng, {0, 0.05f, 0}, 90.0f);
    auto& cam_obj = eng.create_object("Main Camera");
    auto& cam = cam_obj.add_component<ChaseCamera>();
    eng.frame(step);
    ASSERT_EQ(cam.followed(), player.root);
    // Reads both poses afresh on each call. The dot product with the heading is the signed
    // distance along it, so a camera behind the truck gives a negative number.
    auto check = [&](float max_distance) {
        const Vec3 truck = player.root->transform().position();
        const Vec3 heading = player.root->transform().forward();
        const Vec3 offset = cam_obj.transform().position() - truck;
        EXPECT_LT(glm::dot(offset, heading), -cam.distance * 0.7f);  // behind
        EXPECT_GT(offset.y, cam.height * 0.8f);                       // above
        EXPECT_LT(glm::length(offset), max_distance);
        EXPECT_GT(glm::dot(cam_obj.transform().forward(), heading), 0.8f);  // looking ahead
    };
    check(cam.distance + cam.height);
    player.controller->set_input(1.0f, 0.0f, 0.0f);
    // 150 frames at 1/50 s are 3 s of full throttle.
    for (int i = 0; i < 150; ++i) eng.frame(step);
    ASSERT_GT(player.root->transform().position().x, 10.0f);
    check(2.0f * (cam.distance + cam.height));  // it lags at speed, smoothly
}

}  // namespace
