#include "game/level/lvl_complete_chk.h"

#include <array>
#include <string_view>

#include "engine/runtime/engine.h"
#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "game/level/checkpoint_plus.h"
#include "game/level/play_area.h"

namespace game {

namespace {

// Front-left, front-right, rear-left, rear-right: the order in which an entry is tested.
constexpr std::array<std::string_view, 4> kWheelTags = {"FL_WHEEL", "FR_WHEEL", "RL_WHEEL", "RR_WHEEL"};
constexpr std::array<std::string_view, 4> kWheelLog = {"Trigger_Enter_1", "Trigger_Enter_2", "Trigger_Enter_3",
                                                       "Trigger_Enter_4"};

}  // namespace

void LVL_Complete_CHK::start() { FL = FR = RL = RR = false; }

void LVL_Complete_CHK::on_trigger_enter(engine::Collider& other) {
    const std::array<bool*, 4> flags = {&FL, &FR, &RL, &RR};
    for (size_t i = 0; i < kWheelTags.size(); ++i) {
        if (!other.object().compare_tag(kWheelTags[i])) continue;
        engine::log_line(kWheelLog[i]);
        *flags[i] = true;
    }
}

void LVL_Complete_CHK::update() {
    if (!(FL && FR && RL && RR)) return;
    // Clearing one wheel makes the completion fire once per entry of that wheel.
    RR = false;
    PlayArea::state(engine()).CHK_LEVEL_Complete = 1;
    // The bay is the last target of its chain: reaching it completes the count.
    CheckPoint_PLUS::state(engine()).Current_Point = CheckPoint_PLUS::state(engine()).Total_Point;
    engine::log_line("Level... Completed....");
}

}  // namespace game
