// Clip-based animation: play, stop, cross-fade, clip ends, automatic play.
#include <gtest/gtest.h>

#include <memory>

#include "engine/anim/animation.h"
#include "engine/runtime/engine.h"
#include "engine/core/log.h"
#include "tests/engine/scene/scene_fixture.h"

using namespace engine;

namespace {

// The fixture gives one object an Animation with four clips and runs a single frame, so its tests
// begin with Idle already playing. They then call play, cross_fade or stop, step the engine by
// whole frames and read back weights, clocks and playing flags. Time is counted in frames of a
// sixtieth of a second, so 30 frames make half a second. The last test builds its own engine and
// takes its clips from scene files instead.
constexpr float kDt = 1.0f / 60.0f;

class AnimationTest : public ::testing::Test {
protected:
    void SetUp() override {
        GameObject& o = eng.create_object("Home");
        o.set_active(false);  // fields first, then the first enable
        anim = &o.add_component<Animation>();
        // Idle, Wave and Intro share layer 0 and displace one another; Blink sits alone on layer
        // 1. The track lists are empty, as only clocks and weights are checked.
        anim->clips = {{"Idle", 2.0f, true, 0, {}}, {"Wave", 1.0f, true, 0, {}}, {"Intro", 0.5f, false, 0, {}},
                       {"Blink", 0.25f, true, 1, {}}};
        anim->clip = "Idle";
        o.set_active(true);
        eng.frame(kDt);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) eng.frame(kDt);
    }
    Engine eng;
    Animation* anim = nullptr;
};

TEST_F(AnimationTest, DefaultClipPlaysAutomaticallyAndPlayStopsTheOthersOfItsLayer) {
    EXPECT_TRUE(anim->is_playing("Idle"));
    EXPECT_TRUE(anim->play("Blink"));
    EXPECT_TRUE(anim->play("Wave"));
    EXPECT_FALSE(anim->is_playing("Idle"));
    EXPECT_TRUE(anim->is_playing("Blink"));  // another layer
    EXPECT_FLOAT_EQ(anim->weight("Wave"), 1.0f);
    anim->stop("Blink");
    EXPECT_FALSE(anim->is_playing("Blink"));
    anim->stop();
    EXPECT_FALSE(anim->is_playing());
    EXPECT_EQ(component_script_value(anim), std::optional<ScriptValue>(0.0));
}

TEST_F(AnimationTest, CrossFadeBlendsOverItsTimeThenStopsTheFadedClips) {
    EXPECT_TRUE(anim->play("Blink"));
    frames(30);
    ASSERT_TRUE(anim->cross_fade("Wave", 0.5f));
    // 15 frames are 0.25 s, half of the 0.5 s fade, so both weights stand at 0.5.
    frames(15);
    EXPECT_TRUE(anim->is_playing("Idle"));
    EXPECT_TRUE(anim->is_playing("Wave"));
    EXPECT_NEAR(anim->weight("Idle"), 0.5f, 1e-4);
    EXPECT_NEAR(anim->weight("Wave"), 0.5f, 1e-4);
    EXPECT_NEAR(anim->time("Wave"), 15 * kDt, 1e-5);  // started from the beginning
    frames(15);
    EXPECT_FALSE(anim->is_playing("Idle"));
    EXPECT_FLOAT_EQ(anim->weight("Wave"), 1.0f);
    EXPECT_FLOAT_EQ(anim->weight("Blink"), 1.0f);  // its layer was not faded
    // Wave and Blink are both playing, yet the value is 1: it tells whether anything plays, not
    // how many clips do.
    EXPECT_EQ(component_script_value(anim), std::optional<ScriptValue>(1.0));
}

TEST_F(AnimationTest, ClipThatDoesNotLoopEndsAfterItsLength) {
    anim->play("Intro");
    // Intro lasts 0.5 s, which is 30 frames: still playing after 29, ended by the next.
    frames(29);
    EXPECT_TRUE(anim->is_playing("Intro"));
    frames(1);
    EXPECT_FALSE(anim->is_playing("Intro"));
    // A time scale of 0 holds a clip where it is.
    anim->play("Intro");
    eng.set_time_scale(0.0f);
    // At normal speed 100 frames would run past Intro's end three times over.
    frames(100);
    EXPECT_TRUE(anim->is_playing("Intro"));
    EXPECT_FLOAT_EQ(anim->time("Intro"), 0.0f);
}

TEST_F(AnimationTest, UnknownClipIsRefusedWithALogLine) {
    auto log = std::make_shared<MemorySink>();
    // The log is global, so the sink has to come off again at the end of the test.
    Log::global().add_sink(log);
    EXPECT_FALSE(anim->play("Dance"));
    EXPECT_FALSE(anim->cross_fade("Dance", 1.0f));
    EXPECT_TRUE(anim->is_playing("Idle"));
    EXPECT_EQ(log->lines().size(), 2u);
    EXPECT_EQ(log->lines()[0], "Animation: \"Home\" has no clip \"Dance\"");
    Log::global().remove_sink(log.get());
}

TEST(AnimationScene, ClipsComeFromTheFileAndBadOnesFailTheLoad) {
    test_support::TempAssets assets;
    assets.scene("Menu", R"({"objects": [{"name": "Home", "components": [{"type": "Animation", "clip": "Open",
        "clips": [{"name": "Open", "length": 0.5}, {"name": "Spin", "loop": true, "layer": 1}]}]}]})");
    // The misspelt "lenght" must fail the load, not fall back to a default length.
    assets.scene("Bad", R"({"objects": [{"name": "Home", "components": [{"type": "Animation",
        "clips": [{"name": "Open", "lenght": 0.5}]}]}]})");
    EngineConfig config;
    config.assets_dir = assets.dir();
    Engine eng(config);
    ASSERT_TRUE(eng.load_scene_now("Menu"));
    auto* anim = eng.find("Home")->get_component<Animation>();
    ASSERT_EQ(anim->clips.size(), 2u);
    EXPECT_FLOAT_EQ(anim->clips[0].length, 0.5f);
    EXPECT_TRUE(anim->clips[1].loop);
    EXPECT_EQ(anim->clips[1].layer, 1);
    // No frame has run since the load, so the load itself starts the default clip.
    EXPECT_TRUE(anim->is_playing("Open"));
    EXPECT_FALSE(eng.load_scene_now("Bad"));
}

}  // namespace
