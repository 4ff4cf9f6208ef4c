// The level's on-screen driving controls, in the real level scene, driven through the engine's
// input model as the window fills it: each control type shows its own controls and turns a held
// pointer into the truck's input; the back key pauses and resumes through the same model.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/runtime/engine.h"
#include "engine/core/log.h"
#include "engine/prefs/pref_store.h"
#include "engine/ui/ui_system.h"
#include "engine/vehicle/vehicle_controller.h"
#include "game/game_types.h"
#include "game/level/touch_drive.h"
#include "game/progress/keys.h"

using namespace engine;
namespace keys = game::keys;

namespace {

// Loads the real PlayArea scene with a chosen control type, feeds pointer, touch, tilt and key
// state into the engine's input, runs frames of a sixtieth of a second and reads the steering and
// throttle that result. wanted() gives the on-screen controls' own request, readable after the
// single frame that hold() or let_go() runs. truck_input() gives what has reached the vehicle
// controller, so the tests run a further frame before reading it. The level has to be open first,
// since both readers and the path look-ups need its objects.
constexpr float kFrame = 1.0f / 60.0f;
constexpr const char* kControls = "HUD/Touch_Controls";

class TouchLevel : public ::testing::Test {
protected:
    void SetUp() override {
        game::register_game_types();
        // The log is global and outlives the fixture, so TearDown has to take this sink out again;
        // otherwise it would stay registered while later tests run.
        Log::global().add_sink(log);
    }
    void TearDown() override { Log::global().remove_sink(log.get()); }

    // The preferences are written before the load, so that the scene starts with them. A failed
    // ASSERT leaves only this helper, not the calling test.
    void open_level(int control_type) {
        auto& p = eng.prefs();
        p.set_int(keys::DEFAULT_VALUES1, 100);
        p.set_int(keys::SELECTED_TRUCK, 1);
        p.set_int(keys::LVL_NO, 1);
        p.set_int(keys::MODE_TYPE, 2);
        p.set_int(keys::CONTROL_NO, control_type);
        ASSERT_TRUE(eng.load_scene_now("PlayArea")) << (log->lines().empty() ? "" : log->lines().back());
        frames(2);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) eng.frame(kFrame);
    }
    bool drawn(const std::string& path) {
        std::vector<UiSystem::Element> all;
        eng.ui().collect_elements(all);
        GameObject* o = eng.find_path(path);
        for (auto& e : all)
            if (e.object == o) return true;
        return false;
    }
    // The screen point at the middle of a drawn control.
    Vec2 middle_of(const std::string& path) {
        std::vector<UiSystem::Element> all;
        eng.ui().collect_elements(all);
        GameObject* o = eng.find_path(path);
        for (auto& e : all)
            if (e.object == o) {
                // Averaging two opposite corners gives the centre: (10, 20) and (30, 60) give (20,
                // 40).
                const auto c = e.layout.corners();
                return (c[0] + c[2]) * 0.5f;
            }
        // This failure does not stop the test, which goes on with the screen origin as its point.
        ADD_FAILURE() << path << " is not drawn";
        return Vec2(0.0f);
    }
    // The first call after let_go() is a press. Further calls are drags of the same hold, because
    // pointer_held is already true and pointer_pressed becomes false.
    void hold(Vec2 at) {
        auto& in = eng.input();
        in.pointer = at;
        in.pointer_pressed = !in.pointer_held;
        in.pointer_held = true;
        frames(1);
    }
    void let_go() {
        eng.input().pointer_held = false;
        eng.input().pointer_released = true;
        frames(1);
    }
    const VehicleInput& truck_input() {
        auto* vc = eng.find_one<Vehicle_Controller>();
        EXPECT_NE(vc, nullptr);
        // Static, so that the returned reference stays valid when the scene has no controller and
        // the check above has already failed.
        static VehicleInput none;
        return vc ? vc->current_input() : none;
    }
    const VehicleInput& wanted() { return eng.find_one<game::Touch_Drive>()->wanted(); }

    std::shared_ptr<MemorySink> log = std::make_shared<MemorySink>();
    Engine eng;
};

struct ShownCase {
    int type;
    bool buttons, wheel, tilt;
};
void PrintTo(const ShownCase& c, std::ostream* os) { *os << "CONTROL_NO " << c.type; }

class TouchShown : public TouchLevel, public ::testing::WithParamInterface<ShownCase> {};

TEST_P(TouchShown, EachControlTypeShowsItsOwnControlsAndAlwaysThePedals) {
    open_level(GetParam().type);
    const std::string c = kControls;
    EXPECT_EQ(drawn(c + "/Buttons/Left"), GetParam().buttons);
    EXPECT_EQ(drawn(c + "/Wheel"), GetParam().wheel);
    EXPECT_EQ(drawn(c + "/Tilt_Hint"), GetParam().tilt);
    EXPECT_TRUE(drawn(c + "/Accelerate"));
    EXPECT_TRUE(drawn(c + "/Brake"));
    EXPECT_EQ(eng.prefs().get_int(keys::CONTROL_NO), GetParam().type);  // read, never written
}
// Type 0 must show the same controls as type 1, so an unset preference still leaves the player
// with steering buttons.
INSTANTIATE_TEST_SUITE_P(Types, TouchShown,
                         ::testing::Values(ShownCase{1, true, false, false}, ShownCase{2, false, true, false},
                                           ShownCase{3, false, false, true}, ShownCase{0, true, false, false}),
                         [](const ::testing::TestParamInfo<ShownCase>& i) { return "type" + std::to_string(i.param.type); });

TEST_F(TouchLevel, ButtonsSteerAndPedalsDriveWhileHeld) {
    open_level(1);
    hold(middle_of(std::string(kControls) + "/Buttons/Right"));
    frames(1);
    EXPECT_FLOAT_EQ(truck_input().steer, 1.0f);
    let_go();
    frames(1);
    EXPECT_FLOAT_EQ(truck_input().steer, 0.0f);
    hold(middle_of(std::string(kControls) + "/Buttons/Left"));
    EXPECT_FLOAT_EQ(wanted().steer, -1.0f);
    let_go();
    hold(middle_of(std::string(kControls) + "/Accelerate"));
    frames(1);
    EXPECT_FLOAT_EQ(truck_input().throttle, 1.0f);
    let_go();
    hold(middle_of(std::string(kControls) + "/Brake"));
    // Both pedals share one signed throttle value: 1 for accelerate, -1 for brake and 0 when
    // neither is held.
    EXPECT_FLOAT_EQ(wanted().throttle, -1.0f);
    let_go();
    EXPECT_FLOAT_EQ(wanted().throttle, 0.0f);
}

TEST_F(TouchLevel, TheWheelSteersByHowFarItIsDraggedSideways) {
    open_level(2);
    const Vec2 at = middle_of(std::string(kControls) + "/Wheel");
    hold(at);
    EXPECT_FLOAT_EQ(wanted().steer, 0.0f);
    // Steering is the sideways distance from where the wheel was grabbed, with full lock at 120
    // units: 60 gives 0.5, and -400 would give -3.33 but is cut to -1.
    hold(at + Vec2(60.0f, 0.0f));
    EXPECT_NEAR(wanted().steer, 0.5f, 1e-4f);
    hold(at + Vec2(-400.0f, 0.0f));  // past full lock
    EXPECT_FLOAT_EQ(wanted().steer, -1.0f);
    let_go();
    EXPECT_FLOAT_EQ(wanted().steer, 0.0f);
    // A drag that starts off the wheel steers nothing.
    hold(at + Vec2(0.0f, -300.0f));
    // Counted as a wheel drag, these 100 units would steer by about 0.83.
    hold(at + Vec2(100.0f, -300.0f));
    EXPECT_FLOAT_EQ(wanted().steer, 0.0f);
}

TEST_F(TouchLevel, TiltSteersByAHeldPointersSidewaysPositionWithADeadZone) {
    open_level(3);
    const Vec2 screen = eng.ui().screen_size();
    hold(Vec2(screen.x * 0.5f + 5.0f, screen.y * 0.5f));
    EXPECT_FLOAT_EQ(wanted().steer, 0.0f);
    hold(Vec2(screen.x * 0.75f, screen.y * 0.5f));  // a drag
    // The offset from the middle is divided by half the width: (0.75 - 0.5) / 0.5 = 0.5. The dead
    // zone only zeroes small offsets, such as the 5 units above, and takes nothing off larger
    // ones.
    EXPECT_NEAR(wanted().steer, 0.5f, 1e-4f);
    hold(Vec2(0.0f, screen.y * 0.5f));
    frames(1);
    EXPECT_FLOAT_EQ(truck_input().steer, -1.0f);
    let_go();
    frames(1);
    EXPECT_FLOAT_EQ(truck_input().steer, 0.0f);
}

TEST_F(TouchLevel, TiltIgnoresAPointerAtRestAndAPressOnAPedal) {
    open_level(3);
    const Vec2 screen = eng.ui().screen_size();
    // Resting at the window's edge while the keyboard drives: straight on.
    eng.input().pointer = Vec2(screen.x - 1.0f, screen.y * 0.5f);
    frames(3);
    EXPECT_FLOAT_EQ(wanted().steer, 0.0f);
    EXPECT_FLOAT_EQ(truck_input().steer, 0.0f);
    // GO sits at the right edge: holding it drives, it does not steer.
    hold(middle_of(std::string(kControls) + "/Accelerate"));
    frames(1);
    EXPECT_FLOAT_EQ(truck_input().throttle, 1.0f);
    EXPECT_FLOAT_EQ(truck_input().steer, 0.0f);
    let_go();
    // A finger on GO and another left of the middle: one drives, the other steers.
    auto& in = eng.input();
    in.touch_down(1, middle_of(std::string(kControls) + "/Accelerate"));
    // A quarter of the width lies half-way between the middle and the left edge, hence -0.5 below.
    in.touch_down(2, Vec2(screen.x * 0.25f, screen.y * 0.5f));
    frames(2);
    EXPECT_FLOAT_EQ(truck_input().throttle, 1.0f);
    EXPECT_NEAR(truck_input().steer, -0.5f, 1e-4f);
}

TEST_F(TouchLevel, ADeviceTiltSteersAloneAndNeedsNoHint) {
    open_level(3);
    const std::string hint = std::string(kControls) + "/Tilt_Hint";
    EXPECT_TRUE(drawn(hint));
    auto& in = eng.input();
    in.tilt = -0.4f;
    // By position alone this pointer would steer almost fully right, so a result of -0.4 shows
    // that the device's tilt replaces the pointer and is not added to it.
    hold(Vec2(eng.ui().screen_size().x - 10.0f, 10.0f));  // a held pointer right of the middle
    frames(1);
    EXPECT_NEAR(truck_input().steer, -0.4f, 1e-4f);
    EXPECT_FALSE(drawn(hint));
    let_go();
    in.tilt = 0.01f;  // inside the dead zone
    frames(1);
    EXPECT_FLOAT_EQ(truck_input().steer, 0.0f);
}

TEST_F(TouchLevel, TwoFingersSteerAndAccelerateAtOnce) {
    open_level(1);
    auto& in = eng.input();
    in.touch_down(7, middle_of(std::string(kControls) + "/Buttons/Right"));
    in.touch_down(9, middle_of(std::string(kControls) + "/Accelerate"));
    frames(2);
    EXPECT_FLOAT_EQ(truck_input().steer, 1.0f);
    EXPECT_FLOAT_EQ(truck_input().throttle, 1.0f);
    // Lifting one finger must end only what that finger was holding, so the throttle stays at 1.
    in.touch_up(7);
    frames(2);
    EXPECT_FLOAT_EQ(truck_input().steer, 0.0f);
    EXPECT_FLOAT_EQ(truck_input().throttle, 1.0f);
    in.touch_up(9);
    frames(2);
    EXPECT_FLOAT_EQ(truck_input().throttle, 0.0f);
}

TEST_F(TouchLevel, TheWheelFollowsTheFingerThatGrabbedIt) {
    open_level(2);
    auto& in = eng.input();
    const Vec2 wheel = middle_of(std::string(kControls) + "/Wheel");
    in.touch_down(3, middle_of(std::string(kControls) + "/Accelerate"));
    frames(1);
    in.touch_down(4, wheel);
    frames(1);
    in.touch_move(4, wheel + Vec2(-120.0f, 0.0f));
    // Had the wheel followed this finger, it would have steered right. The wheel stays with finger
    // 4, whose 120 units to the left are exactly full lock, while the accelerator lets go once its
    // finger has left it.
    in.touch_move(3, wheel + Vec2(300.0f, 0.0f));  // the pedal finger slides off: no steering from it
    frames(1);
    EXPECT_FLOAT_EQ(wanted().steer, -1.0f);
    EXPECT_FLOAT_EQ(wanted().throttle, 0.0f);
    in.touch_up(4);
    frames(1);
    EXPECT_FLOAT_EQ(wanted().steer, 0.0f);
}

TEST_F(TouchLevel, TheBackKeyPausesAndResumesThroughTheInputModel) {
    open_level(1);
    auto key_back = [&] {
        eng.input().press(Key::Back);
        frames(1);
        // Released after the frame, so that the key is down while the frame runs and the next call
        // is a new press, not a continued hold.
        eng.input().release(Key::Back);
    };
    key_back();
    EXPECT_TRUE(eng.find_path("Pause_Can")->active_self());
    key_back();
    EXPECT_FALSE(eng.find_path("Pause_Can")->active_self());
}

}  // namespace
