// The ride controls: the stick (keys and pointer) feeding the horse's control position and its
// press and release, the locomotion that carries the horse into props, the swap hand-over, the
// camera and the button keys.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "engine/vehicle/chase_camera.h"
#include "game/horse/button_key.h"
#include "game/horse/horse_camera.h"
#include "game/horse/horse_collider.h"
#include "game/horse/horse_move.h"
#include "game/horse/horse_stick.h"
#include "tests/game/horse/horse_fixture.h"

using namespace game;
using engine::Key;
using horse_test::HorseFixture;

namespace {

// Exercises the whole ride chain: input moves the stick, the stick writes the control position and
// calls press and release bindings, and the horse's movement reads that position each frame. The
// control position is a point on a pad whose rest is (90, 90) and whose full push is 45 either
// way, with larger y meaning forward. The stick tests stop at the values the horse receives, while
// the ride tests write those values themselves and check the motion that physics makes of them.
// The camera and button tests use the same fixture without the stick. Changes show only after a
// frame has run, so the tests run one after each input.
class StickTest : public HorseFixture {
protected:
    // The pad is activated only after its rect, horse and bindings are in place, and one frame
    // then lets the layout settle before a test reads it.
    void SetUp() override {
        HorseFixture::SetUp();
        horse = &make_horse();
        horse->set_active(true);
        auto& canvas_obj = eng.create_object("Horse_Can");
        canvas = &canvas_obj.add_component<engine::Canvas>();
        canvas_obj.add_component<engine::RectTransform>();
        auto& pad = make("Stick", &canvas_obj);
        auto& rect = pad.add_component<engine::RectTransform>();
        // With anchors and pivot at zero, the anchored position is the pad's corner at (100, 300).
        // The size of 180 puts the centre at (190, 390) and the rim 90 away, and the pointer tests
        // are built on these numbers.
        rect.anchor_min = rect.anchor_max = engine::Vec2(0.0f);
        rect.pivot = engine::Vec2(0.0f);
        rect.anchored_position = engine::Vec2(100.0f, 300.0f);  // 100..280 x 300..480
        rect.size_delta = engine::Vec2(180.0f);
        stick = &pad.add_component<HorseStick>();
        stick->horse = control().handle<HorseAnim>();
        engine::Binding press, release;
        press.target = horse->handle();
        press.component = control().handle<engine::Component>();
        // The method is looked up by name in the component's type info, so renaming TestMove or
        // NotMove on HorseAnim breaks these bindings at run time and not at compile time.
        press.method = control().type_info()->find_method("TestMove");
        press.handler_name = "TestMove";
        // The copy keeps the same target and component, so only the method and its name need
        // changing for the release.
        release = press;
        release.method = control().type_info()->find_method("NotMove");
        release.handler_name = "NotMove";
        stick->on_press = {press};
        stick->on_release = {release};
        pad.set_active(true);
        frames(1);
    }
    HorseAnim& control() { return *horse->get_component<HorseAnim>(); }
    // The keys go down together and are then read in a single frame, so a combination never shows
    // up as a series of single presses.
    void hold(std::initializer_list<Key> keys) {
        for (Key k : keys) eng.input().press(k);
        frames(1);
    }
    // Walks through all key codes below Key::Count, so a test needn't remember which keys it
    // pressed.
    void release_all() {
        for (size_t i = 0; i < static_cast<size_t>(Key::Count); ++i) eng.input().release(static_cast<Key>(i));
        frames(1);
    }
    engine::GameObject* horse = nullptr;
    engine::Canvas* canvas = nullptr;
    HorseStick* stick = nullptr;
};

TEST_F(StickTest, KeysPushTheStickOnTheControlsScale) {
    struct Case {
        std::initializer_list<Key> keys;
        engine::Vec2 position;
        Gait gait;
    };
    // Up alone is half a push, 90 + 22.5 = 112.5, which walks; with Shift it is the full 45,
    // giving 135, which runs. Down stays at half, 67.5, with or without Shift. Left and right push
    // fully without Shift but leave y at rest, so the gait is idle. Shift alone moves nothing.
    const Case cases[] = {
        {{Key::Up}, {90.0f, 112.5f}, Gait::Walk},
        {{Key::W, Key::Shift}, {90.0f, 135.0f}, Gait::Run},
        {{Key::Down}, {90.0f, 67.5f}, Gait::Walk},
        {{Key::S, Key::Shift}, {90.0f, 67.5f}, Gait::Walk},
        {{Key::Left}, {45.0f, 90.0f}, Gait::Idle},
        {{Key::D, Key::Up, Key::Shift}, {135.0f, 135.0f}, Gait::Run},
        {{Key::Shift}, {90.0f, 90.0f}, Gait::Idle},
    };
    for (const auto& c : cases) {
        hold(c.keys);
        EXPECT_EQ(control().JoystickPosition, c.position) << c.keys.size();
        EXPECT_EQ(HorseAnim::gait_for(control().JoystickPosition.y), c.gait);
        // A sideways push counts as held too, because the comparison takes in both axes, even
        // where the gait stays idle.
        EXPECT_EQ(control().joystick_held(), c.position != engine::Vec2(90.0f)) << "pressed while pushed";
        release_all();
        EXPECT_EQ(control().JoystickPosition, engine::Vec2(90.0f));
        EXPECT_FALSE(control().joystick_held()) << "released with the keys";
    }
}

TEST_F(StickTest, ThePointerDragsTheStickFromAPressOnThePad) {
    auto& in = eng.input();
    // A press outside the pad does nothing.
    in.pointer = engine::Vec2(500.0f, 390.0f);
    in.pointer_held = in.pointer_pressed = true;
    frames(1);
    EXPECT_FALSE(control().joystick_held());
    // The hold that began outside has to end first, so that the press at the centre starts a new
    // drag.
    in.pointer_held = false;
    frames(1);

    in.pointer = engine::Vec2(190.0f, 390.0f);  // the pad's centre
    in.pointer_held = in.pointer_pressed = true;
    frames(1);
    EXPECT_TRUE(control().joystick_held()) << "held while the finger is down, even at the centre";
    EXPECT_EQ(control().JoystickPosition, engine::Vec2(90.0f));
    // Screen y grows downwards while the control's y grows forward, so moving up means a smaller
    // pointer y. 45 of the 90 pixels to the rim is half a push: 90 + 0.5 * 45 = 112.5.
    in.pointer = engine::Vec2(190.0f, 345.0f);  // half way up
    frames(1);
    EXPECT_NEAR(control().JoystickPosition.y, 112.5f, 1e-3f);
    // The pointer is now far outside the pad, yet the drag goes on because it started inside. The
    // push is limited to full, so x stops at 90 - 45 = 45.
    in.pointer = engine::Vec2(190.0f - 400.0f, 390.0f);  // far beyond the left edge: full push
    frames(1);
    EXPECT_NEAR(control().JoystickPosition.x, 45.0f, 1e-3f);
    EXPECT_NEAR(control().JoystickPosition.y, 90.0f, 1e-3f);
    in.pointer_held = false;
    frames(1);
    EXPECT_FALSE(control().joystick_held());
    EXPECT_EQ(control().JoystickPosition, engine::Vec2(90.0f));
}

TEST_F(StickTest, AHiddenCanvasLetsTheStickGo) {
    hold({Key::Up});
    ASSERT_TRUE(control().joystick_held());
    // The Up key is still down here. The release must come from hiding the canvas, and the second
    // frame below shows that the held key does not press the stick again.
    canvas->set_enabled(false);
    frames(1);
    EXPECT_FALSE(control().joystick_held());
    EXPECT_EQ(control().JoystickPosition, engine::Vec2(90.0f));
    frames(1);
    EXPECT_FALSE(control().joystick_held()) << "the keys of a hidden stick do nothing";
}

TEST_F(StickTest, TheKnobStaysInsideItsPadWhereverItIsPushed) {
    auto& knob_obj = make("Knob", &stick->object());
    auto& knob = knob_obj.add_component<engine::RectTransform>();
    // A knob 72 wide in a pad 180 wide has radius 36 against 90, so its centre may move at most 54
    // from the pad's centre.
    knob.size_delta = engine::Vec2(72.0f);
    knob_obj.set_active(true);
    stick->Knob = knob.handle<engine::RectTransform>();
    auto& in = eng.input();
    const auto* pad = stick->object().get_component<engine::RectTransform>();
    // Runs one frame first, so input set just before the call is taken in. The centres come from
    // opposite corners and the radii from one side, which makes the check hold for circles
    // inscribed in the rects. It returns the knob's distance from the centre for further checks.
    auto check_inside = [&](const char* what) {
        frames(1);
        const auto p = pad->screen_corners(), k = knob.screen_corners();
        const engine::Vec2 centre = (p[0] + p[2]) * 0.5f, knob_centre = (k[0] + k[2]) * 0.5f;
        const float pad_radius = 0.5f * glm::distance(p[0], p[1]), knob_radius = 0.5f * glm::distance(k[0], k[1]);
        EXPECT_LE(glm::distance(centre, knob_centre) + knob_radius, pad_radius + 1e-3f) << what;
        return glm::distance(centre, knob_centre);
    };
    EXPECT_NEAR(check_inside("at rest"), 0.0f, 1e-3f);
    hold({Key::D, Key::Up, Key::Shift});
    EXPECT_NEAR(check_inside("two keys at once"), 90.0f - 36.0f, 1e-2f) << "on the rim, not in the pad's corner";
    // Limiting the knob to a circle is for display only. The horse still gets a full push on both
    // axes, (135, 135), and not a diagonal shortened to the rim.
    EXPECT_EQ(control().JoystickPosition, engine::Vec2(135.0f)) << "what the horse reads is unchanged";
    release_all();
    in.pointer = engine::Vec2(190.0f, 390.0f);
    in.pointer_held = in.pointer_pressed = true;
    frames(1);
    in.pointer_pressed = false;
    in.pointer = engine::Vec2(190.0f + 400.0f, 390.0f - 400.0f);  // dragged far out of the pad
    check_inside("dragged out");
    in.pointer = engine::Vec2(190.0f + 27.0f, 390.0f);  // half way to the rim
    // The knob's travel is scaled to its limit of 54 instead of following the pointer one to one:
    // 27 * 54 / 90 = 16.2 pixels.
    EXPECT_NEAR(check_inside("half way"), 27.0f * (90.0f - 36.0f) / 90.0f, 1e-2f);
    in.pointer_held = false;
    frames(1);
}

// Puts horses with real bodies and colliders on a flat floor, so movement, jumps and collisions
// run through the physics engine instead of being set by hand.
class RideTest : public HorseFixture {
protected:
    void SetUp() override {
        HorseFixture::SetUp();
        write_bomb_templates();
        auto& ground = eng.create_object("Ground");
        // The floor is 1 thick and centred at -0.5, so its top lies at y = 0, the height at which
        // horses and props stand.
        ground.transform().set_position(engine::Vec3(0.0f, -0.5f, 0.0f));
        ground.add_component<engine::BoxCollider>().size = engine::Vec3(200.0f, 1.0f, 200.0f);
    }
    // Adds to the fixture's horse what riding needs. The horse is left for the caller to activate,
    // so a test can still set speeds or the partner before it wakes.
    engine::GameObject& ridden_horse(const char* name) {
        auto& h = make_horse(name);
        auto& body = h.add_component<engine::RigidBody>();
        body.mass = 450.0f;
        body.never_sleep = true;
        auto& box = h.add_component<engine::BoxCollider>();
        box.size = engine::Vec3(0.9f, 1.75f, 2.4f);
        // Half of the 1.75 height as the centre puts the underside of the box at the horse's
        // origin, so a position of y = 0 means standing on the floor.
        box.center = engine::Vec3(0.0f, 0.875f, 0.0f);
        h.add_component<HorseMove>();
        h.add_component<HorseCollider>();
        return h;
    }
    // The tag doubles as the object's name and is what the collision scoring goes by. The box is
    // raised by half its height so that the prop stands on the given point.
    engine::GameObject& prop(const char* tag, engine::Vec3 at) {
        auto& o = eng.create_object(tag);
        o.set_tag(tag);
        o.transform().set_position(at);
        auto& box = o.add_component<engine::BoxCollider>();
        box.size = engine::Vec3(1.0f);
        box.center = engine::Vec3(0.0f, 0.5f, 0.0f);
        return o;
    }
};

TEST_F(RideTest, ARunCarriesTheHorseIntoPropsAndTheirCollisionsScore) {
    auto& horse = ridden_horse("Horse");
    horse.set_active(true);
    auto& barrel = prop("barrel", engine::Vec3(0.0f, 0.0f, 12.0f));
    auto& house = prop("house", engine::Vec3(0.0f, 0.0f, 30.0f));
    // The scale makes the house 10 wide, 3 high and 1 deep, so its near face is at z = 29.5. With
    // half a length of 1.2, the horse's centre can get to about 28.3 at most, hence the limit of
    // 29 below.
    house.transform().set_local_scale(engine::Vec3(10.0f, 3.0f, 1.0f));
    frames(10);
    horse.get_component<HorseAnim>()->JoystickPosition = engine::Vec2(90.0f, 135.0f);
    run_seconds(1.0f);
    const float speed = horse.get_component<engine::RigidBody>()->velocity().z;
    EXPECT_NEAR(speed, horse.get_component<HorseMove>()->run_speed, 0.5f);
    run_seconds(2.0f);
    auto& scorer = *horse.get_component<HorseCollider>();
    // The barrel is pushed along in front of the horse, yet it is counted once. Its tag is
    // replaced at the hit, so anything that looks for "barrel" no longer finds it.
    EXPECT_EQ(scorer.Score, 20);
    EXPECT_EQ(scorer.Barrel, 1);
    EXPECT_EQ(barrel.tag(), "nakamo");
    // prop() gives the barrel a collider only. The body checked here was added during the
    // collision and is what lets the horse shove the barrel instead of being stopped by it.
    ASSERT_NE(barrel.get_component<engine::RigidBody>(), nullptr);
    EXPECT_GT(barrel.transform().position().z, 12.5f) << "the smashed barrel is shoved ahead";
    run_seconds(2.0f);
    EXPECT_LT(horse.transform().position().z, 29.0f) << "a house stops the horse";
    const engine::Vec3 up = horse.transform().up();
    EXPECT_GT(up.y, 0.999f) << "the horse stays upright";
}

TEST_F(RideTest, TheHorseTurnsWithTheSticksSideAndBacksUpBelowTheRestBand) {
    auto& horse = ridden_horse("Horse");
    horse.set_active(true);
    frames(10);
    auto& control = *horse.get_component<HorseAnim>();
    control.JoystickPosition = engine::Vec2(135.0f, 90.0f);  // full right, no speed
    run_seconds(1.0f);
    const float turned = horse.transform().euler_angles().y;
    // After one second from a heading of 0, the yaw in degrees should equal the turn rate in
    // degrees per second. The margin of 3 covers the start of the turn.
    EXPECT_NEAR(turned, horse.get_component<HorseMove>()->turn_rate, 3.0f);
    EXPECT_LT(glm::length(horse.get_component<engine::RigidBody>()->velocity()), 0.2f) << "turning on the spot";
    control.JoystickPosition = engine::Vec2(90.0f, 60.0f);
    run_seconds(1.0f);
    const engine::Vec3 v = horse.get_component<engine::RigidBody>()->velocity();
    // The horse has turned since the start, so its velocity is measured along its own forward
    // direction. A negative value means it moves backwards, here at more than 2 m/s.
    EXPECT_LT(glm::dot(v, horse.transform().forward()), -2.0f) << "backing up";
}

TEST_F(RideTest, TheJumpLiftsAHorseOnTheGroundOnlyAndTheCapHoldsIt) {
    auto& horse = ridden_horse("Horse");
    horse.set_active(true);
    auto& move = *horse.get_component<HorseMove>();
    // 9 * 9 / (2 * 9.81) is about 4.1 m, well above the cap of 1.45, so it is the cap and not
    // gravity that limits the height.
    move.jump_speed = 9.0f;  // would rise about 4 m without the cap
    // The horse must have come to rest on the floor first, since a jump from the air is ignored.
    frames(30);
    move.Jump();
    frames(1);
    move.Jump();  // in the air: no second push
    float highest = 0.0f;
    // The height is read after each frame, because the cap has to hold in all of them and not just
    // at the end of the jump.
    for (int i = 0; i < 60; ++i) {
        frames(1);
        highest = std::max(highest, horse.transform().position().y);
    }
    EXPECT_GT(highest, 1.0f);
    EXPECT_LE(highest, HorseAnim::kHeightCap);
}

TEST_F(RideTest, ASwappedInHorseTakesThePoseOfTheOneItReplaces) {
    auto& first = ridden_horse("Horse");
    auto& second = ridden_horse("Horse1");
    // Each horse names the other as its partner, so the hand-over can work in both directions.
    first.get_component<HorseMove>()->partner = second.handle();
    second.get_component<HorseMove>()->partner = first.handle();
    first.set_active(true);
    frames(5);
    // Walking while turning right changes both place and heading. A horse left at the start pose
    // would match its partner without any hand-over.
    first.get_component<HorseAnim>()->JoystickPosition = engine::Vec2(120.0f, 112.5f);
    run_seconds(1.5f);
    const engine::Vec3 where = first.transform().position();
    const engine::Quat facing = first.transform().rotation();
    // The order is that of a swap in play: one horse off, then the other on. No frame runs before
    // the check, so the pose has to be taken over during activation itself.
    first.set_active(false);
    second.set_active(true);
    EXPECT_LT(glm::distance(second.transform().position(), where), 1e-4f);
    // A quaternion and its negative describe the same rotation, so the sign of the dot product is
    // ignored and only a size near 1 counts.
    EXPECT_GT(std::fabs(glm::dot(second.transform().rotation(), facing)), 0.9999f);
}

// Both horses carry the Player tag, and only their active state tells them apart. HorseCamera has
// to look again after a swap and hand the new target to the chase camera within one frame.
TEST_F(HorseFixture, TheCameraFollowsWhicheverHorseIsInPlay) {
    auto& first = eng.create_object("Horse");
    first.set_tag("Player");
    auto& second = eng.create_object("Horse1");
    second.set_tag("Player");
    second.set_active(false);
    auto& cam = eng.create_object("Camera");
    auto& chase = cam.add_component<engine::ChaseCamera>();
    cam.add_component<HorseCamera>();
    frames(1);
    EXPECT_EQ(chase.target.get(), &first);
    first.set_active(false);
    second.set_active(true);
    frames(1);
    EXPECT_EQ(chase.target.get(), &second);
}

TEST_F(HorseFixture, TheCameraComesInFrontOfSceneryBetweenItAndTheRider) {
    auto& horse = make("Horse");
    horse.set_tag("Player");
    horse.add_component<engine::BoxCollider>().size = engine::Vec3(0.9f, 1.75f, 2.4f);
    // A kinematic body isn't moved by gravity. There is no floor in this test, so the horse would
    // otherwise fall while the camera is being measured.
    horse.add_component<engine::RigidBody>().is_kinematic = true;
    horse.set_active(true);
    // A tree behind the horse: its crown stands across the line from the rider to the camera.
    auto& tree = make("Tree");
    tree.transform().set_position({0.0f, 0.0f, -5.0f});
    auto& trunk = tree.add_component<engine::BoxCollider>();
    trunk.size = engine::Vec3(0.6f, 4.4f, 0.6f);
    trunk.center = engine::Vec3(0.0f, 2.2f, 0.0f);
    auto& crown = tree.add_component<engine::BoxCollider>();
    // The crown spans y 2.2 to 4.2 and z -6.1 to -3.9. The camera's free place is 9 behind the
    // horse and 4.5 up, so its line to the rider passes through the crown.
    crown.size = engine::Vec3(2.2f, 2.0f, 2.2f);
    crown.center = engine::Vec3(0.0f, 3.2f, 0.0f);
    tree.set_active(true);
    auto& cam = eng.create_object("Camera");
    auto& chase = cam.add_component<engine::ChaseCamera>();
    chase.target = horse.handle();
    chase.distance = 9.0f;
    chase.height = 4.5f;
    auto& keep = cam.add_component<HorseCamera>();
    // Three frames must be enough to bring the camera in front of the crown. The way back out is
    // eased and gets three seconds below.
    frames(3);
    const engine::Vec3 at = cam.transform().position();
    // The crown's near side is at -5 + 1.1 = -3.9, and the camera keeps its own radius clear of
    // it, less 0.1 of tolerance. The upper limit of 0 keeps it from passing the horse.
    EXPECT_GT(at.z, -5.0f + 1.1f + keep.radius - 0.1f) << "in front of the crown, on the rider's side";
    EXPECT_LT(at.z, 0.0f);
    const engine::Vec3 to_horse = glm::normalize(horse.transform().position() - at);
    EXPECT_GT(glm::dot(cam.transform().forward(), to_horse), 0.8f) << "still looking at the horse";

    // The tree gone, the camera eases back out to its place behind the horse.
    tree.set_active(false);
    run_seconds(3.0f);
    EXPECT_NEAR(cam.transform().position().z, -9.0f, 0.05f);
    EXPECT_NEAR(cam.transform().position().y, 4.5f, 0.05f);
}

TEST_F(HorseFixture, AButtonKeyClicksOnlyAClickableButton) {
    auto& canvas_obj = eng.create_object("Can");
    auto& canvas = canvas_obj.add_component<engine::Canvas>();
    auto& o = make("BT_Bomb", &canvas_obj);
    o.add_component<engine::RectTransform>();
    auto& button = o.add_component<engine::Button>();
    auto& key = o.add_component<ButtonKey>();
    key.key = Key::B;
    auto& horse = make_horse();
    horse.set_active(true);
    // The click is bound to TestMove because its effect can be read back through joystick_held,
    // without needing a bomb template or a throw.
    engine::Binding b;
    b.target = horse.handle();
    b.component = horse.get_component<HorseAnim>()->handle<engine::Component>();
    b.method = horse.get_component<HorseAnim>()->type_info()->find_method("TestMove");
    b.handler_name = "TestMove";
    button.on_click = {b};
    o.set_active(true);
    frames(1);
    canvas.set_enabled(false);
    eng.input().press(Key::B);
    frames(1);
    EXPECT_FALSE(horse.get_component<HorseAnim>()->joystick_held()) << "hidden canvas: the key does nothing";
    // The key is let go before the canvas comes back, so the click below needs a new press and
    // can't come from a key held over from the hidden state.
    eng.input().release(Key::B);
    canvas.set_enabled(true);
    frames(1);
    eng.input().press(Key::B);
    frames(1);
    EXPECT_TRUE(horse.get_component<HorseAnim>()->joystick_held());
}

}  // namespace
