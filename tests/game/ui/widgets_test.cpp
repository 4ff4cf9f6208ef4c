// The widgets' per-frame rules: squash, pulse, spin, blink, panel-relative size, the turntable
// with its drag, and the two that keep controls and panels clear of adverts.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/runtime/engine.h"
#include "engine/ui/canvas.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "game/ads/aio_ads_manager.h"
#include "game/game_types.h"
#include "game/ui/after_adverts.h"
#include "game/ui/banner_shift.h"
#include "game/ui/bt_scale.h"
#include "game/ui/button_effect.h"
#include "game/ui/image_open_close.h"
#include "game/ui/mouse_drag_rotation.h"
#include "game/ui/rotate_image.h"
#include "game/ui/scale_animation.h"

using namespace engine;
using namespace game;

namespace {

// The fixed step lets tests count in frames: rules per frame ignore its length, while timed ones
// convert it, so 30 frames are half a second.
constexpr float kDt = 1.0f / 60.0f;

class WidgetTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so the engine, its objects and its input
    // start afresh every time.
    void SetUp() override { register_game_types(); }
    Engine eng;
    void frames(int n = 1) {
        for (int i = 0; i < n; ++i) eng.frame(kDt);
    }
    // The turn about an object's own axis since identity, degrees in (-180, 180].
    static float turned(const GameObject& o, Vec3 axis) {
        // A quaternion gives an unsigned angle and an axis that may point either way, so a turn of
        // -20 degrees about z can read as 20 about -z. Comparing the axis with the wanted one
        // restores the sign. The result has meaning only for turns about that axis.
        const Quat q = o.transform().local_rotation();
        const float angle = glm::degrees(glm::angle(q));
        const Vec3 ax = glm::axis(q);
        const float sign = glm::dot(ax, axis) >= 0.0f ? 1.0f : -1.0f;
        float a = sign * angle;
        // The angle may also arrive as the long way round: 340 degrees becomes -20.
        if (a > 180.0f) a -= 360.0f;
        if (a <= -180.0f) a += 360.0f;
        return a;
    }
};

// The height eases towards 0.8 while pressed and towards 1 when released. Each frame closes a
// twentieth of the remaining gap, so the first pressed frame gives 1 - 0.01 = 0.99.
TEST_F(WidgetTest, ButtonEffectFlattensTheHeightFivePercentOfTheGapPerFrame) {
    auto& o = eng.create_object("Button");
    auto& fx = o.add_component<Button_Effect>();
    frames();
    EXPECT_EQ(o.transform().local_scale(), Vec3(1.0f));
    fx.On_Down();
    frames();
    EXPECT_FLOAT_EQ(o.transform().local_scale().y, 1.0f - 0.2f * 0.05f);
    EXPECT_FLOAT_EQ(o.transform().local_scale().x, 1.0f);
    // After 201 pressed frames the gap is 0.2 * 0.95^201, about 7e-6, well inside the tolerance.
    frames(200);
    EXPECT_NEAR(o.transform().local_scale().y, 0.8f, 1e-4f);
    fx.On_UP();
    frames();
    // The tolerance is wider than an exact float match because the squash had not quite reached
    // 0.8 when the button was released.
    EXPECT_NEAR(o.transform().local_scale().y, 0.8f + 0.2f * 0.05f, 1e-5f);
    // Width and depth ease back to 1 from anywhere.
    o.transform().set_local_scale(Vec3(2.0f, 1.0f, 0.0f));
    // A gap of 1 on either side closes by 0.05, so 2 becomes 1.95 and 0 becomes 0.05.
    frames();
    EXPECT_FLOAT_EQ(o.transform().local_scale().x, 1.95f);
    EXPECT_FLOAT_EQ(o.transform().local_scale().z, 0.05f);
}

TEST_F(WidgetTest, ButtonEffectPressedAndReleasedWithinAFrameBarelyMoves) {
    auto& o = eng.create_object("Button");
    auto& fx = o.add_component<Button_Effect>();
    // Both calls come before the frame that would act on them, so the release wins and the scale
    // never leaves 1.
    fx.On_Down();
    fx.On_UP();
    frames();
    EXPECT_EQ(o.transform().local_scale(), Vec3(1.0f));
}

// Each pulse grows for 0.4 s and shrinks for 0.4 s. The checks sit just either side of the turns:
// 23 frames are 0.383 s, 25 are 0.417 s and 49 are 0.817 s.
TEST_F(WidgetTest, ScaleAnimationPulsesEveryPointEightSeconds) {
    auto& o = eng.create_object("Pulse");
    auto& pulse = o.add_component<Scale_Animation>();
    EXPECT_TRUE(pulse.growing());  // enabling started a pulse
    frames();
    const float first = o.transform().local_scale().x;
    EXPECT_FLOAT_EQ(first, 1.0f + 0.2f * 0.05f);
    EXPECT_FLOAT_EQ(o.transform().local_scale().z, first);
    frames(22);  // 0.383 s
    EXPECT_TRUE(pulse.growing());
    frames(2);
    EXPECT_FALSE(pulse.growing());
    const float peak = o.transform().local_scale().x;
    // Easing does not reach its goal of 1.2 in that time: about 24 growing frames give 1.2 - 0.2 *
    // 0.95^24, roughly 1.14, so the bound is 1.1.
    EXPECT_GT(peak, 1.1f);
    frames(24);
    EXPECT_TRUE(pulse.growing());  // the next pulse
    EXPECT_LT(o.transform().local_scale().x, peak);
}

TEST_F(WidgetTest, ScaleAniStartStartsNothingWhileRunningAndAFreshPulseAfterStop) {
    auto& o = eng.create_object("Pulse");
    auto& pulse = o.add_component<Scale_Animation>();
    frames();
    // The count is taken with the pulse already running, so a second routine started by either
    // call would raise it.
    const size_t running = eng.routine_count();
    pulse.Scale_Ani_Start();
    pulse.Scale_Ani_Start();
    EXPECT_EQ(eng.routine_count(), running);
    pulse.Scale_Ani_Stop();
    EXPECT_FALSE(pulse.growing());
    // A pulse that had survived the stop would be growing again by now, about 1.02 s after it
    // began, so this wait would expose it.
    frames(60);
    EXPECT_FALSE(pulse.growing());
    EXPECT_NEAR(o.transform().local_scale().x, 1.0f, 0.01f);  // eased back to full size
    pulse.Scale_Ani_Start();
    EXPECT_TRUE(pulse.growing());
    pulse.Scale_Ani_Start();
    // Half a second lies in the shrinking part of the restarted pulse.
    frames(30);
    EXPECT_FALSE(pulse.growing());  // one pulse, not two out of step
}

TEST_F(WidgetTest, ScaleAnimationDisabledKeepsItsScale) {
    auto& o = eng.create_object("Pulse");
    auto& pulse = o.add_component<Scale_Animation>();
    // Ten frames stop the pulse at about 1.08, away from both ends, so any later easing would
    // change the held scale.
    frames(10);
    pulse.set_enabled(false);
    const Vec3 held = o.transform().local_scale();
    frames(60);
    EXPECT_EQ(o.transform().local_scale(), held);
}

TEST_F(WidgetTest, RotateImageTurnsTwoDegreesPerFrameAboutItsOwnZ) {
    struct Case {
        bool left, right;
        float per_frame;
    };
    // Left wins when both flags are set, and neither flag means no turn. Ten frames give at most
    // 20 degrees, far from the wrap at 180.
    for (const Case c : {Case{false, true, -2.0f}, Case{true, false, 2.0f}, Case{true, true, 2.0f}, Case{false, false, 0.0f}}) {
        auto& o = eng.create_object("Spinner");
        // The flags are set while the object is inactive, so no frame runs with the defaults.
        o.set_active(false);
        auto& r = o.add_component<Rotate_Image>();
        r.Left = c.left;
        r.Right = c.right;
        o.set_active(true);
        frames(10);
        EXPECT_NEAR(turned(o, Vec3(0, 0, 1)), 10.0f * c.per_frame, 1e-3f) << c.left << c.right;
        eng.destroy(o);
    }
}

TEST_F(WidgetTest, BlinkAlphaIsATriangleWaveOfTwoSeconds) {
    struct Case {
        double time;
        float alpha;
    };
    // Time folds into the two-second period: 3.25 becomes 1.25, which is on the falling side, so
    // the alpha is 2 - 1.25 = 0.75.
    for (const Case c : {Case{0.0, 0.0f}, Case{0.5, 0.5f}, Case{1.0, 1.0f}, Case{1.5, 0.5f}, Case{2.0, 0.0f},
                         Case{3.25, 0.75f}}) {
        EXPECT_NEAR(blink_alpha(c.time), c.alpha, 1e-6f) << c.time;
    }
}

TEST_F(WidgetTest, BlinkTintsTheRawImageWhiteOrElseTheTextRedAndStandsStillWithTimeStopped) {
    auto& image_obj = eng.create_object("Image");
    auto& image = image_obj.add_component<RawImage>();
    image_obj.add_component<Image_Open_Close>();
    auto& text_obj = eng.create_object("Text");
    text_obj.set_active(false);
    auto& text = text_obj.add_component<Text>();
    auto& blink = text_obj.add_component<Image_Open_Close>();
    blink.RAW_IMG = false;
    blink.TXT = true;
    text_obj.set_active(true);
    // With the image flag off and the text flag left at its default, the component must not touch
    // the colour.
    auto& idle_obj = eng.create_object("Idle");
    idle_obj.set_active(false);
    auto& idle_text = idle_obj.add_component<Text>();
    const Vec4 before = idle_text.color;
    auto& idle = idle_obj.add_component<Image_Open_Close>();
    idle.RAW_IMG = false;
    idle_obj.set_active(true);

    frames(30);
    // The expected alpha comes from the same function and the engine's own clock, so exact
    // comparison works. Thirty frames put it near 0.5, clear of both ends of the wave.
    const float a = blink_alpha(eng.time().game_time);
    EXPECT_EQ(image.color, Vec4(255.0f, 255.0f, 255.0f, a));
    EXPECT_EQ(text.color, Vec4(255.0f, 0.0f, 0.0f, a));
    EXPECT_EQ(idle_text.color, before);
    // Frames still run at time scale 0 but game time stands still, so the alpha must stay exactly
    // as it was.
    eng.set_time_scale(0.0f);
    frames(10);
    EXPECT_EQ(image.color.a, a);
}

TEST_F(WidgetTest, BtScaleFollowsTheTighterPanelDimension) {
    struct Case {
        float width, height, k;
    };
    // The factor is the smaller of width / 1032 and height / 600. For 2064 x 1800 the ratios are 2
    // and 3, so 200 x 80 becomes 400 x 160.
    for (const Case c : {Case{1032, 600, 1.0f}, Case{2064, 600, 1.0f}, Case{516, 600, 0.5f}, Case{2064, 1800, 2.0f}}) {
        auto& panel_obj = eng.create_object("Panel");
        auto& panel = panel_obj.add_component<RectTransform>();
        panel.size_delta = Vec2(c.width, c.height);
        auto& o = eng.create_object("Element", &panel_obj);
        o.set_active(false);
        auto& rect = o.add_component<RectTransform>();
        auto& s = o.add_component<BTScale>();
        s.parentsize = panel.handle<RectTransform>();
        s.realwidth = 200.0f;
        s.realheight = 80.0f;
        o.set_active(true);
        frames();
        // This confirms that the panel really resolves to the width set through size_delta, which
        // the element's size depends on.
        EXPECT_FLOAT_EQ(panel.width(), c.width);
        EXPECT_FLOAT_EQ(rect.size_delta.x, 200.0f * c.k) << c.width << "x" << c.height;
        EXPECT_FLOAT_EQ(rect.size_delta.y, 80.0f * c.k);
        eng.destroy(panel_obj);
    }
}

TEST_F(WidgetTest, TurntableSpinsOneDegreePerFrameAndADragAddsToIt) {
    auto& o = eng.create_object("Model");
    auto& turntable = o.add_component<Mouse_Drag_Rotation>();
    frames(30);
    EXPECT_NEAR(turned(o, Vec3(0, 1, 0)), 30.0f, 1e-3f);

    // A press at x = 400 held while the pointer sits 100 pixels to the right: the spin stands still.
    eng.input().pointer = Vec2(400.0f, 300.0f);
    eng.input().pointer_held = true;
    ComponentAccess::pointer_down(turntable, 400.0f, 300.0f);
    // The offset counts from the press point, not from the previous frame. Holding 100 pixels away
    // takes 0.01 * 100 = 1 degree off each frame's spin, which cancels it; the 10 pixels of height
    // have no effect.
    eng.input().pointer = Vec2(500.0f, 310.0f);
    frames(20);
    EXPECT_NEAR(turned(o, Vec3(0, 1, 0)), 30.0f, 1e-3f);
    eng.input().pointer = Vec2(600.0f, 310.0f);  // 200 pixels: back at one degree a frame the other way
    frames(10);
    EXPECT_NEAR(turned(o, Vec3(0, 1, 0)), 20.0f, 1e-3f);

    // With the drag over, the plain spin returns: ten frames bring 20 degrees back to 30.
    eng.input().pointer_held = false;
    frames(10);
    EXPECT_FALSE(turntable.dragging());
    EXPECT_NEAR(turned(o, Vec3(0, 1, 0)), 30.0f, 1e-3f);
    // The pointer is held but no press was delivered to this component, so no drag begins and five
    // frames add 5 degrees.
    eng.input().pointer_held = true;  // a press elsewhere does not drag the model
    frames(5);
    EXPECT_NEAR(turned(o, Vec3(0, 1, 0)), 35.0f, 1e-3f);
}

TEST_F(WidgetTest, BannerShiftLiftsTheControlByTheBannersHeightWhileOneShows) {
    auto& o = eng.create_object("Garage_BT");
    auto& rect = o.add_component<RectTransform>();
    rect.set_offset_min(Vec2(-150.0f, -95.0f));
    rect.set_offset_max(Vec2(150.0f, -31.0f));
    auto& shift = o.add_component<game::Banner_Shift>();
    frames();
    EXPECT_EQ(rect.offset_min(), Vec2(-150.0f, -95.0f));

    // A 50 pixel strip takes 50 from both vertical offsets: -95 becomes -145 and -31 becomes -81.
    eng.ui().set_cover({50.0f, false});
    frames(3);  // lifted once, however many frames the banner stays
    EXPECT_EQ(rect.offset_min(), Vec2(-150.0f, -145.0f));
    EXPECT_EQ(rect.offset_max(), Vec2(150.0f, -81.0f)) << "the size stays";
    EXPECT_EQ(shift.applied(), 50.0f);

    eng.ui().set_cover({0.0f, true});  // the banner gone (a full-screen page is no strip)
    frames();
    EXPECT_EQ(rect.offset_min(), Vec2(-150.0f, -95.0f));
    EXPECT_EQ(rect.offset_max(), Vec2(150.0f, -31.0f));

    // The facade's own strip under a banner counts while it shows, by its height.
    auto& facade_obj = eng.create_object("AIO_Ads_Manager");
    auto& strip = eng.create_object("Banner_Companion");
    auto& strip_rect = eng.create_object("Strip", &strip).add_component<RectTransform>();
    strip_rect.set_offset_min(Vec2(0.0f, -40.0f));
    strip_rect.set_offset_max(Vec2(0.0f, 0.0f));
    // The cover still reports no strip height here, so the 40 can come only from the companion's
    // child, whose offsets run from -40 to 0.
    facade_obj.add_component<game::AIO_Ads_Manager>().Banner_Canvas_Obj = strip.handle();
    frames();
    EXPECT_EQ(shift.applied(), 40.0f);
    // Only the parent is switched off; that alone must stop its child's height from counting.
    strip.set_active(false);
    frames();
    EXPECT_EQ(shift.applied(), 0.0f);
}

// A panel next to its Canvas (the level's end panels): held off while an advert or promotion is
// up, back once they have closed, and never switched on when something else switched it off.
TEST_F(WidgetTest, AfterAdvertsHoldsAPanelBackUntilTheAdvertsHaveClosed) {
    auto& facade_obj = eng.create_object("AIO_Ads_Manager");
    auto& promo = eng.create_object("Promo");
    // The promotion starts inactive so that the first frame has nothing to hold the panel back
    // for.
    promo.set_active(false);
    facade_obj.add_component<game::AIO_Ads_Manager>().ADS_Canvas_Obj = {promo.handle()};

    auto& panel = eng.create_object("LVL_Complete_Can");
    auto& canvas = panel.add_component<Canvas>();
    auto& hold = panel.add_component<game::After_Adverts>();
    frames();
    EXPECT_TRUE(canvas.enabled());

    eng.ui().set_cover({0.0f, true});
    frames();
    EXPECT_FALSE(canvas.enabled());
    EXPECT_TRUE(hold.Holding);
    eng.ui().set_cover({});
    // The cover ends and the promotion starts before the next frame, so the panel must not flash
    // up between them.
    promo.set_active(true);  // the interstitial's close brings a promotion
    frames();
    EXPECT_FALSE(canvas.enabled());
    promo.set_active(false);
    frames();
    EXPECT_TRUE(canvas.enabled());
    // Holding marks that the component itself switched the canvas off, and it is cleared once the
    // canvas is handed back.
    EXPECT_FALSE(hold.Holding);

    // Off by someone else's hand: an advert coming and going leaves it off.
    canvas.set_enabled(false);
    // The canvas is already off when this advert arrives, so there is nothing for the component to
    // take over or to restore afterwards.
    eng.ui().set_cover({0.0f, true});
    frames();
    eng.ui().set_cover({});
    frames();
    EXPECT_FALSE(canvas.enabled());
}

}  // namespace
