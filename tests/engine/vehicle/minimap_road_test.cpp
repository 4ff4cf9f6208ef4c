// The minimap's road: pieces marked by Minimap_Road, as the map sees them in world space.
#include <gtest/gtest.h>

#include "engine/runtime/engine.h"
#include "engine/vehicle/minimap.h"

using namespace engine;

namespace {

TEST(MinimapRoad, ActivePiecesAreListedAlongTheirForwardAxisAtTheirLengthAndWidth) {
    Engine eng;
    auto& map = eng.create_object("Minimap").add_component<Minimap_Component>();
    auto& track = eng.create_object("Track");
    track.transform().set_position({100, 0, 0});
    // A ramp piece turned to face +X and pitched up: the map draws its length flat on the ground.
    auto& piece = eng.create_object("Road", &track);
    piece.transform().set_local_position({0, 2, 10});
    piece.transform().set_local_euler_angles({-10, 90, 0});
    piece.add_component<Minimap_Road>().size = Vec2(8, 20);
    auto& hidden = eng.create_object("Hidden_Road");
    hidden.add_component<Minimap_Road>().size = Vec2(8, 20);
    hidden.set_active(false);
    eng.frame(1.0f / 60.0f);

    const auto& roads = map.view().roads;
    ASSERT_EQ(roads.size(), 1u) << "an inactive piece is no road";
    EXPECT_NEAR(roads[0].width, 8.0f, 1e-4f);
    const Vec3 from = roads[0].from, to = roads[0].to;
    EXPECT_NEAR(to.x - from.x, 20.0f, 1e-3f) << "along the piece's forward axis, its whole length";
    EXPECT_NEAR(to.z - from.z, 0.0f, 1e-3f);
    EXPECT_NEAR(0.5f * (from.x + to.x), 100.0f, 1e-3f) << "centred on the piece";
    EXPECT_NEAR(0.5f * (from.z + to.z), 10.0f, 1e-3f);

    track.set_active(false);
    eng.frame(1.0f / 60.0f);
    EXPECT_TRUE(map.view().roads.empty()) << "a hidden level's road leaves the map";
}

}  // namespace
