// Switch_Look: the music and sound buttons show the stored switch.
#include <gtest/gtest.h>

#include "engine/runtime/engine.h"
#include "engine/prefs/pref_store.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/ui/switch_look.h"

namespace {

// One component goes through all the cases in turn, so each frame has to replace the look left by
// the case before. Returning to 0 at the end proves that off is not final.
TEST(SwitchLook, ShowsTheStoredSwitchAndFollowsItsChangesWithoutWritingIt) {
    engine::Engine eng;
    auto& button = eng.create_object("Music_BT");
    auto& icon = eng.create_object("Icon", &button).add_component<engine::Image>();
    auto& state = eng.create_object("State", &button).add_component<engine::Text>();
    // The fields are filled in after the component joins an active object but before the first
    // frame, so the first check sees them complete.
    auto& look = button.add_component<game::Switch_Look>();
    look.key = "MUSIC";
    look.Icon = icon.handle<engine::Image>();
    look.State_TXT = state.handle<engine::Text>();
    look.On_Sprite = "music_on";
    look.Off_Sprite = "music_off";

    struct Case {
        int stored;
        const char* sprite;
        const char* text;
    };
    // 0 is on; any other value is off, as the store's switches read.
    const Case cases[] = {{0, "music_on", "ON"}, {1, "music_off", "OFF"}, {-3, "music_off", "OFF"}, {0, "music_on", "ON"}};
    for (const Case& c : cases) {
        // Reading -3 back unchanged shows that the value is not normalised to 1 on the way.
        eng.prefs().set_int("MUSIC", c.stored);
        eng.frame(1.0f / 60.0f);
        EXPECT_EQ(icon.sprite, c.sprite) << c.stored;
        EXPECT_EQ(state.text, c.text) << c.stored;
        EXPECT_EQ(eng.prefs().get_int("MUSIC"), c.stored) << "the look never writes the switch";
    }
}

}  // namespace
