#pragma once
// cTimer: the mission countdown label. Every frame `timer` (seconds of scaled game time, level
// data) goes down by the frame time and the label `temp` shows minutes:seconds ("1:15",
// "12:03"; minutes unpadded). From the first frame at which no time is left the texts freeze on
// the last update with time left (":" when there never was one) and IsLevelFailed turns true.
// The countdown stands still while the time scale is 0.
#include <string>

#include "engine/core/component.h"
#include "engine/scene/registry.h"
#include "engine/ui/text.h"

namespace game {

class cTimer : public engine::Component {
public:
    float timer = 0.0f;
    engine::ComponentRef<engine::Text> temp;
    bool IsLevelFailed = false;

    static void describe(engine::TypeInfo<cTimer>& t) {
        t.field("timer", &cTimer::timer).field("temp", &cTimer::temp).field("IsLevelFailed", &cTimer::IsLevelFailed);
    }

protected:
    void update() override;

private:
    std::string minsDisplay;
    std::string secsDisplay;
    std::string label_;  // reused: rewriting the label each frame allocates nothing
};

}  // namespace game
