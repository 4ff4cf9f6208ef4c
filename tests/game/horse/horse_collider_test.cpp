// Destruction scoring: the tag table (exact case), the smash, leaves and the electric shock.
#include <gtest/gtest.h>

#include <string>

#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/rigid_body.h"
#include "engine/scene/template.h"
#include "engine/ui/scrollbar.h"
#include "engine/ui/text.h"
#include "game/horse/horse_collider.h"
#include "tests/game/horse/horse_fixture.h"

using namespace game;
using horse_test::HorseFixture;

namespace {

// Feeds hand-made collisions to the horse's scorer and checks what each one does to the score, the
// label, the counters, the health bar and the prop that was hit. SetUp connects the scorer to its
// label, a full bar and the effect templates, which have to be written before they can be loaded.
// A test then makes a prop with a tag, passes it to hit(), and reads the result at once, since
// collision_enter runs the scorer directly without a physics step. Smashed props are retagged
// while light poles keep their tag, and that decides whether a second hit counts.
class HorseColliderTest : public HorseFixture {
protected:
    void SetUp() override {
        HorseFixture::SetUp();
        write_bomb_templates();
        auto& horse = eng.create_object("Horse");
        scorer = &horse.add_component<HorseCollider>();
        label = &eng.create_object("Score_TXT").add_component<engine::Text>();
        bar = &eng.create_object("Health").add_component<engine::Scrollbar>();
        bar->size = 1.0f;
        scorer->FinalScoreText = label->handle<engine::Text>();
        scorer->helthscroll = bar->handle<engine::Scrollbar>();
        scorer->electricShock = eng.load_template("electricShock");
        scorer->greenLeaves = eng.load_template("greenLeaves");
        scorer->orangeLeaves = eng.load_template("orangeLeaves");
        frames(1);
    }
    // The optional body starts at mass 1, which matches none of the masses in the scoring table (5
    // and 8), so a smash that kept an existing body's mass would be noticed.
    engine::GameObject& prop(const std::string& tag, bool with_body = false) {
        auto& o = eng.create_object("Prop");
        o.set_tag(tag);
        o.add_component<engine::BoxCollider>();
        if (with_body) o.add_component<engine::RigidBody>().mass = 1.0f;
        return o;
    }
    // The target must carry a collider, because its handle is taken without a null check; prop()
    // adds one to each object it makes. The single contact point is where effects are expected to
    // appear.
    void hit(engine::GameObject& other, engine::Vec3 at = engine::Vec3(1.0f, 0.5f, 2.0f)) {
        engine::Collision c;
        c.game_object = other.handle();
        c.collider = other.get_component<engine::Collider>()->handle<engine::Collider>();
        c.contacts.push_back({at, engine::Vec3(0, 0, -1), 0.0f});
        engine::ComponentAccess::collision_enter(*scorer, c);
    }
    // Finds a counter by its name in the scorer's own table and reads it through the member
    // pointer. An unknown name fails the test and returns -1.
    int32_t counter(std::string_view field) const {
        for (const auto& c : HorseCollider::counters())
            if (c.field == field) return scorer->*(c.member);
        ADD_FAILURE() << "no counter " << field;
        return -1;
    }
    HorseCollider* scorer = nullptr;
    engine::Text* label = nullptr;
    engine::Scrollbar* bar = nullptr;
};

TEST_F(HorseColliderTest, EachScoringTagAddsItsPointsRaisesItsCounterAndSmashes) {
    struct Case {
        const char* tag;
        int32_t points;
        const char* counter;  // "" for none
        float mass;
    };
    const Case cases[] = {
        {"gastank", 100, "GasTank", 8.0f},  {"tire", 20, "", 5.0f},         {"powerbox", 40, "", 5.0f},
        {"wood", 30, "Wood", 5.0f},         {"box", 10, "Box", 5.0f},       {"roadbarrier", 60, "", 5.0f},
        {"umbrella", 100, "Umbrella", 5.0f}, {"busstop", 100, "", 5.0f},    {"tree", 30, "", 5.0f},
        {"brickswall", 20, "Wall", 5.0f},   {"metalpatra", 30, "Patra", 5.0f}, {"Hydrant", 10, "Hydrant", 5.0f},
        {"Signbord", 20, "SignBoard", 5.0f}, {"car", 160, "", 5.0f},        {"pigwood", 10, "pigWoodWall", 5.0f},
        {"container", 30, "Container", 5.0f}, {"barrel", 20, "Barrel", 5.0f},
    };
    for (const auto& c : cases) {
        // Each tag is smashed twice, on a prop without a body and on one that has it, because the
        // scorer must add a body in the first case and adjust the existing one in the second.
        for (bool had_body : {false, true}) {
            scorer->Score = 0;
            // One scorer serves the whole table, so its counters go back to 0 along with the score
            // before each smash.
            for (const auto& k : HorseCollider::counters()) scorer->*(k.member) = 0;
            auto& p = prop(c.tag, had_body);
            hit(p);
            const std::string what = std::string(c.tag) + (had_body ? " (had a body)" : "");
            EXPECT_EQ(scorer->Score, c.points) << what;
            EXPECT_EQ(label->text, std::to_string(c.points)) << what;
            // Checks the counters that must stay at 0 as well as the one that rises. For a tag
            // such as "tire", whose counter name is empty, no counter may move.
            for (const auto& k : HorseCollider::counters())
                EXPECT_EQ(scorer->*(k.member), k.field == c.counter ? 1 : 0) << what << ": " << k.field;
            auto* body = p.get_component<engine::RigidBody>();
            ASSERT_NE(body, nullptr) << what;
            EXPECT_FLOAT_EQ(body->mass, c.mass) << what;
            EXPECT_EQ(p.tag(), "nakamo") << what;
        }
    }
}

TEST_F(HorseColliderTest, TagsThatDifferInCaseOrTouchNothingChangeNothing) {
    // The first five are scoring tags with the case changed, such as "Barrel" for "barrel" and
    // "hydrant" for "Hydrant". "nakamo" is the tag a smashed prop ends up with.
    for (const char* tag : {"Barrel", "hydrant", "signbord", "GasTank", "Tree", "staticmatel", "house", "nakamo", ""}) {
        auto& p = prop(tag);
        hit(p);
        EXPECT_EQ(scorer->Score, 0) << tag;
        EXPECT_EQ(p.get_component<engine::RigidBody>(), nullptr) << tag;
        EXPECT_EQ(p.tag(), tag);
        EXPECT_FLOAT_EQ(bar->size, 1.0f) << tag;
    }
    EXPECT_EQ(label->text, "") << "the label is untouched";
    EXPECT_EQ(count_named("electricShock") + count_named("greenLeaves"), 0u);
}

TEST_F(HorseColliderTest, ASmashedPropNeverScoresAgain) {
    auto& barrel = prop("barrel");
    hit(barrel);
    // The first hit changed the tag to "nakamo", which scores nothing, so this one leaves the
    // score at 20 and the counter at 1.
    hit(barrel);
    EXPECT_EQ(scorer->Score, 20);
    EXPECT_EQ(counter("Barrel"), 1);
}

TEST_F(HorseColliderTest, GasTankCarAndBoxMake270) {
    hit(prop("gastank"));
    hit(prop("car"));
    hit(prop("box"));
    // 100 for the tank, 160 for the car and 10 for the box add up on one label.
    EXPECT_EQ(label->text, "270");
}

TEST_F(HorseColliderTest, ATreeBurstsIntoLeavesAtTheHitAndTwoUnitsAbove) {
    hit(prop("tree"), engine::Vec3(4.0f, 1.0f, -2.0f));
    auto green = named("greenLeaves");
    auto orange = named("orangeLeaves");
    ASSERT_EQ(green.size(), 1u);
    ASSERT_EQ(orange.size(), 1u);
    EXPECT_EQ(green[0]->transform().position(), engine::Vec3(4.0f, 1.0f, -2.0f));
    EXPECT_EQ(orange[0]->transform().position(), engine::Vec3(4.0f, 3.0f, -2.0f));
    EXPECT_EQ(orange[0]->transform().rotation(), engine::Quat(1, 0, 0, 0));
    run_seconds(3.2f);
    EXPECT_EQ(count_named("greenLeaves") + count_named("orangeLeaves"), 0u) << "the effects remove themselves";
}

TEST_F(HorseColliderTest, EveryHitOnALightPoleShocksAndTheBarStopsAtZero) {
    auto& pole = prop("streetLightPole");
    hit(pole, engine::Vec3(0.0f, 2.0f, 5.0f));
    // One shock takes 0.001 off the bar, 1.0 to 0.999. The comparison has a tolerance because
    // 0.001 has no exact float value.
    EXPECT_NEAR(bar->size, 0.999f, 1e-6f);
    EXPECT_EQ(pole.tag(), "streetLightPole") << "the pole keeps its tag";
    EXPECT_EQ(pole.get_component<engine::RigidBody>(), nullptr);
    EXPECT_EQ(scorer->Score, 0);
    auto shocks = named("electricShock");
    ASSERT_EQ(shocks.size(), 1u);
    EXPECT_EQ(shocks[0]->transform().position(), engine::Vec3(0.0f, 2.0f, 5.0f));
    hit(pole);
    EXPECT_NEAR(bar->size, 0.998f, 1e-6f);
    EXPECT_EQ(count_named("electricShock"), 2u);

    // Less than one shock is left: 0.0005 - 0.001 would be negative, so the result is held at 0.
    bar->size = 0.0005f;
    hit(pole);
    EXPECT_FLOAT_EQ(bar->size, 0.0f);
    hit(pole);
    EXPECT_FLOAT_EQ(bar->size, 0.0f) << "an empty bar stays empty";
    bar->size = 1.7f;  // a scene value outside the bar's range
    hit(pole);
    // 1.7 - 0.001 = 1.699 is cut to 1.0 after the subtraction; limiting the value first would have
    // given 0.999.
    EXPECT_FLOAT_EQ(bar->size, 1.0f);
}

TEST_F(HorseColliderTest, AThousandShocksEmptyAFullBar) {
    auto& pole = prop("streetLightPole");
    // After 999 shocks about 0.001 is left. Rounding errors add up over that many subtractions, so
    // the loop below allows a few extra hits instead of demanding 0 on exactly the thousandth.
    for (int i = 0; i < 999; ++i) hit(pole);
    EXPECT_GT(bar->size, 0.0f);
    for (int i = 0; i < 5; ++i) hit(pole);
    EXPECT_FLOAT_EQ(bar->size, 0.0f);
}

TEST_F(HorseColliderTest, TheScoreStopsAtTheTopInsteadOfWrapping) {
    scorer->Score = 2147483600;
    // Only 47 points fit below the int32_t maximum of 2147483647, and a car is worth 160, so a
    // plain addition would overflow.
    hit(prop("car"));
    EXPECT_EQ(scorer->Score, 2147483647);
    EXPECT_EQ(label->text, "2147483647");
    // Negative points are still subtracted at the top: 2147483647 - 5 = 2147483642.
    scorer->ScoreIncrease(-5);
    EXPECT_EQ(label->text, "2147483642");
}

}  // namespace
