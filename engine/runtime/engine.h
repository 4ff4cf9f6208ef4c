#pragma once
// The engine: owns every scene object and component, the frame loop, Routines, delayed calls,
// scenes and the services the game uses (time, random, store, input, audio, physics, app).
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
//   7. subsystems' after-update hooks, then render
//   8. end-of-frame Routines
//   9. deferred destroys
//  10. a requested scene change (or a finished background load allowed to activate), then the
//      destroys it caused; a background load advances by its budget
//  11. the store writes of this frame are persisted; input edges are cleared
// Spawns take effect at once but append to the end of the order; destroys and scene changes
// never happen in the middle of a loop over objects.
#include <atomic>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/clock.h"
#include "engine/core/component.h"
#include "engine/core/input.h"
#include "engine/core/main_thread_queue.h"
#include "engine/core/parallel_steps.h"
#include "engine/core/object.h"
#include "engine/core/random.h"
#include "engine/core/services.h"
#include "engine/core/subsystem.h"
#include "engine/core/time.h"

namespace engine {

class Pref_Store;
class AudioSystem;
class AppServices;
class RenderSettings;
class PhysicsWorld;
class UiSystem;
class Template;
class SceneStage;
struct MethodInfo;

struct EngineConfig {
    std::string assets_dir = HAULER_SOURCE_DIR "/assets";
    std::string data_dir;          // empty: the store lives in memory only
    uint64_t seed = 1;
    float fixed_delta = 1.0f / 50.0f;
    bool headless = true;
    bool offline = false;
    // Objects a background scene load builds per frame; a load always takes several frames.
    int background_load_budget = 40;
};

// A background scene load. Holding activation lets the scene finish loading without replacing
// the current one; it replaces it at the end of the first frame in which it is both done and
// allowed.
class AsyncSceneLoad {
public:
    bool is_done() const { return done_; }
    bool failed() const { return failed_; }
    float progress() const { return progress_; }
    bool allow_scene_activation = true;
    const std::string& scene_name() const { return name_; }

private:
    friend class Engine;
    std::string name_;
    bool done_ = false;
    bool failed_ = false;
    bool activated_ = false;
    float progress_ = 0.0f;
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
    RenderSettings& render() { return *render_; }
    PhysicsWorld& physics() { return *physics_; }
    UiSystem& ui() { return *ui_; }

    // ---- objects ----
    // Creates an active object at once (its components are created as they are added).
    GameObject& create_object(std::string name, GameObject* parent = nullptr);
    // Deferred to the end of this frame (or after `delay` seconds of scaled game time).
    void destroy(GameObject& obj, float delay = 0.0f);
    void destroy(Component& c);
    // First live object with this name, active or not.
    GameObject* find(std::string_view name) const;
    // First object with this tag that is active in the hierarchy.
    GameObject* find_with_tag(std::string_view tag) const;
    // A root-relative path ("Canvas/Home/Play"), or else a name unique among live objects.
    GameObject* find_path(std::string_view path) const;
    void keep_across_loads(GameObject& obj);
    GameObject* get(SlotId id) const;
    Component* get_component(SlotId id) const;
    // Live, non-staged objects in creation order. Transient.
    void for_each_object(const std::function<void(GameObject&)>& fn) const;

    // ---- frame steps that run side by side (parallel_steps.h) ----
    ParallelSteps& parallel_steps() { return parallel_steps_; }
    // A component's answer to parallel_writes has changed: the steps are laid out again before
    // the next frame's steps. Any thread.
    void relayout_steps() { relayouts_.fetch_add(1, std::memory_order_relaxed); }
    // For a component whose step runs beside the others: called on entry to what other
    // components call on it. When a frame step that comes after its place in the order calls,
    // its own step runs first, there, so that the caller finds it as if every step ran in order.
    void settle_step(const Component& c) {
        if (c.beside_ && step_position_ > c.step_index_ && c.stepped_frame_ != time_.frame_count)
            settle_now(const_cast<Component&>(c));
    }
    // Whether a step that runs beside others may write this object or one of its parents.
    static bool moved_beside_others(const GameObject& o);
    template <class T>
    void find_all(std::vector<T*>& out) const;
    template <class T>
    T* find_one() const;
    size_t object_count() const;

    // ---- templates and scenes ----
    std::shared_ptr<const Template> load_template(std::string_view name);
    // A copy of the template at a world position and rotation (created at once).
    GameObject* spawn(const Template& tmpl, Vec3 position, Quat rotation);
    // Replaces every object that does not survive loads at the end of this frame.
    void load_scene(std::string name);
    std::shared_ptr<AsyncSceneLoad> load_scene_async(std::string name);
    const std::string& scene_name() const { return scene_name_; }
    // Loads a scene at once, outside a frame (start-up and tests). False with a log line on error.
    bool load_scene_now(const std::string& name);
    uint64_t scene_generation() const { return scene_generation_; }

    // ---- Routines and calls ----
    RoutineId start_routine(Component& owner, Routine routine);
    void stop_routine(RoutineId id);
    void stop_routines_of(const Component& owner);
    size_t routine_count() const;
    void invoke(Component& c, const MethodInfo& method, int arg, float seconds);

    // ---- threads, focus, pause ----
    // Any thread; runs in step 3 of the next frame (see MainThreadQueue for what fits).
    template <class F>
    void post(F&& fn) { main_queue_.post(std::forward<F>(fn)); }
    MainThreadQueue& main_thread_queue() { return main_queue_; }
    // The thread that constructed the engine runs its frames.
    bool on_main_thread() const { return std::this_thread::get_id() == main_thread_; }
    // Objects the app's composition hands to the layers above (see services.h).
    Services& services() { return services_; }
    void set_focus(bool has_focus);
    void set_paused(bool paused);

    void add_subsystem(Subsystem* s) { subsystems_.push_back(s); }
    void remove_subsystem(Subsystem* s);

    // Internal: called by GameObject/Component.
    void on_component_attached(GameObject& obj, Component& c);
    void activate_component(Component& c);
    void deactivate_component(Component& c);
    void refresh_activity(GameObject& obj);
    SlotId allocate_component_slot(Component& c);
    GameObject& create_staged_object(std::string name, GameObject* parent);
    void unstage(GameObject& root);
    void discard_staged(GameObject& obj);  // destroys a staged object (and its subtree) at once

private:
    struct ObjectSlot {
        std::unique_ptr<GameObject> object;
        uint32_t generation = 1;
    };
    struct ComponentSlot {
        Component* component = nullptr;
        uint32_t generation = 1;
    };
    // The wait is copied out of the coroutine frame after each resume, so that finding the due
    // Routines reads this packed list and not every frame's promise.
    struct RoutineEntry {
        Routine::Handle handle;
        SlotId owner;
        RoutineId id;
        bool dead = false;
        RoutineWait wait = RoutineWait::None;
        uint64_t suspend_frame = 0;
        double wake_time = 0.0;
    };
    struct DelayedCall {
        SlotId component;
        const MethodInfo* method;
        int arg;
        double due;
    };
    struct DelayedDestroy {
        SlotId object;
        double due;
    };

    EngineConfig config_;
    FrameTime time_;
    Random random_;
    UtcClock clock_;
    Input input_;
    std::unique_ptr<Pref_Store> prefs_;
    std::unique_ptr<AudioSystem> audio_;
    std::unique_ptr<AppServices> app_;
    std::unique_ptr<RenderSettings> render_;
    std::unique_ptr<PhysicsWorld> physics_;
    std::unique_ptr<UiSystem> ui_;
    std::vector<Subsystem*> subsystems_;

    std::vector<ObjectSlot> objects_;
    std::vector<uint32_t> free_objects_;
    std::vector<ComponentSlot> component_slots_;
    std::vector<uint32_t> free_components_;
    std::vector<GameObject*> object_order_;     // creation order; destroyed entries removed in step 9
    // Counts every change to which objects and components a scan finds (created, staged,
    // destroyed, attached); kept scans older than it are redone.
    uint64_t structure_ = 0;
    struct Scan {
        uint64_t structure = std::numeric_limits<uint64_t>::max();  // none yet
        std::vector<const void*> found;                             // each a T* of the scan's type
    };
    mutable std::unordered_map<std::type_index, Scan> scans_;
    template <class T>
    const std::vector<const void*>& scan() const;
    std::vector<Component*> update_order_;      // creation order; destroyed entries removed in step 9
    std::vector<Component*> step_order_;        // the same order, only components that step
    // step_order_ split, as last laid out: the steps that run in order and those beside them.
    std::vector<Component*> ordered_steps_;
    std::vector<Component*> beside_steps_;
    uint64_t laid_out_structure_ = std::numeric_limits<uint64_t>::max();
    uint64_t laid_out_relayouts_ = 0;
    std::atomic<uint64_t> relayouts_{0};
    // The place in step_order_ of the step running now: 0 before the frame steps, past every
    // place once they are done.
    size_t step_position_ = 0;
    std::vector<Component*> pending_starts_;
    std::vector<SlotId> destroy_queue_;
    std::vector<SlotId> component_destroy_queue_;
    std::vector<std::unique_ptr<GameObject>> dead_objects_;    // torn down, freed in bury_the_dead()
    std::vector<std::unique_ptr<Component>> dead_components_;
    std::vector<DelayedDestroy> delayed_destroys_;

    std::vector<RoutineEntry> routines_;
    std::vector<RoutineEntry> new_routines_;    // started during the Routine step; merged after it
    bool in_routine_step_ = false;
    RoutineId next_routine_id_ = 1;
    // What the Routine steps may find due, kept on the safe side: a step whose kind nobody waits
    // for, with nothing to tidy, skips the list.
    double next_seconds_wake_ = std::numeric_limits<double>::infinity();
    bool next_frame_waits_ = false;
    bool end_of_frame_waits_ = false;
    bool routines_to_compact_ = false;
    std::vector<DelayedCall> delayed_calls_;

    MainThreadQueue main_queue_;
    ParallelSteps parallel_steps_;
    std::thread::id main_thread_ = std::this_thread::get_id();
    Services services_;  // cleared in ~Engine after the scene objects, before the subsystems

    std::string scene_name_;
    std::string requested_scene_;
    uint64_t scene_generation_ = 0;
    std::shared_ptr<AsyncSceneLoad> async_load_;
    std::unique_ptr<SceneStage> async_stage_;
    std::unordered_map<std::string, std::shared_ptr<const Template>> template_cache_;
    bool in_frame_ = false;
    bool applying_scene_change_ = false;

    void run_pending_starts();
    void run_updates();
    void lay_out_steps();
    void settle_now(Component& c);
    void run_routines(RoutineWait kind);
    void resume(RoutineEntry& e);
    void note_wait(RoutineEntry& e);       // copies the wait out of the frame after a resume
    void expect_wake(const RoutineEntry& e);  // lets the next steps know it may come due
    void run_delayed_calls();
    void run_destroys();
    void destroy_now(GameObject& obj);
    void destroy_component_now(Component& c);
    void teardown_component(Component& c);
    void bury_the_dead();
    void apply_scene_change();
    void advance_async_load();
    void replace_scene_objects();
    void finish_scene_build(std::vector<GameObject*>& roots);
    void compact_routines();
};

// Inline: every handle resolves through these, many times a frame.
inline GameObject* Engine::get(SlotId id) const {
    if (id.index >= objects_.size()) return nullptr;
    auto& slot = objects_[id.index];
    if (slot.generation != id.generation || !slot.object) return nullptr;
    return slot.object.get();
}

inline Component* Engine::get_component(SlotId id) const {
    if (id.index >= component_slots_.size()) return nullptr;
    auto& slot = component_slots_[id.index];
    if (slot.generation != id.generation) return nullptr;
    return slot.component;
}

// A scan of the whole scene is kept per type until an object or component comes or goes: the
// window and the game ask for the same few types every frame, and a large level has thousands
// of objects to walk.
template <class T>
const std::vector<const void*>& Engine::scan() const {
    Scan& kept = scans_[std::type_index(typeid(T))];
    if (kept.structure == structure_) return kept.found;
    kept.found.clear();
    for (auto* o : object_order_) {
        if (o->is_destroy_pending() || o->is_staged()) continue;
        for (auto& c : o->components())
            if (auto* t = component_cast<T>(c.get()); t && !c->is_destroyed()) kept.found.push_back(t);
    }
    kept.structure = structure_;
    return kept.found;
}

template <class T>
void Engine::find_all(std::vector<T*>& out) const {
    for (const void* t : scan<T>()) out.push_back(static_cast<T*>(const_cast<void*>(t)));
}

template <class T>
T* Engine::find_one() const {
    const auto& found = scan<T>();
    return found.empty() ? nullptr : static_cast<T*>(const_cast<void*>(found.front()));
}

template <class T>
T* Component::get_component() const {
    return object_->get_component<T>();
}

}  // namespace engine
