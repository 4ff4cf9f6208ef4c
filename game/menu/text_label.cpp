/*
 * Makes one component serve several labels by choosing the content from the name of the object it
 * sits on. Each frame it reads the current value again, from the preferences or the checkpoint
 * state, so whatever changes a value need not tell the label.
 */
#include "game/menu/text_label.h"

#include <fmt/format.h>

#include "engine/runtime/engine.h"
#include "engine/prefs/pref_store.h"
#include "game/level/checkpoint_plus.h"
#include "game/progress/keys.h"

namespace game {

using namespace menu;

namespace {

// Object names that choose what a label shows, tested in this order.
constexpr std::string_view kCoinText = "Coin_Text";
constexpr std::string_view kTargetText = "Target_Text";
constexpr std::string_view kSpinText = "TOTAL_SPIN_TXT";
constexpr std::string_view kSpinCountText = "ONLY_NO_SPIN_TXT";
constexpr std::string_view kCoolDownText = "Enable_Time_CHK";

constexpr int32_t kSecondsPerMinute = 60;

enum Fault : unsigned { kNoText };

}  // namespace

// 125 seconds give "02:05", and anything below 1 gives an empty text. The result points into buf,
// so it must not outlive it.
std::string_view format_cool_down(std::array<char, 32>& buf, int32_t seconds_left) {
    if (seconds_left < 1) return {};
    const auto r = fmt::format_to_n(buf.data(), buf.size(), "{:02}:{:02}", seconds_left / kSecondsPerMinute,
                                    seconds_left % kSecondsPerMinute);
    return {buf.data(), r.size < buf.size() ? r.size : buf.size()};
}

void Text_Label::update() {
    const std::string_view name = object().name();
    const bool known = name == kCoinText || name == kTargetText || name == kSpinText || name == kSpinCountText ||
                       name == kCoolDownText;
    // Leaves before the text lookup, so an object with another name logs no fault.
    if (!known) return;
    auto* label = text_.get();
    if (!label) {
        label = get_component<engine::Text>();
        if (!label) {
            faults_.report(kNoText, "Text_Label: \"{}\" carries no text label; nothing shown", name);
            return;
        }
        // Keeps the handle for later frames; the lookup is repeated only while it yields nothing.
        text_ = label->handle<engine::Text>();
    }
    const auto& p = engine().prefs();
    if (name == kCoinText) {
        write_label(*label, "{}", keys::get(p, keys::TOTAL_DRIFT_COIN));
    } else if (name == kTargetText) {
        write_label(*label, "Target - {}/{}", CheckPoint_PLUS::state(engine()).Current_Point,
                    CheckPoint_PLUS::state(engine()).Total_Point);
    } else if (name == kSpinText) {
        write_label(*label, "SPIN - {}", keys::get(p, keys::TOTAL_SPIN));
    } else if (name == kSpinCountText) {
        write_label(*label, "{}", keys::get(p, keys::TOTAL_SPIN));
    } else {
        // Only the cool-down name can get here. A name added to the test above needs its own
        // branch, or it would show the cool-down.
        std::array<char, 32> buf;
        label->set_text(format_cool_down(buf, keys::get(p, keys::ENABLE_TIME)));
    }
}

}  // namespace game
