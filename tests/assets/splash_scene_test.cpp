// The menu scene as committed (assets/scenes/Splash.json, written by tools/gen_menu_scene): the
// things a script cannot see, because they are geometry or wiring rather than behaviour.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/prefs/pref_store.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "game/game_types.h"
#include "game/menu/fortune_wheel_manager.h"
#include "game/menu/splash.h"
#include "game/progress/keys.h"

namespace {

constexpr float kFrameSeconds = 1.0f / 60.0f;
constexpr int kSectors = 12;
constexpr float kSectorDegrees = 30.0f;
constexpr const char* kCircle = "Wheel_Can/Wheel/Circle";

class SplashSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        game::register_game_types();
        ASSERT_TRUE(eng.load_scene_now("Splash"));
        frames(1);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) eng.frame(kFrameSeconds);
    }
    void seconds(float s) { frames(static_cast<int>(std::ceil(s / kFrameSeconds))); }

    // The prize label nearest the fixed pointer at the top of the wheel, as drawn on the screen.
    std::string prize_under_pointer() {
        engine::GameObject* circle = eng.find_path(kCircle);
        const auto* wheel_rect = circle->get_component<engine::RectTransform>();
        const auto wheel = wheel_rect->screen_corners();
        const engine::Vec2 centre = (wheel[0] + wheel[2]) * 0.5f;
        std::string best;
        float best_y = std::numeric_limits<float>::max();
        float best_x = 0.0f;
        for (int k = 0; k < kSectors; ++k) {
            auto* label = circle->find_child("Sector_" + std::to_string(k) + "/Prize");
            if (!label) {
                ADD_FAILURE() << "sector " << k << " has no prize label";
                continue;
            }
            const auto c = label->get_component<engine::RectTransform>()->screen_corners();
            const engine::Vec2 mid = (c[0] + c[2]) * 0.5f;
            if (mid.y < best_y) {
                best_y = mid.y;
                best_x = mid.x;
                best = label->get_component<engine::Text>()->text;
            }
        }
        EXPECT_NEAR(best_x, centre.x, 1.0f) << "the topmost label must stand right under the pointer";
        return best;
    }

    void press(std::string_view handler) {
        std::vector<engine::Button*> buttons;
        eng.ui().find_clickable(handler, std::nullopt, buttons);
        ASSERT_EQ(buttons.size(), 1u) << handler;
        buttons.front()->click();
    }

    engine::Engine eng{engine::EngineConfig{}};
};

TEST_F(SplashSceneTest, EveryStopAngleShowsItsPrizeUnderThePointer) {
    engine::GameObject* circle = eng.find_path(kCircle);
    ASSERT_NE(circle, nullptr);
    for (int k = 0; k < kSectors; ++k) {
        const float stop = -kSectorDegrees * static_cast<float>(k);
        // Five whole turns more, as the wheel's own final angles are, change nothing.
        for (float turns : {0.0f, -1800.0f}) {
            circle->transform().set_euler_angles({0.0f, 0.0f, stop + turns});
            EXPECT_EQ(prize_under_pointer(), std::to_string(game::wheel_prize(static_cast<int32_t>(stop))))
                << "stop angle " << stop;
        }
    }
}

TEST_F(SplashSceneTest, ASpinPaysThePrizeShownUnderThePointer) {
    using namespace game::keys;
    eng.prefs().set_int(TOTAL_SPIN, 6);
    press("BT_Play_Click");
    press("BT_Sound");  // the wheel entry of the truck panel
    for (int spin = 0; spin < 6; ++spin) {
        const int32_t before = eng.prefs().get_int(TOTAL_DRIFT_COIN);
        press("TurnWheel");
        seconds(4.1f);
        const std::string shown = prize_under_pointer();
        seconds(1.1f);
        EXPECT_EQ(std::to_string(eng.prefs().get_int(TOTAL_DRIFT_COIN) - before), shown) << "spin " << spin;
    }
}

TEST_F(SplashSceneTest, LevelButtonsCarryTheirNumberAndTheirOwnLock) {
    auto* splash = eng.find_one<game::Splash>();
    ASSERT_NE(splash, nullptr);
    ASSERT_EQ(splash->LVL_BTN.size(), 15u);
    ASSERT_EQ(splash->Lock_Obj.size(), splash->LVL_BTN.size());
    for (size_t i = 0; i < splash->LVL_BTN.size(); ++i) {
        auto* button = splash->LVL_BTN[i].get();
        ASSERT_NE(button, nullptr) << i;
        ASSERT_EQ(button->on_click.size(), 1u) << i;
        EXPECT_TRUE(button->on_click[0].names_handler("BT_Set_LVL_Number")) << i;
        EXPECT_EQ(button->on_click[0].arg, static_cast<int>(i) + 1) << "button " << i;
        auto* lock = splash->Lock_Obj[i].get();
        ASSERT_NE(lock, nullptr) << i;
        EXPECT_EQ(lock->transform().parent(), &button->object()) << "lock " << i << " covers another button";
    }
}

}  // namespace
