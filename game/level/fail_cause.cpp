/*
 * Stores the cause of a failure beside the game-over flag in PlayArea's run state and reads it
 * back for the failed panel. raise() writes the pair, current() combines it with the clock, and
 * Fail_Reason turns the result into label text.
 */
#include "game/level/fail_cause.h"

#include "engine/runtime/engine.h"
#include "engine/core/log.h"
#include "game/level/play_area.h"

namespace game {

// The match is exact and case-sensitive: "Water" gives None, and raise() then logs it and keeps
// the fallback.
FailCause Fail_Cause::parse(std::string_view cause) {
    if (cause == "water") return FailCause::Water;
    if (cause == "drop") return FailCause::Drop;
    if (cause == "hazard") return FailCause::Hazard;
    return FailCause::None;
}

void Fail_Cause::raise(engine::Engine& e, engine::GameObject& source, FailCause fallback) {
    auto& run = PlayArea::state(e);
    // Must precede any write, or a second hit would replace the cause already recorded.
    if (run.CHK_GameOver != 0) return;
    FailCause cause = fallback;
    if (const auto* named = source.get_component<Fail_Cause>()) {
        const FailCause parsed = parse(named->Cause);
        if (parsed != FailCause::None)
            cause = parsed;
        else
            engine::log_line("Fail_Cause: unknown cause \"" + named->Cause + "\" on " + source.name());
    }
    run.fail_cause = cause;
    run.CHK_GameOver = 1;
}

FailCause Fail_Cause::current(engine::Engine& e) {
    const auto& run = PlayArea::state(e);
    // The controller acts on a raised flag before the clock, so a failure wins over a time out
    // that falls in the same frame.
    if (run.CHK_GameOver == 1) return run.fail_cause == FailCause::None ? FailCause::Hazard : run.fail_cause;
    // Exactly 0 seconds left already counts as a time out.
    if (run.timeLeft <= 0.0f) return FailCause::TimeUp;
    return FailCause::None;
}

const std::string& Fail_Reason::words_for(FailCause cause) const {
    // The function returns a reference, so the empty answer needs a string that outlives the call.
    static const std::string none;
    switch (cause) {
        case FailCause::Water: return Water_Text;
        case FailCause::Drop: return Drop_Text;
        case FailCause::Hazard: return Hazard_Text;
        case FailCause::TimeUp: return TimeUp_Text;
        case FailCause::None: break;
    }
    return none;
}

void Fail_Reason::refresh() {
    if (auto* text = Reason_TXT.get()) text->set_text(words_for(Fail_Cause::current(engine())));
}

}  // namespace game
