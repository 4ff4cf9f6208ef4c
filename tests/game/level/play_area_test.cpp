// PlayArea: level start in both modes, the countdown and its HUD text, the end conditions and
// their priority, the end sequences with the progress and free-spin counter, and the buttons.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/app/app_services.h"
#include "engine/audio/audio_system.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/scene/template.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "engine/vehicle/minimap.h"
#include "engine/vehicle/vehicle_controller.h"
#include "game/level/level_support.h"
#include "game/level/play_area.h"
#include "game/progress/keys.h"
#include "tests/game/level/level_fixture.h"

using namespace game;
using level_test::LevelFixture;

namespace {

// Runs PlayArea in a small hand-built world and follows a level from its start through countdown,
// end and buttons. Inputs go in through the preference store before the world is activated and
// through the shared PlayArea state afterwards; frames then carry the controller forward. Results
// are read from panels, HUD text, the truck's body, audio volume, the store and the loaded scene.
// The store and the shared state live as long as the engine, so tests that loop over cases must
// set them up again for each one.
constexpr int kLevels = 15;
constexpr int32_t kLevelMode = 2;

// The %d is filled in by snprintf, giving Truck1 and Truck2. The Player tag is how the tests find
// the spawned truck, and with gravity off it stays where it was put while frames run.
const char* kTruckTemplate = R"({"name": "Truck%d", "tag": "Player", "components": [
    {"type": "RigidBody", "mass": 1000, "use_gravity": false},
    {"type": "BoxCollider", "size": [2, 1, 4]},
    {"type": "Vehicle_Controller", "player_controlled": true}]})";

// Holds handles instead of pointers, because leaving a level or clearing the world destroys these
// objects while the test may still ask about them.
struct World {
    engine::ObjectHandle root;
    engine::ComponentHandle<PlayArea> play;
    engine::ObjectHandle complete, failed, pause, rate, minimap;
    engine::ComponentHandle<engine::Text> time;
    engine::ComponentHandle<engine::Button> double_cash, watch_video;
    std::vector<engine::ObjectHandle> checkpoints, starts, mode_objects;

    PlayArea& pa() const { return *play.get(); }
    // Looks at the object's own active flag and not at its parents; an empty handle or a destroyed
    // object counts as not shown.
    bool shown(const engine::ObjectHandle& h) const { return h.get() && h->active_self(); }
};

class PlayAreaTest : public LevelFixture {
protected:
    // Writes the two scenes and the truck templates into the temporary assets folder before a test
    // can load them by name. The marker scenes are nearly empty, as the tests check just the
    // scene's name.
    void SetUp() override {
        LevelFixture::SetUp();
        files.scene("Loading", R"({"objects": [{"name": "LoadingMarker"}]})");
        files.scene("Splash", R"({"objects": [{"name": "SplashMarker"}]})");
        for (int i = 1; i <= 2; ++i) {
            char buf[512];
            std::snprintf(buf, sizeof buf, kTruckTemplate, i);
            files.tmpl("Truck" + std::to_string(i), buf);
        }
    }

    // The controller with its panels, HUD, buttons (each with a pulse), 15 start points and
    // checkpoint sets and two level-mode objects. Activated at once; the first frame is the caller's.
    World build(bool with_trucks = false) {
        World w;
        // The root starts inactive, so nothing below it starts until it is activated at the end,
        // when all fields are wired.
        auto& root = make("World");
        w.root = root.handle();
        auto child = [&](const char* name, bool active) -> engine::GameObject& {
            auto& o = eng.create_object(name, &root);
            o.set_active(active);
            return o;
        };
        auto& ctl = child("Controller", true);
        auto& pa = ctl.add_component<PlayArea>();
        w.play = pa.handle<PlayArea>();
        w.complete = child("LVL_Complete_Can", false).handle();
        w.failed = child("LVL_Failed_Can", false).handle();
        w.pause = child("Pause_Can", false).handle();
        // The rate panel begins open, unlike the other panels, so that its buttons have something
        // to close.
        w.rate = child("RateUS_Can", true).handle();
        pa.LVL_Complete_Can = w.complete;
        pa.LVL_Failed_Can = w.failed;
        pa.Pause_Can = w.pause;
        pa.RateUS_Can = w.rate;
        pa.Time_TXT = child("Time_TXT", true).add_component<engine::Text>().handle<engine::Text>();
        w.time = pa.Time_TXT;
        auto button = [&](const char* name) {
            auto& o = child(name, true);
            auto& b = o.add_component<engine::Button>();
            // The pulse is created through the registry by its type name, which relies on the game
            // types having been registered in the base SetUp.
            o.add_component_ptr(engine::Registry::global().find("Scale_Animation")->factory());
            return b.handle<engine::Button>();
        };
        pa.DoubleCash_BT = w.double_cash = button("DoubleCash_BT");
        pa.WatchVideo_BT = w.watch_video = button("WatchVideo_BT");
        for (int i = 0; i < kLevels; ++i) {
            auto& set = child("CheckPoints", false);
            w.checkpoints.push_back(set.handle());
            auto& start = child("Start", true);
            // Each start has its own place and heading, so a wrong index cannot pass unnoticed:
            // level 3 uses index 2, at x 20 and turned by 20 degrees.
            start.transform().set_position(engine::Vec3(10.0f * static_cast<float>(i), 0.0f, 5.0f));
            start.transform().set_euler_angles(engine::Vec3(0.0f, 10.0f * static_cast<float>(i), 0.0f));
            w.starts.push_back(start.handle());
        }
        for (int i = 0; i < 2; ++i) w.mode_objects.push_back(child("LevelModeOnly", true).handle());
        pa.LVL_CheckPoint_Obj = w.checkpoints;
        pa.LVL_START_POS = w.starts;
        pa.LVL_Mode_Obj = w.mode_objects;
        auto& map = child("Minimap", true);
        map.add_component<engine::Minimap_Component>();
        w.minimap = map.handle();
        pa.Minimap_Target = w.minimap;
        // Without trucks the vehicle list stays empty, which is enough for tests that look at
        // panels, clock or store.
        if (with_trucks) pa.ALL_Vehicle_Prefeb = {eng.load_template("Truck1"), eng.load_template("Truck2")};
        root.set_active(true);
        return w;
    }

    void clear(World& w) {
        // The root may already be gone after a scene change, hence the check. Trucks are then
        // swept up by tag, wherever they were spawned, so that the next case cannot find an old
        // one.
        if (auto* r = w.root.get()) eng.destroy(*r);
        eng.for_each_object([&](engine::GameObject& o) {
            if (o.compare_tag("Player")) eng.destroy(o);
        });
        frames();
    }

    // Has to come before build and the first frame, since the controller takes its level and mode
    // from the store when it starts.
    void play_level(int level, int mode) {
        prefs().set_int(keys::LVL_NO, level);
        prefs().set_int(keys::MODE_TYPE, mode);
    }

    // Looks the truck up afresh on each call and gives null when none was spawned.
    engine::RigidBody* truck_body() {
        auto* truck = eng.find_with_tag("Player");
        return truck ? truck->get_component<engine::RigidBody>() : nullptr;
    }
};

// ---- level start ----

TEST_F(PlayAreaTest, LevelStartSetsTheClockByModeAndShowsTheLevelsObjects) {
    struct Case {
        int level;
        int mode;
        float seconds;
    };
    // Seconds for levels 1 to 15, so level 3 is at index 2 with 90. The table counts in level mode
    // alone; the two cases added below expect 300 seconds whatever the level.
    const float table[kLevels] = {50, 60, 90, 110, 130, 160, 190, 200, 210, 215, 190, 220, 230, 240, 245};
    std::vector<Case> cases;
    for (int l = 1; l <= kLevels; ++l) cases.push_back({l, kLevelMode, table[l - 1]});
    cases.push_back({12, 0, 300.0f});
    cases.push_back({3, 1, 300.0f});
    for (const auto& c : cases) {
        // One second matches no expected value, so a start that failed to set the clock would
        // show.
        PlayArea::state(eng).timeLeft = 1.0f;
        play_level(c.level, c.mode);
        World w = build();
        // A frame of zero length runs the start without taking time off the clock, which allows an
        // exact comparison.
        frames(1, 0.0f);
        EXPECT_FLOAT_EQ(PlayArea::state(eng).timeLeft, c.seconds) << "level " << c.level << " mode " << c.mode;
        for (int i = 0; i < kLevels; ++i)
            EXPECT_EQ(w.shown(w.checkpoints[i]), c.mode == kLevelMode && i == c.level - 1) << c.level << " set " << i;
        for (auto& o : w.mode_objects) EXPECT_EQ(w.shown(o), c.mode == kLevelMode) << c.level;
        clear(w);
    }
}

TEST_F(PlayAreaTest, LevelStartResetsTheSharedStateAndTheStore) {
    // All of these are set away from their starting values first; otherwise a start that resets
    // nothing could pass.
    PlayArea::state(eng).CHK_LEVEL_Complete = 1;
    PlayArea::state(eng).CHK_GameOver = 1;
    PlayArea::state(eng).LVL_Coin = 400;
    PlayArea::state(eng).Total_LVL_Coin = 90;
    prefs().set_int(keys::CAR_SOUND, 1);
    eng.set_time_scale(0.5f);
    eng.audio().set_master_volume(0.2f);
    play_level(4, kLevelMode);
    World w = build();
    frames();
    EXPECT_EQ(PlayArea::state(eng).CHK_LEVEL_Complete, 0);
    EXPECT_EQ(PlayArea::state(eng).CHK_GameOver, 0);
    EXPECT_EQ(PlayArea::state(eng).LVL_Coin, 0);
    EXPECT_EQ(PlayArea::state(eng).Total_LVL_Coin, 0);
    EXPECT_EQ(get(keys::CAR_SOUND), 0);
    EXPECT_EQ(get(keys::Car_RESET_3TIME), 3);
    EXPECT_FLOAT_EQ(eng.time().time_scale, 1.0f);
    EXPECT_FLOAT_EQ(eng.audio().master_volume(), 1.0f);
    EXPECT_EQ(eng.app().screen_sleep(), engine::AppServices::kNeverSleep);
    EXPECT_FALSE(w.shown(w.complete));
    EXPECT_FALSE(w.shown(w.failed));
}

TEST_F(PlayAreaTest, TheSelectedTruckIsSpawnedAtTheLevelsStartAndFollowedByTheMinimap) {
    play_level(3, kLevelMode);
    // Truck numbers count from 1, so 2 picks the second template in the list.
    prefs().set_int(keys::SELECTED_TRUCK, 2);
    World w = build(true);
    frames();
    auto* truck = eng.find_with_tag("Player");
    ASSERT_NE(truck, nullptr);
    EXPECT_EQ(truck->name(), "Truck2");
    const auto& start = w.starts[2]->transform();
    EXPECT_LT(glm::length(truck->transform().position() - start.position()), 1e-3f);
    // A quaternion and its negative describe the same rotation, so the absolute value of the dot
    // product is compared with 1.
    EXPECT_LT(1.0f - std::abs(glm::dot(truck->transform().rotation(), start.rotation())), 1e-4f);
    ASSERT_EQ(w.pa().carControllers.size(), 1u);
    EXPECT_EQ(w.minimap->get_component<engine::Minimap_Component>()->get_target(), truck);
}

TEST_F(PlayAreaTest, AnOutOfRangeTruckOrLevelSpawnsNothingAndTheRestOfTheStartRuns) {
    struct Case {
        int level;
        int truck;
        const char* log;
    };
    // Both edges of each range: trucks 0 and 3 with two templates, levels 0 and 16 with fifteen
    // starts.
    const Case cases[] = {{3, 0, "SELECTED_TRUCK 0"}, {3, 3, "SELECTED_TRUCK 3"}, {0, 1, "LVL_NO 0"},
                          {16, 1, "LVL_NO 16"}};
    for (const auto& c : cases) {
        log->clear();
        // Planted so that its return to 0 proves the start went on after the failed spawn.
        PlayArea::state(eng).CHK_GameOver = 1;
        play_level(c.level, 1);
        prefs().set_int(keys::SELECTED_TRUCK, c.truck);
        World w = build(true);
        frames();
        EXPECT_EQ(eng.find_with_tag("Player"), nullptr) << c.log;
        EXPECT_TRUE(logged(c.log)) << c.log;
        EXPECT_EQ(PlayArea::state(eng).CHK_GameOver, 0) << c.log;
        // The frame has already taken a sixtieth of a second, so the clock reads about 299.98 and
        // is rounded before comparing.
        EXPECT_FLOAT_EQ(std::round(PlayArea::state(eng).timeLeft), 300.0f) << c.log;
        clear(w);
    }
}

TEST_F(PlayAreaTest, ALevelModeNumberWithoutACheckpointSetKeepsTheClock) {
    PlayArea::state(eng).timeLeft = 77.0f;
    play_level(16, kLevelMode);
    World w = build();
    frames(1, 0.0f);
    EXPECT_FLOAT_EQ(PlayArea::state(eng).timeLeft, 77.0f);
    EXPECT_TRUE(logged("no checkpoint set for LVL_NO 16"));
}

// ---- countdown and HUD ----

TEST_F(PlayAreaTest, TheHudShowsTheCountdownInTheRoundedFormat) {
    play_level(12, 0);
    World w = build();
    frames(1, 0.0f);
    EXPECT_EQ(w.time->text, "TIME - 05:00");
    frames(1, 0.3f);
    EXPECT_EQ(w.time->text, "TIME - 05:00");  // 4 min 59.7 s: the rounded-up minute carries
    // 0.3 and 0.4 seconds have gone from 300, leaving 299.3, which rounds down to 299 and shows as
    // 04:59.
    frames(1, 0.4f);
    EXPECT_EQ(w.time->text, "TIME - 04:59");
    // The text must follow the subtraction: 61.7 minus the frame's 0.5 is 61.2 and shows 01:01,
    // whereas the value before the frame would round to 01:02.
    PlayArea::state(eng).timeLeft = 61.2f + 0.5f;
    frames(1, 0.5f);
    EXPECT_EQ(w.time->text, "TIME - 01:01");
}

TEST_F(PlayAreaTest, EndConditionsFireInPriorityOrderCompleteThenGameOverThenTimeOut) {
    enum Outcome { Complete, Failed };
    struct Case {
        bool complete, game_over, time_out;
        Outcome outcome;
        int32_t car_sound;
        float volume_at_once;
    };
    // The first row raises all three conditions and the third leaves out completion, which fixes
    // the priority. CAR_SOUND tells a game over, which sets 1, from a time out, which leaves 0. A
    // completion keeps the volume up at first, while a failure mutes at once.
    const Case cases[] = {
        {true, true, true, Complete, 1, 1.0f},  {true, false, false, Complete, 1, 1.0f},
        {false, true, true, Failed, 1, 0.0f},   {false, true, false, Failed, 1, 0.0f},
        {false, false, true, Failed, 0, 0.0f},
    };
    for (const auto& c : cases) {
        const std::string name = std::to_string(c.complete) + std::to_string(c.game_over) + std::to_string(c.time_out);
        play_level(2, kLevelMode);
        World w = build();
        frames();
        PlayArea::state(eng).CHK_LEVEL_Complete = c.complete;
        PlayArea::state(eng).CHK_GameOver = c.game_over;
        // Less than one frame of time, so the next frame takes the clock past zero.
        if (c.time_out) PlayArea::state(eng).timeLeft = 0.001f;
        frames();
        EXPECT_EQ(get(keys::CAR_SOUND), c.car_sound) << name;
        EXPECT_FLOAT_EQ(eng.audio().master_volume(), c.volume_at_once) << name;
        run_seconds(1.0f);
        EXPECT_EQ(w.shown(w.complete), c.outcome == Complete) << name;
        EXPECT_EQ(w.shown(w.failed), c.outcome == Failed) << name;
        // The flags stay set, but nothing fires twice.
        run_seconds(4.0f);
        // Five seconds in, a single completion has raised the count from 0 to 1; an end that fired
        // again could raise it further.
        EXPECT_EQ(get(keys::LVL_COMPLETED), c.outcome == Complete ? 1 : 0) << name;
        clear(w);
        // The store survives clear, so the values written by this case are taken back before the
        // next one.
        prefs().set_int(keys::LVL_COMPLETED, 0);
        prefs().set_int(keys::CAR_SOUND, 0);
    }
}

TEST_F(PlayAreaTest, AnEndFreezesOnlyThePlayersTruck) {
    play_level(1, kLevelMode);
    prefs().set_int(keys::SELECTED_TRUCK, 1);
    World w = build(true);
    // Made before the first frame, so that the controller collects it together with the player's
    // truck. It has neither the Player tag nor player control.
    auto& parked = eng.create_object("ParkedTruck");
    parked.add_component<engine::RigidBody>().use_gravity = false;
    parked.add_component<engine::BoxCollider>();
    parked.add_component<engine::Vehicle_Controller>();
    frames();
    // Both vehicles must be in the list; otherwise the parked one staying free would prove
    // nothing.
    ASSERT_EQ(w.pa().carControllers.size(), 2u);
    ASSERT_NE(truck_body(), nullptr);
    EXPECT_FALSE(truck_body()->is_kinematic);
    PlayArea::state(eng).CHK_GameOver = 1;
    frames();
    EXPECT_TRUE(truck_body()->is_kinematic);
    EXPECT_FALSE(parked.get_component<engine::RigidBody>()->is_kinematic);
}

// ---- level complete ----

TEST_F(PlayAreaTest, LevelCompleteSequenceUnlocksCountsAndSilences) {
    struct Case {
        int level;
        int32_t completed_before, completed_after;
        int32_t counter_before, counter_after;
        int32_t spins_added;
    };
    // The progress count goes up by one when the played level is not below it: level 3 at 5 stays,
    // level 5 at 5 gives 6, and level 9 at 4 gives 5, not 9. The counter goes up by one until it
    // stands at 3 or more; the next completion then sets it to 0 and adds a spin, so 7 also ends
    // at 0.
    const Case cases[] = {
        {3, 5, 5, 0, 1, 0},
        {5, 5, 6, 2, 3, 0},
        {5, 5, 6, 3, 0, 1},
        {9, 4, 5, 7, 0, 1},
    };
    // The sound object lies outside the world and serves all cases, so clear does not remove it.
    auto& sound = make_sound();
    sound.object().set_active(true);
    for (const auto& c : cases) {
        play_level(c.level, kLevelMode);
        prefs().set_int(keys::LVL_COMPLETED, c.completed_before);
        prefs().set_int(keys::MMMMMMM, c.counter_before);
        prefs().set_int(keys::TOTAL_SPIN, 2);
        prefs().set_int(keys::RATE_ALERT_OPEN, 0);
        World w = build();
        frames();
        PlayArea::state(eng).CHK_LEVEL_Complete = 1;
        frames();
        EXPECT_TRUE(sound.LVL_Complete->is_playing()) << c.level;
        EXPECT_FLOAT_EQ(sound.BG_Sound->volume, 0.0f);
        EXPECT_FLOAT_EQ(sound.Playarea_BG->volume, 0.0f);
        // With the frame already run this comes to a little under one second, just before the
        // panel and the progress are due; the 0.2 seconds below carry it past that point.
        run_seconds(0.9f);
        EXPECT_FALSE(w.shown(w.complete));
        EXPECT_EQ(get(keys::LVL_COMPLETED), c.completed_before);
        run_seconds(0.2f);
        EXPECT_TRUE(w.shown(w.complete));
        EXPECT_EQ(get(keys::LVL_COMPLETED), c.completed_after) << c.level;
        EXPECT_EQ(get(keys::MMMMMMM), c.counter_after) << c.level;
        EXPECT_EQ(get(keys::TOTAL_SPIN), 2 + c.spins_added) << c.level;
        EXPECT_EQ(get(keys::RATE_ALERT_OPEN), 1);
        EXPECT_FLOAT_EQ(eng.audio().master_volume(), 1.0f);
        // The volume is still full when the panel opens and falls to zero later in the same
        // sequence.
        run_seconds(3.0f);
        EXPECT_FLOAT_EQ(eng.audio().master_volume(), 0.0f);
        // The clip lasts ten seconds and would still be playing in the next case, making its
        // is_playing check pass by itself.
        sound.LVL_Complete->stop();
        clear(w);
    }
}

TEST_F(PlayAreaTest, FourCompletionsGrantExactlyOneSpin) {
    prefs().set_int(keys::TOTAL_SPIN, 0);
    // The counter goes 1, 2, 3 and back to 0, so the spin comes with the fourth completion. Each
    // run has a new controller, so the count must live in the store.
    for (int run = 0; run < 4; ++run) {
        play_level(1, kLevelMode);
        World w = build();
        frames();
        PlayArea::state(eng).CHK_LEVEL_Complete = 1;
        run_seconds(2.0f);
        clear(w);
    }
    EXPECT_EQ(get(keys::TOTAL_SPIN), 1);
    EXPECT_EQ(get(keys::MMMMMMM), 0);
}

// ---- pause, continue, double cash ----

TEST_F(PlayAreaTest, PauseFreezesTheClockAndTheEndChecksUntilResumed) {
    play_level(1, kLevelMode);
    prefs().set_int(keys::SELECTED_TRUCK, 1);
    World w = build(true);
    frames();
    w.pa().BT_Pause();
    EXPECT_TRUE(w.shown(w.pause));
    EXPECT_FLOAT_EQ(eng.audio().master_volume(), 0.0f);
    EXPECT_TRUE(truck_body()->is_kinematic);
    frames();
    const std::string frozen = w.time->text;
    const float left = PlayArea::state(eng).timeLeft;
    // The game over is raised while paused. It must wait for three seconds without effect and then
    // take hold after the resume, which shows it is held back and not lost.
    PlayArea::state(eng).CHK_GameOver = 1;
    run_seconds(3.0f);
    EXPECT_EQ(w.time->text, frozen);
    EXPECT_FLOAT_EQ(PlayArea::state(eng).timeLeft, left);
    EXPECT_FALSE(w.shown(w.failed));

    w.pa().BT_Resume();
    EXPECT_FALSE(w.shown(w.pause));
    EXPECT_FLOAT_EQ(eng.audio().master_volume(), 1.0f);
    EXPECT_FALSE(truck_body()->is_kinematic);
    run_seconds(1.0f);
    EXPECT_TRUE(w.shown(w.failed));
    EXPECT_LT(PlayArea::state(eng).timeLeft, left);
}

TEST_F(PlayAreaTest, ContinueAfterATimeOutTopsUpOnceAndDrivesOn) {
    play_level(1, kLevelMode);
    prefs().set_int(keys::SELECTED_TRUCK, 1);
    // An unusual value, so that finding it in CAR_SOUND after the continue shows it was copied
    // from SOUND and not set to a fixed 1.
    prefs().set_int(keys::SOUND, 4);
    World w = build(true);
    frames();
    PlayArea::state(eng).timeLeft = 0.001f;
    run_seconds(2.0f);
    ASSERT_TRUE(w.shown(w.failed));
    ASSERT_TRUE(truck_body()->is_kinematic);

    w.pa().Watch_Video_Continue_Car();
    EXPECT_FALSE(w.shown(w.failed));
    // No frame has run since the continue, so the refilled clock can be compared exactly.
    EXPECT_FLOAT_EQ(PlayArea::state(eng).timeLeft, 60.0f);
    EXPECT_FALSE(truck_body()->is_kinematic);
    EXPECT_FLOAT_EQ(eng.audio().master_volume(), 1.0f);
    EXPECT_EQ(get(keys::CAR_SOUND), 4);
    EXPECT_FALSE(w.watch_video->interactable);
    auto* pulse = find_component_by_type_name(w.watch_video->object(), "Scale_Animation");
    ASSERT_NE(pulse, nullptr);
    EXPECT_FALSE(pulse->enabled());
    // Another second of play confirms that the clock runs again and that the earlier time out does
    // not bring the panel back.
    run_seconds(1.0f);
    EXPECT_LT(PlayArea::state(eng).timeLeft, 60.0f);
    EXPECT_FALSE(w.shown(w.failed));
}

TEST_F(PlayAreaTest, ContinueAfterACrashKeepsAClockAboveThirtySeconds) {
    play_level(1, kLevelMode);
    World w = build();
    frames();
    PlayArea::state(eng).timeLeft = 100.0f;
    PlayArea::state(eng).CHK_GameOver = 1;
    run_seconds(1.5f);
    ASSERT_TRUE(w.shown(w.failed));
    // Around 98 seconds are left by now, and the continue must leave that untouched.
    const float left = PlayArea::state(eng).timeLeft;
    w.pa().Watch_Video_Continue_Car();
    EXPECT_FLOAT_EQ(PlayArea::state(eng).timeLeft, left);
    // The continue has to clear the flag itself, or the next frame would end the run again.
    EXPECT_EQ(PlayArea::state(eng).CHK_GameOver, 0);
    frames();
    EXPECT_FALSE(w.shown(w.failed));
}

TEST_F(PlayAreaTest, DoubleCashPaysTheLevelTotalOnceAndSaturates) {
    play_level(1, kLevelMode);
    World w = build();
    frames();
    prefs().set_int(keys::CURRENT_GOLD, 1000);
    PlayArea::state(eng).Total_LVL_Coin = 250;
    w.pa().BT_DoubleCash();
    EXPECT_EQ(get(keys::CURRENT_GOLD), 1250);
    EXPECT_EQ(PlayArea::state(eng).Total_LVL_Coin, 500);
    EXPECT_FALSE(w.double_cash->interactable);
    EXPECT_FALSE(find_component_by_type_name(w.double_cash->object(), "Scale_Animation")->enabled());
    // A button that is not interactable refuses the click, and this is what limits a player to one
    // payment.
    EXPECT_FALSE(w.double_cash->click());

    prefs().set_int(keys::CURRENT_GOLD, INT32_MAX - 5);
    // Half the maximum plus one doubles to 2147483648, one more than an int32_t holds, so both the
    // gold and the doubled total must stop at the maximum. The handler is called directly, past
    // the disabled button.
    PlayArea::state(eng).Total_LVL_Coin = INT32_MAX / 2 + 1;
    w.pa().BT_DoubleCash();
    EXPECT_EQ(get(keys::CURRENT_GOLD), INT32_MAX);
    EXPECT_EQ(PlayArea::state(eng).Total_LVL_Coin, INT32_MAX);
}

// ---- leaving the level ----

TEST_F(PlayAreaTest, NextGoesToTheMenuWhenTheNextLevelNeedsATruckAndAfterTheLast) {
    struct Case {
        int level;
        bool truck2, truck3;
        const char* scene;
        int32_t level_after;
    };
    // Level 6 asks for truck 2 and level 11 for truck 3; owning truck 2 does not help at level 11.
    // The level number moves on even when the menu is loaded, except after level 15, where it
    // stays.
    const Case cases[] = {
        {5, false, false, "Splash", 6},  {5, true, false, "Loading", 6},  {10, true, false, "Splash", 11},
        {10, false, true, "Loading", 11}, {15, true, true, "Splash", 15},  {7, false, false, "Loading", 8},
    };
    for (const auto& c : cases) {
        play_level(c.level, kLevelMode);
        prefs().set_int(keys::truck_buy_key(2), c.truck2);
        prefs().set_int(keys::truck_buy_key(3), c.truck3);
        prefs().set_int(keys::CHK_HOME, 0);
        World w = build();
        frames();
        w.pa().BT_Next();
        // The scene change takes effect in the following frame, so the name is read after it.
        frames();
        EXPECT_EQ(eng.scene_name(), c.scene) << c.level;
        EXPECT_EQ(get(keys::LVL_NO), c.level_after) << c.level;
        EXPECT_EQ(get(keys::CHK_HOME), 1);
    }
}

TEST_F(PlayAreaTest, RestartReloadsTheLoadingScreenAndHomeTheMenu) {
    using Handler = void (PlayArea::*)();
    const std::pair<Handler, const char*> cases[] = {{&PlayArea::BT_Restart, "Loading"}, {&PlayArea::BT_Home, "Splash"}};
    for (const auto& [handler, scene] : cases) {
        play_level(8, kLevelMode);
        World w = build();
        frames();
        // Stands in for a stopped game: both buttons must bring the time scale back to 1, or the
        // next scene would stand still.
        eng.set_time_scale(0.0f);
        (w.pa().*handler)();
        frames();
        EXPECT_EQ(eng.scene_name(), scene);
        EXPECT_FLOAT_EQ(eng.time().time_scale, 1.0f);
        // Neither button moves the level number on, unlike BT_Next.
        EXPECT_EQ(get(keys::LVL_NO), 8);
    }
}

TEST_F(PlayAreaTest, RateButtonsCloseThePanelAndNeverRemembersIt) {
    World w = build();
    frames();
    w.pa().BT_RateUS_Later();
    EXPECT_FALSE(w.shown(w.rate));
    EXPECT_EQ(get(keys::RATE_CLICK), 0);
    // Opened again by hand, so that the second button has a panel to close.
    w.rate->set_active(true);
    w.pa().BT_RateUS_Never();
    EXPECT_FALSE(w.shown(w.rate));
    EXPECT_EQ(get(keys::RATE_CLICK), 1);
}

// ---- mended faults ----

TEST_F(PlayAreaTest, PauseAndResumeDuringAnEndNeitherRestartItNorReleaseTheTruck) {
    play_level(2, kLevelMode);
    prefs().set_int(keys::SELECTED_TRUCK, 1);
    // Above the played level, so this completion unlocks nothing and the counter checked below
    // tells how often the end ran.
    prefs().set_int(keys::LVL_COMPLETED, 9);
    World w = build(true);
    frames();
    PlayArea::state(eng).CHK_LEVEL_Complete = 1;
    frames();
    // Pressed within the second between the end firing and its panel, when the sequence is still
    // pending.
    w.pa().BT_Pause();
    EXPECT_FALSE(w.shown(w.pause));  // the end's panel comes next, not the pause panel
    w.pa().BT_Resume();
    frames(level_test::frames_for(3.0f));
    EXPECT_TRUE(truck_body()->is_kinematic);
    EXPECT_EQ(get(keys::RATE_ALERT_OPEN), 1);
    // The counter starts at 0, so 1 means a single pass through the end; a sequence restarted by
    // the resume would have counted twice.
    EXPECT_EQ(get(keys::MMMMMMM), 1);
    // A continue after a game over is a new run: its own end runs again.
    clear(w);
    World again = build(true);
    frames();
    PlayArea::state(eng).CHK_GameOver = 1;
    frames(level_test::frames_for(1.0f));
    EXPECT_TRUE(again.shown(again.failed));
    again.pa().Watch_Video_Continue_Car();
    EXPECT_FALSE(truck_body()->is_kinematic);
    // Raised a second time on the same controller, which must have forgotten its first end when
    // the player continued.
    PlayArea::state(eng).CHK_GameOver = 1;
    frames(level_test::frames_for(1.0f));
    EXPECT_TRUE(again.shown(again.failed));
    EXPECT_TRUE(truck_body()->is_kinematic);
}

TEST_F(PlayAreaTest, RunCoinsAddUpSaturatingAndDoubleCashPaysTheSumOnce) {
    World w = build();
    frames();
    // Coins are added through the engine alone, without the controller: 450 and 37 make 487, which
    // double cash pays on top of 1000 and then doubles to 974.
    PlayArea::add_run_coins(eng, 450);
    PlayArea::add_run_coins(eng, 37);
    EXPECT_EQ(PlayArea::state(eng).Total_LVL_Coin, 487);
    prefs().set_int(keys::CURRENT_GOLD, 1000);
    w.pa().BT_DoubleCash();
    EXPECT_EQ(get(keys::CURRENT_GOLD), 1487);
    EXPECT_EQ(PlayArea::state(eng).Total_LVL_Coin, 974);
    PlayArea::add_run_coins(eng, INT32_MAX);
    EXPECT_EQ(PlayArea::state(eng).Total_LVL_Coin, INT32_MAX);
}

TEST_F(PlayAreaTest, ResetUnlimitedPutsThePlayersTruckOnTheMarkerStandingStill) {
    play_level(4, 1);
    prefs().set_int(keys::SELECTED_TRUCK, 1);
    // Has to exist before the first frame, because the level start places it.
    auto& marker = eng.create_object("CAR_RESET_POS");
    World w = build(true);
    frames();
    // Until a reset point is passed the marker stands on the level's start.
    const engine::Vec3 start = w.starts[3]->transform().position();
    EXPECT_NEAR(glm::distance(marker.transform().position(), start), 0.0f, 1e-4f);
    marker.transform().set_position(engine::Vec3(7.0f, 2.0f, -3.0f));
    auto* body = truck_body();
    ASSERT_NE(body, nullptr);
    // A falling, moving truck, so that the reset must clear the velocity as well as the position.
    body->set_velocity(engine::Vec3(0.0f, -20.0f, 5.0f));
    w.pa().RESET_CAR_Unlimited();
    // Read without a frame in between, so this is exactly where the reset put the truck.
    const engine::Vec3 at = eng.find_with_tag("Player")->transform().position();
    EXPECT_NEAR(at.x, 7.0f, 1e-4f);
    EXPECT_NEAR(at.z, -3.0f, 1e-4f);
    EXPECT_GT(at.y, 2.0f);  // dropped in from just above
    EXPECT_NEAR(glm::length(body->velocity()), 0.0f, 1e-4f);
}

}  // namespace
