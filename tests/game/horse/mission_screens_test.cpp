// The mission intro (mission table, the list that writes "Level") and the countdown label.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/ui/raw_image.h"
#include "engine/ui/text.h"
#include "game/horse/c_timer.h"
#include "game/horse/mission_list.h"
#include "game/horse/typing_scene.h"
#include "game/progress/keys.h"
#include "tests/game/horse/horse_fixture.h"

using namespace game;
using horse_test::HorseFixture;

namespace {

// Checks the countdown through its label and the mission intro through small scenes written to the
// test's files. A countdown test sets a start time, steps frames and reads the label and
// IsLevelFailed. In the intro the mission number travels through the Level key: the list writes
// it, TypingScene reads it in its frame step, and goClick turns it into a scene. A test that
// writes the key must therefore run a frame before it clicks.
class CountdownTest : public HorseFixture {
protected:
    // No frame is run here, so the caller's first frame is also the countdown's first. Each call
    // points label at a new text object, and the earlier one is left behind.
    cTimer& make_timer(float start) {
        auto& o = make("Timer");
        auto& t = o.add_component<cTimer>();
        label = &eng.create_object("Time_TXT").add_component<engine::Text>();
        t.temp = label->handle<engine::Text>();
        t.timer = start;
        o.set_active(true);
        return t;
    }
    engine::Text* label = nullptr;
};

TEST_F(CountdownTest, TheLabelShowsWholeMinutesAndPaddedSeconds) {
    struct Case {
        float left;  // seconds left after the frame
        const char* text;
    };
    // Seconds are cut, not rounded: 9.9 reads "0:09" and 59.99 reads "0:59". Minutes do not roll
    // over into hours, so 3600.5 reads "60:00".
    const Case cases[] = {{75.5f, "1:15"}, {65.2f, "1:05"}, {9.9f, "0:09"}, {0.4f, "0:00"},
                          {723.4f, "12:03"}, {59.99f, "0:59"}, {60.5f, "1:00"}, {3600.5f, "60:00"}};
    for (const auto& c : cases) {
        // The frame takes its time off before the label is written; adding one frame to the start
        // leaves exactly the listed value to be shown.
        auto& t = make_timer(c.left + horse_test::kFrameSeconds);
        frames(1);
        EXPECT_EQ(label->text, c.text) << c.left;
        EXPECT_FALSE(t.IsLevelFailed) << c.left;
        eng.destroy(t.object());
        // A frame of zero length lets the destroy go through without moving time on.
        frames(1, 0.0f);
    }
}

TEST_F(CountdownTest, ATimerOf600ReadsNineFiftyNineOnItsFirstFrame) {
    // One frame off 600 leaves just under ten minutes, and cutting the fraction gives 9:59.
    make_timer(600.0f);
    frames(1);
    EXPECT_EQ(label->text, "9:59");
}

TEST_F(CountdownTest, WhenTimeRunsOutTheLabelFreezesAndTheFlagRises) {
    // After one second 0.5 is left, which already reads "0:00" without being a failure; the next
    // second takes the timer to about -0.5.
    auto& t = make_timer(1.5f);
    run_seconds(1.0f);
    EXPECT_EQ(label->text, "0:00");
    EXPECT_FALSE(t.IsLevelFailed);
    run_seconds(1.0f);
    EXPECT_TRUE(t.IsLevelFailed);
    EXPECT_LT(t.timer, 0.0f) << "the timer goes on below 0";
    EXPECT_EQ(label->text, "0:00") << "frozen on the last update with time left";
    label->text = "changed";
    frames(1);
    EXPECT_EQ(label->text, "0:00") << "rewritten from the frozen texts";
    EXPECT_TRUE(t.IsLevelFailed);
}

TEST_F(CountdownTest, AStartWithNoTimeShowsOnlyTheColon) {
    for (float start : {0.0f, -5.0f}) {
        auto& t = make_timer(start);
        frames(1);
        // No frame had time left, so the minute and second texts were never filled and only the
        // separator between them shows.
        EXPECT_EQ(label->text, ":") << start;
        EXPECT_TRUE(t.IsLevelFailed) << start;
        eng.destroy(t.object());
        frames(1);
    }
}

TEST_F(CountdownTest, TheCountdownStandsStillWhileTimeDoes) {
    auto& t = make_timer(30.0f);
    frames(1);
    eng.set_time_scale(0.0f);
    const float left = t.timer;
    // Frames still run at time scale 0, but they take nothing off the timer.
    run_seconds(5.0f);
    EXPECT_FLOAT_EQ(t.timer, left);
    EXPECT_EQ(label->text, "0:29");
}

TEST_F(CountdownTest, AHugeStartValueStillReadsAsMinutesAndSeconds) {
    // 1.0e12 seconds is over 16 billion minutes, more than a 32-bit integer holds; the label stops
    // at 99999 minutes and 59 seconds.
    make_timer(1.0e12f);
    frames(1);
    EXPECT_EQ(label->text, "99999:59");
}

class MissionIntroTest : public HorseFixture {
protected:
    void SetUp() override {
        HorseFixture::SetUp();
        for (const char* s : {"BigCity", "SmallCity", "Farm"})
            files.scene(s, std::string(R"({"objects": [{"name": "Marker_)") + s + R"("}]})");
        files.scene("Intro", R"({"objects": [{"name": "Intro", "components": [{"type": "TypingScene"}]}]})");
        ASSERT_TRUE(eng.load_scene_now("Intro"));
    }
    // Looked up anew on each call, since loading a scene replaces the component. It must not be
    // called in a scene without a TypingScene, as the result is dereferenced unchecked.
    TypingScene& intro() { return *eng.find_one<TypingScene>(); }
};

TEST_F(MissionIntroTest, EveryMissionNamesACommittedSceneAndNoNumberOutsideOneToTwentyNamesAny) {
    for (int m = 1; m <= TypingScene::kMissionCount; ++m) {
        const std::string scene(TypingScene::scene_for(m));
        // The table is checked against the real scene files in the source tree, so renaming a
        // scene without updating the table fails here.
        EXPECT_TRUE(std::filesystem::is_regular_file(HAULER_SOURCE_DIR "/assets/scenes/" + scene + ".json"))
            << "mission " << m << ": \"" << scene << "\"";
    }
    for (int m : {0, 21, -3, -2147483647, 2147483647}) EXPECT_EQ(TypingScene::scene_for(m), "") << m;
}

TEST_F(MissionIntroTest, GoLoadsTheMissionsSceneAndNothingOutsideOneToTwenty) {
    for (int level : {0, 21, -1, -2147483647}) {
        keys::set(eng.prefs(), keys::Level, level);
        // The intro has to read the new number before the click; without this frame goClick would
        // act on the previous one.
        frames(1);
        intro().goClick();
        frames(1);
        EXPECT_EQ(eng.scene_name(), "Intro") << level;
    }
    keys::set(eng.prefs(), keys::Level, 9);
    frames(1);
    EXPECT_EQ(intro().current_level(), 9);
    intro().goClick();
    frames(1);
    EXPECT_EQ(eng.scene_name(), "Farm");
    EXPECT_NE(eng.find("Marker_Farm"), nullptr);
}

TEST_F(MissionIntroTest, TheMissionNumberIsReadFromTheStoreEveryFrame) {
    frames(1);
    EXPECT_EQ(intro().current_level(), 0) << "never written";
    keys::set(eng.prefs(), keys::Level, 7);
    EXPECT_EQ(intro().current_level(), 0) << "read in the frame step";
    frames(1);
    EXPECT_EQ(intro().current_level(), 7);
}

TEST_F(HorseFixture, TheMissionListSavesTheChoiceAndShowsItsPicture) {
    auto& o = make("Missions");
    auto& list = o.add_component<MissionList>();
    auto& picture = eng.create_object("MissionIMG").add_component<engine::RawImage>();
    auto& caption = eng.create_object("Caption").add_component<engine::Text>();
    list.MissionIMG = picture.handle<engine::RawImage>();
    list.Caption_TXT = caption.handle<engine::Text>();
    list.Prompt = "CHOOSE";
    // The three lists are filled for missions 1 to 20, so mission 9 is entry 8, with a red tint of
    // 0.05 * 9 = 0.45.
    for (int i = 1; i <= 20; ++i) {
        list.Pictures.push_back({"picture_" + std::to_string(i)});
        list.Tints.push_back(engine::Vec4(0.05f * static_cast<float>(i), 0.5f, 0.5f, 1.0f));
        list.Captions.push_back("Mission " + std::to_string(i));
    }
    o.set_active(true);
    frames(1);
    EXPECT_EQ(caption.text, "CHOOSE") << "nothing chosen yet";
    EXPECT_TRUE(picture.texture.empty());

    list.BT_Mission(9);
    EXPECT_EQ(keys::get(eng.prefs(), keys::Level), 9);
    EXPECT_EQ(caption.text, "Mission 9");
    EXPECT_EQ(picture.texture.name, "picture_9");
    EXPECT_FLOAT_EQ(picture.color.r, 0.45f);

    // 0 and 21 lie just outside the twenty entries; a refused choice must leave both the stored
    // mission and the caption alone.
    for (int bad : {0, 21, -4}) {
        list.BT_Mission(bad);
        EXPECT_EQ(keys::get(eng.prefs(), keys::Level), 9) << bad;
        EXPECT_EQ(caption.text, "Mission 9") << bad;
    }
}

}  // namespace
