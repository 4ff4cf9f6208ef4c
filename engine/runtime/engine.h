#pragma once
// The engine: composes one game's parts and runs their frame. It owns the store of scene
// objects and components (core/object_store.h), the scheduler of Routines, delayed calls and
// timed destroys (core/scheduler.h), the scene loader (scene/scene_loader.h) and the services
// the game uses (time, random, saved store, input, audio, physics, UI, app), and hands the game
// one front to all of them.
//
// One frame, in this fixed order (frame() is the only place that decides it):
//   1. pending first runs (start)
//   2. fixed physics steps, each followed by its trigger and collision events
//   3. the main-thread queue (events posted from other threads); subsystems first let their
//      worker threads post what is due (Subsystem::before_main_thread_queue)
//   4. subsystems' before-update hooks (the back key's button), then every-frame steps (update)
//      in order, then the steps that run side by side (parallel_steps.h)
//   5. Routines whose wait is over
//   6. delayed named calls that are due
//   7. subsystems' after-update hooks
//   8. end-of-frame Routines
//   9. deferred destroys
//  10. a requested scene change (or a finished background load allowed to activate), then the
//      destroys it caused; a background load advances by its budget
//  11. the store writes of this frame are persisted; input edges are cleared
// Spawns take effect at once but append to the end of the order; destroys and scene changes
// never happen in the middle of a loop over objects.
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/core/clock.h"
#include "engine/core/component.h"
#include "engine/core/input.h"
#include "engine/core/main_thread_queue.h"
#include "engine/core/object.h"
#include "engine/core/object_store.h"
#include "engine/core/parallel_steps.h"
#include "engine/core/random.h"
#include "engine/render/eye.h"
#include "engine/core/scheduler.h"
#include "engine/core/services.h"
#include "engine/core/subsystem.h"
#include "engine/core/time.h"
#include "engine/scene/scene_loader.h"

namespace engine {

class Pref_Store;
class AudioSystem;
class AppServices;
class RenderSettings;
class PhysicsWorld;
class UiSystem;
class Template;

struct EngineConfig {
    // A relative folder is the working folder's; a front end names the one it found.
    std::string assets_dir = "assets";
    std::string data_dir;          // empty: the store lives in memory only
    uint64_t seed = 1;
    float fixed_delta = 1.0f / 50.0f;
    bool headless = true;
    bool offline = false;
    // Objects a background scene load builds per frame; a load always takes several frames.
    int background_load_budget = 40;
};

class Engine {
public:
    explicit Engine(EngineConfig config = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    const EngineConfig& config() const { return config_; }

    // ---- the frame ----
    void frame(float unscaled_dt);
    const FrameTime& time() const { return time_; }
    // Where the main camera stood at the start of this frame (render/eye.h).
    const Eye& eye() const { return eye_.eye(); }
    // NaN or infinity would make game time NaN for good: the scale stays as it was.
    void set_time_scale(float s) {
        if (s <= std::numeric_limits<float>::max()) time_.time_scale = s < 0.0f ? 0.0f : s;
    }

    // ---- services ----
    Random& random() { return random_; }
    UtcClock& clock() { return clock_; }
    Input& input() { return input_; }
    Pref_Store& prefs() { return *prefs_; }
    void replace_prefs(std::unique_ptr<Pref_Store> store);
    AudioSystem& audio() { return *audio_; }
    AppServices& app() { return *app_; }
    RenderSettings& render_settings() { return *render_settings_; }
    PhysicsWorld& physics() { return *physics_; }
    UiSystem& ui() { return *ui_; }

    // ---- objects (the store) ----
    // Creates an active object at once (its components are created as they are added).
    GameObject& create_object(std::string name, GameObject* parent = nullptr) {
        return store_.create_object(std::move(name), parent);
    }
    // Deferred to the end of this frame (or after `delay` seconds of scaled game time).
    void destroy(GameObject& obj, float delay = 0.0f);
    void destroy(Component& c) { store_.destroy(c); }
    // First live object with this name, active or not.
    GameObject* find(std::string_view name) const { return store_.find(name); }
    // First object with this tag that is active in the hierarchy.
    GameObject* find_with_tag(std::string_view tag) const { return store_.find_with_tag(tag); }
    void find_tagged(std::string_view a, std::string_view b, std::vector<GameObject*>& out) const {
        store_.find_tagged(a, b, out);
    }
    // A root-relative path ("Canvas/Home/Play"), or else a name unique among live objects.
    GameObject* find_path(std::string_view path) const { return store_.find_path(path); }
    void keep_across_loads(GameObject& obj) { store_.keep_across_loads(obj); }
    GameObject* get(SlotId id) const { return store_.get(id); }
    Component* get_component(SlotId id) const { return store_.get_component(id); }
    // Live, non-staged objects in creation order. Transient.
    void for_each_object(const std::function<void(GameObject&)>& fn) const { store_.for_each_object(fn); }
    template <class T>
    void find_all(std::vector<T*>& out) const {
        store_.find_all(out);
    }
    // Moves whenever what find_all finds may have changed: a caller that keeps what it found
    // looks again only then.
    uint64_t structure() const { return store_.structure(); }
    template <class T>
    T* find_one() const {
        return store_.find_one<T>();
    }
    size_t object_count() const { return store_.object_count(); }

    // ---- frame steps that run side by side (parallel_steps.h) ----
    ParallelSteps& parallel_steps() { return store_.parallel_steps(); }
    // A component's answer to parallel_writes has changed: the steps are laid out again before
    // the next frame's steps. Any thread.
    void relayout_steps() { store_.relayout_steps(); }
    // For a component whose step runs beside the others: called on entry to what other
    // components call on it. When a frame step that comes after its place in the order calls,
    // its own step runs first, there, so that the caller finds it as if every step ran in order.
    void settle_step(const Component& c) { store_.settle_step(c); }
    // Whether a step that runs beside others may write this object or one of its parents.
    static bool moved_beside_others(const GameObject& o) { return ObjectStore::moved_beside_others(o); }

    // ---- staging, for the scene builders (ObjectStore::StagingKey) ----
    GameObject& create_staged_object(ObjectStore::StagingKey key, std::string name, GameObject* parent) {
        return store_.create_staged_object(key, std::move(name), parent);
    }
    void discard_staged(ObjectStore::StagingKey key, GameObject& obj) { store_.discard_staged(key, obj); }

    // ---- templates and scenes (the scene loader) ----
    std::shared_ptr<const Template> load_template(std::string_view name) { return scenes_.load_template(name); }
    // A copy of the template at a world position and rotation (created at once).
    GameObject* spawn(const Template& tmpl, Vec3 position, Quat rotation) {
        return scenes_.spawn(tmpl, position, rotation);
    }
    // Replaces every object that does not survive loads at the end of this frame.
    void load_scene(std::string name) { scenes_.request(std::move(name)); }
    std::shared_ptr<AsyncSceneLoad> load_scene_async(std::string name) { return scenes_.load_async(std::move(name)); }
    const std::string& scene_name() const { return scenes_.scene_name(); }
    // Loads a scene at once, outside a frame (start-up and tests). False with a log line on error.
    bool load_scene_now(const std::string& name);
    uint64_t scene_generation() const { return scenes_.generation(); }

    // ---- Routines and calls (the scheduler) ----
    RoutineId start_routine(Component& owner, Routine routine) {
        return scheduler_.start_routine(owner, std::move(routine));
    }
    void stop_routine(RoutineId id) { scheduler_.stop_routine(id); }
    void stop_routines_of(const Component& owner) { scheduler_.stop_routines_of(owner); }
    size_t routine_count() const { return scheduler_.routine_count(); }

    // ---- threads, focus, pause ----
    // Any thread; runs in step 3 of the next frame (see MainThreadQueue for what fits).
    template <class F>
    void post(F&& fn) { main_queue_.post(std::forward<F>(fn)); }
    MainThreadQueue& main_thread_queue() { return main_queue_; }
    // The thread that constructed the engine runs its frames.
    bool on_main_thread() const { return std::this_thread::get_id() == main_thread_; }
    // Objects the app's composition hands to the layers above (see services.h).
    Services& services() { return services_; }
    void set_focus(bool has_focus) { store_.set_focus(has_focus); }
    void set_paused(bool paused) { store_.set_paused(paused); }

    void add_subsystem(Subsystem* s) { subsystems_.push_back(s); }
    void remove_subsystem(Subsystem* s);

private:
    EngineConfig config_;
    FrameTime time_;
    EyeTracker eye_;
    Random random_;
    UtcClock clock_;
    Input input_;
    std::vector<Subsystem*> subsystems_;
    // The store ends Routines through the scheduler, and the loader fills the store: built in
    // this order, torn down in ~Engine before anything else.
    Scheduler scheduler_{time_};
    ObjectStore store_;
    SceneLoader scenes_;
    std::unique_ptr<Pref_Store> prefs_;
    std::unique_ptr<AudioSystem> audio_;
    std::unique_ptr<AppServices> app_;
    std::unique_ptr<RenderSettings> render_settings_;
    std::unique_ptr<PhysicsWorld> physics_;
    std::unique_ptr<UiSystem> ui_;
    MainThreadQueue main_queue_;
    std::thread::id main_thread_ = std::this_thread::get_id();
    Services services_;  // cleared in ~Engine after the scene objects, before the subsystems
    bool in_frame_ = false;
    bool applying_scene_change_ = false;
};

}  // namespace engine
