// The checkpoint chain: one checkpoint shown at a time, a payout per checkpoint, completion on
// the last; the trigger that reports the player; the guide arrow.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "game/level/arrow.h"
#include "game/level/checkpoint_plus.h"
#include "game/level/checkpoint_trigger.h"
#include "game/level/play_area.h"
#include "game/progress/keys.h"
#include "tests/game/level/level_fixture.h"

using namespace game;
using level_test::LevelFixture;

namespace {

// Drives a chain of checkpoints through its triggers and follows the payout, the completion flag
// and the guide arrow. An entry by a Player collider raises Change_POINT and spawns a fountain;
// the next frame pays into TOTAL_DRIFT_COIN, moves Current_Point on and shows the next checkpoint,
// or completes the level after the last. Most tests report the entry by hand, and one lets physics
// do it. The counters belong to the engine, so a test can plant old values before it builds a
// chain.
constexpr int32_t kPayLow = 450;
// Both bounds are inclusive. Two payouts would come to at least 900, well above this, so the upper
// check also catches a double payment.
constexpr int32_t kPayHigh = 519;

class CheckpointTest : public LevelFixture {
protected:
    void SetUp() override {
        LevelFixture::SetUp();
        // The fountain is found by its template name, and the tests count the spawned objects by
        // the same name.
        files.tmpl("MoneyCoinFountain", R"({"name": "MoneyCoinFountain"})");
        auto& truck = eng.create_object("Truck");
        // The tag is what sets this collider apart from the stone's, which has none.
        truck.set_tag("Player");
        player = &truck.add_component<engine::BoxCollider>();
        auto& stone = eng.create_object("Stone");
        other = &stone.add_component<engine::BoxCollider>();
        // The balance starts above zero, so payouts are measured as differences.
        prefs().set_int(keys::TOTAL_DRIFT_COIN, 500);
    }

    // A checkpoint set of `n` checkpoints, each with a trigger, shown as the level controller does.
    CheckPoint_PLUS& build(int n) {
        // The set stays inactive until each checkpoint is in the list, because the chain counts
        // its points and shows the first one when it starts. The checkpoints stand at z = 20, 40,
        // 60 and so on.
        auto& set = make("CheckPoints");
        auto& chain = set.add_component<CheckPoint_PLUS>();
        for (int i = 0; i < n; ++i) {
            auto& cp = eng.create_object("CheckPoint" + std::to_string(i + 1), &set);
            cp.set_tag("CheckPoint");
            cp.transform().set_position(engine::Vec3(0.0f, 0.0f, 20.0f * static_cast<float>(i + 1)));
            cp.add_component<CheckPoint_Trigger>();
            chain.CHK_POINT_OBJ.push_back(cp.handle());
        }
        set.set_active(true);
        frames();
        return chain;
    }

    // Reports an entry without physics, so neither positions nor collider shapes matter. The
    // checkpoint at this index must still exist: a passed one is destroyed and its handle no
    // longer leads to an object.
    void enter(const CheckPoint_PLUS& chain, int index, engine::Collider& who) {
        auto* cp = chain.CHK_POINT_OBJ[static_cast<size_t>(index)].get();
        engine::ComponentAccess::trigger_enter(*cp->get_component<CheckPoint_Trigger>(), who);
    }

    int fountains() {
        int n = 0;
        eng.for_each_object([&](engine::GameObject& o) { n += o.name() == "MoneyCoinFountain" ? 1 : 0; });
        return n;
    }
    int shown(const CheckPoint_PLUS& chain) {
        int n = 0;
        // A destroyed checkpoint has an empty handle and counts as not shown.
        for (auto& h : chain.CHK_POINT_OBJ) n += h.get() && h->active_self() ? 1 : 0;
        return n;
    }

    engine::Collider* player = nullptr;
    engine::Collider* other = nullptr;
};

TEST_F(CheckpointTest, TheChainShowsOneCheckpointAndPaysForEachOneIncludingTheLast) {
    // A value left from an earlier level; building the chain has to set it back to 0.
    CheckPoint_PLUS::state(eng).Current_Point = 9;
    auto& chain = build(3);
    EXPECT_EQ(CheckPoint_PLUS::state(eng).Total_Point, 3);
    EXPECT_EQ(CheckPoint_PLUS::state(eng).Current_Point, 0);
    EXPECT_EQ(shown(chain), 1);
    EXPECT_TRUE(chain.CHK_POINT_OBJ[0]->active_self());

    int32_t before = get(keys::TOTAL_DRIFT_COIN);
    for (int i = 0; i < 3; ++i) {
        enter(chain, i, *player);
        // The entry only raises the flag; the payout and the step to the next checkpoint wait for
        // the frame below.
        EXPECT_EQ(CheckPoint_PLUS::state(eng).Change_POINT, 1);
        frames();
        const int32_t paid = get(keys::TOTAL_DRIFT_COIN) - before;
        EXPECT_GE(paid, kPayLow) << i;
        EXPECT_LE(paid, kPayHigh) << i;
        // Moving the baseline on checks each payout by itself and not the running total.
        before += paid;
        EXPECT_EQ(CheckPoint_PLUS::state(eng).Change_POINT, 0);
        EXPECT_EQ(CheckPoint_PLUS::state(eng).Current_Point, i + 1);
        if (i < 2) {
            EXPECT_FALSE(chain.CHK_POINT_OBJ[static_cast<size_t>(i)]) << "a passed checkpoint is destroyed";
            EXPECT_TRUE(chain.CHK_POINT_OBJ[static_cast<size_t>(i) + 1]->active_self());
            EXPECT_EQ(PlayArea::state(eng).CHK_LEVEL_Complete, 0);
        }
    }
    EXPECT_EQ(PlayArea::state(eng).CHK_LEVEL_Complete, 1);
    EXPECT_EQ(count_logged("LVL COMPLETE..."), 1u);
    ASSERT_TRUE(chain.CHK_POINT_OBJ[2]) << "the last checkpoint is hidden, not destroyed";
    EXPECT_FALSE(chain.CHK_POINT_OBJ[2]->active_self());
    EXPECT_EQ(CheckPoint_PLUS::state(eng).Current_Point, CheckPoint_PLUS::state(eng).Total_Point);
    EXPECT_EQ(fountains(), 3);
}

TEST_F(CheckpointTest, TwoEntriesInOneStepAdvanceOnceAndSpawnTwoFountains) {
    auto& chain = build(2);
    const int32_t before = get(keys::TOTAL_DRIFT_COIN);
    enter(chain, 0, *player);
    // Both entries raise the same flag before a frame handles it, so there is one step and one
    // payout, while each entry still spawns its own fountain.
    enter(chain, 0, *player);
    frames();
    EXPECT_EQ(CheckPoint_PLUS::state(eng).Current_Point, 1);
    EXPECT_LE(get(keys::TOTAL_DRIFT_COIN) - before, kPayHigh);
    EXPECT_EQ(fountains(), 2);
    EXPECT_EQ(PlayArea::state(eng).CHK_LEVEL_Complete, 0);
}

TEST_F(CheckpointTest, ASingleCheckpointCompletesTheLevelAndOtherCollidersAreIgnored) {
    auto& sound = make_sound();
    sound.object().set_active(true);
    auto& chain = build(1);
    // The stone has no Player tag, so its entry must neither advance the chain nor spawn a
    // fountain.
    enter(chain, 0, *other);
    frames();
    EXPECT_EQ(CheckPoint_PLUS::state(eng).Current_Point, 0);
    EXPECT_EQ(fountains(), 0);

    enter(chain, 0, *player);
    frames();
    EXPECT_EQ(PlayArea::state(eng).CHK_LEVEL_Complete, 1);
    EXPECT_EQ(CheckPoint_PLUS::state(eng).Current_Point, 1);
    EXPECT_EQ(CheckPoint_PLUS::state(eng).Total_Point, 1);
    EXPECT_TRUE(sound.POINT_Collect_S->is_playing());
}

TEST_F(CheckpointTest, AnEmptyChainLogsAndCountsNoCheckpoints) {
    CheckPoint_PLUS::state(eng).Total_Point = 5;
    build(0);
    EXPECT_EQ(CheckPoint_PLUS::state(eng).Total_Point, 0);
    EXPECT_TRUE(logged("no first checkpoint"));
    // With no checkpoints Current_Point and Total_Point are both 0, and that equality must not be
    // taken for a finished level when a change is reported.
    CheckPoint_PLUS::state(eng).Change_POINT = 1;
    frames();
    EXPECT_EQ(PlayArea::state(eng).CHK_LEVEL_Complete, 0);
}

TEST_F(CheckpointTest, ThePlayersBodyDrivingIntoTheShownCheckpointAdvancesTheChain) {
    auto& chain = build(2);
    // The chain is built without colliders, so trigger boxes four units wide are added here for
    // physics to find.
    for (auto& h : chain.CHK_POINT_OBJ) {
        auto& box = h->add_component<engine::BoxCollider>();
        box.size = engine::Vec3(4.0f);
        box.is_trigger = true;
    }
    auto& truck = eng.create_object("PlayerTruck");
    truck.set_tag("Player");
    auto& body = truck.add_component<engine::RigidBody>();
    // Without gravity the truck stays where it is put during the ten frames.
    body.use_gravity = false;
    truck.add_component<engine::BoxCollider>();
    // Through the hidden second checkpoint first, then into the first.
    truck.transform().set_position(engine::Vec3(0.0f, 0.0f, 40.0f));
    // The second checkpoint, at z = 40, is still hidden, so standing in it must not count.
    frames(10);
    EXPECT_EQ(CheckPoint_PLUS::state(eng).Current_Point, 0);
    truck.transform().set_position(engine::Vec3(0.0f, 0.0f, 20.0f));
    frames(10);
    EXPECT_EQ(CheckPoint_PLUS::state(eng).Current_Point, 1);
}

// ---- arrow ----

TEST_F(CheckpointTest, TheArrowPointsAtTheCheckpointElseTheParkingPlace) {
    // The arrow stands at the origin with the bay at x = -30 and the checkpoint at x = 30, so the
    // sign of forward().x tells which one it points at.
    auto& arrow_obj = eng.create_object("Arrow");
    auto& arrow = arrow_obj.add_component<Arrow>();
    auto& park = eng.create_object("Bay");
    park.set_tag("ParkPlace");
    park.transform().set_position(engine::Vec3(-30.0f, 0.0f, 0.0f));
    auto& cp = eng.create_object("CP");
    cp.set_tag("CheckPoint");
    cp.transform().set_position(engine::Vec3(30.0f, 0.0f, 0.0f));
    frames();
    EXPECT_NEAR(arrow_obj.transform().forward().x, 1.0f, 1e-4f);

    cp.set_active(false);
    frames();
    EXPECT_NEAR(arrow_obj.transform().forward().x, -1.0f, 1e-4f);

    // With lookat off the arrow keeps its last direction, although the checkpoint is back and
    // would turn it to +1.
    arrow.lookat = false;
    cp.set_active(true);
    frames();
    EXPECT_NEAR(arrow_obj.transform().forward().x, -1.0f, 1e-4f);

    // With neither target active the arrow has nothing to turn to and holds the direction it had.
    arrow.lookat = true;
    cp.set_active(false);
    park.set_active(false);
    frames();
    EXPECT_NEAR(arrow_obj.transform().forward().x, -1.0f, 1e-4f);
}

}  // namespace
