// The menu controller: first-run seeding, per-start settings, level locks and pages, the vehicle
// rule, the rate prompt, the back key and the music switch.
#include <gtest/gtest.h>

#include <ostream>

#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/input.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "game/audio/sound_manager.h"
#include "game/menu/splash.h"
#include "game/progress/keys.h"
#include "tests/game/menu/menu_fixture.h"

using namespace engine;
using namespace game;
namespace keys = game::keys;

namespace {

// Runs the menu controller in a small engine with canvases, dialogs, level buttons and lock
// overlays. Tests fill the store first, because build() activates the camera only after the wiring
// and then runs the frame in which the controller seeds values, locks levels and picks the level
// page. After that they call its handlers and check the store, the canvases and the requested
// scene. The music fixture at the end puts a sound manager in front of the menu, since that one
// must have started first.
class SplashTest : public menu_test::MenuFixture {
protected:
    Splash* splash = nullptr;
    // Panels are switched by enabling their canvas, while the dialogs and level pages below are
    // switched by activating their objects.
    Canvas *home = nullptr, *cars = nullptr, *levels = nullptr, *not_enough = nullptr;
    GameObject *exit_dialog = nullptr, *home_obj = nullptr, *rate = nullptr, *need = nullptr;
    GameObject *page1 = nullptr, *page2 = nullptr;
    // Entry i of buttons and of locks belongs to level i + 1.
    std::vector<Button*> buttons;
    std::vector<GameObject*> locks;

    // The menu with `level_buttons` level buttons and `lock_count` lock overlays, first run done.
    void build(int level_buttons = 15, int lock_count = -1) {
        // The default of -1 means one overlay for each button. Tests pass a smaller number to
        // leave some buttons without one.
        if (lock_count < 0) lock_count = level_buttons;
        auto canvas = [&](const char* name) {
            auto& o = make_active(name);
            return &o.add_component<Canvas>();
        };
        home = canvas("Home");
        cars = canvas("Cars");
        // Only the home canvas starts enabled, as on a freshly opened menu.
        cars->set_enabled(false);
        levels = canvas("Levels");
        levels->set_enabled(false);
        not_enough = canvas("NotEnough");
        not_enough->set_enabled(false);
        home_obj = &make_active("HomeObj");
        // make() leaves an object inactive, so the dialogs start closed and both pages start
        // hidden. A page that is visible after build() was chosen by the controller.
        exit_dialog = &make("Exit");
        rate = &make("Rate");
        need = &make("NeedVehicle");
        page1 = &make("Page1");
        page2 = &make("Page2");
        for (int i = 0; i < level_buttons; ++i) buttons.push_back(&make_active("Level").add_component<Button>());
        for (int i = 0; i < lock_count; ++i) locks.push_back(&make_active("Lock"));

        auto& cam = make("Main Camera");
        splash = &cam.add_component<Splash>();
        splash->Splash_Can = home->handle<Canvas>();
        splash->CarSelect_Can = cars->handle<Canvas>();
        splash->LevelSelect_Can = levels->handle<Canvas>();
        splash->NotEnough_Can = not_enough->handle<Canvas>();
        splash->Exit_Obj_Can = exit_dialog->handle();
        splash->Splash_Obj = home_obj->handle();
        splash->RateDialog_Obj = rate->handle();
        splash->NeedVehicle_Can = need->handle();
        splash->LvlPannel1 = page1->handle();
        splash->LvlPannel2 = page2->handle();
        for (auto* b : buttons) splash->LVL_BTN.push_back(b->handle<Button>());
        for (auto* l : locks) splash->Lock_Obj.push_back(l->handle());
        // The controller's first run reads the buttons, overlays and pages, so activation has to
        // come after all of them are wired.
        cam.set_active(true);
        frames();
    }

    int open_buttons() const {
        int n = 0;
        for (auto* b : buttons) n += b->interactable ? 1 : 0;
        return n;
    }
};

TEST_F(SplashTest, FirstStartSeedsTheStoreAndOpensOnlyTheFirstLevel) {
    build();
    EXPECT_EQ(get(keys::LVL_NO), 1);
    EXPECT_EQ(get(keys::LVL_COMPLETED), 1);
    EXPECT_EQ(get(keys::CURRENT_GOLD), 1000);
    EXPECT_EQ(get(keys::DEFAULT_VALUES1), 100);
    EXPECT_EQ(get(keys::CONTROL_NO), 1);  // the block's 3 is overwritten at once
    EXPECT_EQ(get(keys::SOUND), 0);
    EXPECT_EQ(get(keys::CAR_SOUND), 0);
    // The stored LVL_COMPLETED is the number of open levels, so a value of 1 opens the first
    // button and no other.
    EXPECT_EQ(open_buttons(), 1);
    EXPECT_TRUE(buttons[0]->interactable);
    EXPECT_FALSE(locks[0]->active_self());
    // An overlay is the exact opposite of its button: hidden on an open level, active on a locked
    // one.
    for (size_t i = 1; i < locks.size(); ++i) EXPECT_TRUE(locks[i]->active_self()) << i;
    EXPECT_TRUE(page1->active_self());
    EXPECT_FALSE(page2->active_self());
}

TEST_F(SplashTest, LaterStartKeepsProgressButResetsThePerStartSettings) {
    // Marks the first run as done, so the values stored below must be kept instead of seeded
    // again.
    prefs().set_int(keys::DEFAULT_VALUES1, 100);
    prefs().set_int(keys::LVL_NO, 7);
    prefs().set_int(keys::LVL_COMPLETED, 5);
    prefs().set_int(keys::CURRENT_GOLD, 42);
    prefs().set_int(keys::CONTROL_NO, 2);
    prefs().set_int(keys::SOUND, 1);
    prefs().set_int(keys::CAR_SOUND, 1);
    build();
    EXPECT_EQ(get(keys::LVL_NO), 7);
    EXPECT_EQ(get(keys::LVL_COMPLETED), 5);
    EXPECT_EQ(get(keys::CURRENT_GOLD), 42);
    // The stored 2 is replaced by 1. Control type and both sound settings hold only until the next
    // start, while level and gold last.
    EXPECT_EQ(get(keys::CONTROL_NO), 1);
    EXPECT_EQ(get(keys::SOUND), 0);
    EXPECT_EQ(get(keys::CAR_SOUND), 0);
    // With 5 stored, indices 0 to 4 are open and index 5, which is level 6, is the first one
    // locked.
    for (size_t i = 0; i < buttons.size(); ++i) {
        EXPECT_EQ(buttons[i]->interactable, i < 5) << i;
        EXPECT_EQ(locks[i]->active_self(), i >= 5) << i;
    }
}

struct PageCase {
    int level;
    bool first_page;
};
void PrintTo(const PageCase& c, std::ostream* os) { *os << "level " << c.level; }
class SplashPageTest : public SplashTest, public testing::WithParamInterface<PageCase> {};

TEST_P(SplashPageTest, LevelPageIsTheOneHoldingTheLastChosenLevel) {
    prefs().set_int(keys::DEFAULT_VALUES1, 100);
    prefs().set_int(keys::LVL_NO, GetParam().level);
    // No level buttons are needed, as the page depends only on the stored level number.
    build(0);
    EXPECT_EQ(page1->active_self(), GetParam().first_page);
    EXPECT_EQ(page2->active_self(), !GetParam().first_page);
}
// 10 is the last level of the first page and 11 the first of the second.
INSTANTIATE_TEST_SUITE_P(Levels, SplashPageTest,
                         testing::Values(PageCase{1, true}, PageCase{10, true}, PageCase{11, false}, PageCase{15, false}));

TEST_F(SplashTest, LockOverlaysShorterThanTheButtonsAreSkippedWithALogLine) {
    prefs().set_int(keys::DEFAULT_VALUES1, 100);
    prefs().set_int(keys::LVL_COMPLETED, 1);
    // Buttons 4 and 5 have no overlay. They must still be locked, and the log counts them from 1.
    build(5, 3);
    EXPECT_EQ(open_buttons(), 1);
    EXPECT_FALSE(buttons[4]->interactable);
    EXPECT_TRUE(logged("level button 4 has no lock overlay"));
    EXPECT_TRUE(logged("level button 5 has no lock overlay"));
}

// One press on a level button with the given trucks owned. starts tells whether the level is
// entered or the vehicle dialog appears.
struct VehicleCase {
    int level;
    bool truck2, truck3;
    bool starts;
};
void PrintTo(const VehicleCase& c, std::ostream* os) {
    *os << "level " << c.level << " trucks owned 2:" << c.truck2 << " 3:" << c.truck3;
}
class SplashVehicleTest : public SplashTest, public testing::WithParamInterface<VehicleCase> {};

TEST_P(SplashVehicleTest, Levels6And11NeedTheirTruckOtherLevelsNone) {
    const auto& c = GetParam();
    prefs().set_int(keys::DEFAULT_VALUES1, 100);
    // None of the rows uses level 3, so finding it again after a refusal proves that the number
    // was not written.
    prefs().set_int(keys::LVL_NO, 3);
    prefs().set_int(keys::NEW_TRUCK_2_BUY, c.truck2 ? 1 : 0);
    prefs().set_int(keys::NEW_TRUCK_3_BUY, c.truck3 ? 1 : 0);
    build();
    splash->BT_Set_LVL_Number(c.level);
    EXPECT_EQ(need->active_self(), !c.starts);
    EXPECT_EQ(get(keys::LVL_NO), c.starts ? c.level : 3);
    // The scene name is read a frame after the press. The fixture supplies the scene named
    // Loading, so the load has a target.
    frames();
    EXPECT_EQ(eng.scene_name() == "Loading", c.starts);
}
// Each refused row owns the wrong truck, which shows that level 6 needs truck 2 and level 11 truck
// 3. Level 7 starts with neither, so the rule covers these two levels and not all those above
// them.
INSTANTIATE_TEST_SUITE_P(Rule, SplashVehicleTest,
                         testing::Values(VehicleCase{6, false, true, false}, VehicleCase{6, true, false, true},
                                         VehicleCase{11, true, false, false}, VehicleCase{11, false, true, true},
                                         VehicleCase{7, false, false, true}, VehicleCase{5, false, false, true}));

TEST_F(SplashTest, FixedLevelHandlersApplyNoVehicleRule) {
    // A fresh store has no truck, so BT_Set_LVL_Number would refuse level 6 here, while the fixed
    // handler must start it.
    build();
    const auto* info = splash->type_info();
    ASSERT_NE(info, nullptr);
    const auto* handler = info->find_method("BT_Level_6");
    ASSERT_NE(handler, nullptr);
    handler->call(*splash, 0);
    EXPECT_EQ(get(keys::LVL_NO), 6);
    EXPECT_FALSE(need->active_self());
    frames();
    EXPECT_EQ(eng.scene_name(), "Loading");
}

TEST_F(SplashTest, EveryLevelHandlerWritesItsOwnNumber) {
    build();
    // The number must come from each handler itself, since all of them are called with the same
    // argument 0.
    for (int n = 1; n <= 10; ++n) {
        const auto* handler = splash->type_info()->find_method("BT_Level_" + std::to_string(n));
        ASSERT_NE(handler, nullptr) << n;
        handler->call(*splash, 0);
        EXPECT_EQ(get(keys::LVL_NO), n);
    }
    // The fixed handlers end at 10. Higher levels are reached through BT_Set_LVL_Number.
    EXPECT_EQ(splash->type_info()->find_method("BT_Level_11"), nullptr);
}

TEST_F(SplashTest, RatePromptOpensFromThreeUnlockedLevelsUntilAcceptedOrRefusedFourTimes) {
    prefs().set_int(keys::DEFAULT_VALUES1, 100);
    // One below the three levels from which the prompt may open.
    prefs().set_int(keys::LVL_COMPLETED, 2);
    build();
    splash->Rate_Popup_Open();
    EXPECT_FALSE(rate->active_self());

    prefs().set_int(keys::LVL_COMPLETED, 3);
    for (int refusal = 1; refusal <= 4; ++refusal) {
        // Hidden by hand before each round, so an active dialog afterwards proves that the prompt
        // opened again.
        rate->set_active(false);
        splash->Rate_Popup_Open();
        EXPECT_TRUE(rate->active_self()) << refusal;
        splash->Rate_NO();
        EXPECT_TRUE(rate->active_self());  // none of the handlers hides the dialog
        EXPECT_EQ(get(keys::RATE_NO_CLIK), refusal);
    }
    // The fourth refusal also sets the flag that ends the prompting for good.
    EXPECT_EQ(get(keys::RatE_CLICKKKK), 1);
    rate->set_active(false);
    splash->Rate_Popup_Open();
    EXPECT_FALSE(rate->active_self());
    splash->Rate_NO();
    EXPECT_EQ(get(keys::RATE_NO_CLIK), 4);  // refusals after the end are not counted

    // Both keys are cleared, so that accepting is tested on its own, without the four refusals
    // having closed the prompt already.
    prefs().set_int(keys::RatE_CLICKKKK, 0);
    prefs().set_int(keys::RATE_NO_CLIK, 0);
    splash->Rate_YES();
    splash->Rate_Popup_Open();
    // The dialog was hidden above and must stay hidden, so a single acceptance is enough.
    EXPECT_FALSE(rate->active_self());
}

TEST_F(SplashTest, BackKeyOpensTheQuitDialogOnlyFromHomeWithTheDialogClosed) {
    build();
    struct Case {
        bool home_active, dialog_open, dialog_after;
    };
    // The second row keeps an open dialog open: the back key opens it but does not toggle it. The
    // third shows that the key does nothing away from home.
    for (const Case c : {Case{true, false, true}, Case{true, true, true}, Case{false, false, false}}) {
        home_obj->set_active(c.home_active);
        exit_dialog->set_active(c.dialog_open);
        // Held for one frame and then released, so the next row begins with a new press.
        eng.input().press(Key::Back);
        frames();
        eng.input().release(Key::Back);
        EXPECT_EQ(exit_dialog->active_self(), c.dialog_after) << c.home_active << c.dialog_open;
    }
    splash->BT_Quit_NO();
    EXPECT_FALSE(exit_dialog->active_self());
    frames();  // no key, nothing happens
    EXPECT_FALSE(exit_dialog->active_self());
}

TEST_F(SplashTest, NavigationSwitchesCanvasesAndKeepsPanelObjectsActive) {
    build();
    splash->BT_Play_Click();
    EXPECT_FALSE(home->enabled());
    EXPECT_TRUE(cars->enabled());
    EXPECT_FALSE(levels->enabled());
    splash->BT_CarSelect_NEXT();
    EXPECT_TRUE(levels->enabled());
    EXPECT_FALSE(cars->enabled());
    splash->BT_LVLSelect_Back();
    EXPECT_FALSE(levels->enabled());
    EXPECT_TRUE(cars->enabled());
    splash->BT_CarSelect_Back();
    EXPECT_TRUE(home->enabled());
    EXPECT_FALSE(cars->enabled());
    // A closed panel only has its canvas disabled. Its object stays active, so its components are
    // not deactivated along with it.
    EXPECT_TRUE(home->object().active_self());
    EXPECT_TRUE(cars->object().active_self());
    splash->Mode_Level();
    EXPECT_EQ(get(keys::MODE_TYPE), 2);
    splash->Mode_Endless();
    EXPECT_EQ(get(keys::MODE_TYPE), 1);
    splash->BT_NotEnough_Open();
    EXPECT_TRUE(not_enough->enabled());
    splash->BT_NotEnough_Close();
    EXPECT_FALSE(not_enough->enabled());
}

class SplashMusicTest : public SplashTest {
protected:
    // Set by build_with_sound(). Its volume shows whether the music is on.
    AudioSource* music = nullptr;

    // "SOUND" comes first in the scene, so its manager's first run precedes the menu's.
    void build_with_sound() {
        auto& sound = make("SOUND");
        music = &sound.add_component<AudioSource>();
        auto& manager = sound.add_component<Sound_Manager>();
        manager.BG_Sound = music->handle<AudioSource>();
        // Activated before build() activates the camera, so the manager has its source ready when
        // the menu applies the stored music setting.
        sound.set_active(true);
        build(0);
    }
};

TEST_F(SplashMusicTest, StoredMusicOffStopsTheMusicAtStartAndTheSwitchFlipsIt) {
    // A stored 1 means off and 0 means on, so a store without this key starts with music.
    prefs().set_int(keys::MUSIC, 1);
    build_with_sound();
    EXPECT_EQ(music->volume, 0.0f);
    // The switch changes the stored value and the volume in the same call, with no frame needed in
    // between.
    splash->Music_BT();
    EXPECT_EQ(get(keys::MUSIC), 0);
    EXPECT_GT(music->volume, 0.0f);
    splash->Music_BT();
    EXPECT_EQ(get(keys::MUSIC), 1);
    EXPECT_EQ(music->volume, 0.0f);
}

TEST_F(SplashMusicTest, StoredMusicOnPlaysAtStart) {
    build_with_sound();
    // Nothing was stored, so the key reads as 0 and the music plays.
    EXPECT_GT(music->volume, 0.0f);
    EXPECT_EQ(get(keys::MUSIC), 0);
}

}  // namespace
