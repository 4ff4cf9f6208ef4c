// The menu scene as committed (assets/scenes/Splash.json, written by tools/gen_menu_scene): the
// things a script cannot see, because they are geometry or wiring rather than behaviour.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/runtime/engine.h"
#include "engine/prefs/pref_store.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "game/game_types.h"
#include "game/menu/fortune_wheel_manager.h"
#include "game/menu/splash.h"
#include "game/progress/keys.h"
#include "tools/wheel_layout.h"

namespace {

constexpr float kFrameSeconds = 1.0f / 60.0f;
constexpr int kSectors = wheel_layout::kSectors;
constexpr float kSectorDegrees = static_cast<float>(wheel_layout::kSectorDegrees);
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

    // The prize of the painted sector nearest the fixed pointer at the top of the wheel, as drawn on
    // the screen: each sector's middle is taken from the picture's layout, carried through the
    // disc's own screen transform, and the prize is the one the art generator paints there.
    std::string prize_under_pointer() {
        engine::GameObject* circle = eng.find_path(kCircle);
        const auto* image = circle->get_component<engine::Image>();
        EXPECT_TRUE(image && image->sprite == "wheel_disc") << "the disc shows the wheel picture";
        const auto c = circle->get_component<engine::RectTransform>()->screen_corners();
        // Picture coordinates (0..1 from the top-left) to the screen.
        auto on_screen = [&](float u, float v) { return c[0] + (c[1] - c[0]) * u + (c[3] - c[0]) * v; };
        const engine::Vec2 centre = on_screen(0.5f, 0.5f);
        std::string best;
        float best_y = std::numeric_limits<float>::max();
        float best_x = 0.0f;
        for (int k = 0; k < kSectors; ++k) {
            // Counter-clockwise from the top in the picture, whose y runs down.
            const float a = static_cast<float>(wheel_layout::sector_centre_ccw_deg(k)) * 3.14159265f / 180.0f;
            const engine::Vec2 mid = on_screen(0.5f - 0.35f * std::sin(a), 0.5f - 0.35f * std::cos(a));
            if (mid.y < best_y) {
                best_y = mid.y;
                best_x = mid.x;
                best = std::to_string(game::wheel_prize(wheel_layout::sector_stop_angle(k)));
            }
        }
        EXPECT_NEAR(best_x, centre.x, 1.0f) << "the topmost sector must stand right under the pointer";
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
