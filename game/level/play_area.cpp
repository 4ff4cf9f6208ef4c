/*
 * Runs a level from the truck's spawn to the end panel. start resets the shared LevelRun and the
 * component's own flags, spawns the truck and picks the clock; update then counts down, looks for
 * completion, failure or time up, and starts one of two coroutines that show the panels. Other
 * components report through LevelRun, while level, truck and progress live in the preference
 * store. CHK_ALERT_OPEN stops the clock and the end checks, and ending_ marks that an end sequence
 * has begun; the continue handler clears both.
 */
#include "game/level/play_area.h"

#include <algorithm>
#include <array>
#include <limits>

#include <fmt/format.h>

#include "engine/app/app_services.h"
#include "engine/audio/audio_system.h"
#include "engine/runtime/engine.h"
#include "engine/core/log.h"
#include "engine/physics/rigid_body.h"
#include "engine/prefs/pref_store.h"
#include "engine/vehicle/minimap.h"
#include "game/ads/ad_requests.h"
#include "game/audio/sound_manager.h"
#include "game/level/level_support.h"
#include "game/level/level_table.h"
#include "game/progress/keys.h"
#include "game/run_state.h"
#include "game/scene_names.h"

namespace game {

namespace {

constexpr int32_t kLevelMode = 2;                // "MODE_TYPE" of the timed checkpoint levels
// Levels after which the next level needs a truck the player may not own yet.
constexpr int32_t kLevelBeforeTruck2 = 5;
constexpr int32_t kLevelBeforeTruck3 = 10;
constexpr int32_t kTruck2 = 2;
constexpr int32_t kTruck3 = 3;
constexpr int32_t kCarResetCount = 3;
constexpr int32_t kFreeSpinEvery = 3;            // counter value at which the next completion pays a spin
constexpr float kContinueThreshold = 30.0f;      // seconds; at or below it a continue tops up
constexpr float kContinueSeconds = 60.0f;
constexpr float kListenerOn = 1.0f;
constexpr float kListenerOff = 0.0f;
constexpr float kFirstWait = 1.0f;               // seconds of scaled game time
constexpr float kSecondWait = 1.0f;
constexpr float kAdvertWait = 2.0f;

constexpr std::string_view kLoadingScene = scenes::kLoading;
constexpr std::string_view kMenuScene = scenes::kMenu;
constexpr std::string_view kPulseType = "Scale_Animation";
constexpr std::string_view kResetMarker = levels::kResetMarker;
// A truck put back on its reset marker drops in from this height, metres, so no wheel starts in the road.
constexpr float kResetLift = 0.5f;

// Doubles without signed overflow, which is undefined in C++. 1073741823 still doubles to
// 2147483646, while 1073741824 is above max / 2 and gives the int32 maximum. min / 2 is exact, so
// -1073741824 doubles to the minimum itself.
int32_t saturating_double(int32_t v) {
    constexpr int32_t max = std::numeric_limits<int32_t>::max();
    constexpr int32_t min = std::numeric_limits<int32_t>::min();
    if (v > max / 2) return max;
    if (v < min / 2) return min;
    return v * 2;
}

// Mutes the two music sources through their volume and does not stop them; either may be unset.
// The end sequences call it after starting their own sound.
void silence_music(Sound_Manager& sound) {
    if (auto* s = sound.BG_Sound.get()) s->volume = 0.0f;
    if (auto* s = sound.Playarea_BG.get()) s->volume = 0.0f;
}

}  // namespace

// The static fields go through PlayArea::state to the LevelRun record and not to members of this
// component. Handlers tie a name to a method.
void PlayArea::describe(engine::TypeInfo<PlayArea>& t) {
    t.static_field("CHK_LEVEL_Complete", &PlayArea::state, &LevelRun::CHK_LEVEL_Complete)
        .static_field("CHK_GameOver", &PlayArea::state, &LevelRun::CHK_GameOver)
        .static_field("LVL_Coin", &PlayArea::state, &LevelRun::LVL_Coin)
        .static_field("timeLeft", &PlayArea::state, &LevelRun::timeLeft)
        .static_field("Total_LVL_Coin", &PlayArea::state, &LevelRun::Total_LVL_Coin)
        .field("LVL_Complete_Can", &PlayArea::LVL_Complete_Can)
        .field("LVL_Failed_Can", &PlayArea::LVL_Failed_Can)
        .field("Pause_Can", &PlayArea::Pause_Can)
        .field("RateUS_Can", &PlayArea::RateUS_Can)
        .field("Time_TXT", &PlayArea::Time_TXT)
        .field("DoubleCash_BT", &PlayArea::DoubleCash_BT)
        .field("WatchVideo_BT", &PlayArea::WatchVideo_BT)
        .field("carControllers", &PlayArea::carControllers)
        .field("LVL_CheckPoint_Obj", &PlayArea::LVL_CheckPoint_Obj)
        .field("LVL_Mode_Obj", &PlayArea::LVL_Mode_Obj)
        .field("ALL_Vehicle_Prefeb", &PlayArea::ALL_Vehicle_Prefeb)
        .field("LVL_START_POS", &PlayArea::LVL_START_POS)
        .field("Minimap_Target", &PlayArea::Minimap_Target)
        .field("LVL_NO_TXT", &PlayArea::LVL_NO_TXT)
        .field("LVLCoin_TXT", &PlayArea::LVLCoin_TXT)
        .field("LVLComp_Time_TXT", &PlayArea::LVLComp_Time_TXT)
        .field("LVLComp_TotalCoin_TXT", &PlayArea::LVLComp_TotalCoin_TXT)
        .field("LVLComp_Track_TXT", &PlayArea::LVLComp_Track_TXT)
        .field("CarReset_TXT", &PlayArea::CarReset_TXT)
        .field("Pause_BT", &PlayArea::Pause_BT)
        .handler("BT_Pause", &PlayArea::BT_Pause)
        .handler("BT_Resume", &PlayArea::BT_Resume)
        .handler("BT_Restart", &PlayArea::BT_Restart)
        .handler("BT_Home", &PlayArea::BT_Home)
        .handler("BT_Next", &PlayArea::BT_Next)
        .handler("BT_DoubleCash", &PlayArea::BT_DoubleCash)
        .handler("Watch_Video_Continue_Car", &PlayArea::Watch_Video_Continue_Car)
        .handler("BT_RateUS_YES", &PlayArea::BT_RateUS_YES)
        .handler("BT_RateUS_Later", &PlayArea::BT_RateUS_Later)
        .handler("BT_RateUS_Never", &PlayArea::BT_RateUS_Never)
        .handler("RESET_CAR", &PlayArea::RESET_CAR)
        .handler("RESET_CAR_Unlimited", &PlayArea::RESET_CAR_Unlimited);
}

// LVL_Complete_CHK and Level_Manager write to this record without holding a PlayArea; update reads
// the flags from it every frame.
LevelRun& PlayArea::state(engine::Engine& e) { return scene_state<LevelRun>(e); }

// ---- level start ----

void PlayArea::start() {
    // The order matters below: the truck is spawned before the controllers are collected, and the
    // minimap takes its target from that collection.
    auto& prefs = engine().prefs();
    engine().app().set_screen_sleep(engine::AppServices::kNeverSleep);
    // The waits in the end sequences count scaled time, so a scale left over from before would
    // stretch or stall them.
    engine().set_time_scale(1.0f);
    engine().audio().set_master_volume(kListenerOn);

    keys::set(prefs, keys::CAR_SOUND, 0);

    const int32_t level = keys::get(prefs, keys::LVL_NO);
    const int32_t truck = keys::get(prefs, keys::SELECTED_TRUCK);
    spawn_truck(level, truck);

    // 0 in MUSIC is the value that lets music play, as in Loading_Script.
    if (keys::get(prefs, keys::MUSIC) == 0)
        if (auto* sound = find_sound_manager(engine())) sound->PlayareaBG_Sound();

    // Cleared before the first update, so a flag left from an earlier run cannot end this one at
    // once.
    auto& run = state(engine());
    run.CHK_LEVEL_Complete = 0;
    run.CHK_GameOver = 0;
    run.fail_cause = FailCause::None;
    CHK_ALERT_OPEN = 0;
    keys::set(prefs, keys::Car_RESET_3TIME, kCarResetCount);
    run.Total_LVL_Coin = 0;
    run.LVL_Coin = 0;
    ending_ = false;

    std::vector<engine::Vehicle_Controller*> found;
    engine().find_all(found);
    // Whatever the field held is dropped; the list is rebuilt from the controllers found in the
    // scene.
    carControllers.clear();
    for (auto* vc : found) carControllers.push_back(vc->handle<engine::Vehicle_Controller>());

    set_minimap_target();

    if (keys::get(prefs, keys::MODE_TYPE) == kLevelMode) {
        CheckLVL_POINT(level);
    } else {
        // Every mode value but 2 lands here and gets 300 s at any level.
        run.timeLeft = levels::kEndlessSeconds;
        for (auto& o : LVL_Mode_Obj) set_shown(o, false);
    }

    request_advert(engine(), AdRequest::HideBanner);
}

// Both list entries are checked before anything is created, so a bad stored number spawns no
// truck, leaves the reset marker where it was, and lets start carry on.
void PlayArea::spawn_truck(int32_t level, int32_t truck) {
    // Truck and level numbers count from 1, the lists from 0: truck 3 at level 7 takes template 2
    // and start point 6.
    const long long truck_index = static_cast<long long>(truck) - 1;
    const long long start_index = static_cast<long long>(level) - 1;
    if (!in_range(ALL_Vehicle_Prefeb, truck_index) || !ALL_Vehicle_Prefeb[truck_index]) {
        engine::log_line(fmt::format("PlayArea: no truck template for SELECTED_TRUCK {}, no truck spawned", truck));
        return;
    }
    if (!in_range(LVL_START_POS, start_index) || !LVL_START_POS[start_index]) {
        engine::log_line(fmt::format("PlayArea: no start point for LVL_NO {}, no truck spawned", level));
        return;
    }
    const auto& point = LVL_START_POS[start_index].get()->transform();
    engine().spawn(*ALL_Vehicle_Prefeb[truck_index], point.position(), point.rotation());
    // Until the truck passes a reset point, a reset puts it back at the start.
    if (auto* marker = engine().find(kResetMarker))
        marker->transform().set_position_and_rotation(point.position(), point.rotation());
}

// Follows the first controller in carControllers, so it must run after start has filled that list;
// on an empty list it logs and sets nothing.
void PlayArea::set_minimap_target() {
    auto* first = carControllers.empty() ? nullptr : carControllers.front().get();
    if (!first) {
        engine::log_line("PlayArea: no vehicle controller in the scene, minimap target not set");
        return;
    }
    auto* holder = Minimap_Target.get();
    auto* minimap = holder ? holder->get_component<engine::Minimap_Component>() : nullptr;
    if (!minimap) {
        engine::log_line("PlayArea: Minimap_Target has no Minimap_Component, minimap target not set");
        return;
    }
    minimap->set_target(first->object().handle());
}

// Used in the level mode only. Every step depends on the checkpoint entry: without one, the clock
// and the mode objects stay as they are. Level 4 shows element 3 and starts at 110 s.
void PlayArea::CheckLVL_POINT(int32_t level) {
    const long long index = static_cast<long long>(level) - 1;
    if (!in_range(LVL_CheckPoint_Obj, index) || !LVL_CheckPoint_Obj[index]) {
        engine::log_line(fmt::format("PlayArea: no checkpoint set for LVL_NO {}, level-mode set-up skipped", level));
        return;
    }
    set_shown(LVL_CheckPoint_Obj[index], true);
    if (const levels::Level* facts = levels::level(level)) state(engine()).timeLeft = facts->clock_seconds;
    for (auto& o : LVL_Mode_Obj) set_shown(o, true);
}

// ---- every frame ----

void PlayArea::update() {
    // Counts down, redraws the time, then looks for an end. With an alert open and time left,
    // neither clock branch runs, so the display keeps the last minutes and seconds.
    auto& run = state(engine());
    if (run.timeLeft > 0.0f && CHK_ALERT_OPEN == 0) {
        run.timeLeft -= engine().time().delta;
        // The subtraction can pass below zero. split_countdown turns that into 0 and 0, and the
        // time-up test further down sees the negative value in the same frame.
        const Countdown c = split_countdown(run.timeLeft);
        minutes = c.minutes;
        seconds = c.seconds;
    } else if (run.timeLeft <= 0.0f) {
        minutes = 0.0f;
        seconds = 0.0f;
    }
    if (auto* text = Time_TXT.get()) text->set_text(format_time_text(time_text_, {minutes, seconds}));

    // Keeps an end from starting twice: each branch below opens the alert and its sequence sets
    // ending_, so later frames stop here until the continue handler clears both.
    if (CHK_ALERT_OPEN != 0 || ending_) return;
    // Completion is tested first, then a raised failure, then the clock, so a level finished in
    // the frame its time runs out still counts as won.
    if (run.CHK_LEVEL_Complete == 1) {
        CHK_ALERT_OPEN = 1;
        freeze_driven_trucks(true);
        keys::set(engine().prefs(), keys::CAR_SOUND, 1);
        LVL_Complete();
        return;
    }
    if (run.CHK_GameOver == 1) {
        CHK_ALERT_OPEN = 1;
        freeze_driven_trucks(true);
        keys::set(engine().prefs(), keys::CAR_SOUND, 1);
        engine().audio().set_master_volume(kListenerOff);
        GameOver();
        return;
    }
    // Applies in the endless mode too, once its 300 s are used up.
    if (run.timeLeft <= 0.0f) {
        CHK_ALERT_OPEN = 1;
        freeze_driven_trucks(true);
        engine().audio().set_master_volume(kListenerOff);
        GameOver();
    }
}

// A kinematic body is not moved by forces or gravity, so a frozen truck holds its place. Only
// player-controlled trucks are touched; empty references and trucks without a rigid body are
// passed over.
void PlayArea::freeze_driven_trucks(bool frozen) {
    for (auto& ref : carControllers) {
        auto* vc = ref.get();
        if (!vc || !vc->is_player_controlled()) continue;
        if (auto* body = vc->rigid_body()) body->set_kinematic(frozen);
    }
}

// ---- end sequences ----

void PlayArea::LVL_Complete() {
    // Set before the routine starts, so a pause or resume press during its first wait already sees
    // the end.
    ending_ = true;
    start_routine(LVL_Complete_Routine());
}

void PlayArea::GameOver() {
    ending_ = true;
    start_routine(GameOver_Routine());
}

// The sound plays at once, the panel comes after 1 s, the advert request after 2 s, and the master
// volume goes off after 4 s. No wait lies between showing the panel and storing the progress, so a
// press on the panel finds the progress already written.
engine::Routine PlayArea::LVL_Complete_Routine() {
    if (auto* sound = find_sound_manager(engine())) {
        sound->LVL_Complete_Sound();
        silence_music(*sound);
    }
    co_await engine::wait_seconds(kFirstWait);

    set_shown(LVL_Complete_Can, true);
    show_level_total();
    auto& prefs = engine().prefs();
    // With LVL_COMPLETED at 4, finishing level 4 raises it to 5, while finishing level 3 leaves it
    // at 4.
    const int32_t level = keys::get(prefs, keys::LVL_NO);
    // Replaying an older level unlocks nothing.
    if (level >= keys::get(prefs, keys::LVL_COMPLETED)) keys::add(prefs, keys::LVL_COMPLETED, 1);
    keys::add(prefs, keys::RATE_ALERT_OPEN, 1);
    // Every fourth completed level grants one fortune-wheel spin.
    if (keys::get(prefs, keys::MMMMMMM) >= kFreeSpinEvery) {
        // From 0, three completions bring the counter to 1, 2 and 3; the fourth finds 3, pays the
        // spin and starts again at 0.
        keys::set(prefs, keys::MMMMMMM, 0);
        keys::add(prefs, keys::TOTAL_SPIN, 1);
    } else {
        keys::add(prefs, keys::MMMMMMM, 1);
    }
    co_await engine::wait_seconds(kSecondWait);

    request_advert(engine(), AdRequest::Interstitial);
    co_await engine::wait_seconds(kAdvertWait);

    engine().audio().set_master_volume(kListenerOff);
}

// Serves both a raised failure and time up. It keeps the completion's timing as far as the advert
// request but writes no progress.
engine::Routine PlayArea::GameOver_Routine() {
    if (auto* sound = find_sound_manager(engine())) {
        sound->GameOver_Sound();
        silence_music(*sound);
    }
    co_await engine::wait_seconds(kFirstWait);

    set_shown(LVL_Failed_Can, true);
    co_await engine::wait_seconds(kSecondWait);

    request_advert(engine(), AdRequest::Interstitial);
}

// ---- handlers ----

void PlayArea::BT_Pause() {
    BT_Sound();
    // An end is already on its way: its panel is the next thing the player sees.
    if (ending_) return;
    engine().audio().set_master_volume(kListenerOff);
    // Pausing leaves the time scale alone: this flag stops the countdown and the end checks, and
    // the freeze holds the truck.
    CHK_ALERT_OPEN = 1;
    freeze_driven_trucks(true);
    set_shown(Pause_Can, true);
}

void PlayArea::BT_Resume() {
    // During an end only the pause panel closes. Clearing the alert or unfreezing here would let
    // the truck drive on while the end sequence runs.
    if (ending_) {
        BT_Sound();
        set_shown(Pause_Can, false);
        return;
    }
    engine().audio().set_master_volume(kListenerOn);
    BT_Sound();
    CHK_ALERT_OPEN = 0;
    freeze_driven_trucks(false);
    set_shown(Pause_Can, false);
}

// LVL_NO is left unchanged, so the level scene that follows the loading screen sets up the same
// level again.
void PlayArea::BT_Restart() {
    BT_Sound();
    engine().set_time_scale(1.0f);
    engine().load_scene(std::string(kLoadingScene));
}

void PlayArea::BT_Home() {
    BT_Sound();
    engine().set_time_scale(1.0f);
    request_advert(engine(), AdRequest::Interstitial);
    engine().load_scene(std::string(kMenuScene));
}

void PlayArea::BT_Next() {
    auto& prefs = engine().prefs();
    BT_Sound();
    request_advert(engine(), AdRequest::Interstitial);
    // Loading_Script sets this back to 0, so the 1 lasts only until a loading screen next runs.
    keys::set(prefs, keys::CHK_HOME, 1);

    // After level 5 without truck 2, or level 10 without truck 3, the menu opens with LVL_NO moved
    // on to 6 or 11. After level 15 the menu opens and the number stays. Every other level moves
    // on by one and goes through the loading scene.
    const int32_t level = keys::get(prefs, keys::LVL_NO);
    const bool needs_truck_2 = level == kLevelBeforeTruck2 && prefs.get_int(keys::truck_buy_key(kTruck2)) == 0;
    const bool needs_truck_3 = level == kLevelBeforeTruck3 && prefs.get_int(keys::truck_buy_key(kTruck3)) == 0;
    if (needs_truck_2 || needs_truck_3) {
        // The menu's level button then asks for that truck instead of starting the level.
        engine().load_scene(std::string(kMenuScene));
        keys::add(prefs, keys::LVL_NO, 1);
    } else if (level == levels::kCount) {
        engine().load_scene(std::string(kMenuScene));
    } else {
        keys::add(prefs, keys::LVL_NO, 1);
        engine().load_scene(std::string(kLoadingScene));
    }
}

// Adds the undoubled total to the gold, then doubles the figure on the panel: with a total of 400,
// CURRENT_GOLD gains 400 and the text reads 800. Doubling first would pay 800. The button is
// retired so that a second press cannot pay again.
void PlayArea::BT_DoubleCash() {
    auto& run = state(engine());
    keys::add(engine().prefs(), keys::CURRENT_GOLD, run.Total_LVL_Coin);
    run.Total_LVL_Coin = saturating_double(run.Total_LVL_Coin);
    retire_button(DoubleCash_BT);
    show_level_total();
}

// The sum is formed in 64 bits and then clamped, so a total near the int32 limit stops there and
// does not wrap. Negative coins lower the total, which may go below zero.
void PlayArea::add_run_coins(engine::Engine& e, int32_t coins) {
    auto& run = state(e);
    const int64_t sum = static_cast<int64_t>(run.Total_LVL_Coin) + coins;
    run.Total_LVL_Coin = static_cast<int32_t>(
        std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// The text is not redrawn every frame, so this must be called after a change to the total while
// the panel is open, as BT_DoubleCash does.
void PlayArea::show_level_total() {
    if (auto* text = LVLComp_TotalCoin_TXT.get()) text->set_text(fmt::format("CASH : {}", state(engine()).Total_LVL_Coin));
}

// Checks and uses up no reset count. Fall_Reset calls it, and it is registered as a handler as
// well.
void PlayArea::RESET_CAR_Unlimited() {
    auto* marker = engine().find(kResetMarker);
    if (!marker) {
        engine::log_line(fmt::format("PlayArea: no \"{}\" marker; the truck is not put back", kResetMarker));
        return;
    }
    // The lift is added along the y axis only: a marker at height 2.0 puts the truck at 2.5.
    const engine::Vec3 at = marker->transform().position() + engine::Vec3(0.0f, kResetLift, 0.0f);
    for (auto& ref : carControllers) {
        auto* vc = ref.get();
        if (!vc || !vc->is_player_controlled()) continue;
        vc->object().transform().set_position_and_rotation(at, marker->transform().rotation());
        if (auto* body = vc->rigid_body()) {
            // Without clearing both velocities the truck would carry the speed and spin of its
            // fall on from the marker.
            body->set_velocity(engine::Vec3(0.0f));
            body->set_angular_velocity(engine::Vec3(0.0f));
        }
    }
}

// Takes back what the failure set: the panel, both flags, the freeze and the muted volume.
// CHK_GameOver has to be cleared together with ending_, or the next update would start the same
// failure again.
void PlayArea::Watch_Video_Continue_Car() {
    auto& prefs = engine().prefs();
    BT_Sound();
    set_shown(LVL_Failed_Can, false);
    CHK_ALERT_OPEN = 0;
    state(engine()).CHK_GameOver = 0;
    state(engine()).fail_cause = FailCause::None;
    ending_ = false;
    freeze_driven_trucks(false);
    engine().audio().set_master_volume(kListenerOn);
    // A raised failure had put CAR_SOUND to 1; it now follows the stored SOUND value.
    keys::set(prefs, keys::CAR_SOUND, keys::get(prefs, keys::SOUND));
    if (keys::get(prefs, keys::MUSIC) == 0)
        if (auto* sound = find_sound_manager(engine())) sound->PlayareaBG_Sound();
    auto& run = state(engine());
    // After time up the clock stands at 0 or below, and without the top-up the next update would
    // end the run again. 30 s left also becomes 60, while 45 s stays 45.
    if (run.timeLeft <= kContinueThreshold) run.timeLeft = kContinueSeconds;
    retire_button(WatchVideo_BT);
}

void PlayArea::BT_RateUS_YES() {
    BT_Sound();
    set_shown(RateUS_Can, false);
}

void PlayArea::BT_RateUS_Later() {
    BT_Sound();
    set_shown(RateUS_Can, false);
}

void PlayArea::BT_RateUS_Never() {
    BT_Sound();
    set_shown(RateUS_Can, false);
    // Only this answer is stored; yes and later just close the panel.
    keys::set(engine().prefs(), keys::RATE_CLICK, 1);
}

// ---- helpers ----

void PlayArea::BT_Sound() {
    if (auto* sound = find_sound_manager(engine())) sound->BT_CLICK_Sound();
}

// The button object is not hidden, only made to ignore presses, and its pulse component, found by
// registry name, is switched off. An unset button or a missing pulse is skipped.
void PlayArea::retire_button(const engine::ComponentRef<engine::Button>& ref) {
    auto* button = ref.get();
    if (!button) return;
    button->interactable = false;
    if (auto* pulse = find_component_by_type_name(button->object(), kPulseType)) pulse->set_enabled(false);
}

}  // namespace game
