/*
 * Turns a collision into points, counters, physics and effects by looking up the other object's
 * tag in one table. on_collision_enter picks the row; ScoreIncrease keeps the total and its label,
 * smash makes the prop loose and retags it, and spawn_effect places the effects. The new tag is
 * what ends a prop's scoring, so a scoring row has to go through smash. The table and counters()
 * both reach the counters by member pointer.
 */
#include "game/horse/horse_collider.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <string>

#include "engine/runtime/engine.h"
#include "engine/physics/collision.h"
#include "engine/physics/rigid_body.h"

namespace game {

namespace {

// Smash and SmashWithLeaves score, and the second adds leaf effects; Shock only drains the bar and
// spawns its effect. Nothing acts like a tag with no row.
enum class Outcome { Smash, SmashWithLeaves, Shock, Nothing };

// One tag's full effect: a box hit, for example, gives 10 points, adds 1 to Box and leaves a 5 kg
// body. Points, counter and mass are read only for the two smashing outcomes.
struct Row {
    std::string_view tag;
    int32_t points;
    int32_t HorseCollider::*counter;  // null: no counter
    float mass;                       // of the smashed prop's body, kg
    Outcome outcome;
};

constexpr float kGasTankMass = 8.0f;
constexpr float kPropMass = 5.0f;

// Tested in order, the first match applies; a tag that matches no row does nothing.
constexpr std::array<Row, 20> kRows = {{
    {"gastank", 100, &HorseCollider::GasTank, kGasTankMass, Outcome::Smash},
    {"staticmatel", 0, nullptr, 0.0f, Outcome::Nothing},
    {"tire", 20, nullptr, kPropMass, Outcome::Smash},
    {"powerbox", 40, nullptr, kPropMass, Outcome::Smash},
    {"wood", 30, &HorseCollider::Wood, kPropMass, Outcome::Smash},
    {"box", 10, &HorseCollider::Box, kPropMass, Outcome::Smash},
    {"roadbarrier", 60, nullptr, kPropMass, Outcome::Smash},
    {"umbrella", 100, &HorseCollider::Umbrella, kPropMass, Outcome::Smash},
    {"busstop", 100, nullptr, kPropMass, Outcome::Smash},
    {"tree", 30, nullptr, kPropMass, Outcome::SmashWithLeaves},
    {"brickswall", 20, &HorseCollider::Wall, kPropMass, Outcome::Smash},
    {"metalpatra", 30, &HorseCollider::Patra, kPropMass, Outcome::Smash},
    {"streetLightPole", 0, nullptr, 0.0f, Outcome::Shock},
    {"Hydrant", 10, &HorseCollider::Hydrant, kPropMass, Outcome::Smash},
    {"Signbord", 20, &HorseCollider::SignBoard, kPropMass, Outcome::Smash},
    {"car", 160, nullptr, kPropMass, Outcome::Smash},
    {"pigwood", 10, &HorseCollider::pigWoodWall, kPropMass, Outcome::Smash},
    {"container", 30, &HorseCollider::Container, kPropMass, Outcome::Smash},
    {"barrel", 20, &HorseCollider::Barrel, kPropMass, Outcome::Smash},
    {"house", 0, nullptr, 0.0f, Outcome::Nothing},
}};

// The result points into the constant table, so it stays valid and is not the caller's to free.
const Row* row_for(std::string_view tag) {
    for (const auto& r : kRows)
        if (r.tag == tag) return &r;
    return nullptr;
}

// Counters and the score only grow; they stop at the top instead of wrapping round to negative.
int32_t saturating_add(int32_t a, int32_t b) {
    // Widened to 64 bits because a 32-bit sum could overflow before the clamp: 2147483640 + 100
    // gives 2147483740, which is cut to 2147483647.
    const int64_t sum = static_cast<int64_t>(a) + b;
    return static_cast<int32_t>(std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

}  // namespace

// Built on the first call and shared afterwards, so callers may keep the reference. MissionEnd
// looks counters up by these names, so a renamed entry has to change there too.
const std::array<HorseCollider::Counter, 11>& HorseCollider::counters() {
    static const std::array<Counter, 11> list = {{{"Wall", &HorseCollider::Wall},
                                                  {"Patra", &HorseCollider::Patra},
                                                  {"Box", &HorseCollider::Box},
                                                  {"pigWoodWall", &HorseCollider::pigWoodWall},
                                                  {"Container", &HorseCollider::Container},
                                                  {"Wood", &HorseCollider::Wood},
                                                  {"Barrel", &HorseCollider::Barrel},
                                                  {"Umbrella", &HorseCollider::Umbrella},
                                                  {"Hydrant", &HorseCollider::Hydrant},
                                                  {"SignBoard", &HorseCollider::SignBoard},
                                                  {"GasTank", &HorseCollider::GasTank}}};
    return list;
}

void HorseCollider::ScoreIncrease(int32_t score) {
    Score = saturating_add(Score, score);
    if (auto* label = FinalScoreText.get()) {
        // Fits the string's own buffer: a steady label costs no allocation.
        char digits[16];
        // The longest value, -2147483648, takes 11 characters and the terminator, so 16 is enough
        // and n is the full length.
        const int n = std::snprintf(digits, sizeof digits, "%d", Score);
        label->set_text(std::string_view(digits, n > 0 ? static_cast<size_t>(n) : 0));
    }
}

void HorseCollider::on_collision_enter(const engine::Collision& collision) {
    engine::GameObject* other = collision.game_object.get();
    if (!other) return;
    const Row* row = row_for(other->tag());
    if (!row || row->outcome == Outcome::Nothing) return;
    // A collision without contact points falls back to the prop's own position.
    const engine::Vec3 hit = collision.contacts.empty() ? other->transform().position() : collision.contacts.front().point;

    if (row->outcome == Outcome::Shock) {
        spawn_effect(electricShock, hit);
        // From a full bar it takes about 1000 shocks to reach 0, where the clamp holds it.
        if (auto* bar = helthscroll.get()) bar->size = std::clamp(bar->size - kShockDamage, 0.0f, 1.0f);
        return;
    }
    ScoreIncrease(row->points);
    if (row->counter) this->*(row->counter) = saturating_add(this->*(row->counter), 1);
    smash(*other, row->mass);
    if (row->outcome == Outcome::SmashWithLeaves) {
        spawn_effect(greenLeaves, hit);
        spawn_effect(orangeLeaves, hit + engine::Vec3(0.0f, kOrangeLeavesAbove, 0.0f));
    }
}

// A body the prop already has is kept and only its mass changes.
void HorseCollider::smash(engine::GameObject& prop, float mass) {
    auto* body = prop.get_component<engine::RigidBody>();
    if (!body) body = &prop.add_component<engine::RigidBody>();
    body->mass = mass;
    prop.set_tag(std::string(kSmashedTag));
}

// An unset template spawns nothing, so each effect is optional. The quaternion is the identity, w
// first: no rotation.
void HorseCollider::spawn_effect(const engine::TemplateRef& effect, engine::Vec3 at) {
    if (effect) engine().spawn(*effect, at, engine::Quat(1.0f, 0.0f, 0.0f, 0.0f));
}

void HorseCollider::describe(engine::TypeInfo<HorseCollider>& t) {
    t.field("Score", &HorseCollider::Score)
        .field("FinalScoreText", &HorseCollider::FinalScoreText)
        .field("electricShock", &HorseCollider::electricShock)
        .field("greenLeaves", &HorseCollider::greenLeaves)
        .field("orangeLeaves", &HorseCollider::orangeLeaves)
        .field("helthscroll", &HorseCollider::helthscroll);
    // Taking the names from counters() keeps one list for the fields and the end panel.
    for (const auto& c : counters()) t.field(std::string(c.field), c.member);
}

}  // namespace game
