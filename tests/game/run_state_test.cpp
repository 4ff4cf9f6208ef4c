// One run of the game per engine: two engines in one process play their own level and keep
// their own advert managers, so neither sees the other's clock, end flags or facade.
#include <gtest/gtest.h>

#include <memory>

#include "engine/runtime/engine.h"
#include "engine/core/log.h"
#include "engine/prefs/pref_store.h"
#include "game/ads/aio_ads_manager.h"
#include "game/audio/sound_manager.h"
#include "game/game_types.h"
#include "game/level/checkpoint_plus.h"
#include "game/level/play_area.h"
#include "game/progress/keys.h"

namespace keys = game::keys;
using game::CheckPoint_PLUS;
using game::PlayArea;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

class TwoEngines : public ::testing::Test {
protected:
    void SetUp() override {
        game::register_game_types();
        engine::Log::global().add_sink(log);
    }
    void TearDown() override { engine::Log::global().remove_sink(log.get()); }

    static void open_level(engine::Engine& eng, int level) {
        auto& p = eng.prefs();
        p.set_int(keys::DEFAULT_VALUES1, 100);
        p.set_int(keys::SELECTED_TRUCK, 1);
        p.set_int(keys::LVL_NO, level);
        p.set_int(keys::MODE_TYPE, 2);
        ASSERT_TRUE(eng.load_scene_now("PlayArea"));
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            a.frame(kFrame);
            b.frame(kFrame);
        }
    }

    std::shared_ptr<engine::MemorySink> log = std::make_shared<engine::MemorySink>();
    engine::Engine a;
    engine::Engine b;
};

TEST_F(TwoEngines, EachPlaysItsOwnLevel) {
    open_level(a, 1);  // 50 s on the clock
    open_level(b, 3);  // 90 s
    frames(2);
    EXPECT_NEAR(PlayArea::state(a).timeLeft, 50.0f, 0.1f);
    EXPECT_NEAR(PlayArea::state(b).timeLeft, 90.0f, 0.1f);
    EXPECT_GT(CheckPoint_PLUS::state(a).Total_Point, 0);
    EXPECT_GT(CheckPoint_PLUS::state(b).Total_Point, 0);

    // A trigger of the first level fails it and passes one of its checkpoints; the second
    // level plays on untouched.
    PlayArea::state(a).CHK_GameOver = 1;
    CheckPoint_PLUS::state(a).Change_POINT = 1;
    frames(120);
    EXPECT_EQ(CheckPoint_PLUS::state(a).Current_Point, 1);
    EXPECT_EQ(CheckPoint_PLUS::state(b).Current_Point, 0);
    ASSERT_NE(a.find("LVL_Failed_Can"), nullptr);
    ASSERT_NE(b.find("LVL_Failed_Can"), nullptr);
    EXPECT_TRUE(a.find("LVL_Failed_Can")->active_self());
    EXPECT_FALSE(b.find("LVL_Failed_Can")->active_self());
    EXPECT_EQ(PlayArea::state(b).CHK_GameOver, 0);
    EXPECT_NEAR(PlayArea::state(b).timeLeft, 90.0f - 122 * kFrame, 0.1f);
    // The failed level's clock stopped with it; the other one kept counting.
    EXPECT_NEAR(PlayArea::state(a).timeLeft, 50.0f, 0.1f);
}

TEST_F(TwoEngines, TheNextSceneStartsTheLevelStateFromItsDefaults) {
    open_level(a, 1);
    frames(2);
    PlayArea::state(a).CHK_GameOver = 1;
    PlayArea::state(a).Total_LVL_Coin = 900;
    ASSERT_GT(CheckPoint_PLUS::state(a).Total_Point, 0);
    ASSERT_TRUE(a.load_scene_now("Splash"));
    EXPECT_EQ(PlayArea::state(a).CHK_GameOver, 0);
    EXPECT_EQ(PlayArea::state(a).Total_LVL_Coin, 0);
    EXPECT_FLOAT_EQ(PlayArea::state(a).timeLeft, 300.0f);
    EXPECT_EQ(CheckPoint_PLUS::state(a).Total_Point, 0);
}

TEST_F(TwoEngines, EachKeepsItsOwnManagers) {
    ASSERT_TRUE(a.load_scene_now("Splash"));
    ASSERT_TRUE(b.load_scene_now("Splash"));
    frames(3);
    auto* facade_a = game::AIO_Ads_Manager::instance(a);
    auto* facade_b = game::AIO_Ads_Manager::instance(b);
    ASSERT_NE(facade_a, nullptr);
    ASSERT_NE(facade_b, nullptr);
    EXPECT_EQ(&facade_a->engine(), &a);
    EXPECT_EQ(&facade_b->engine(), &b);
    ASSERT_NE(game::Sound_Manager::instance(a), nullptr);
    EXPECT_EQ(&game::Sound_Manager::instance(b)->engine(), &b);

    // A fresh engine starts with none, whatever an earlier one held.
    engine::Engine c;
    EXPECT_EQ(game::AIO_Ads_Manager::instance(c), nullptr);
    EXPECT_EQ(PlayArea::state(c).CHK_GameOver, 0);
    EXPECT_FLOAT_EQ(PlayArea::state(c).timeLeft, 300.0f);
}

}  // namespace
