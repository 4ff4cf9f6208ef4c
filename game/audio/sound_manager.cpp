/*
 * Keeps one audio manager alive across scenes, switches between menu and level music by volume,
 * and plays one-shot effects. The saved preferences are its shared state: the sound switches are
 * read at the moment of each request, and a finished rewarded video arrives as a flag that
 * update() polls. Paying that reward adds a spin and starts a routine that counts the cool-down in
 * the same preferences. The live-instance slot has to be claimed at creation, since later copies
 * recognise themselves by it.
 */
#include "game/audio/sound_manager.h"

#include "engine/runtime/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/prefs/pref_store.h"
#include "game/progress/keys.h"
#include "game/random_streams.h"

namespace game {

namespace {

constexpr float kMenuMusicVolume = 0.7f;
constexpr float kLevelMusicVolume = 0.3f;
constexpr float kSilent = 0.0f;
constexpr int32_t kRewardFreeSpin = 1;       // "RWD_VIDEO_CALL" kind paid here
constexpr int32_t kFreeSpinCooldown = 150;   // seconds
constexpr float kCooldownTick = 1.0f;        // seconds of scaled game time

// An unset or vanished source is skipped, so a scene may leave any of the music references empty.
void set_volume(const Sound_Manager::SourceRef& ref, float volume) {
    if (auto* s = ref.get()) s->volume = volume;
}

}  // namespace

void Sound_Manager::describe(engine::TypeInfo<Sound_Manager>& t) {
    t.field("BG_Sound", &Sound_Manager::BG_Sound)
        .field("BT_Sound", &Sound_Manager::BT_Sound)
        .field("BT_Sound_2", &Sound_Manager::BT_Sound_2)
        .field("BT_Buy_Sound", &Sound_Manager::BT_Buy_Sound)
        .field("BT_SpinWheel", &Sound_Manager::BT_SpinWheel)
        .field("LVL_Complete", &Sound_Manager::LVL_Complete)
        .field("GAME_OVER", &Sound_Manager::GAME_OVER)
        .field("Clock", &Sound_Manager::Clock)
        .field("Playarea_BG", &Sound_Manager::Playarea_BG)
        .field("Playarea_Clip", &Sound_Manager::Playarea_Clip)
        .field("Horn_S", &Sound_Manager::Horn_S)
        .field("POINT_Collect_S", &Sound_Manager::POINT_Collect_S)
        .handler("BG_Play", &Sound_Manager::BG_Play)
        .handler("BG_Stop", &Sound_Manager::BG_Stop)
        .handler("PlayareaBG_Sound", &Sound_Manager::PlayareaBG_Sound)
        .handler("BT_CLICK_Sound", &Sound_Manager::BT_CLICK_Sound)
        .handler("Alert_Open_Sound", &Sound_Manager::Alert_Open_Sound)
        .handler("BT_BUY_CLICK_Sound", &Sound_Manager::BT_BUY_CLICK_Sound)
        .handler("BT_Spin_CLICK_Sound", &Sound_Manager::BT_Spin_CLICK_Sound)
        .handler("LVL_Complete_Sound", &Sound_Manager::LVL_Complete_Sound)
        .handler("GameOver_Sound", &Sound_Manager::GameOver_Sound)
        .handler("PointCollect_Sound", &Sound_Manager::PointCollect_Sound)
        .handler("Horn_Sound", &Sound_Manager::Horn_Sound)
        .handler("ClockAlert_Sound", &Sound_Manager::ClockAlert_Sound);
}

// ---- single instance ----

void Sound_Manager::on_create() {
    auto& live = run_state<LiveInstance<Sound_Manager>>(engine()).handle;
    if (!live) {
        // The slot is claimed before the object is kept across loads, so the next scene's copy
        // finds it taken and takes the other branch.
        live = handle<Sound_Manager>();
        engine().keep_across_loads(object());
    } else if (live.get() != this) {
        // A later scene's own "SOUND": the living manager carries on, this copy goes.
        engine().destroy(object());
    }
}

void Sound_Manager::on_destroy() {
    // The comparison with this matters when a surplus copy dies: without it, that copy would empty
    // the slot of the manager that is still living.
    if (auto* slot = engine().services().find<LiveInstance<Sound_Manager>>())
        if (slot->handle.get() == this) slot->handle.reset();
}

void Sound_Manager::start() {
    BG_Play();
    // A cool-down left over from an earlier run of the app is cleared.
    keys::set(engine().prefs(), keys::ENABLE_TIME, 0);
}

// ---- music ----

void Sound_Manager::BG_Play() {
    set_volume(BG_Sound, kMenuMusicVolume);
    // Level music is muted, not stopped, so PlayareaBG_Sound has to raise the volume again each
    // time it starts a clip.
    set_volume(Playarea_BG, kSilent);
}

void Sound_Manager::BG_Stop() { set_volume(BG_Sound, kSilent); }

void Sound_Manager::PlayareaBG_Sound() {
    if (keys::get(engine().prefs(), keys::MUSIC) == 0) {
        if (Playarea_Clip.empty()) {
            engine::log_line("Sound_Manager: Playarea_Clip is empty, no level music");
        } else {
            // The index must stay below n: with three clips the valid draws are 0 to 2. The empty
            // case is handled above because it would leave no index to draw.
            const auto n = static_cast<int32_t>(Playarea_Clip.size());
            const auto index = static_cast<size_t>(random_stream(engine(), RandomStream::Music).range_int(0, n));
            if (auto* source = Playarea_BG.get()) {
                // The clip is set before play() so that the newly drawn one is what starts.
                source->clip = Playarea_Clip[index];
                source->play();
                source->volume = kLevelMusicVolume;
            }
        }
    }
    // Runs on every path, so menu music goes silent in a level even when level music is switched
    // off or has no clip.
    BG_Stop();
}

// ---- one-shots ----

void Sound_Manager::play_one_shot(const SourceRef& ref) {
    // The switch is read on each call, so a change in the settings applies from the next effect
    // on.
    if (keys::get(engine().prefs(), keys::SOUND) != 0) return;
    if (auto* source = ref.get()) source->play();
}

void Sound_Manager::BT_CLICK_Sound() { play_one_shot(BT_Sound); }
void Sound_Manager::Alert_Open_Sound() { play_one_shot(BT_Sound_2); }
void Sound_Manager::BT_BUY_CLICK_Sound() { play_one_shot(BT_Buy_Sound); }
void Sound_Manager::BT_Spin_CLICK_Sound() { play_one_shot(BT_SpinWheel); }
void Sound_Manager::LVL_Complete_Sound() { play_one_shot(LVL_Complete); }
void Sound_Manager::GameOver_Sound() { play_one_shot(GAME_OVER); }
void Sound_Manager::PointCollect_Sound() { play_one_shot(POINT_Collect_S); }
void Sound_Manager::Horn_Sound() { play_one_shot(Horn_S); }
void Sound_Manager::ClockAlert_Sound() { play_one_shot(Clock); }

// ---- free-spin reward and cool-down ----

void Sound_Manager::update() {
    auto& prefs = engine().prefs();
    if (keys::get(prefs, keys::VIDEO_COMPLETED_CHK) != 1) return;
    // The flag is lowered before anything is paid, so one finished video is handled in one frame
    // and not again in the next.
    keys::set(prefs, keys::VIDEO_COMPLETED_CHK, 0);
    if (keys::get(prefs, keys::RWD_VIDEO_CALL) != kRewardFreeSpin) return;
    // Clearing the kind as well keeps a later completion from being paid as a free spin unless
    // that kind has been requested again.
    keys::set(prefs, keys::RWD_VIDEO_CALL, 0);
    keys::add(prefs, keys::TOTAL_SPIN, 1);
    keys::set(prefs, keys::ENABLE_TIME, kFreeSpinCooldown);
    // Two chains would count the cool-down down twice as fast: keep exactly one.
    if (enable_delay_ != 0) stop_routine(enable_delay_);
    // The stored id lets the next reward stop this routine. That reward also writes 150 again, so
    // the wait restarts in full instead of adding to what was left.
    enable_delay_ = start_routine(Enable_Delay());
}

engine::Routine Sound_Manager::Enable_Delay() {
    for (;;) {
        // The wait comes first, so a full tick passes before the count drops: 150 reads 149 after
        // one second and 0 after 150.
        co_await engine::wait_seconds(kCooldownTick);
        auto& prefs = engine().prefs();
        const int32_t left = keys::get(prefs, keys::ENABLE_TIME);
        // The tick after the one that wrote 0 ends the routine. Writing 0 again also repairs a
        // negative stored value.
        if (left < 1) {
            keys::set(prefs, keys::ENABLE_TIME, 0);
            // Zero means no routine is running; without this reset the next reward would try to
            // stop one that has already ended.
            enable_delay_ = 0;
            co_return;
        }
        // The remaining time is read from the preferences on each tick and not held in the
        // routine, so a value written elsewhere is picked up at the next tick.
        keys::set(prefs, keys::ENABLE_TIME, left - 1);
    }
}

}  // namespace game
