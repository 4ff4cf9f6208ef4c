#pragma once
// MissionGoal: what the current horse mission asks for, in a ride scene that several missions
// share. The lists are scene data, one entry per mission played here: `Missions` holds the
// mission numbers, and entry i of the others belongs to mission Missions[i]:
//   Goals       what counts: a HorseCollider counter's field name ("Umbrella", "Wall", ...), or
//               "Score" for the points;
//   Targets     how many (or how many points) the mission needs by the finish;
//   Captions    the goal in words, shown on the HUD with the count so far;
//   Placements  the mission's own props, shown only when that mission is played (may be empty).
// When the scene starts it reads the saved mission "Level" and shows that mission's placement
// (hiding the others); every frame it writes "caption  n/target" to Goal_TXT. MissionEnd asks
// met() when a horse reaches the finish. A mission with no entry here has no goal of its own:
// reaching the finish is enough, as before.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/scene/registry.h"
#include "engine/ui/text.h"
#include "game/horse/horse_collider.h"

namespace game {

class MissionGoal : public engine::Component {
public:
    std::vector<int32_t> Missions;
    std::vector<std::string> Goals;
    std::vector<int32_t> Targets;
    std::vector<std::string> Captions;
    std::vector<engine::ObjectRef> Placements;
    std::vector<engine::ComponentRef<HorseCollider>> scorers;
    engine::ComponentRef<engine::Text> Goal_TXT;

    static void describe(engine::TypeInfo<MissionGoal>& t) {
        t.field("Missions", &MissionGoal::Missions)
            .field("Goals", &MissionGoal::Goals)
            .field("Targets", &MissionGoal::Targets)
            .field("Captions", &MissionGoal::Captions)
            .field("Placements", &MissionGoal::Placements)
            .field("scorers", &MissionGoal::scorers)
            .field("Goal_TXT", &MissionGoal::Goal_TXT);
    }

    // The entry of the mission being played, or -1 when it has none.
    int entry() const { return entry_; }
    bool has_goal() const { return entry_ >= 0; }
    // The count so far and the count needed (0 and 0 without a goal).
    int64_t progress() const;
    int32_t target() const;
    bool met() const { return !has_goal() || progress() >= target(); }
    // "caption  n/target", or empty without a goal.
    std::string status() const;

protected:
    void start() override;
    void update() override;

private:
    int entry_ = -1;
    std::string text_;  // reused every frame
};

}  // namespace game
