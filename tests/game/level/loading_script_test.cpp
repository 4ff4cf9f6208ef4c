// Loading_Script: the counter and bar against fast and slow background loads, and the music rule.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/audio/audio_system.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/level/loading_script.h"
#include "game/progress/keys.h"
#include "tests/game/level/level_fixture.h"

using namespace game;

namespace {

// On frame n the text reads n - 2 percent from the second frame on: 49% after 51 frames, 97% after
// 99. Frame 100 is the first on which the level may replace the screen.
constexpr int kReleaseFrame = 100;  // first run, then 99 steps of one frame each

class LoadingTest : public level_test::LevelFixture {
protected:
    // A level scene of `objects` objects; with a budget of one object per frame the background
    // load of a large scene outlasts the counter.
    void write_level(int objects) {
        // The commas are added by hand so that the JSON stays valid for zero objects too:
        // write_level(0) yields the marker alone, write_level(200) yields 201 objects.
        std::string list;
        for (int i = 0; i < objects; ++i) list += std::string(i ? "," : "") + R"({"name": "Piece"})";
        files.scene("PlayArea", R"({"objects": [{"name": "LevelMarker"})" + std::string(objects ? "," : "") + list + "]}");
    }
    void build() { build_in(eng); }
    void build_in(engine::Engine& e) {
        auto& screen = e.create_object("LoadingScreen");
        // The screen stays inactive until both references are assigned, so the script cannot run
        // with an empty bar or text.
        screen.set_active(false);
        auto& script = screen.add_component<Loading_Script>();
        script.Fill_Bar = e.create_object("Fill", &screen).add_component<engine::Image>().handle<engine::Image>();
        script.Count_TXT = e.create_object("Count", &screen).add_component<engine::Text>().handle<engine::Text>();
        // The fixture keeps its own handles because the script goes away with its scene. A test
        // can then still ask whether the text exists.
        bar = script.Fill_Bar;
        text = script.Count_TXT;
        screen.set_active(true);
    }
    static bool level_shown(const engine::Engine& e) { return e.find("LevelMarker") != nullptr; }
    bool level_shown() const { return level_shown(eng); }

    engine::ComponentHandle<engine::Image> bar;
    engine::ComponentHandle<engine::Text> text;
};

TEST_F(LoadingTest, AFastLoadIsShownOnlyWhenTheCounterReaches99) {
    write_level(0);
    prefs().set_int(keys::CHK_HOME, 1);
    build();
    frames();
    EXPECT_EQ(get(keys::CHK_HOME), 0);
    EXPECT_EQ(text->text, "0%");
    frames(50);
    ASSERT_FALSE(level_shown()) << "the level replaced the loading screen before the counter reached 99";
    ASSERT_TRUE(text);
    EXPECT_EQ(text->text, "49%");
    EXPECT_FLOAT_EQ(bar->fill_amount, 0.49f);
    // 51 frames have run, so these 48 end on frame 99, one short of the release.
    frames(kReleaseFrame - 52);
    EXPECT_EQ(text->text, "97%");
    EXPECT_FALSE(level_shown()) << "the level was loaded long ago but is held back";
    frames();
    EXPECT_TRUE(level_shown());
    EXPECT_EQ(eng.scene_name(), "PlayArea");
    EXPECT_FALSE(text) << "the loading screen ends with its scene";
}

TEST_F(LoadingTest, ASlowLoadHoldsTheBarAt99UntilTheLevelIsLoaded) {
    engine::EngineConfig c;
    c.assets_dir = files.dir();
    c.background_load_budget = 1;
    engine::Engine slow(c);
    write_level(200);
    build_in(slow);
    auto run = [&](int n) {
        for (int i = 0; i < n; ++i) slow.frame(level_test::kFrameSeconds);
    };
    // After 120 frames the counter has finished, but at one object per frame the 201 objects have
    // not all been loaded. The next 100 frames bring the total to 220, enough for the rest.
    run(kReleaseFrame + 20);
    ASSERT_TRUE(text);
    EXPECT_EQ(text->text, "99%");
    EXPECT_FLOAT_EQ(bar->fill_amount, 0.99f);
    EXPECT_FALSE(level_shown(slow));
    run(100);
    EXPECT_TRUE(level_shown(slow));
}

TEST_F(LoadingTest, MenuMusicPlaysDuringLoadingOnlyWhenMusicIsOn) {
    write_level(0);
    auto& sound = make_sound();
    sound.object().set_active(true);
    frames();
    // The background track is silenced first, so the volume of 0.7 at the end can only come from
    // the second loading screen.
    sound.BG_Stop();
    // The stored value is inverted: 1 means music off and leaves both volumes alone, 0 means music
    // on and raises them.
    prefs().set_int(keys::MUSIC, 1);
    eng.audio().set_master_volume(0.4f);
    build();
    frames();
    EXPECT_FLOAT_EQ(eng.audio().master_volume(), 0.4f);
    EXPECT_FLOAT_EQ(sound.BG_Sound->volume, 0.0f);

    eng.destroy(*eng.find("LoadingScreen"));
    frames();
    prefs().set_int(keys::MUSIC, 0);
    build();
    frames();
    EXPECT_FLOAT_EQ(eng.audio().master_volume(), 1.0f);
    EXPECT_FLOAT_EQ(sound.BG_Sound->volume, 0.7f);
}

TEST_F(LoadingTest, ABrokenLevelIsReportedAndTheMenuComesBack) {
    struct Case {
        const char* name;
        const char* level;  // the PlayArea file; null: none at all
        bool press_back;
    };
    const Case cases[] = {
        {"cut short", R"({"objects": [{"name": "LevelMarker", "children": [)", false},
        {"unknown component", R"({"objects": [{"name": "LevelMarker", "components": [{"type": "Nope"}]}]})", false},
        {"missing", nullptr, false},
        {"cut short, back pressed", R"({"objects": [{"name": "LevelMarker", "children": [)", true},
    };
    files.scene("Splash", R"({"objects": [{"name": "MenuMarker"}]})");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::EngineConfig config;
        config.assets_dir = files.dir();
        engine::Engine e(config);
        // The scene file of the previous case would otherwise still be there, and the case with a
        // null level would load it instead of finding nothing.
        std::filesystem::remove(files.dir() + "/scenes/PlayArea.json");
        if (c.level) files.scene("PlayArea", c.level);
        build_in(e);
        auto run = [&](int n) {
            for (int i = 0; i < n; ++i) e.frame(level_test::kFrameSeconds);
        };
        // Five frames are far fewer than the counter needs, so the error text must replace the
        // percentage as soon as the load fails.
        run(5);
        ASSERT_TRUE(text);
        EXPECT_EQ(text->text, "The level could not be loaded");
        // Back brings the menu within two frames. Without it the screen gets 300 more frames to
        // return by itself.
        if (c.press_back) {
            e.input().press(engine::Key::Back);
            run(1);
            e.input().release(engine::Key::Back);
            run(1);
        } else {
            run(kReleaseFrame + 200);
        }
        EXPECT_EQ(e.scene_name(), "Splash");
        EXPECT_NE(e.find("MenuMarker"), nullptr);
        EXPECT_FALSE(level_shown(e));
    }
}

}  // namespace
