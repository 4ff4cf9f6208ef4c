// Keyboard and game pad merged into the engine's keys: one press edge per key going down,
// released only when the last holder lets go, sticks with a dead band.
#include <gtest/gtest.h>

#include "launch/key_router.h"

namespace {

using launch::KeyRouter;
using engine::Input;
using engine::Key;

TEST(KeyRouter, KeyStaysDownUntilEveryHolderLetsGoAndPressesOnlyOnce) {
    Input in;
    KeyRouter keys;
    keys.set(in, Key::Up, KeyRouter::Keyboard, true);
    EXPECT_TRUE(in.key_pressed(Key::Up));
    in.end_frame();

    keys.set(in, Key::Up, KeyRouter::PadButton, true);  // D-pad joins the arrow key
    EXPECT_FALSE(in.key_pressed(Key::Up)) << "a second holder is not a new press";
    keys.set(in, Key::Up, KeyRouter::Keyboard, false);
    EXPECT_TRUE(in.key_held(Key::Up)) << "the D-pad still holds it";
    keys.set(in, Key::Up, KeyRouter::PadButton, false);
    EXPECT_FALSE(in.key_held(Key::Up));

    keys.set(in, Key::Up, KeyRouter::Keyboard, false);  // a stray release changes nothing
    EXPECT_FALSE(in.key_held(Key::Up));
    keys.set(in, Key::Up, KeyRouter::PadTrigger, true);
    EXPECT_TRUE(in.key_pressed(Key::Up));
}

TEST(KeyRouter, AnUnpluggedPadLetsGoOfItsKeysButNotOfTheKeyboards) {
    Input in;
    KeyRouter keys;
    keys.set(in, Key::Left, KeyRouter::Keyboard, true);
    keys.set(in, Key::Left, KeyRouter::PadButton, true);
    keys.axis(in, 30000, Key::Left, Key::Right);
    keys.release_all(in, KeyRouter::PadButton);
    keys.release_all(in, KeyRouter::PadStick);
    EXPECT_TRUE(in.key_held(Key::Left));
    EXPECT_FALSE(in.key_held(Key::Right));
    keys.set(in, Key::Left, KeyRouter::Keyboard, false);
    EXPECT_FALSE(in.key_held(Key::Left));
}

TEST(KeyRouter, StickPressesPastTheThresholdAndReleasesOnlyBelowTheLowerOne) {
    Input in;
    KeyRouter keys;
    struct Step {
        int16_t value;
        bool left, right;
    };
    const Step steps[] = {
        {0, false, false},
        {launch::kPadAxisRelease + 1, false, false},  // inside the dead band: not yet
        {launch::kPadAxisPress + 1, false, true},
        {launch::kPadAxisRelease + 1, false, true},    // sagging back: still held
        {launch::kPadAxisRelease - 1, false, false},
        {static_cast<int16_t>(-launch::kPadAxisPress - 1), true, false},
        {static_cast<int16_t>(launch::kPadAxisPress + 1), false, true},  // flicked across
    };
    for (const Step& s : steps) {
        keys.axis(in, s.value, Key::Left, Key::Right);
        EXPECT_EQ(in.key_held(Key::Left), s.left) << "stick at " << s.value;
        EXPECT_EQ(in.key_held(Key::Right), s.right) << "stick at " << s.value;
    }
}

TEST(KeyRouter, StickAndTriggerOnOneKeyDoNotReleaseEachOther) {
    Input in;
    KeyRouter keys;
    keys.trigger(in, 30000, Key::Up);
    keys.axis(in, -30000, Key::Up, Key::Down);  // stick forward too
    keys.axis(in, 0, Key::Up, Key::Down);       // stick back to rest
    EXPECT_TRUE(in.key_held(Key::Up)) << "the trigger still holds the throttle";
    keys.trigger(in, 0, Key::Up);
    EXPECT_FALSE(in.key_held(Key::Up));
}

}  // namespace
