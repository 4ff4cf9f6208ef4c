#include "game/horse/mission_end.h"

#include <array>
#include <string_view>

#include <fmt/format.h>

#include "engine/runtime/engine.h"
#include "engine/physics/rigid_body.h"
#include "game/horse/horse_move.h"

namespace game {

namespace {

// The panel's words for HorseCollider's counters, by field name.
struct CounterWords {
    std::string_view field;
    std::string_view words;
};
constexpr std::array<CounterWords, 11> kCounterWords = {{{"GasTank", "Gas tanks"},
                                                         {"Wall", "Brick walls"},
                                                         {"Patra", "Metal sheets"},
                                                         {"Box", "Boxes"},
                                                         {"pigWoodWall", "Pig-pen walls"},
                                                         {"Container", "Containers"},
                                                         {"Wood", "Wood"},
                                                         {"Barrel", "Barrels"},
                                                         {"Umbrella", "Umbrellas"},
                                                         {"Hydrant", "Hydrants"},
                                                         {"SignBoard", "Sign boards"}}};

}  // namespace

void MissionEnd::update() {
    if (IsMissionOver) return;
    bool complete = false;
    for (const auto& h : horses)
        if (const auto* horse = h.get(); horse && horse->IsLevelComplete) complete = true;
    const auto* clock = timer.get();
    if (complete || (clock && clock->IsLevelFailed)) finish(complete);
}

void MissionEnd::finish(bool complete) {
    IsMissionOver = true;
    if (auto* clock = timer.get()) clock->set_enabled(false);  // the label holds its last text
    for (const auto& h : horses) {
        auto* horse = h.get();
        if (!horse) continue;
        if (auto* move = horse->get_component<HorseMove>()) move->set_enabled(false);
        if (auto* body = horse->get_component<engine::RigidBody>()) body->set_kinematic(true);
    }
    for (const auto& c : Controls_Obj)
        if (auto* o = c.get()) o->set_active(false);

    int64_t score = 0;
    std::string counters;
    for (const auto& words : kCounterWords) {
        int64_t n = 0;
        for (const auto& s : scorers)
            if (const auto* scorer = s.get())
                for (const auto& c : HorseCollider::counters())
                    if (c.field == words.field) n += scorer->*(c.member);
        if (n > 0) counters += fmt::format("{}: {}\n", words.words, n);
    }
    for (const auto& s : scorers)
        if (const auto* scorer = s.get()) score += scorer->Score;
    if (counters.empty()) counters = "Nothing smashed";

    if (auto* t = Title_TXT.get()) t->set_text(complete ? kCompleteTitle : kTimeUpTitle);
    if (auto* t = Score_TXT.get()) t->set_text(fmt::format("SCORE {}", score));
    if (auto* t = Counters_TXT.get()) t->set_text(counters);
    if (auto* panel = Panel_Obj.get()) panel->set_active(true);
}

void MissionEnd::BT_Back() { engine().load_scene(intro_scene); }

}  // namespace game
