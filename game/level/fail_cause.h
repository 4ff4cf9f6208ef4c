#pragma once
// Why a level run failed, for the failed panel.
//
// Fail_Cause sits beside a Check_Over or Over_Collision and names what that object is to a
// player ("water", "drop" or "hazard"); without one, a failure volume counts as a drop and a
// hazard as a hazard. The volume or hazard records its cause in the engine's LevelRun at the
// moment it raises CHK_GameOver from 0, so the first failure of a run is the one explained; a
// time out raises no flag and is read from the clock.
//
// Fail_Reason, on the failed panel's reason label, writes the words for the cause whenever the
// panel opens and every frame while it is up. The words are scene data.
#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/scene/registry.h"
#include "engine/ui/text.h"
#include "game/level/play_area.h"

namespace game {

class Fail_Cause : public engine::Component {
public:
    std::string Cause;  // "water", "drop" or "hazard"

    static void describe(engine::TypeInfo<Fail_Cause>& t) { t.field("Cause", &Fail_Cause::Cause); }

    // The keyword's cause; None for an unknown one.
    static FailCause parse(std::string_view cause);
    // Raises the run's CHK_GameOver with the cause of `source` (its Fail_Cause, else
    // `fallback`); a run already failed keeps its first cause.
    static void raise(engine::Engine& e, engine::GameObject& source, FailCause fallback);
    // The run's failure as the level controller will act on it: a raised flag's recorded cause
    // (a hazard when whatever raised it said nothing), else the clock's time out, else None.
    static FailCause current(engine::Engine& e);
};

class Fail_Reason : public engine::Component {
public:
    engine::ComponentRef<engine::Text> Reason_TXT;
    std::string Water_Text = "YOU DROVE INTO THE WATER";
    std::string Drop_Text = "YOU FELL OFF THE ROAD";
    std::string Hazard_Text = "YOU HIT A HAZARD";
    std::string TimeUp_Text = "TIME IS UP";

    static void describe(engine::TypeInfo<Fail_Reason>& t) {
        t.field("Reason_TXT", &Fail_Reason::Reason_TXT)
            .field("Water_Text", &Fail_Reason::Water_Text)
            .field("Drop_Text", &Fail_Reason::Drop_Text)
            .field("Hazard_Text", &Fail_Reason::Hazard_Text)
            .field("TimeUp_Text", &Fail_Reason::TimeUp_Text);
    }

    const std::string& words_for(FailCause cause) const;

protected:
    void on_enable() override { refresh(); }
    void update() override { refresh(); }

private:
    void refresh();
};

}  // namespace game
