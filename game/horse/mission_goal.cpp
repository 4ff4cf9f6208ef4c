/*
 * Resolves once, at start, which list entry belongs to the saved mission, and works from that
 * index afterwards: progress() sums the scorers, status() formats the sum and update() writes it
 * to the label. start() puts the index back to -1 when the goal lists are too short or the goal is
 * unknown, so later lookups in Goals and Targets need no range checks of their own.
 */
#include "game/horse/mission_goal.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/runtime/engine.h"
#include "engine/core/log.h"
#include "game/progress/keys.h"

namespace game {

namespace {

constexpr const char* kScoreGoal = "Score";

}  // namespace

void MissionGoal::start() {
    const int32_t mission = keys::get(engine().prefs(), keys::Level);
    entry_ = -1;
    // The loop runs to the end, so a mission listed twice takes its last entry: Missions {3, 7, 3}
    // with mission 3 gives entry 2.
    for (size_t i = 0; i < Missions.size(); ++i)
        if (Missions[i] == mission) entry_ = static_cast<int>(i);
    const size_t n = Missions.size();
    if (entry_ >= 0 && (Goals.size() < n || Targets.size() < n)) {
        engine::log_line(fmt::format("MissionGoal: the goal lists are shorter than Missions ({}); mission {} has no goal",
                                     n, mission));
        entry_ = -1;
    }
    if (entry_ >= 0) {
        const std::string& goal = Goals[static_cast<size_t>(entry_)];
        const auto& list = HorseCollider::counters();
        const bool known = goal == kScoreGoal || std::any_of(list.begin(), list.end(), [&](const auto& c) {
                               return goal == c.field;
                           });
        if (!known) {
            engine::log_line(fmt::format("MissionGoal: mission {} counts \"{}\", which nothing counts; it has no goal",
                                         mission, goal));
            entry_ = -1;
        }
    }
    // Runs after the validation above: a rejected entry is -1, matches no index, and so hides the
    // placements of every mission.
    for (size_t i = 0; i < Placements.size(); ++i)
        if (auto* o = Placements[i].get()) o->set_active(static_cast<int>(i) == entry_);
    update();
}

// Adds the scorers together, so two horses with 3 and 4 hits give 7. Empty references are skipped;
// with no scorers the count stays 0.
int64_t MissionGoal::progress() const {
    if (!has_goal()) return 0;
    const std::string& goal = Goals[static_cast<size_t>(entry_)];
    int64_t n = 0;
    for (const auto& s : scorers) {
        const auto* scorer = s.get();
        if (!scorer) continue;
        if (goal == kScoreGoal) {
            n += scorer->Score;
            continue;
        }
        for (const auto& c : HorseCollider::counters())
            if (goal == c.field) n += scorer->*(c.member);
    }
    return n;
}

int32_t MissionGoal::target() const { return has_goal() ? Targets[static_cast<size_t>(entry_)] : 0; }

std::string MissionGoal::status() const {
    if (!has_goal()) return {};
    const size_t i = static_cast<size_t>(entry_);
    // Captions may be shorter than Missions; the goal's own name then stands in.
    const std::string caption = i < Captions.size() ? Captions[i] : Goals[i];
    // Only the displayed count is capped: 12 of 10 reads "10/10", while progress() still returns
    // 12.
    return fmt::format("{}  {}/{}", caption, std::min<int64_t>(progress(), target()), target());
}

void MissionGoal::update() {
    auto* text = Goal_TXT.get();
    if (!text) return;
    text_ = status();
    text->set_text(text_);
}

}  // namespace game
