/*
 * Freezes and releases a ride through the engine's global time scale, with IsPaused telling
 * whether this component holds it at 0. Each way out of a pause sets the scale to 1, whatever it
 * was before. SceneDoor shares the click and the reset but keeps no pause state.
 */
#include "game/horse/horse_pause.h"

#include "engine/runtime/engine.h"
#include "engine/core/log.h"
#include "game/ads/ad_requests.h"
#include "game/audio/sound_manager.h"
#include "game/level/level_support.h"

namespace game {

namespace {

constexpr float kRunning = 1.0f;
constexpr float kStopped = 0.0f;

void click(engine::Engine& e) {
    if (auto* sound = find_sound_manager(e)) sound->BT_CLICK_Sound();
}

}  // namespace

void HorsePause::BT_Pause() {
    if (IsPaused) return;
    if (const auto* end = mission_end.get(); end && end->IsMissionOver) return;
    click(engine());
    IsPaused = true;
    engine().set_time_scale(kStopped);
    hidden_.clear();
    for (const auto& c : Controls_Obj)
        if (auto* o = c.get(); o && o->active_self()) {
            // Only controls that were showing are recorded, so resuming does not reveal one that
            // was already hidden.
            o->set_active(false);
            hidden_.push_back(c);
        }
    if (auto* panel = Pause_Obj.get()) panel->set_active(true);
}

void HorsePause::BT_Resume() {
    if (!IsPaused) return;
    click(engine());
    IsPaused = false;
    engine().set_time_scale(kRunning);
    if (auto* panel = Pause_Obj.get()) panel->set_active(false);
    // The mission may have ended while the panel was up (nothing runs then, but a script may
    // set the flags): its panel hid the controls for good.
    if (const auto* end = mission_end.get(); end && end->IsMissionOver) return;
    for (const auto& c : hidden_)
        if (auto* o = c.get()) o->set_active(true);
    hidden_.clear();
}

void HorsePause::BT_Missions() { leave(intro_scene); }
void HorsePause::BT_Menu() { leave(menu_scene); }

void HorsePause::leave(const std::string& scene) {
    click(engine());
    // Cleared before the load, so on_destroy finds nothing left to restore.
    IsPaused = false;
    engine().set_time_scale(kRunning);
    engine().load_scene(scene);
}

void HorsePause::on_destroy() {
    if (IsPaused) engine().set_time_scale(kRunning);
}

// An empty name returns before the click, so the time scale and the banner stay as they were.
void SceneDoor::BT_Open() {
    if (scene.empty()) {
        engine::log_line("SceneDoor: no scene to open");
        return;
    }
    click(engine());
    engine().set_time_scale(kRunning);
    request_advert(engine(), AdRequest::HideBanner);
    engine().load_scene(scene);
}

}  // namespace game
