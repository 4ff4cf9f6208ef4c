// The bomb's contact explosions and lifetime, and the delayed removal of effects.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/rigid_body.h"
#include "game/actors/bomb_contact.h"
#include "game/actors/destroy_delay.h"
#include "tests/game/horse/horse_fixture.h"

using namespace game;
using horse_test::HorseFixture;

namespace {

// Tests the bomb in two ways: contacts made up by the test go straight to its collision handler,
// which fixes point and normal exactly, and a real fall onto a ground box brings the physics in.
// Explosions are then found by object name. SetUp writes the templates before any test loads a
// bomb. The effect test at the end needs no bomb and uses the horse fixture directly.
class BombContactTest : public HorseFixture {
protected:
    void SetUp() override {
        HorseFixture::SetUp();
        write_bomb_templates();
    }
    engine::GameObject& spawn_bomb(engine::Vec3 at) {
        auto bomb = eng.load_template("SimpleBomb");
        return *eng.spawn(*bomb, at, engine::Quat(1, 0, 0, 0));
    }
    // Hands the component a collision with a single contact, without a physics step.
    static void touch(BombContact& bomb, engine::Vec3 point, engine::Vec3 normal) {
        engine::Collision c;
        c.contacts.push_back({point, normal, 0.0f});
        engine::ComponentAccess::collision_enter(bomb, c);
    }
};

TEST_F(BombContactTest, EachContactExplodesStandingOnTheStruckSurface) {
    auto& bomb = spawn_bomb(engine::Vec3(0.0f, 5.0f, 0.0f));
    frames(1);
    auto& contact = *bomb.get_component<BombContact>();
    struct Touch {
        engine::Vec3 point, normal;
    };
    // A floor, a wall and a ceiling: the explosion's up axis has to turn by 0, 90 and 180 degrees.
    // The last is the special case in which up and normal are opposite and no single turning axis
    // follows from them.
    const Touch touches[] = {{{0, 0, 0}, {0, 1, 0}}, {{2, 1, 0}, {-1, 0, 0}}, {{2, 3, 1}, {0, -1, 0}}};
    for (const auto& t : touches) touch(contact, t.point, t.normal);
    auto explosions = named("explosion");
    ASSERT_EQ(explosions.size(), 3u);
    // Explosions are matched to touches by index, so this relies on named() listing them in the
    // order they were made.
    for (size_t i = 0; i < 3; ++i) {
        const auto& tr = explosions[i]->transform();
        EXPECT_EQ(tr.position(), touches[i].point) << i;
        EXPECT_LT(glm::distance(tr.up(), touches[i].normal), 1e-5f) << "up along the normal, contact " << i;
    }
    EXPECT_FALSE(bomb.is_destroy_pending()) << "an impact does not remove the bomb";
}

TEST_F(BombContactTest, ABombFallingOnTheGroundExplodesThereAndIsGoneAfterFourSeconds) {
    auto& ground = eng.create_object("Ground");
    ground.transform().set_position(engine::Vec3(0.0f, -0.5f, 0.0f));
    ground.add_component<engine::BoxCollider>().size = engine::Vec3(20.0f, 1.0f, 20.0f);
    // Held by handle, because the object is removed during the test and a reference would dangle.
    const engine::ObjectHandle bomb = spawn_bomb(engine::Vec3(0.0f, 1.0f, 0.0f)).handle();
    run_seconds(1.5f);
    auto explosions = named("explosion");
    // Bounces may add more explosions, so only a minimum is asked for and the first one is
    // examined.
    ASSERT_GE(explosions.size(), 1u);
    EXPECT_NEAR(explosions[0]->transform().position().y, 0.0f, 0.05f) << "on the ground's surface";
    EXPECT_LT(glm::distance(explosions[0]->transform().up(), engine::Vec3(0, 1, 0)), 1e-3f);
    run_seconds(2.3f);  // 3.8 s after the first frame
    EXPECT_TRUE(bomb);
    // 1.5 + 2.3 + 0.4 = 4.2 s, just past the lifetime that 3.8 s fell short of.
    run_seconds(0.4f);
    EXPECT_FALSE(bomb) << "4 s after its first frame";
}

TEST_F(BombContactTest, WithoutAnExplosionTemplateTheBombOnlyBounces) {
    auto& bomb = spawn_bomb(engine::Vec3(0.0f, 5.0f, 0.0f));
    frames(1);
    auto& contact = *bomb.get_component<BombContact>();
    // Cleared on this one component after loading; a contact must then spawn nothing.
    contact.explosionTemplate.reset();
    touch(contact, engine::Vec3(0.0f), engine::Vec3(0, 1, 0));
    EXPECT_EQ(count_named("explosion"), 0u);
}

TEST_F(HorseFixture, AnEffectRemovesItselfThreeSecondsAfterItsFirstRun) {
    auto& effect = eng.create_object("Effect");
    effect.add_component<Destroy_Delay>();
    const engine::ObjectHandle h = effect.handle();
    // 2.9 s and then 3.1 s bracket the delay, with 0.1 s on either side for frame rounding.
    run_seconds(2.9f);
    EXPECT_TRUE(h);
    run_seconds(0.2f);
    EXPECT_FALSE(h);
}

}  // namespace
