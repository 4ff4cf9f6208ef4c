#include "game/level/loading_script.h"

#include <string>

#include "engine/audio/audio_system.h"
#include "engine/core/log.h"
#include "engine/prefs/pref_store.h"
#include "game/audio/sound_manager.h"
#include "game/level/level_support.h"
#include "game/progress/keys.h"
#include "game/scene_names.h"

namespace game {

namespace {

constexpr std::string_view kLevelScene = scenes::kLevel;
constexpr float kStepWait = 0.003f;  // seconds of scaled game time: in practice one frame
constexpr float kRelease = 99.0f;    // counter value that lets the level activate
constexpr float kPercent = 100.0f;
constexpr float kListenerOn = 1.0f;
// A level that cannot be loaded: the screen says so for this long (scaled game time, which the
// loading screen keeps at 1), then the menu comes back; the back key leaves at once.
constexpr std::string_view kMenuScene = scenes::kMenu;
constexpr const char* kFailedText = "The level could not be loaded";
constexpr float kFailedNoticeSeconds = 2.5f;

}  // namespace

void Loading_Script::describe(engine::TypeInfo<Loading_Script>& t) {
    t.field("Fill_Bar", &Loading_Script::Fill_Bar)
        .field("Count_TXT", &Loading_Script::Count_TXT)
        .field("counter", &Loading_Script::counter);
}

void Loading_Script::start() {
    engine().set_time_scale(1.0f);
    auto& prefs = engine().prefs();
    if (keys::get(prefs, keys::MUSIC) == 0) {
        engine().audio().set_master_volume(kListenerOn);
        if (auto* sound = find_sound_manager(engine())) sound->BG_Play();
    }
    keys::set(prefs, keys::CHK_HOME, 0);
    start_routine(LoadNewScene());
    async = engine().load_scene_async(std::string(kLevelScene));
    async->allow_scene_activation = false;
}

engine::Routine Loading_Script::LoadNewScene() {
    for (;;) {
        co_await engine::wait_seconds(kStepWait);
        counter += 1.0f;
        if (counter >= kRelease) break;
    }
    // The level replaces this screen at the end of this very frame: show the count it ends on.
    show_count();
    if (async) async->allow_scene_activation = true;
}

engine::Routine Loading_Script::BackToMenu() {
    co_await engine::wait_seconds(kFailedNoticeSeconds);
    engine().load_scene(std::string(kMenuScene));
}

void Loading_Script::update() {
    if (!load_failed_ && async && async->failed()) {
        load_failed_ = true;
        engine().stop_routines_of(*this);
        engine::log_line("Loading: \"" + std::string(kLevelScene) + "\" could not be loaded; back to the menu");
        if (auto* text = Count_TXT.get()) text->set_text(kFailedText);
        start_routine(BackToMenu());
    }
    if (load_failed_) {
        if (engine().input().key_pressed(engine::Key::Back)) engine().load_scene(std::string(kMenuScene));
        return;
    }
    show_count();
}

void Loading_Script::show_count() {
    if (auto* text = Count_TXT.get()) text->set_text(format_percent_text(count_text_, counter));
    if (auto* bar = Fill_Bar.get()) bar->fill_amount = counter / kPercent;
}

}  // namespace game
