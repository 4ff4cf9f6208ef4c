// The horse swap and the bomb volumes: what the saved keys make of each press.
#include <gtest/gtest.h>

#include <string>

#include "engine/physics/collider.h"
#include "engine/ui/canvas.h"
#include "game/horse/bomb_trigger.h"
#include "game/horse/horse_change.h"
#include "game/progress/keys.h"
#include "tests/game/horse/horse_fixture.h"

using namespace game;
using horse_test::HorseFixture;

namespace {

// Drives the horse swap and the bomb volume by direct calls, then compares the visible objects and
// the preference store with what each step should leave behind. SetUp builds two horses and two
// canvases in the starting state and hands their handles to the swap component, and shown() folds
// the four visibility flags into one number for the table test. The bomb test needs none of these
// objects, so it runs on the plain HorseFixture and passes trigger entries in by hand.
class HorseChangeTest : public HorseFixture {
protected:
    // As the scenes place them: the first horse and its canvas shown, the second hidden.
    void SetUp() override {
        HorseFixture::SetUp();
        auto& holder = eng.create_object("HorseSwitch");
        swap = &holder.add_component<HorseChange>();
        canvas1 = &eng.create_object("Horse_Can").add_component<engine::Canvas>();
        canvas2 = &eng.create_object("Horse1_Can").add_component<engine::Canvas>();
        canvas2->set_enabled(false);
        horse = &eng.create_object("Horse");
        horse1 = &eng.create_object("Horse1");
        horse1->set_active(false);
        swap->horsecanvas1 = canvas1->handle<engine::Canvas>();
        swap->horsecanvas2 = canvas2->handle<engine::Canvas>();
        swap->horse = horse->handle();
        swap->horse1 = horse1->handle();
    }
    // Which horse shows, with its canvas: 0 the first, 1 the second, -1 anything else.
    int shown() const {
        // Horse and canvas have to agree: a horse shown with the other one's canvas falls through
        // to -1, which no table row expects, so a half-done swap fails.
        if (horse->active_self() && canvas1->enabled() && !horse1->active_self() && !canvas2->enabled()) return 0;
        if (!horse->active_self() && !canvas1->enabled() && horse1->active_self() && canvas2->enabled()) return 1;
        return -1;
    }
    HorseChange* swap = nullptr;
    engine::Canvas* canvas1 = nullptr;
    engine::Canvas* canvas2 = nullptr;
    engine::GameObject* horse = nullptr;
    engine::GameObject* horse1 = nullptr;
};

TEST_F(HorseChangeTest, EachPressShowsTheHorseTheSavedKeyNames) {
    struct Case {
        int32_t stored;
        int presses;
        int shown;
        int32_t saved;
    };
    const Case cases[] = {
        {0, 1, 0, 1},  // a never-written key: the first press shows the first horse
        {0, 2, 1, 0},
        {1, 1, 1, 0},
        {1, 2, 0, 1},  // twice: back to the first horse, the key at 1
        {2, 1, 0, 2},  // anything else: nothing happens, nothing is saved
        {-1, 2, 0, -1},
    };
    for (const auto& c : cases) {
        // The rows share the same objects, so each row first puts the first horse back on show
        // instead of inheriting the previous row's result.
        horse->set_active(true);
        canvas1->set_enabled(true);
        horse1->set_active(false);
        canvas2->set_enabled(false);
        keys::set(eng.prefs(), keys::HorseChange, c.stored);
        // From a stored 0, the first press shows the first horse and saves 1; a second press reads
        // that 1, shows the second horse and saves 0.
        for (int i = 0; i < c.presses; ++i) swap->ChangeHorseBT();
        EXPECT_EQ(shown(), c.shown) << "stored " << c.stored << ", " << c.presses << " presses";
        EXPECT_EQ(keys::get(eng.prefs(), keys::HorseChange), c.saved) << "stored " << c.stored;
    }
}

TEST_F(HorseChangeTest, AMissingReferenceSwapsNothingAndSaysSoOnce) {
    eng.destroy(*horse1);
    // The frame lets the destruction go through, so the swap's horse1 handle no longer leads to an
    // object when the button is pressed.
    frames(1);
    swap->ChangeHorseBT();
    EXPECT_TRUE(horse->active_self());
    EXPECT_TRUE(canvas1->enabled());
    EXPECT_FALSE(canvas2->enabled());
    EXPECT_EQ(keys::get(eng.prefs(), keys::HorseChange), 0) << "nothing saved";
    EXPECT_EQ(count_logged("HorseChange: a horse or canvas reference is missing, no swap"), 1u);
}

TEST_F(HorseFixture, EveryEntryOfThePlayerIntoABombVolumeCounts) {
    auto& volume = eng.create_object("BombZone").add_component<BombTrigger>();
    auto collider = [&](const char* tag) -> engine::Collider& {
        auto& o = eng.create_object(tag);
        o.set_tag(tag);
        return o.add_component<engine::BoxCollider>();
    };
    auto& player = collider("Player");
    // This tag differs from "Player" in the case of one letter, so the volume has to compare tags
    // exactly.
    auto& other = collider("player");
    engine::ComponentAccess::trigger_enter(volume, other);
    EXPECT_FALSE(volume.IsBomb);
    EXPECT_EQ(keys::get(eng.prefs(), keys::Bomb), 0);
    // Entries come without exits between them, and the key still climbs to 3: IsBomb being set
    // already does not stop the counting.
    for (int i = 0; i < 3; ++i) engine::ComponentAccess::trigger_enter(volume, player);
    EXPECT_TRUE(volume.IsBomb);
    EXPECT_EQ(keys::get(eng.prefs(), keys::Bomb), 3);
    EXPECT_TRUE(volume.object().active_self()) << "the volume stays";
}

}  // namespace
