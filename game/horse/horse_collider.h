#pragma once
// HorseCollider: on the horse; scores the props it collides with by their tag (exact case). A
// scoring prop adds its points to Score (shown on FinalScoreText), raises its kind's counter
// where it has one and is smashed: it gets a rigid body of the row's mass (so it tumbles away)
// and the tag "nakamo", which no row matches, so it never scores twice. A tree also bursts into
// leaves; a street-light pole shocks (an effect and 0.001 off the health bar, which stays within
// 0..1) and keeps its tag, so every new hit shocks again. The score is not saved.
#include <array>
#include <cstdint>
#include <string_view>

#include "engine/core/component.h"
#include "engine/scene/registry.h"
#include "engine/scene/template.h"
#include "engine/ui/scrollbar.h"
#include "engine/ui/text.h"

namespace game {

class HorseCollider : public engine::Component {
public:
    int32_t Score = 0;
    engine::ComponentRef<engine::Text> FinalScoreText;
    engine::TemplateRef electricShock;
    engine::TemplateRef greenLeaves;
    engine::TemplateRef orangeLeaves;
    engine::ComponentRef<engine::Scrollbar> helthscroll;
    int32_t Wall = 0;
    int32_t Patra = 0;
    int32_t Box = 0;
    int32_t pigWoodWall = 0;
    int32_t Container = 0;
    int32_t Wood = 0;
    int32_t Barrel = 0;
    int32_t Umbrella = 0;
    int32_t Hydrant = 0;
    int32_t SignBoard = 0;
    int32_t GasTank = 0;

    static constexpr std::string_view kSmashedTag = "nakamo";
    static constexpr float kShockDamage = 0.001f;     // of the health bar's 0..1
    static constexpr float kOrangeLeavesAbove = 2.0f;  // metres above the hit point

    // The eleven counters by field name, in declaration order (for the end-of-mission panel).
    struct Counter {
        std::string_view field;
        int32_t HorseCollider::*member;
    };
    static const std::array<Counter, 11>& counters();

    void ScoreIncrease(int32_t score);

    static void describe(engine::TypeInfo<HorseCollider>& t);

protected:
    void on_collision_enter(const engine::Collision& collision) override;

private:
    void smash(engine::GameObject& prop, float mass);
    void spawn_effect(const engine::TemplateRef& effect, engine::Vec3 at);
};

}  // namespace game
