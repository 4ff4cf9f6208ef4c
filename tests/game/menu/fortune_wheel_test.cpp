// The fortune wheel: the prize table, the easing and its timings, the spin button's lock, the
// prize counter and the payment one second after the stop.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>

#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/menu/fortune_wheel_manager.h"
#include "game/progress/keys.h"
#include "tests/game/menu/menu_fixture.h"

using namespace engine;
using namespace game;
namespace keys = game::keys;

namespace {

// Checks the wheel from its arithmetic up to its effect on the saved totals. The first two tests
// cover the prize for a stop angle and the four-second easing curve; the fixture then builds a
// wheel with its widgets and runs whole spins at sixty frames a second. TurnWheel() spends a spin
// and fixes the final angle at once, the disc turns for four seconds, the prize is shown, and it
// is added to the total a second later or when the wheel is destroyed first.
TEST(WheelPrize, EveryStopAngleHasItsPrizeAndAnyOtherPays300) {
    struct Case {
        int32_t angle, prize;
    };
    const Case cases[] = {{0, 1000},   {-30, 100},  {-60, 300},  {-90, 700},  {-120, 100}, {-150, 200}, {-180, 900},
                          {-210, 100}, {-240, 300}, {-270, 500}, {-300, 100}, {-330, 200}, {-15, 300},  {30, 300},
                          {-360, 300}, {-179, 300}};
    int32_t sum = 0;
    for (const Case& c : cases) {
        EXPECT_EQ(wheel_prize(c.angle), c.prize) << c.angle;
        // Keeps the twelve real stops, 0 down to -330. -360 is left out, being the same place as
        // 0.
        if (c.angle <= 0 && c.angle > -360 && c.angle % 30 == 0) sum += c.prize;
    }
    EXPECT_EQ(sum, 375 * 12);  // the mean prize
}

TEST(WheelEase, StartsSlowIsFastestAtTwoSecondsAndSettlesOnTheTarget) {
    EXPECT_EQ(wheel_ease(0.0f), 0.0f);
    EXPECT_FLOAT_EQ(wheel_ease(2.0f), 0.5f);
    EXPECT_EQ(wheel_ease(4.0f), 1.0f);
    EXPECT_EQ(wheel_ease(5.0f), 1.0f);  // clamped
    EXPECT_EQ(wheel_ease(-1.0f), 0.0f);
    float fastest_at = 0.0f, fastest = 0.0f;
    for (int i = 0; i < 40; ++i) {
        const float t = 0.1f * static_cast<float>(i);
        // Distance covered in a tenth of a second. It must not be negative, so the disc cannot
        // turn back.
        const float step = wheel_ease(t + 0.1f) - wheel_ease(t);
        EXPECT_GE(step, 0.0f) << t;
        if (step > fastest) {
            fastest = step;
            fastest_at = t + 0.05f;
        }
    }
    // The steps on either side of two seconds are about equally fast and their midpoints are 1.95
    // and 2.05, so the tolerance has to be a little over 0.05.
    EXPECT_NEAR(fastest_at, 2.0f, 0.06f);
    EXPECT_LT(wheel_ease(0.4f), 0.01f);  // slow start
    EXPECT_GT(wheel_ease(3.6f), 0.99f);  // soft end
}

class FortuneWheelTest : public menu_test::MenuFixture {
protected:
    FortuneWheelManager* wheel = nullptr;
    Button *turn = nullptr, *video = nullptr;
    Image* turn_image = nullptr;
    GameObject* disc = nullptr;
    Text *delta = nullptr, *counter = nullptr, *caption = nullptr;

    void build() {
        auto& t = make_active("Turn");
        turn = &t.add_component<Button>();
        // On the same object as the button: its alpha of 0.5 is what shows the button as dimmed.
        turn_image = &t.add_component<Image>();
        video = &make_active("Video").add_component<Button>();
        disc = &make_active("Circle");
        auto& d = make("Delta");
        delta = &d.add_component<Text>();
        // Switched on once and then off, so that the prize text starts hidden and the end of a
        // spin has to show it.
        d.set_active(true);
        d.set_active(false);
        counter = &make_active("Counter").add_component<Text>();
        auto& o = make("Wheel");
        wheel = &o.add_component<FortuneWheelManager>();
        wheel->TurnButton = turn->handle<Button>();
        wheel->Circle = disc->handle();
        wheel->CoinsDeltaText = delta->handle<Text>();
        wheel->CurrentCoinsText = counter->handle<Text>();
        caption = &make_active("Caption").add_component<Text>();
        wheel->Caption_TXT = caption->handle<Text>();
        wheel->WatchVideo_BT = video->handle<Button>();
        // Activated only after its widgets are connected, so that its first frame can already fill
        // them in.
        o.set_active(true);
        frames();
    }

    // The disc turns about z. The angle may differ from the target by whole turns, so it is
    // compared through delta_angle().
    float disc_angle() const { return disc->transform().euler_angles().z; }
};

TEST_F(FortuneWheelTest, CounterShowsTheCreatedAmountBeforeAnySpin) {
    build();
    EXPECT_EQ(counter->text, "1000");
    EXPECT_EQ(wheel->PreviousCoinsAmount, 1000);
    EXPECT_EQ(caption->text, "TOP PRIZE") << "no prize is won yet: the amount is the wheel's best";
    int32_t best = 0;
    for (int32_t stop = 0; stop > -360; stop -= 30) best = std::max(best, wheel_prize(stop));
    EXPECT_EQ(best, 1000);
}

TEST_F(FortuneWheelTest, NoSpinsLeavesTheButtonDimmedAndTurnWheelDoesNothing) {
    build();
    EXPECT_FALSE(turn->interactable);
    EXPECT_EQ(turn_image->color.a, 0.5f);
    // Called directly, past the locked button, so the method's own check must keep the count from
    // falling to -1.
    wheel->TurnWheel();
    EXPECT_FALSE(wheel->spinning());
    EXPECT_EQ(get(keys::TOTAL_SPIN), 0);
}

TEST_F(FortuneWheelTest, ASpinEndsAfterFourSecondsOnItsTargetAndPaysOneSecondLater) {
    prefs().set_int(keys::TOTAL_SPIN, 1);
    prefs().set_int(keys::TOTAL_DRIFT_COIN, 50);
    build();
    EXPECT_TRUE(turn->interactable);
    EXPECT_EQ(turn_image->color, Vec4(255.0f, 255.0f, 255.0f, 1.0f));

    wheel->TurnWheel();
    EXPECT_EQ(get(keys::TOTAL_SPIN), 0);  // spent before the result is known
    const float target = wheel->final_angle();
    // The target is five full turns plus a sector, counted backwards: a target of -1890 gives 1890
    // - 1800 = 90.
    const float sector = -target - 1800.0f;
    EXPECT_EQ(std::fmod(sector, 30.0f), 0.0f);
    EXPECT_GE(sector, 30.0f);
    EXPECT_LE(sector, 360.0f);

    frames(120);  // two seconds: half-way by the easing
    EXPECT_TRUE(wheel->spinning());
    EXPECT_FALSE(turn->interactable);
    EXPECT_EQ(turn_image->color.a, 0.5f);
    frames(119);
    EXPECT_TRUE(wheel->spinning());  // 3.98 s
    // 241 frames are 4.017 s, the first moment checked after the four seconds have passed.
    frames(2);
    ASSERT_FALSE(wheel->spinning());  // stopped in the frame that passed 4 s

    // fmod keeps the sign of its first argument, which gives the range of the prize table: -1890
    // becomes -90 and pays 700, while -2160 becomes zero and pays 1000.
    const float stop = std::fmod(target, 360.0f);
    EXPECT_EQ(wheel->start_angle(), stop);
    const int32_t prize = wheel_prize(static_cast<int32_t>(std::trunc(stop)));
    EXPECT_EQ(wheel->CurrentCoinsAmount, prize);
    EXPECT_EQ(delta->text, "+" + std::to_string(prize));
    EXPECT_TRUE(delta->object().active_self());
    EXPECT_NEAR(delta_angle(disc_angle(), target), 0.0f, 0.01f);
    EXPECT_FALSE(turn->interactable);  // no spins left

    // 57 frames are 0.95 s, so the total must be unchanged; the four that follow pass the full
    // second.
    frames(57);  // under a second after the stop
    EXPECT_EQ(get(keys::TOTAL_DRIFT_COIN), 50);
    frames(4);
    EXPECT_EQ(get(keys::TOTAL_DRIFT_COIN), 50 + prize);
    EXPECT_FALSE(delta->object().active_self());
    EXPECT_EQ(counter->text, std::to_string(prize));
    EXPECT_EQ(wheel->PreviousCoinsAmount, prize);
    EXPECT_EQ(caption->text, "LAST PRIZE");
}

TEST_F(FortuneWheelTest, CounterCountsFromThePreviousPrizeInHalfASecond) {
    prefs().set_int(keys::TOTAL_SPIN, 1);
    build();
    wheel->TurnWheel();
    while (wheel->spinning()) frames();
    const int32_t prize = wheel->CurrentCoinsAmount;
    // It counts from the previous prize and reaches the new one within half a second.
    frames(15);
    // The counter starts from 1000, so with a prize of 1000 it has nothing to move through and
    // these half-way checks would fail.
    if (prize != 1000) {
        const int shown = std::stoi(counter->text);
        EXPECT_NE(shown, 1000);
        EXPECT_NE(shown, prize);
        EXPECT_EQ(shown < 1000, prize < 1000);
    }
    // 31 frames since the stop, or 0.517 s, so the count is complete before the payment is due.
    frames(16);
    EXPECT_EQ(counter->text, std::to_string(prize));
}

TEST_F(FortuneWheelTest, ASecondSpinStartsFromThePreviousStopAngle) {
    prefs().set_int(keys::TOTAL_SPIN, 2);
    build();
    wheel->TurnWheel();
    while (wheel->spinning()) frames();
    const float first_stop = wheel->start_angle();
    // The button is unlocked in a frame, not by the stop itself; one spin is still left.
    frames();
    EXPECT_TRUE(turn->interactable);
    wheel->TurnWheel();
    frames();
    // One frame in, the disc has barely left the previous stop.
    EXPECT_NEAR(delta_angle(disc_angle(), first_stop), 0.0f, 0.1f);
    while (wheel->spinning()) frames();
    EXPECT_EQ(wheel->start_angle(), std::fmod(wheel->final_angle(), 360.0f));
    EXPECT_EQ(get(keys::TOTAL_SPIN), 0);
}

TEST_F(FortuneWheelTest, WatchVideoButtonIsLockedDuringTheCoolDownAndStoresTheRewardKind) {
    build();
    struct Case {
        int32_t time_left;
        bool free;
    };
    // Time left above zero locks the button. Zero and a count that has run below it, such as -3,
    // both leave it free.
    for (const Case c : {Case{150, false}, Case{1, false}, Case{0, true}, Case{-3, true}}) {
        prefs().set_int(keys::ENABLE_TIME, c.time_left);
        frames();
        EXPECT_EQ(video->interactable, c.free) << c.time_left;
    }
    wheel->WatchVideo_FreeSpin();
    EXPECT_EQ(get(keys::RWD_VIDEO_CALL), 1);
    EXPECT_EQ(get(keys::TOTAL_SPIN), 0);  // without the ad facade no video plays and nothing is granted
}

TEST_F(FortuneWheelTest, SpinsFollowTheSeededRandomSource) {
    prefs().set_int(keys::TOTAL_SPIN, 3);
    build();
    // A second engine starts from the same random seed, so its draws foretell the wheel's.
    Engine other;
    std::vector<float> a, b;
    for (int i = 0; i < 3; ++i) {
        wheel->TurnWheel();
        a.push_back(wheel->final_angle());
        while (wheel->spinning()) frames();
        // The draw is 0 to 11, so a 2 gives 30 * 3 = 90 and a final angle of -1890. The wheel must
        // use exactly one draw for each spin, or the two lists drift apart.
        b.push_back(-(30.0f * static_cast<float>(other.random().range_int(0, 12) + 1) + 1800.0f));
    }
    EXPECT_EQ(a, b);
}

}  // namespace

namespace {

// Leaving the menu (the panel destroyed) at each moment of a spin: the drawn prize is paid
// exactly once, whether the wheel was still turning, had stopped with the prize shown, or had
// already paid.
struct LeaveCase {
    const char* name;
    float seconds_before_leaving;
};
void PrintTo(const LeaveCase& c, std::ostream* os) { *os << c.name; }

class WheelLeaveTest : public FortuneWheelTest, public testing::WithParamInterface<LeaveCase> {};

TEST_P(WheelLeaveTest, ASpentSpinIsPaidOnceWhenTheMenuEnds) {
    prefs().set_int(keys::TOTAL_SPIN, 1);
    prefs().set_int(keys::TOTAL_DRIFT_COIN, 50);
    build();
    wheel->TurnWheel();
    // Worked out now, since the final angle is known as soon as the spin starts and the wheel is
    // gone once destroyed.
    const int32_t prize = wheel_prize(static_cast<int32_t>(std::trunc(std::fmod(wheel->final_angle(), 360.0f))));
    // 60, 270 or 360 frames. The wheel stops after 4 s and pays after 5 s, so 4.5 s falls between
    // the two.
    frames(static_cast<int>(GetParam().seconds_before_leaving * 60.0f));
    eng.destroy(wheel->object());
    frames(2);
    // An exact sum catches both errors: a lost prize would leave 50, and a second payment would
    // add the prize twice.
    EXPECT_EQ(get(keys::TOTAL_DRIFT_COIN), 50 + prize);
    EXPECT_EQ(get(keys::TOTAL_SPIN), 0);
}
INSTANTIATE_TEST_SUITE_P(Moments, WheelLeaveTest,
                         testing::Values(LeaveCase{"mid_spin", 1.0f}, LeaveCase{"prize_shown", 4.5f},
                                         LeaveCase{"already_paid", 6.0f}),
                         [](const testing::TestParamInfo<LeaveCase>& i) { return std::string(i.param.name); });

}  // namespace
