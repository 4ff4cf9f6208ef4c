#pragma once
// The store of one engine's scene objects and components: their slots (what handles resolve
// through), their lifecycle calls (created, enabled, first run, destroyed), the frame steps in
// creation order, the deferred destroys, and the lookups by name, tag, path and type.
//
// It changes objects only when told to: the frame (Engine::frame) runs its steps and destroys,
// objects and components report their own changes through the calls behind StoreKey, and the
// scene builders stage objects through the calls behind StagingKey.
#include <atomic>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/parallel_steps.h"
#include "engine/core/subsystem.h"
#include "engine/core/time.h"
#include "engine/core/type_catalog.h"

namespace engine {

class Engine;
class Scheduler;
class SceneLoader;
class SceneStage;
class Template;
struct LoadContext;

class ObjectStore {
public:
    // Passkeys: only the object model reports its own changes, only the scene builders stage,
    // only the frame runs the steps.
    class StoreKey {
        friend class GameObject;
        friend class Transform;
        friend class Component;
        StoreKey() = default;
    };
    class StagingKey {
        friend struct LoadContext;
        friend class Template;
        friend class SceneStage;
        friend class SceneLoader;
        StagingKey() = default;
    };
    class FrameKey {
        friend class Engine;
        FrameKey() = default;
    };

    // `engine` is what components and objects hand to the game; `subsystems` hear every
    // component come and go; `scheduler` ends the Routines of components that leave; `types`
    // describes each component's type.
    ObjectStore(Engine& engine, const FrameTime& time, const std::vector<Subsystem*>& subsystems, Scheduler& scheduler,
                const TypeCatalog& types);
    ~ObjectStore();
    ObjectStore(const ObjectStore&) = delete;
    ObjectStore& operator=(const ObjectStore&) = delete;

    Engine& engine() const { return engine_; }
    Scheduler& scheduler() const { return scheduler_; }
    const TypeCatalog& types() const { return types_; }

    // ---- objects ----
    GameObject& create_object(std::string name, GameObject* parent = nullptr);
    // Marks the object and its subtree; they go in the frame's destroy step.
    void destroy(GameObject& obj);
    void destroy(Component& c);
    GameObject* find(std::string_view name) const;
    GameObject* find_with_tag(std::string_view tag) const;
    // Every object the scene holds (active or not; not staged or being destroyed) tagged `a` or
    // `b`, in creation order.
    void find_tagged(std::string_view a, std::string_view b, std::vector<GameObject*>& out) const;
    GameObject* find_path(std::string_view path) const;
    void keep_across_loads(GameObject& obj);
    GameObject* get(SlotId id) const;
    Component* get_component(SlotId id) const;
    void for_each_object(const std::function<void(GameObject&)>& fn) const;
    size_t object_count() const;
    template <class T>
    void find_all(std::vector<T*>& out) const;
    template <class T>
    T* find_one() const;
    // Moves whenever what a scan finds may have changed; while it stands, find_all finds the same.
    uint64_t structure() const { return structure_; }

    void set_focus(bool has_focus);
    void set_paused(bool paused);

    // ---- frame steps that run side by side (parallel_steps.h) ----
    ParallelSteps& parallel_steps() { return parallel_steps_; }
    void relayout_steps() { relayouts_.fetch_add(1, std::memory_order_relaxed); }
    void settle_step(const Component& c) {
        if (c.beside_ && step_position_ > c.step_index_ && c.stepped_frame_ != time_.frame_count)
            settle_now(const_cast<Component&>(c));
    }
    static bool moved_beside_others(const GameObject& o);

    // ---- what objects and components report ----
    void on_component_attached(StoreKey, GameObject& obj, Component& c);
    void activate_component(StoreKey, Component& c) { activate(c); }
    void deactivate_component(StoreKey, Component& c) { deactivate(c); }
    void refresh_activity(StoreKey, GameObject& obj) { refresh(obj); }
    // A tag decides what tag lookups find.
    void on_retagged(StoreKey, GameObject& obj, const std::string& before);

    // ---- staging: objects built by a scene or template load, inactive until unstaged ----
    GameObject& create_staged_object(StagingKey, std::string name, GameObject* parent) {
        return stage(std::move(name), parent);
    }
    void unstage(StagingKey, GameObject& root);
    void discard_staged(StagingKey, GameObject& obj);  // at once, with its subtree
    // Destroys, at once, every root object that does not survive loads (and its subtree).
    void replace_scene_objects(StagingKey);

    // ---- the frame's steps ----
    void run_pending_starts(FrameKey);
    void run_updates(FrameKey);
    void run_destroys(FrameKey) { destroy_queued(); }
    void destroy_everything(FrameKey);  // the engine's teardown

private:
    struct ObjectSlot {
        std::unique_ptr<GameObject> object;
        uint32_t generation = 1;
    };
    struct ComponentSlot {
        Component* component = nullptr;
        uint32_t generation = 1;
    };
    struct Scan {
        uint64_t structure = std::numeric_limits<uint64_t>::max();  // none yet
        std::vector<const void*> found;                             // each a T* of the scan's type
        std::vector<Component*> parts;                              // the same, as components
        const void* (*as_type)(Component*) = nullptr;                // the component as a T, or null
        uint64_t asked_frame = 0;                                    // the last frame that asked for it
    };

    Engine& engine_;
    const FrameTime& time_;
    const std::vector<Subsystem*>& subsystems_;
    Scheduler& scheduler_;
    const TypeCatalog& types_;

    std::vector<ObjectSlot> objects_;
    std::vector<uint32_t> free_objects_;
    std::vector<ComponentSlot> component_slots_;
    std::vector<uint32_t> free_components_;
    std::vector<GameObject*> object_order_;  // creation order; destroyed entries removed in bury_the_dead
    // Counts every change to which objects and components a scan finds (created, staged,
    // destroyed, attached, retagged); kept scans older than it are redone, those mended through a
    // change (change()) move with it.
    uint64_t structure_ = 0;
    mutable std::unordered_map<std::type_index, Scan> scans_;
    // Per tag, every object that carries it (active or not; not staged or being destroyed), in
    // creation order.
    struct TagScan {
        uint64_t structure = std::numeric_limits<uint64_t>::max();
        std::vector<GameObject*> found;
        uint64_t asked_frame = 0;
    };
    struct TagHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
    };
    mutable std::unordered_map<std::string, TagScan, TagHash, std::equal_to<>> tag_scans_;
    // The kept scans out of date that were asked for in the last frames (those a frame asks for
    // again), in one walk of the scene: a change of structure makes them all old at once, and each
    // walk of a large level costs its thousands of objects' cache misses, whatever it looks for.
    // Scans not asked for lately wait until they are.
    static constexpr uint64_t kRecentFrames = 2;
    void rescan() const;
    // A change to the scene that the kept scans can follow without a walk: `typed` and `tagged`
    // mend each scan that was current, which then stays current. Any other change is counted
    // (++structure_) and the scans are made again when next asked.
    template <class TypedMend, class TagMend>
    void change(TypedMend&& typed, TagMend&& tagged);
    // A change to nothing a scan finds (a staged object, the buried dead): the scans stay current.
    void change_outside_scans();
    // Leaves the scans without the objects of `gone` or their components.
    void mend_out(std::vector<const GameObject*> gone);
    // Adds the objects of `joining` (just unstaged) and their components.
    void mend_in(std::vector<const GameObject*> joining);
    uint64_t serials_ = 0;
    bool asked_lately(uint64_t asked_frame) const { return asked_frame + kRecentFrames >= time_.frame_count; }
    const TagScan& tag_scan(std::string_view tag) const;
    std::vector<Component*> update_order_;  // creation order; destroyed entries removed in bury_the_dead
    std::vector<Component*> step_order_;    // the same order, only components that step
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
    std::vector<std::unique_ptr<GameObject>> dead_objects_;  // torn down, freed in bury_the_dead()
    std::vector<std::unique_ptr<Component>> dead_components_;
    ParallelSteps parallel_steps_;

    template <class T>
    const std::vector<const void*>& scan() const;
    GameObject& stage(std::string name, GameObject* parent);
    SlotId allocate_component_slot(Component& c);
    void activate(Component& c);
    void deactivate(Component& c);
    void refresh(GameObject& obj);
    void lay_out_steps();
    void settle_now(Component& c);
    void destroy_queued();
    void destroy_now(GameObject& obj);
    void destroy_component_now(Component& c);
    void teardown_component(Component& c);
    void bury_the_dead();
};

// Inline: every handle resolves through these, many times a frame.
inline GameObject* ObjectStore::get(SlotId id) const {
    if (id.index >= objects_.size()) return nullptr;
    auto& slot = objects_[id.index];
    if (slot.generation != id.generation || !slot.object) return nullptr;
    return slot.object.get();
}

inline Component* ObjectStore::get_component(SlotId id) const {
    if (id.index >= component_slots_.size()) return nullptr;
    auto& slot = component_slots_[id.index];
    if (slot.generation != id.generation) return nullptr;
    return slot.component;
}

// A scan of the whole scene is kept per type until an object or component comes or goes: the
// window and the game ask for the same few types every frame, and a large level has thousands
// of objects to walk.
template <class T>
const std::vector<const void*>& ObjectStore::scan() const {
    Scan& kept = scans_[std::type_index(typeid(T))];
    kept.asked_frame = time_.frame_count;
    if (kept.structure == structure_) return kept.found;
    kept.as_type = [](Component* c) -> const void* { return component_cast<T>(c); };
    rescan();
    return kept.found;
}

template <class T>
void ObjectStore::find_all(std::vector<T*>& out) const {
    for (const void* t : scan<T>()) out.push_back(static_cast<T*>(const_cast<void*>(t)));
}

template <class T>
T* ObjectStore::find_one() const {
    const auto& found = scan<T>();
    return found.empty() ? nullptr : static_cast<T*>(const_cast<void*>(found.front()));
}

}  // namespace engine
