// DriftCoin_Calculation's count and payout timing, and Steering_Rotate.
#include <gtest/gtest.h>

#include "engine/ui/text.h"
#include "game/level/drift_coin_calculation.h"
#include "game/level/steering_rotate.h"
#include "game/progress/keys.h"
#include "tests/game/level/level_fixture.h"

using namespace game;
using level_test::LevelFixture;

namespace {

// Plays a drift by writing DRIFT_START and advancing game time, then checks the HUD texts, the
// animation object and the stored balance. The value 1 starts a drift and 2 or 0 ends it; the
// count is paid into the balance only after a wait, during which the HUD object has to survive. A
// last test, which needs no HUD, checks that the steering wheel follows the stored angle.
class DriftTest : public LevelFixture {
protected:
    void SetUp() override {
        LevelFixture::SetUp();
        prefs().set_int(keys::TOTAL_DRIFT_COIN, 500);
        auto& hud = make("HUD");
        auto& drift = hud.add_component<DriftCoin_Calculation>();
        auto& coin_text = eng.create_object("TotalCoin_TXT", &hud).add_component<engine::Text>();
        auto& drift_text = eng.create_object("DriftCoin_TXT", &hud).add_component<engine::Text>();
        auto& anim = eng.create_object("DriftCoinAnim_Obj", &hud);
        anim.set_active(false);
        drift.TotalCoin_TXT = coin_text.handle<engine::Text>();
        drift.DriftCoin_TXT = drift_text.handle<engine::Text>();
        drift.DriftCoinAnim_Obj = anim.handle();
        coins = drift.TotalCoin_TXT;
        count = drift.DriftCoin_TXT;
        // The qualifier is needed because the local variables anim and hud hide the members of the
        // same names.
        this->anim = anim.handle();
        this->hud = hud.handle();
        hud.set_active(true);
    }
    engine::ComponentHandle<engine::Text> coins, count;
    engine::ObjectHandle anim, hud;
};

TEST_F(DriftTest, WithoutADriftTheTextsShowTheBalanceAndZero) {
    run_seconds(3.0f);
    EXPECT_EQ(coins->text, "COIN : 500");
    EXPECT_EQ(count->text, "DRIFT  +0");
    prefs().set_int(keys::TOTAL_DRIFT_COIN, 1234);
    frames();
    EXPECT_EQ(coins->text, "COIN : 1234");
}

TEST_F(DriftTest, AHalfSecondDriftPaysAboutSixCoinsOnePointOneSecondsAfterItEnds) {
    frames();
    prefs().set_int(keys::DRIFT_START, 1);
    run_seconds(0.25f);
    EXPECT_TRUE(anim->active_self());
    // Running the difference brings the total to frames_for(0.5f), so the extra frame that helper
    // adds is not counted twice.
    frames(level_test::frames_for(0.5f) - level_test::frames_for(0.25f));
    prefs().set_int(keys::DRIFT_START, 2);
    frames();
    // Taken before the payout, because the text returns to zero once the coins are paid.
    const std::string counted = count->text;
    // Paid no earlier than 1 s after the end.
    run_seconds(0.95f);
    EXPECT_EQ(get(keys::TOTAL_DRIFT_COIN), 500);
    // Takes the time since the end of the drift to about 1.2 s, just past the payout.
    run_seconds(0.25f);
    const int32_t paid = get(keys::TOTAL_DRIFT_COIN) - 500;
    EXPECT_GE(paid, 5);
    EXPECT_LE(paid, 7);
    EXPECT_NE(counted, "DRIFT  +0");
    frames();
    EXPECT_EQ(count->text, "DRIFT  +0");
    EXPECT_FALSE(anim->active_self());
    EXPECT_EQ(coins->text, "COIN : " + std::to_string(500 + paid));
}

TEST_F(DriftTest, LeavingDuringThePayoutWaitLosesTheCount) {
    frames();
    prefs().set_int(keys::DRIFT_START, 1);
    run_seconds(0.5f);
    prefs().set_int(keys::DRIFT_START, 0);
    run_seconds(0.5f);
    // The wait is only about half over here, so the pending payout goes with the object. The two
    // seconds that follow are longer than the whole wait, so a late payment would show up in the
    // balance.
    eng.destroy(*hud.get());
    run_seconds(2.0f);
    EXPECT_EQ(get(keys::TOTAL_DRIFT_COIN), 500);
}

// The wheel starts with z = 5, which the first frame replaces with the stored angle. An angle that
// was never stored reads as 0, and x and y must come through both updates unchanged.
TEST_F(LevelFixture, SteeringWheelTakesTheStoredAngleAboutZAndKeepsTheOtherAxes) {
    auto& wheel = eng.create_object("Wheel");
    wheel.transform().set_euler_angles(engine::Vec3(10.0f, 20.0f, 5.0f));
    wheel.add_component<Steering_Rotate>();
    frames();
    EXPECT_NEAR(wheel.transform().euler_angles().z, 0.0f, 1e-3f);  // never written: 0
    prefs().set_float(keys::STEER_ANGLE, 30.0f);
    frames();
    const engine::Vec3 e = wheel.transform().euler_angles();
    EXPECT_NEAR(e.x, 10.0f, 1e-3f);
    EXPECT_NEAR(e.y, 20.0f, 1e-3f);
    EXPECT_NEAR(e.z, 30.0f, 1e-3f);
}

}  // namespace
