// The player's keys and pad buttons: scripts press them by name as the window does from its
// devices, F3 and F9 switch their views, and a full-screen advert takes the presses.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "engine/runtime/engine.h"
#include "engine/render/render_settings.h"
#include "engine/script/script_runner.h"
#include "launch/player_keys.h"
#include "launch/startup.h"
#include "sdk/test_ads/test_adverts.h"

namespace {

using engine::Key;
using launch::PlayerKey;

// Runs a whole session on the repository's assets, so a script line takes the same path through
// parser, key table and input as in a real run. The script option is set in every case, so with
// the default empty scene no first scene opens; tests that need the menu pass "Splash". The output
// hook captures this, so an object of this type must stay where it was built.
struct KeysRun {
    std::unique_ptr<launch::Session> session;
    std::vector<std::string> out;
    explicit KeysRun(const std::string& scene = {}) {
        launch::Options o;
        o.assets = HAULER_SOURCE_DIR "/assets";
        o.scene = scene;
        o.script = "keys.script";  // no first scene unless named
        std::string error;
        session = launch::Session::start(o, error);
        if (!session) ADD_FAILURE() << error;
        if (!session->open_first_scene(error)) ADD_FAILURE() << error;
        // Set after the first scene is open, so out holds only what the scripts run later print.
        session->runner().out = [this](const std::string& line) { out.push_back(line); };
    }
    int script(const std::string& text) { return session->runner().run_text(text, "keys.script"); }
    engine::Engine& eng() { return session->engine(); }
};

// Checks the key table in both directions: each name is unique and looks up its own key, and each
// engine key can be reached without a pad.
TEST(PlayerKeysTest, EveryNameIsOneKeyAndEveryKeyOfTheGameHasAKeyboardKey) {
    std::set<std::string_view> names;
    std::set<Key> from_keyboard;
    for (const auto& k : launch::kPlayerKeys) {
        EXPECT_TRUE(names.insert(k.name).second) << "twice: " << k.name;
        EXPECT_EQ(launch::player_key_named(k.name), k.key) << k.name;
        // Pad entries and names without an engine key are left out. Being a set, it counts Escape
        // and another back key once, so its size equals Key::Count only when no engine key is
        // missing.
        if (k.engine_key && k.source == launch::KeyRouter::Keyboard) from_keyboard.insert(*k.engine_key);
    }
    EXPECT_EQ(from_keyboard.size(), static_cast<size_t>(Key::Count)) << "a key the game reads that no keyboard key presses";
    EXPECT_FALSE(launch::player_key_named("f13"));
}

// Holds live in the session and not in one script run, so a key held by one run_text call is still
// down in the next.
TEST(PlayerKeysTest, ScriptsPressKeysAndPadButtonsAsThePlayersDevicesDo) {
    KeysRun r;
    engine::Input& in = r.eng().input();
    ASSERT_EQ(r.script("hold pad-b\n"), 0);
    EXPECT_TRUE(in.key_held(Key::Back)) << "the pad's B is the back key";
    ASSERT_EQ(r.script("hold escape\nrelease pad-b\n"), 0);
    EXPECT_TRUE(in.key_held(Key::Back)) << "Escape still holds it";
    ASSERT_EQ(r.script("release escape\nhold pad-up\nhold pad-a\n"), 0);
    EXPECT_FALSE(in.key_held(Key::Back));
    EXPECT_TRUE(in.key_held(Key::Up));
    EXPECT_TRUE(in.key_held(Key::Space)) << "the pad's A is the brake";
    // The tap presses and releases the keyboard's hold on Up; the hold that pad-up took in the
    // script before is a separate one and stays.
    ASSERT_EQ(r.script("key up\n"), 0);
    EXPECT_TRUE(in.key_held(Key::Up)) << "a tap of the arrow leaves the D-pad holding it";

    r.out.clear();
    // A script error returns 2, where a script that ran through returns 0.
    EXPECT_EQ(r.script("key f13\n"), 2);
    ASSERT_FALSE(r.out.empty());
    for (const char* name : {"escape", "f3", "f9", "pad-b", "pad-left-shoulder"})
        EXPECT_NE(r.out.front().find(name), std::string::npos) << "the error lists the keys: " << r.out.front();
}

TEST(PlayerKeysTest, F3SwitchesTheDebugViewAndF9TheAdvertTestPanel) {
    KeysRun r("Splash");
    engine::GameObject* panel = r.eng().find("AD_Test_Panel");
    ASSERT_NE(panel, nullptr) << "the menu has the advert test panel";
    // Remembered instead of assumed, so the test holds whether the menu starts with the panel
    // shown or hidden.
    const bool panel_shown = panel->active_self();
    ASSERT_EQ(r.script("key f3\n"), 0);
    EXPECT_TRUE(r.eng().render_settings().debug_drawing());
    ASSERT_EQ(r.script("key f9\n"), 0);
    EXPECT_NE(panel->active_self(), panel_shown);
    // The second press of each key must bring both views back to where they started, which proves
    // a toggle and not a one-way switch.
    ASSERT_EQ(r.script("key f3\nkey f9\n"), 0);
    EXPECT_FALSE(r.eng().render_settings().debug_drawing());
    EXPECT_EQ(panel->active_self(), panel_shown);
}

TEST(PlayerKeysTest, AFullScreenAdvertTakesThePressesAndTheBackKeyClosesIt) {
    KeysRun r("Splash");
    sdk::test::TestAdverts& ads = r.session->ads();
    engine::Input& in = r.eng().input();
    // Sixty seconds keep the advert from ending by itself during the test. Up is held before the
    // advert opens, so that there is a hold to let go of under it.
    ASSERT_EQ(r.script("ad-duration 60\nhold up\n"), 0);
    int ended = 0;
    auto show = [&] {
        ads.show_full_screen(sdk::Network::AdMob, sdk::AdFormat::Interstitial, [&ended](sdk::test::Viewer) { ++ended; });
        ASSERT_EQ(ads.full_screen().size(), 1u);
    };
    show();
    // Two devices try the brake and F3 tries the debug view; all three are presses and must be
    // swallowed, while the release of Up must pass.
    ASSERT_EQ(r.script("hold space\nhold pad-a\nkey f3\nrelease up\n"), 0);
    EXPECT_FALSE(in.key_held(Key::Space)) << "the game under the advert gets no press";
    EXPECT_FALSE(r.eng().render_settings().debug_drawing());
    EXPECT_FALSE(in.key_held(Key::Up)) << "letting go still reaches the game";
    EXPECT_EQ(ended, 0);

    // Every key that is the game's back key closes it.
    for (const char* back : {"escape", "back", "pad-b", "pad-back"}) {
        SCOPED_TRACE(back);
        // The first round closes the advert opened above and each later round opens its own, so
        // ended goes 1, 2, 3, 4 over the four names.
        if (ads.full_screen().empty()) show();
        const int before = ended;
        ASSERT_EQ(r.script(std::string("key ") + back + "\n"), 0);
        EXPECT_TRUE(ads.full_screen().empty());
        EXPECT_EQ(ended, before + 1);
        EXPECT_FALSE(in.key_held(Key::Back));
    }
}

}  // namespace
