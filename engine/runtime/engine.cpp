/*
 * Builds the engine's parts, runs them through one frame and takes them down again. The unique_ptr
 * members own the subsystems, while subsystems_ holds plain pointers whose order is the order of
 * every hook loop in frame(). Two flags, in_frame_ and applying_scene_change_, tell
 * load_scene_now() whether replacing objects at once is allowed.
 */
#include "engine/runtime/engine.h"

#include <algorithm>
#include <cassert>
#include <utility>

#include "engine/app/app_services.h"
#include "engine/audio/audio_system.h"
#include "engine/physics/physics_world.h"
#include "engine/prefs/pref_store.h"
#include "engine/render/render_settings.h"
#include "engine/scene/engine_types.h"
#include "engine/scene/registry.h"
#include "engine/ui/ui_system.h"

namespace engine {

Engine::Engine(EngineConfig config)
    : config_(std::move(config)),
      random_(config_.seed),
      store_(*this, time_, subsystems_, scheduler_, Registry::global()),
      scenes_(*this, store_, config_.assets_dir, config_.background_load_budget) {
    register_engine_types();
    time_.fixed_delta = config_.fixed_delta;
    if (config_.headless) clock_.set_fixed(UtcClock::kHeadlessStart);  // no wall clock in tests
    prefs_ = config_.data_dir.empty() ? Pref_Store::in_memory() : Pref_Store::open(config_.data_dir);
    audio_ = std::make_unique<AudioSystem>(*this);
    app_ = std::make_unique<AppServices>(*this);
    render_settings_ = std::make_unique<RenderSettings>(*this);
    physics_ = std::make_unique<PhysicsWorld>(*this);
    ui_ = std::make_unique<UiSystem>(*this);
    add_subsystem(physics_.get());
    add_subsystem(ui_.get());
    add_subsystem(audio_.get());
    add_subsystem(render_settings_.get());
}

Engine::~Engine() {
    // Tear down every object while the subsystems still exist, so components can unhook.
    scenes_.discard_background_load({});
    store_.destroy_everything({});
    scheduler_.destroy_all_routines({});
    // Services go next: their worker threads stop while the engine they post to still exists.
    services_.clear();
    // The unique_ptr members are destroyed after this body, so the list is emptied while its
    // pointers are still valid.
    subsystems_.clear();
}

// The old store is destroyed here, ending any reference taken from prefs(). The new one must not
// be null: frame() flushes through it.
void Engine::replace_prefs(std::unique_ptr<Pref_Store> store) { prefs_ = std::move(store); }

// Not to be called from a subsystem hook, since frame() is looping over this vector then. An
// unknown pointer changes nothing.
void Engine::remove_subsystem(Subsystem* s) { std::erase(subsystems_, s); }

void Engine::frame(float unscaled_dt) {
    assert(!in_frame_ && "Engine::frame() called from inside a frame");
    in_frame_ = true;
    time_.advance(unscaled_dt);

    store_.run_pending_starts({});                                    // 1
    physics_->advance(time_.delta);                                   // 2
    for (auto* s : subsystems_) s->before_main_thread_queue();        // 3
    main_queue_.run();
    for (auto* s : subsystems_) s->before_update();                   // 4
    // Refreshed once, ahead of the updates, so they all read the same eye.
    eye_.refresh(*this);
    store_.run_updates({});
    scheduler_.run_routines({}, RoutineWait::Seconds);                // 5
    scheduler_.run_delayed_calls({}, store_);                         // 6
    for (auto* s : subsystems_) s->after_update();                    // 7
    scheduler_.run_routines({}, RoutineWait::EndOfFrame);             // 8
    scheduler_.run_delayed_destroys({}, store_);                      // 9
    store_.run_destroys({});
    // Lets load_scene_now() pass its assert during this step, although in_frame_ is still true.
    applying_scene_change_ = true;                                    // 10
    scenes_.apply_change({});
    applying_scene_change_ = false;
    store_.run_destroys({});
    scenes_.advance_background_load({});
    // Comes after the scene change so that values written during it are persisted in this frame
    // too.
    prefs_->flush();                                                  // 11
    input_.end_frame();
    in_frame_ = false;
}

void Engine::destroy(GameObject& obj, float delay) {
    if (obj.is_destroy_pending()) return;
    // Zero, negative and NaN delays fail this test and go straight to the store; 0.5 goes to the
    // scheduler.
    if (delay > 0.0f)
        scheduler_.destroy_later(obj, delay);
    else
        store_.destroy(obj);
}

bool Engine::load_scene_now(const std::string& name) {
    // Under NDEBUG this check vanishes and the load runs regardless, so callers must keep the rule
    // themselves.
    assert((!in_frame_ || applying_scene_change_) &&
           "load_scene_now() inside a frame would replace objects mid-loop: use load_scene(), applied at frame end");
    return scenes_.load_now(name);
}

}  // namespace engine
