/*
 * Watches for the end of a mission, settles it once and fills the result panel. update polls the
 * horses and the timer until one of them ends the ride; finish then stops the clock, horses and
 * controls, adds up the scorers and opens the panel, whose buttons leave through open.
 * IsMissionOver prevents a second finish and is what HorsePause checks. The chosen mission lives
 * in the saved Level key.
 */
#include "game/horse/mission_end.h"

#include <array>
#include <string_view>

#include <fmt/format.h>

#include "engine/runtime/engine.h"
#include "engine/physics/rigid_body.h"
#include "game/audio/sound_manager.h"
#include "game/horse/horse_move.h"
#include "game/horse/typing_scene.h"
#include "game/level/level_support.h"
#include "game/progress/keys.h"

namespace game {

namespace {

// The panel's words for HorseCollider's counters, by field name.
struct CounterWords {
    // Must equal a name in HorseCollider::counters() exactly; an unmatched name adds nothing and
    // its line does not show.
    std::string_view field;
    std::string_view words;
};
// The order here is the order of the lines on the panel.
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
    // A finish seen in the same frame as the timer running out counts as a finish.
    if (complete || (clock && clock->IsLevelFailed)) finish(complete);
}

void MissionEnd::finish(bool at_finish) {
    IsMissionOver = true;
    const auto* mission_goal = goal.get();
    // Reaching the finish with the goal unmet is a loss with its own title; with no goal set, the
    // finish alone wins.
    const bool short_of_goal = at_finish && mission_goal && !mission_goal->met();
    const bool complete = at_finish && !short_of_goal;
    IsMissionWon = complete;
    if (auto* clock = timer.get()) clock->set_enabled(false);  // the label holds its last text
    for (const auto& h : horses) {
        auto* horse = h.get();
        if (!horse) continue;
        if (auto* move = horse->get_component<HorseMove>()) move->set_enabled(false);
        // With HorseMove off nothing steers the horse, and a kinematic body no longer falls or
        // coasts.
        if (auto* body = horse->get_component<engine::RigidBody>()) body->set_kinematic(true);
    }
    for (const auto& c : Controls_Obj)
        if (auto* o = c.get()) o->set_active(false);

    // 64 bits, because scores that each stop at the 32-bit top can add up past it.
    int64_t score = 0;
    std::string counters;
    for (const auto& words : kCounterWords) {
        int64_t n = 0;
        // Summed over the scorers, since a ride may be split between horses: 2 boxes on one and 3
        // on the other give "Boxes: 5".
        for (const auto& s : scorers)
            if (const auto* scorer = s.get())
                for (const auto& c : HorseCollider::counters())
                    if (c.field == words.field) n += scorer->*(c.member);
        if (n > 0) counters += fmt::format("{}: {}\n", words.words, n);
    }
    for (const auto& s : scorers)
        if (const auto* scorer = s.get()) score += scorer->Score;
    if (counters.empty()) counters = "Nothing smashed";

    if (auto* t = Title_TXT.get()) t->set_text(complete ? kCompleteTitle : short_of_goal ? kShortTitle : kTimeUpTitle);
    if (auto* t = Goal_TXT.get()) t->set_text(mission_goal ? mission_goal->status() : std::string());
    if (auto* next = Next_Obj.get()) next->set_active(complete);
    if (auto* t = Score_TXT.get()) t->set_text(fmt::format("SCORE {}", score));
    if (auto* t = Counters_TXT.get()) t->set_text(counters);
    if (auto* panel = Panel_Obj.get()) panel->set_active(true);
}

void MissionEnd::BT_Back() { open(intro_scene); }

void MissionEnd::BT_Retry() {
    const std::string_view scene = TypingScene::scene_for(keys::get(engine().prefs(), keys::Level));
    // Without a scene for the saved level, the current scene is loaded again.
    open(scene.empty() ? engine().scene_name() : std::string(scene));
}

void MissionEnd::BT_Next() {
    const int32_t mission = keys::get(engine().prefs(), keys::Level);
    if (mission < 1 || mission >= TypingScene::kMissionCount) {
        open(intro_scene);  // after the last mission (or with none chosen) the intro picks
        return;
    }
    // Saved before the load, so a retry in the next scene looks up the new mission: from 1 the key
    // becomes 2.
    keys::set(engine().prefs(), keys::Level, mission + 1);
    open(std::string(TypingScene::scene_for(mission + 1)));
}

void MissionEnd::open(const std::string& scene) {
    if (auto* sound = find_sound_manager(engine())) sound->BT_CLICK_Sound();
    // The mission can end while a pause holds the scale at 0, and the next scene must not start
    // frozen.
    engine().set_time_scale(1.0f);
    engine().load_scene(scene);
}

}  // namespace game
