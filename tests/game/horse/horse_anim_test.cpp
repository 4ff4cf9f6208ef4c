// The horse controller: the gait chosen by the control position, the height cap, the jump and
// kick clips, bomb throwing with its guards, and the finish volume.
#include <gtest/gtest.h>

#include <string>

#include "engine/anim/animation.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "game/horse/horse_anim.h"
#include "tests/game/horse/horse_fixture.h"

using namespace game;
using horse_test::HorseFixture;

namespace {

// Checks HorseAnim by setting its public state or calling its button methods, running frames and
// then reading the animation weights, the transform or the objects that appeared. The gait and the
// height cap are worked out anew in the frame loop, so a frame must pass before they show. Jump,
// kick and bomb act at once inside the call. A bomb's push is sized when it is thrown, from the
// length of the frame before, but reaches the body only in the next physics step, which is why
// those tests run more frames before reading a velocity.
const std::string kGaits[] = {std::string(HorseAnim::kIdle), std::string(HorseAnim::kWalk),
                              std::string(HorseAnim::kRun)};

class HorseAnimTest : public HorseFixture {};

TEST_F(HorseAnimTest, TheGaitFollowsTheControlsHeight) {
    struct Case {
        float y;
        std::string_view clip;
    };
    // The values pin down the band edges. 87.5 to 93.5 inclusive is the rest band and gives idle,
    // above 120 gives run, and the remaining heights give walk, both above and below the rest
    // band. Exactly 120 is a case of its own and gives idle, between walk at 119.9 and run at
    // 120.1.
    const Case cases[] = {
        {90.0f, HorseAnim::kIdle},  {100.0f, HorseAnim::kWalk}, {130.0f, HorseAnim::kRun},
        {50.0f, HorseAnim::kWalk},  {120.0f, HorseAnim::kIdle}, {87.5f, HorseAnim::kIdle},
        {93.5f, HorseAnim::kIdle},  {87.4f, HorseAnim::kWalk},  {93.6f, HorseAnim::kWalk},
        {120.1f, HorseAnim::kRun},  {119.9f, HorseAnim::kWalk},
    };
    auto& horse = make_horse();
    horse.set_active(true);
    auto& anim = *horse.get_component<engine::Animation>();
    auto& control = *horse.get_component<HorseAnim>();
    for (const auto& c : cases) {
        control.JoystickPosition = engine::Vec2(90.0f, c.y);
        frames(1);
        // One frame is enough for the new gait to start, but the old one may still be fading out,
        // so the check that no other gait plays has to wait until the fade is over.
        EXPECT_TRUE(anim.is_playing(c.clip)) << "y " << c.y << " starts " << c.clip;
        run_seconds(0.5f);  // past the 0.3 s cross-fade
        for (const auto& g : kGaits)
            EXPECT_EQ(anim.is_playing(g), g == c.clip) << "y " << c.y << ": " << g;
        EXPECT_FLOAT_EQ(anim.weight(c.clip), 1.0f) << "y " << c.y;
    }
}

TEST_F(HorseAnimTest, AHorseAboveTheCapIsPutBackBelowItInTheSameFrame) {
    struct Case {
        float height;
        float expected;
    };
    // The cap is 1.45, and a horse above it is set to 1.44, not to the cap itself. So 1.46 and 7.0
    // both end at 1.44, while exactly 1.45 is left alone. There is no lower limit: -3.0 stays.
    const Case cases[] = {{1.46f, 1.44f}, {7.0f, 1.44f}, {1.45f, 1.45f}, {1.0f, 1.0f}, {-3.0f, -3.0f}};
    auto& horse = make_horse();
    horse.set_active(true);
    frames(1);
    for (const auto& c : cases) {
        horse.transform().set_position(engine::Vec3(3.0f, c.height, -4.0f));
        frames(1);
        const engine::Vec3 p = horse.transform().position();
        EXPECT_FLOAT_EQ(p.y, c.expected) << c.height;
        // Only the height is corrected; x and z must come through unchanged, or the cap would
        // shift the horse sideways.
        EXPECT_FLOAT_EQ(p.x, 3.0f);
        EXPECT_FLOAT_EQ(p.z, -4.0f);
    }
}

TEST_F(HorseAnimTest, TheKickPlaysOnlyWhileTheControlIsHeld) {
    auto& horse = make_horse();
    horse.set_active(true);
    frames(1);
    auto& anim = *horse.get_component<engine::Animation>();
    auto& control = *horse.get_component<HorseAnim>();
    const std::string kick(HorseAnim::kKick);

    // TestMove and NotMove act as press and release of the control, and KickBT reads the state
    // they leave behind. The three attempts cover never pressed, pressed and released.
    control.KickBT();
    EXPECT_FALSE(anim.is_playing(kick)) << "before any press of the control";
    control.TestMove();
    control.KickBT();
    EXPECT_TRUE(anim.is_playing(kick));
    run_seconds(1.0f);  // the kick plays once
    EXPECT_FALSE(anim.is_playing(kick));
    control.NotMove();
    control.KickBT();
    EXPECT_FALSE(anim.is_playing(kick)) << "after the control was let go";
}

TEST_F(HorseAnimTest, TheJumpClipPlaysAndEndsWhileTheGaitGoesOn) {
    auto& horse = make_horse();
    horse.set_active(true);
    frames(1);
    auto& anim = *horse.get_component<engine::Animation>();
    horse.get_component<HorseAnim>()->JumpBT();
    const std::string jump(HorseAnim::kJump);
    EXPECT_TRUE(anim.is_playing(jump));
    // 0.4 s is longer than the 0.3 s gait fade, so a jump clip that the fade could reach would be
    // gone by now. The clip ends on its own before the full second is up.
    run_seconds(0.4f);
    EXPECT_TRUE(anim.is_playing(jump)) << "a layer of its own: the gait fade does not stop it";
    EXPECT_GT(anim.weight(jump), 0.9f);
    EXPECT_TRUE(anim.is_playing(std::string(HorseAnim::kIdle)));
    run_seconds(0.6f);
    EXPECT_FALSE(anim.is_playing(jump));
}

TEST_F(HorseAnimTest, AJumpOnTheGaitsLayerIsFadedOutFromTheNextFrameOn) {
    auto& horse = make_horse();
    auto& anim = *horse.get_component<engine::Animation>();
    // Putting all clips on one layer makes the jump compete with the gaits. It is done before
    // activation so the animation starts out with these layers.
    for (auto& c : anim.clips) c.layer = 0;
    horse.set_active(true);
    frames(1);
    const std::string jump(HorseAnim::kJump);
    horse.get_component<HorseAnim>()->JumpBT();
    frames(1);
    // The weight is compared between two successive frames instead of with a fixed number, so the
    // test depends on the direction of the fade and not on its exact curve.
    const float after_one = anim.weight(jump);
    frames(1);
    EXPECT_LT(anim.weight(jump), after_one) << "the gait's cross-fade takes it back out";
    run_seconds(0.4f);
    EXPECT_FALSE(anim.is_playing(jump));
}

// Throws bombs in a world without gravity, so a bomb's velocity is the result of the push and can
// be compared with force * step / mass.
class BombThrowTest : public HorseFixture {
protected:
    void SetUp() override {
        HorseFixture::SetUp();
        eng.physics().set_gravity(engine::Vec3(0.0f));  // the push alone moves the bomb
    }
    // The fire point is a child of the horse, so fire_at is in the horse's own space and follows
    // its position and rotation. FirePOS is set before the horse is activated.
    engine::GameObject& horse_with_fire_point(engine::Vec3 fire_at) {
        auto& horse = make_horse();
        auto& fire = eng.create_object("FirePOS", &horse);
        fire.transform().set_local_position(fire_at);
        horse.get_component<HorseAnim>()->FirePOS = fire.handle();
        horse.set_active(true);
        return horse;
    }
};

TEST_F(BombThrowTest, ABombAppearsAtTheFirePointAndIsPushedAlongWorldZ) {
    write_bomb_templates();
    auto& horse = horse_with_fire_point(engine::Vec3(0.0f, 2.0f, 1.5f));
    horse.transform().set_position(engine::Vec3(10.0f, 0.0f, 0.0f));
    horse.transform().set_rotation(engine::euler_to_quat(engine::Vec3(0.0f, 90.0f, 0.0f)));  // facing +X
    frames(1);
    horse.get_component<HorseAnim>()->BombBT();
    auto bombs = named("SimpleBomb");
    ASSERT_EQ(bombs.size(), 1u);
    const engine::Vec3 p = bombs[0]->transform().position();
    // Turned by 90 degrees, the horse's local +Z points along world +X. The local offset (0, 2,
    // 1.5) becomes (1.5, 2, 0), and adding the horse's x of 10 gives 11.5.
    EXPECT_NEAR(p.x, 11.5f, 1e-4f);
    EXPECT_NEAR(p.y, 2.0f, 1e-4f);
    EXPECT_NEAR(p.z, 0.0f, 1e-4f);
    // The bomb takes only its place from the fire point. Its rotation stays the identity although
    // the horse is turned.
    EXPECT_EQ(bombs[0]->transform().rotation(), engine::Quat(1, 0, 0, 0));
    frames(2);
    // 2000 N per second of frame time, for one 1/50 s step, on 0.5 kg.
    const float expected = 2000.0f * horse_test::kFrameSeconds * eng.time().fixed_delta / 0.5f;
    const engine::Vec3 v = bombs[0]->get_component<engine::RigidBody>()->velocity();
    EXPECT_NEAR(v.z, expected, 1e-3f);
    EXPECT_NEAR(v.x, 0.0f, 1e-5f) << "along world Z, not the horse's facing";
}

TEST_F(BombThrowTest, EveryThrowFliesAtFrameRatesAboveThePhysicsRate) {
    // Frames faster than the 50 Hz physics step: a throw in a frame that runs no step still
    // gets its push in the next step. Each throw stands 3 m beside the last, so none meets another.
    write_bomb_templates();
    auto& horse = horse_with_fire_point(engine::Vec3(0.0f, 2.0f, 1.5f));
    // x is not reset between the frame rates, so bombs thrown at one rate don't stand in the way
    // of those thrown at the next.
    float x = 0.0f;
    for (float fps : {60.0f, 120.0f, 144.0f}) {
        SCOPED_TRACE(fps);
        std::vector<engine::ObjectHandle> thrown;
        for (int i = 0; i < 12; ++i) {
            horse.transform().set_position(engine::Vec3(x += 3.0f, 0.0f, 0.0f));
            // The frame before the throw sets the frame time that sizes the push, so it must run
            // at the rate under test.
            eng.frame(1.0f / fps);
            const size_t before = count_named("SimpleBomb");
            horse.get_component<HorseAnim>()->BombBT();
            auto bombs = named("SimpleBomb");
            ASSERT_EQ(bombs.size(), before + 1);
            // A handle is kept instead of a pointer because further frames run before the bombs
            // are looked at; the null check below catches one that has gone by then.
            thrown.push_back(bombs.back()->handle());
        }
        // The last throw still needs a physics step. Even at 144 frames per second, four frames
        // last about 27.8 ms, longer than the 20 ms step.
        for (int i = 0; i < 4; ++i) eng.frame(1.0f / fps);
        // At 60 frames per second the force is 2000 / 60 = 33.3 N, and 0.02 s of it on 0.5 kg
        // gives 1.33 m/s. At 120 it is 0.67 m/s: the speed depends on the frame rate, but within
        // one rate all throws must match.
        const float expected = 2000.0f * (1.0f / fps) * eng.time().fixed_delta / 0.5f;
        for (size_t i = 0; i < thrown.size(); ++i) {
            engine::GameObject* bomb = thrown[i].get();
            ASSERT_NE(bomb, nullptr);
            EXPECT_NEAR(bomb->get_component<engine::RigidBody>()->velocity().z, expected, 1e-3f) << "throw " << i;
        }
    }
}

TEST_F(BombThrowTest, NoBombWhileTheHorseIsInactiveOrWithoutWhatItNeeds) {
    auto& horse = horse_with_fire_point(engine::Vec3(0.0f, 2.0f, 1.5f));
    frames(1);
    auto& control = *horse.get_component<HorseAnim>();

    horse.set_active(false);
    control.BombBT();
    EXPECT_EQ(count_named("SimpleBomb"), 0u) << "inactive horse";
    horse.set_active(true);

    // The reference is kept and put back after this check, so that the next throw gets past the
    // FirePOS guard and reaches the one for the rigid body.
    const engine::ObjectRef fire = control.FirePOS;
    control.FirePOS.reset();
    control.BombBT();
    EXPECT_EQ(count_named("SimpleBomb"), 0u) << "no FirePOS";
    EXPECT_EQ(count_logged("HorseAnim: no FirePOS, no bomb thrown"), 1u);
    control.FirePOS = fire;

    // The template is valid and has a collider, so the missing rigid body is the only reason to
    // refuse. The count of 0 also means no half-made bomb is left in the scene.
    files.tmpl("SimpleBomb", R"({"name": "SimpleBomb", "components": [{"type": "SphereCollider"}]})");
    control.BombBT();
    EXPECT_EQ(count_named("SimpleBomb"), 0u) << "template without a rigid body";
    EXPECT_EQ(count_logged("HorseAnim: the bomb template has no rigid body, no bomb thrown"), 1u);
}

TEST_F(BombThrowTest, AMissingBombTemplateThrowsNothing) {
    auto& horse = horse_with_fire_point(engine::Vec3(0.0f, 2.0f, 1.5f));
    frames(1);
    horse.get_component<HorseAnim>()->BombBT();
    // The extra frame shows that the throw isn't merely put off: still no bomb turns up later.
    frames(1);
    EXPECT_EQ(count_named("SimpleBomb"), 0u);
}

TEST_F(BombThrowTest, ABombThrownWhileTimeStandsStillGetsNoPush) {
    write_bomb_templates();
    auto& horse = horse_with_fire_point(engine::Vec3(0.0f, 2.0f, 1.5f));
    frames(1);
    eng.set_time_scale(0.0f);
    // This frame has zero length. The throw after it takes its push from that length, so the push
    // is zero even though time runs normally again before the next physics step.
    frames(1);
    horse.get_component<HorseAnim>()->BombBT();
    ASSERT_EQ(count_named("SimpleBomb"), 1u);
    eng.set_time_scale(1.0f);
    frames(3);
    const engine::Vec3 v = named("SimpleBomb")[0]->get_component<engine::RigidBody>()->velocity();
    EXPECT_FLOAT_EQ(v.z, 0.0f);
}

TEST_F(HorseAnimTest, OnlyTheFinishVolumeMarksTheMissionComplete) {
    auto& horse = make_horse();
    horse.set_active(true);
    frames(1);
    auto& control = *horse.get_component<HorseAnim>();
    // Makes a trigger volume with the given tag. The enter handler is called directly with it, so
    // neither the volume's place nor a physics step matters.
    auto volume = [&](const char* tag) -> engine::Collider& {
        auto& o = eng.create_object("Volume");
        o.set_tag(tag);
        auto& c = o.add_component<engine::BoxCollider>();
        c.is_trigger = true;
        return c;
    };
    // The tag must match exactly, including case: "level_1" is refused and "Level_1" accepted. A
    // volume tagged "Finish" does not count either.
    engine::ComponentAccess::trigger_enter(control, volume("level_1"));
    engine::ComponentAccess::trigger_enter(control, volume("Finish"));
    EXPECT_FALSE(control.IsLevelComplete);
    EXPECT_EQ(count_logged("Level-1 Complete"), 0u);
    engine::ComponentAccess::trigger_enter(control, volume("Level_1"));
    EXPECT_TRUE(control.IsLevelComplete);
    EXPECT_EQ(count_logged("Level-1 Complete"), 1u);
}

}  // namespace
