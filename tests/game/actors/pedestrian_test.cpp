// PlayerMovement: path order, arrival, the loop, walking, the stuck check and its guards.
#include <gtest/gtest.h>

#include "game/actors/draw_gizmo.h"
#include "game/actors/player_movement.h"
#include "engine/render/render_settings.h"
#include "tests/game/actors/actor_fixture.h"

using namespace engine;
using game::PlayerMovement;

namespace {

class PedestrianTest : public actor_test::ActorFixture {
protected:
    // A group at (0, 0, 10) with nodes A (10, 0, 10) and B (10, 0, 0); the pedestrian at the origin.
    void SetUp() override {
        ActorFixture::SetUp();
        group = &eng.create_object("Path");
        group->transform().set_position(Vec3(0, 0, 10));
        eng.create_object("A", group).transform().set_position(Vec3(10, 0, 10));
        eng.create_object("B", group).transform().set_position(Vec3(10, 0, 0));
    }
    PlayerMovement& walker(Vec3 at = Vec3(0.0f), GameObject* path = nullptr) {
        GameObject& o = make("Walker", at);
        anim = &clips(o, {"C1", "Idle", "death"});
        auto& m = o.add_component<PlayerMovement>();
        m.pathGroup = (path ? path : group)->handle();
        m.distance = 0.5f;
        me = &o;
        return m;
    }
    Vec3 pos() const { return me->transform().position(); }

    GameObject* group = nullptr;
    GameObject* me = nullptr;
    Animation* anim = nullptr;
};

TEST_F(PedestrianTest, PathIsTheGroupThenItsActiveDescendantsInPreOrderWithoutThePedestrian) {
    // Group G: A, B (inactive, with B1), C (with C1 and the pedestrian), D.
    GameObject& g = eng.create_object("G");
    eng.create_object("A", &g);
    GameObject& b = eng.create_object("B", &g);
    eng.create_object("B1", &b);
    b.set_active(false);
    GameObject& c = eng.create_object("C", &g);
    eng.create_object("C1", &c);
    eng.create_object("D", &g);
    struct Case {
        GameObject* parent;  // where the pedestrian stands
        std::vector<std::string> order;
    };
    const Case cases[] = {
        {&c, {"G", "A", "C", "C1", "D"}},          // inside: skipped
        {nullptr, {"G", "A", "C", "C1", "D"}},     // outside: the same nodes
    };
    for (const auto& k : cases) {
        GameObject& o = eng.create_object("Walker", k.parent);
        o.set_active(false);
        auto& m = o.add_component<PlayerMovement>();
        m.pathGroup = g.handle();
        m.Walk = false;
        o.set_active(true);
        frames();
        std::vector<std::string> names;
        for (auto& h : m.path()) names.push_back(h->name());
        EXPECT_EQ(names, k.order) << (k.parent ? "inside" : "outside");
        eng.destroy(o);
        frames();
    }
}

TEST_F(PedestrianTest, ArrivalRadiusIsStrictAndTheWalkLoopsBackToNodeZero) {
    struct Case {
        float distance;
        int32_t start;
        Vec3 at;
        int32_t after;  // curentObj after one frame
    };
    const Case cases[] = {
        {0.0f, 0, Vec3(0, 0, 10), 0},    // standing on node 0: 0 is never closer than 0
        {1.0f, 0, Vec3(0, 0, 9), 0},     // exactly the radius away: not reached
        {1.001f, 0, Vec3(0, 0, 9), 1},   // just inside: on to the next node
        {1.0f, 2, Vec3(10, 0, 0), 0},    // the last node reached: back to node 0
        {100.0f, 0, Vec3(0, 0, 9), 1},   // at most one node per frame
    };
    for (const auto& c : cases) {
        auto& m = walker(c.at);
        m.distance = c.distance;
        m.curentObj = c.start;
        m.speed = 0.0f;
        me->set_active(true);
        frames();
        EXPECT_EQ(m.curentObj, c.after) << "distance " << c.distance << " start " << c.start;
        eng.destroy(*me);
        frames();
    }
}

TEST_F(PedestrianTest, WalksAtItsSpeedInMetresPerSecondFacingTheNodeAlsoUpOrDown) {
    eng.find("A")->transform().set_position(Vec3(10, 0, 10));
    auto& m = walker();
    m.speed = 2.0f;
    me->set_active(true);
    frames(60);
    // Node 0 lies 10 m ahead: one second at 2 m/s.
    EXPECT_NEAR(pos().z, 2.0f, 0.05f);
    EXPECT_NEAR(pos().x, 0.0f, 1e-4);
    EXPECT_NEAR(me->transform().euler_angles().y, 0.0f, 1e-3);
    // A node above: the pedestrian tilts up toward it (negative pitch lifts the nose).
    group->transform().set_position(Vec3(0, 8, 2 + 8));
    frames();
    EXPECT_NEAR(me->transform().euler_angles().x, 360.0f - 45.0f, 0.2f);
    // Paused: it neither turns nor moves.
    eng.set_time_scale(0.0f);
    const Vec3 before = pos();
    const Quat facing = me->transform().rotation();
    group->transform().set_position(Vec3(-20, 0, 0));
    frames(30);
    EXPECT_EQ(pos(), before);
    EXPECT_EQ(me->transform().rotation(), facing);
}

TEST_F(PedestrianTest, StuckCheckResetsAnUnmovedPedestrianAndOnlyThat) {
    auto& m = walker(Vec3(1, 0, 0));
    m.Walk = false;
    me->transform().set_euler_angles(Vec3(0, 30, 0));
    me->set_active(true);
    frames();
    m.curentObj = 2;
    anim->play("Idle");
    // Moved by hand before the first check, by 0.0001 before the second: any movement counts.
    me->transform().set_position(Vec3(5, 0, 5));
    run_seconds(10.5f);
    EXPECT_TRUE(anim->is_playing("Idle"));
    me->transform().set_position(Vec3(5, 0, 5.0001f));
    run_seconds(10.0f);
    EXPECT_TRUE(anim->is_playing("Idle"));
    EXPECT_EQ(m.curentObj, 2);
    // Unmoved through the third: back at its start pose, heading for node 0, walking clip on.
    run_seconds(10.0f);
    EXPECT_NEAR(glm::distance(pos(), Vec3(1, 0, 0)), 0.0f, 1e-5);
    EXPECT_NEAR(me->transform().euler_angles().y, 30.0f, 1e-3);
    EXPECT_EQ(m.curentObj, 0);
    EXPECT_TRUE(anim->is_playing("C1"));
    EXPECT_FALSE(anim->is_playing("Idle"));
    EXPECT_FALSE(m.Walk);  // not touched
    // With Walk still false it never moves, so every check resets it again.
    anim->play("death");
    run_seconds(10.0f);
    EXPECT_TRUE(anim->is_playing("C1"));
    EXPECT_FALSE(anim->is_playing("death"));
}

TEST_F(PedestrianTest, NoResetWhilePausedAndAfterAResetItHeadsForNodeZero) {
    auto& m = walker();
    m.Walk = false;
    me->set_active(true);
    frames();
    eng.set_time_scale(0.0f);
    frames(60 * 30);
    EXPECT_FALSE(anim->is_playing("C1"));
    eng.set_time_scale(1.0f);
    m.curentObj = 1;
    run_seconds(10.1f);
    EXPECT_EQ(m.curentObj, 0);
    m.Walk = true;
    frames(30);
    EXPECT_GT(pos().z, 0.5f);  // toward node 0 at (0, 0, 10), not node 1
    EXPECT_NEAR(pos().x, 0.0f, 1e-3);
}

TEST_F(PedestrianTest, UnwalkablePathStandsStillWithOneLogLine) {
    GameObject& empty = eng.create_object("Lonely");
    empty.set_active(false);  // an inactive group holds no node
    struct Case {
        const char* what;
        GameObject* group;  // null: no path group
        int32_t start;
        const char* line;
    };
    const Case cases[] = {
        {"no group", nullptr, 0, "has no path group"},
        {"empty", &empty, 0, "has an empty path"},
        {"index past the end", group, 3, "starts at a node outside its path"},
        {"negative index", group, -1, "starts at a node outside its path"},
    };
    for (const auto& c : cases) {
        log->clear();
        GameObject& o = make("Walker", Vec3(0.0f));
        auto& a = clips(o, {"C1"});
        auto& m = o.add_component<PlayerMovement>();
        if (c.group) m.pathGroup = c.group->handle();
        m.curentObj = c.start;
        o.set_active(true);
        run_seconds(21.0f);
        EXPECT_EQ(o.transform().position(), Vec3(0.0f)) << c.what;
        EXPECT_FALSE(a.is_playing("C1")) << c.what;
        EXPECT_TRUE(m.stands_still()) << c.what;
        ASSERT_EQ(log->lines().size(), 1u) << c.what;
        EXPECT_EQ(log->lines()[0], std::string("PlayerMovement: \"Walker\" ") + c.line + "; it stands still");
        eng.destroy(o);
        frames();
    }
}

TEST_F(PedestrianTest, NodeDestroyedMidWalkIsWaitedAtWithOneLogLine) {
    auto& m = walker();
    me->set_active(true);
    frames();
    eng.destroy(*group);  // the group and both nodes
    frames(5);
    const Vec3 at = pos();
    frames(30);
    EXPECT_EQ(pos(), at);
    EXPECT_EQ(count_logged("walks to a node that no longer exists"), 1u);
    (void)m;
}

TEST_F(PedestrianTest, GizmoDrawsTheOpenPolylineOfTheDescendantsWhenDebugDrawingIsOn) {
    eng.create_object("C", group).transform().set_position(Vec3(0, 0, 0));
    auto& gizmo = group->add_component<game::DrawGizmo>();
    frames();
    EXPECT_TRUE(eng.render_settings().debug_lines().empty());  // off by default
    eng.render_settings().set_debug_drawing(true);
    frames();
    // A -> B -> C: two lines, spheres on B and C only, nothing back to the group or to A.
    const auto lines = eng.render_settings().debug_lines();
    const auto spheres = eng.render_settings().debug_spheres();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].from, Vec3(10, 0, 10));
    EXPECT_EQ(lines[0].to, Vec3(10, 0, 0));
    EXPECT_EQ(lines[1].to, Vec3(0, 0, 0));
    ASSERT_EQ(spheres.size(), 2u);
    EXPECT_EQ(spheres[0].center, Vec3(10, 0, 0));
    EXPECT_FLOAT_EQ(spheres[0].radius, game::DrawGizmo::kNodeRadius);
    EXPECT_EQ(lines[0].color, gizmo.rayColor);
}

}  // namespace
