// Sound_Manager: the two switches, the single instance across scene loads and the free-spin
// pickup with its one cool-down.
#include <gtest/gtest.h>

#include <vector>

#include "game/progress/keys.h"
#include "tests/game/level/level_fixture.h"

using namespace game;
using level_test::LevelFixture;

namespace {

// Drives a Sound_Manager through the engine's frame loop and judges it by source volumes, playing
// states and stored preferences. Tests write a preference, run frames or call a method, then read
// the result back, so the preference store is the channel for switches, rewards and the cool-down
// alike. SOUND and MUSIC are inverted: 1 turns them off and 0 leaves them on. The music tests tell
// silenced from stopped, since a source can keep playing at volume 0. The cool-down tests rely on
// ENABLE_TIME falling by one per second of frame time from 150.
constexpr float kMenuMusic = 0.7f;
constexpr float kLevelMusic = 0.3f;
constexpr float kCoarseFrame = 0.25f;  // seconds: long cool-downs run in fewer frames

class SoundManagerTest : public LevelFixture {
protected:
    // The source is configured before set_active because play_on_awake takes effect when the
    // object wakes. The frames run afterwards let the manager start up before a test looks at it.
    Sound_Manager& start_sound() {
        auto& s = make_sound();
        s.BG_Sound->loop = true;
        s.BG_Sound->play_on_awake = true;
        s.object().set_active(true);
        frames();
        return s;
    }
    // Both keys are needed for a payout: RWD_VIDEO_CALL = 1 names the free-spin kind and
    // VIDEO_COMPLETED_CHK = 1 says the video was finished. The manager picks them up in a later
    // frame, so callers run frames after this.
    void grant_free_spin_video() {
        prefs().set_int(keys::RWD_VIDEO_CALL, 1);
        prefs().set_int(keys::VIDEO_COMPLETED_CHK, 1);
    }
    // Adding 0.5 before the cast rounds to the nearest frame count instead of cutting down, so a
    // quotient just under a whole number loses no frame: 10 s / 0.25 s gives 40 frames.
    void run_coarse(float seconds) { frames(static_cast<int>(seconds / kCoarseFrame + 0.5f), kCoarseFrame); }
};

TEST_F(SoundManagerTest, FirstRunPlaysMenuMusicAndClearsALeftOverCooldown) {
    // A value left from an earlier session must not survive the start, or the free spin would look
    // blocked with no countdown running.
    prefs().set_int(keys::ENABLE_TIME, 77);
    auto& s = start_sound();
    EXPECT_FLOAT_EQ(s.BG_Sound->volume, kMenuMusic);
    EXPECT_FLOAT_EQ(s.Playarea_BG->volume, 0.0f);
    EXPECT_TRUE(s.BG_Sound->is_playing());
    EXPECT_EQ(get(keys::ENABLE_TIME), 0);
}

TEST_F(SoundManagerTest, EveryOneShotFollowsTheSoundSwitch) {
    auto& s = start_sound();
    using Op = void (Sound_Manager::*)();
    // Pairs a method with the one source it may start, both as member pointers, so a single loop
    // can check each pair and the silence of the other sources.
    struct Case {
        Op op;
        Sound_Manager::SourceRef Sound_Manager::*source;
    };
    const Case cases[] = {
        {&Sound_Manager::BT_CLICK_Sound, &Sound_Manager::BT_Sound},
        {&Sound_Manager::Alert_Open_Sound, &Sound_Manager::BT_Sound_2},
        {&Sound_Manager::BT_BUY_CLICK_Sound, &Sound_Manager::BT_Buy_Sound},
        {&Sound_Manager::BT_Spin_CLICK_Sound, &Sound_Manager::BT_SpinWheel},
        {&Sound_Manager::LVL_Complete_Sound, &Sound_Manager::LVL_Complete},
        {&Sound_Manager::GameOver_Sound, &Sound_Manager::GAME_OVER},
        {&Sound_Manager::PointCollect_Sound, &Sound_Manager::POINT_Collect_S},
        {&Sound_Manager::Horn_Sound, &Sound_Manager::Horn_S},
        {&Sound_Manager::ClockAlert_Sound, &Sound_Manager::Clock},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        auto& source = *(s.*cases[i].source).get();
        const Op op = cases[i].op;  // a local copy: GCC's bounds check misreads an indexed member call
        // The off case runs first, while the source has not yet been started, so a playing source
        // can only come from this call.
        prefs().set_int(keys::SOUND, 1);
        (s.*op)();
        EXPECT_FALSE(source.is_playing()) << "case " << i << " played with SOUND off";
        prefs().set_int(keys::SOUND, 0);
        (s.*op)();
        EXPECT_TRUE(source.is_playing()) << "case " << i;
        // Every other source stays silent.
        for (size_t j = 0; j < std::size(cases); ++j) {
            if (j == i) continue;
            EXPECT_FALSE((s.*cases[j].source)->is_playing()) << "case " << i << " also played " << j;
        }
        // Stopping the source here keeps the next round's silence check from finding this round's
        // sound still running.
        source.stop();
    }
    EXPECT_TRUE(s.BG_Sound->is_playing());  // music is not a one-shot
}

TEST_F(SoundManagerTest, LevelMusicDrawsAClipAndSilencesTheMenuMusic) {
    auto& s = start_sound();
    const auto a = make_clip("level_a", 30.0);
    const auto b = make_clip("level_b", 30.0);
    s.Playarea_Clip = {a, b};
    std::vector<bool> seen(2, false);
    for (int i = 0; i < 20; ++i) {
        // Going back to the menu first resets the volumes to 0.7 and 0, so each round proves the
        // switch anew instead of reading the values left by the round before.
        s.BG_Play();
        s.PlayareaBG_Sound();
        ASSERT_TRUE(s.Playarea_BG->is_playing());
        EXPECT_FLOAT_EQ(s.Playarea_BG->volume, kLevelMusic);
        EXPECT_FLOAT_EQ(s.BG_Sound->volume, 0.0f);
        seen[s.Playarea_BG->clip == a ? 0 : 1] = true;
        EXPECT_TRUE(s.Playarea_BG->clip == a || s.Playarea_BG->clip == b);
    }
    // With even, independent draws, 20 starts would miss one of the two clips about once in
    // 524,288 runs, so a failure here points at the draw and not at chance.
    EXPECT_TRUE(seen[0] && seen[1]) << "both clips should be drawn in 20 starts";

    // Back on the menu the level music keeps playing, silent.
    s.BG_Play();
    EXPECT_FLOAT_EQ(s.BG_Sound->volume, kMenuMusic);
    EXPECT_FLOAT_EQ(s.Playarea_BG->volume, 0.0f);
    EXPECT_TRUE(s.Playarea_BG->is_playing());
}

TEST_F(SoundManagerTest, MusicOffStartsNoLevelMusicButStillSilencesTheMenu) {
    auto& s = start_sound();
    // A clip is supplied so that the silence can only come from the MUSIC switch and not from an
    // empty list.
    s.Playarea_Clip = {make_clip("level_a", 30.0)};
    prefs().set_int(keys::MUSIC, 1);
    s.PlayareaBG_Sound();
    EXPECT_FALSE(s.Playarea_BG->is_playing());
    EXPECT_FLOAT_EQ(s.BG_Sound->volume, 0.0f);
}

TEST_F(SoundManagerTest, AnEmptyClipListLogsAndStillSilencesTheMenu) {
    auto& s = start_sound();
    s.PlayareaBG_Sound();
    EXPECT_FALSE(s.Playarea_BG->is_playing());
    EXPECT_FLOAT_EQ(s.BG_Sound->volume, 0.0f);
    EXPECT_TRUE(logged("Playarea_Clip is empty"));
}

TEST_F(SoundManagerTest, OnlyTheFirstManagerLivesOnAndASceneCopyIsGoneAtOnce) {
    files.scene("Next", R"({"objects": [{"name": "SOUND", "components": [{"type": "Sound_Manager"}]},
                                        {"name": "Marker"}]})");
    auto& first = start_sound();
    // The handle is taken before the load, so the later comparison shows that the very same
    // component is still the instance, not a fresh one with equal settings.
    const auto first_handle = first.handle<Sound_Manager>();
    const auto music = first.BG_Sound;
    grant_free_spin_video();
    frames();
    ASSERT_EQ(get(keys::ENABLE_TIME), 150);
    const double music_time = music->time();

    eng.load_scene("Next");
    frames();
    // Marker exists only in the new scene. Without this check, a load that did nothing would also
    // leave exactly one SOUND object.
    ASSERT_NE(eng.find("Marker"), nullptr);
    EXPECT_EQ(Sound_Manager::instance(eng), first_handle.get());
    int sound_objects = 0;
    eng.for_each_object([&](engine::GameObject& o) { sound_objects += o.name() == "SOUND" ? 1 : 0; });
    EXPECT_EQ(sound_objects, 1);
    EXPECT_EQ(eng.find("SOUND"), &first.object());
    EXPECT_TRUE(music->is_playing());
    // A play position beyond the one noted before the load shows that the music went on and was
    // not restarted.
    EXPECT_GT(music->time(), music_time);

    // The cool-down carries on through the load.
    run_coarse(10.0f);
    EXPECT_EQ(get(keys::ENABLE_TIME), 140);
}

TEST_F(SoundManagerTest, FreeSpinVideoPaysOnceAndCountsTheCooldownDown) {
    start_sound();
    prefs().set_int(keys::TOTAL_SPIN, 2);
    grant_free_spin_video();
    frames();
    EXPECT_EQ(get(keys::TOTAL_SPIN), 3);
    EXPECT_EQ(get(keys::RWD_VIDEO_CALL), 0);
    EXPECT_EQ(get(keys::VIDEO_COMPLETED_CHK), 0);
    EXPECT_EQ(get(keys::ENABLE_TIME), 150);

    run_coarse(60.0f);
    EXPECT_EQ(get(keys::ENABLE_TIME), 90);
    // Together with the 60 s above this makes 151 s, one more than the cool-down, so the value
    // must reach 0 and stay there without going negative.
    run_coarse(91.0f);
    EXPECT_EQ(get(keys::ENABLE_TIME), 0);
    EXPECT_EQ(get(keys::TOTAL_SPIN), 3);
}

TEST_F(SoundManagerTest, ASecondRewardDuringACooldownRestartsItInsteadOfCountingTwiceAsFast) {
    start_sound();
    grant_free_spin_video();
    frames();
    run_coarse(20.0f);
    ASSERT_EQ(get(keys::ENABLE_TIME), 130);

    grant_free_spin_video();
    frames();
    EXPECT_EQ(get(keys::TOTAL_SPIN), 2);
    EXPECT_EQ(get(keys::ENABLE_TIME), 150);
    run_coarse(20.0f);
    // Two countdowns running side by side would have taken off 40 in these 20 s and left 110.
    EXPECT_EQ(get(keys::ENABLE_TIME), 130);
}

TEST_F(SoundManagerTest, AFinishedVideoOfAnotherKindOnlyClearsTheFlag) {
    start_sound();
    // Kind 1 is the one that pays. The values on either side of it must keep their kind, add no
    // spin and start no cool-down, while the completed flag is still cleared so it can't trigger
    // again.
    for (int kind : {0, 2}) {
        prefs().set_int(keys::RWD_VIDEO_CALL, kind);
        prefs().set_int(keys::VIDEO_COMPLETED_CHK, 1);
        frames();
        EXPECT_EQ(get(keys::VIDEO_COMPLETED_CHK), 0) << kind;
        EXPECT_EQ(get(keys::RWD_VIDEO_CALL), kind);
        EXPECT_EQ(get(keys::TOTAL_SPIN), 0);
        EXPECT_EQ(get(keys::ENABLE_TIME), 0);
    }
}

}  // namespace
