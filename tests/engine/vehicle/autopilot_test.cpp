// The autopilot on courses like the levels': roads of boxes, a chain of checkpoints that shows
// one at a time, and a parking bay at the end.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/runtime/engine.h"
#include "engine/physics/collider.h"
#include "engine/vehicle/autopilot.h"
#include "engine/vehicle/vehicle_controller.h"
#include "tests/engine/vehicle/truck_fixture.h"

using namespace engine;
using test_support::make_slab;
using test_support::make_truck;

namespace {

// Runs the autopilot in a full engine at 50 frames a simulated second and judges it by the truck's
// position and speed and the triggers it enters. Tests lay ground or road, usually a chain of
// checkpoints, then a truck. A checkpoint the truck enters adds its name to a list shared by the
// tests and shows its successor, so the list gives the route in order. The fixture empties that
// list and switches the autopilot on before each test.
constexpr float step = 1.0f / 50.0f;

std::vector<std::string> g_passed;

// A checkpoint as the level's chain runs them: the player's entry removes it (the last one is
// only hidden) and shows the next.
class ChainStep : public Component {
public:
    ObjectHandle next;

protected:
    void on_trigger_enter(Collider& other) override {
        // The wheels are triggers with tags of their own, so only the chassis box on the root
        // counts and one pass is not logged again for each wheel.
        if (!other.object().compare_tag("Player")) return;
        g_passed.push_back(object().name());
        object().set_active(false);
        if (GameObject* n = next.get()) {
            n->set_active(true);
            engine().destroy(object());
        }
    }
};

// A parking bay that notes which wheels have been inside it.
class Bay : public Component {
public:
    bool wheel[4] = {};

protected:
    void on_trigger_enter(Collider& other) override {
        const char* tags[4] = {"FL_WHEEL", "FR_WHEEL", "RL_WHEEL", "RR_WHEEL"};
        for (int i = 0; i < 4; ++i)
            if (other.object().compare_tag(tags[i])) wheel[i] = true;
    }
};

GameObject& trigger_box(Engine& eng, const std::string& name, const std::string& tag, Vec3 at, Vec3 size) {
    auto& o = eng.create_object(name);
    o.set_tag(tag);
    o.transform().set_position(at);
    auto& b = o.add_component<BoxCollider>();
    b.size = size;
    b.is_trigger = true;
    return o;
}

// Checkpoints in driving order; only the first is shown.
std::vector<GameObject*> chain(Engine& eng, const std::vector<std::pair<Vec3, Vec3>>& points) {
    std::vector<GameObject*> cps;
    for (size_t i = 0; i < points.size(); ++i) {
        cps.push_back(&trigger_box(eng, "CP" + std::to_string(i + 1), "CheckPoint", points[i].first, points[i].second));
        cps.back()->add_component<ChainStep>();
    }
    // Written as i + 1 < size() because size() - 1 would wrap round on an empty list. The last
    // checkpoint keeps an empty next, so ChainStep hides it without destroying it.
    for (size_t i = 0; i + 1 < cps.size(); ++i) cps[i]->get_component<ChainStep>()->next = cps[i + 1]->handle();
    for (size_t i = 1; i < cps.size(); ++i) cps[i]->set_active(false);
    return cps;
}

class AutopilotTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_passed.clear();
        set_autopilot(eng, true);
    }
    Engine eng;
};

TEST_F(AutopilotTest, DrivesAChainOfCheckpointsRoundTwoCornersAndParksWithAllFourWheelsIn) {
    // A road 10 m wide over nothing: north 85 m, east 85 m, north again 75 m.
    make_slab(eng, "RoadA", 0, 38.5f, 10, 93);
    // The slabs overlap at the corners, leaving no gap to fall through: RoadA covers z -8 to 85,
    // RoadB x -5 to 80 at z 75 to 85, and RoadC x 75 to 85 from z 75 on.
    make_slab(eng, "RoadB", 37.5f, 80, 85, 10);
    make_slab(eng, "RoadC", 80, 115, 10, 80);
    chain(eng, {{{0, 1.5f, 40}, {8, 3, 2}},
                {{0, 1.5f, 80}, {8, 3, 8}},
                {{40, 1.5f, 80}, {2, 3, 8}},
                {{80, 1.5f, 80}, {8, 3, 8}},
                {{80, 1.5f, 110}, {8, 3, 2}}});
    auto& bay_obj = trigger_box(eng, "Bay", "ParkPlace", {80, 0, 140}, {4, 1, 7});
    auto& bay = bay_obj.add_component<Bay>();
    // Spawned after the autopilot was switched on.
    auto t = make_truck(eng, {0, 0.05f, 0});

    // With nothing under the road, a truck that leaves it keeps falling, and the lowest height
    // shows it. The half metre allowed below leaves room for the springs to settle.
    float lowest = 0.0f;
    int frames = 0;
    for (; frames < 60 * 50 && !t.controller->is_parked_by_autopilot(); ++frames) {
        eng.frame(step);
        lowest = std::min(lowest, t.root->transform().position().y);
    }
    EXPECT_EQ(g_passed, (std::vector<std::string>{"CP1", "CP2", "CP3", "CP4", "CP5"}));
    EXPECT_TRUE(t.controller->is_parked_by_autopilot());
    EXPECT_GT(lowest, -0.5f) << "left the road";
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(bay.wheel[i]) << "wheel " << i;
    for (int i = 0; i < 100; ++i) eng.frame(step);
    EXPECT_NEAR(t.controller->speed_kmh(), 0.0f, 0.5f);
    const Vec3 p = t.root->transform().position();
    EXPECT_NEAR(p.x, 80.0f, 1.5f);
    EXPECT_NEAR(p.z, 140.0f, 2.5f);
}

TEST_F(AutopilotTest, TurnsRoundForATargetBehindIt) {
    test_support::make_ground(eng);
    chain(eng, {{{0, 1.5f, -25}, {8, 3, 2}}});
    make_truck(eng, {0, 0.05f, 0});
    for (int i = 0; i < 40 * 50 && g_passed.empty(); ++i) eng.frame(step);
    EXPECT_EQ(g_passed, (std::vector<std::string>{"CP1"}));
}

TEST_F(AutopilotTest, BacksUpAndTriesAgainWhenSomethingBlocksIt) {
    test_support::make_ground(eng);
    // The wall covers x -4 to 3 and y 1 to 2, so the chassis box, about 0.5 to 1.5 m up, runs into
    // it.
    make_slab(eng, "Wall", -0.5f, 6.5f, 7, 1, 2.0f);  // across its path, open on the right
    chain(eng, {{{6, 1.5f, 20}, {8, 3, 2}}});
    auto t = make_truck(eng, {0, 0.05f, 0});
    // Speed is signed and negative in reverse, so the minimum shows whether the truck ever backed
    // up.
    float slowest = 0.0f;
    for (int i = 0; i < 60 * 50 && g_passed.empty(); ++i) {
        eng.frame(step);
        slowest = std::min(slowest, t.controller->speed_kmh());
    }
    EXPECT_LT(slowest, -2.0f) << "never backed up";
    EXPECT_EQ(g_passed, (std::vector<std::string>{"CP1"}));
}

TEST_F(AutopilotTest, BrakesToAStopWhenThereIsNoTarget) {
    test_support::make_ground(eng);
    set_autopilot(eng, false);
    auto t = make_truck(eng, {0, 0.05f, 0});
    t.controller->set_input(1.0f, 0.0f, 0.0f);
    for (int i = 0; i < 150; ++i) eng.frame(step);
    // Without real speed here, the stop checked below would prove nothing.
    ASSERT_GT(t.controller->speed_kmh(), 20.0f);
    set_autopilot(eng, true);  // overrides the script input of the player's truck
    for (int i = 0; i < 500; ++i) eng.frame(step);
    EXPECT_NEAR(t.controller->speed_kmh(), 0.0f, 0.2f);
    EXPECT_EQ(t.controller->current_input().brake, 1.0f);
}

TEST_F(AutopilotTest, IsASettingOfOneEngineAndDrivesOnlyThePlayersTruck) {
    Engine other;
    EXPECT_TRUE(autopilot_enabled(eng));
    EXPECT_FALSE(autopilot_enabled(other));
    for (Engine* e : {&eng, &other}) {
        test_support::make_ground(*e);
        chain(*e, {{{0, 1.5f, 60}, {8, 3, 2}}});
    }
    auto mine = make_truck(eng, {0, 0.05f, 0});
    // make_truck tags this one Player as well, so only player_controlled sets it apart from the
    // first.
    auto parked = make_truck(eng, {10, 0.05f, 0}, 0.0f, false);
    auto theirs = make_truck(other, {0, 0.05f, 0});
    for (int i = 0; i < 200; ++i) {
        eng.frame(step);
        other.frame(step);
    }
    EXPECT_GT(mine.root->transform().position().z, 10.0f);
    EXPECT_NEAR(parked.root->transform().position().z, 0.0f, 0.1f);
    EXPECT_NEAR(theirs.root->transform().position().z, 0.0f, 0.1f);
}

}  // namespace
