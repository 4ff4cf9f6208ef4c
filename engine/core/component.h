#pragma once
// The base of every behaviour. Lifecycle guarantees, in the words the game uses:
//  - created (on_create): once, when the object is first active in the hierarchy. The object's
//    other components exist but may not have been created yet.
//  - enabled / disabled (on_enable / on_disable): each time the component starts or stops
//    taking part (its own flag and its object's activity). Called at once, also mid-frame.
//  - first run (start): once, before the component's first frame step, at the start of a
//    frame. Every component of the scene has been created by then.
//  - every frame (update): while enabled and active; order is creation order (scene-file
//    order, depth first, components in listed order; spawned objects after). A type whose step
//    may run beside other such steps (parallel_writes) steps after all the others instead,
//    side by side with them (parallel_steps.h).
//  - trigger entry / collision: from the physics step, for both objects of the pair.
//  - focus / pause: when the application loses or regains focus, or is paused or resumed.
//  - destroyed (on_destroy): once; nothing is called on the component afterwards.
// Disabling a component stops its frame step only; its Routines go on. Deactivating its
// object ends them.
#include <cstdint>
#include <optional>
#include <type_traits>
#include <string>
#include <string_view>
#include <variant>

#include "engine/core/handle.h"
#include "engine/core/routine.h"

namespace engine {

class Engine;
class ObjectStore;
class GameObject;
class Transform;
class Collider;
struct Collision;
struct TypeInfoBase;

// What a frame step writes, for a type whose step may run beside other such steps once every
// ordered step of the frame has run (parallel_steps.h):
//   OwnObject  its own fields and its own object's transform; it reads its own object, its
//              object's parents, and objects whose names it gives in parallel_reads_steady;
//   Below      its own fields and objects below its own; it reads its own object, its
//              object's parents, and nothing else that another component writes.
// Ordered (the default): anything; the step runs in order with the others.
// The steps beside of one object run one after the other on one thread, in their order, so that
// each may read what another of them writes to their object (a walker moves the figure whose
// animation reads where it stands).
enum class StepWrites : uint8_t { Ordered, OwnObject, Below };

// A value as the scenario runner compares it: numbers as numbers, texts as texts.
using ScriptValue = std::variant<double, std::string>;

using RoutineId = uint64_t;

class Component {
public:
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    virtual ~Component() = default;

    GameObject& object() const { return *object_; }
    Transform& transform() const;
    Engine& engine() const { return *engine_; }
    SlotId id() const { return id_; }
    template <class T = Component>
    ComponentHandle<T> handle() const { return ComponentHandle<T>(store_, id_); }

    bool enabled() const { return enabled_; }
    void set_enabled(bool on);
    bool is_active_and_enabled() const;
    bool is_destroyed() const { return destroyed_; }
    bool has_started() const { return started_; }
    // Whether its frame step runs beside other steps, as last laid out (parallel_writes).
    bool steps_beside() const { return beside_; }

    // The registry's description of this component's type (null for unregistered types).
    const TypeInfoBase* type_info() const { return type_info_; }

    template <class T>
    T* get_component() const;

    // Routines: owned by this component, resumed by the engine once per frame.
    // Starting runs the Routine at once up to its first wait.
    RoutineId start_routine(Routine routine);
    void stop_routine(RoutineId id);
    void stop_all_routines();

    // Calls a named operation of this component (from the registry) after `seconds` of scaled
    // game time. Cancelled only when the component is destroyed.
    void invoke(std::string_view operation, float seconds);

    // What a script's `expect` compares when a field refers to this component.
    // Empty: the referring field compares its object's active flag.
    virtual std::optional<ScriptValue> script_value() const { return std::nullopt; }

protected:
    virtual void on_create() {}
    virtual void on_enable() {}
    virtual void on_disable() {}
    virtual void start() {}
    virtual void update() {}
    virtual void on_trigger_enter(Collider& /*other*/) {}
    virtual void on_collision_enter(const Collision& /*collision*/) {}
    virtual void on_focus(bool /*has_focus*/) {}
    virtual void on_pause(bool /*paused*/) {}
    virtual void on_destroy() {}
    // Pointer pressed on this object's collider (screen pixels).
    virtual void on_pointer_down(float /*x*/, float /*y*/) {}
    // For a type whose frame step reads arrays of its own on the heap: the frame loop calls this
    // a few components ahead of the step (when `prefetches_` is set) so that it can ask for that
    // memory early, and a large crowd's cache misses overlap. It reads only this component's own
    // fields and changes nothing.
    virtual void prefetch_step() const {}
    bool prefetches_ = false;
    // Whether this component's frame step, as things stand, may run beside other steps, and what
    // it writes then. Asked again whenever objects or components come or go, an object changes
    // parent, or ObjectStore::relayout_steps is called. The engine runs it in order all the same
    // where a parent's component might write what it reads.
    virtual StepWrites parallel_writes() const { return StepWrites::Ordered; }
    // For StepWrites::OwnObject: the other objects the step reads are written by no step that
    // runs beside it (ObjectStore::moved_beside_others tells).
    virtual bool parallel_reads_steady() const { return true; }

private:
    friend class ObjectStore;
    friend class GameObject;
    friend struct ComponentAccess;
    Engine* engine_ = nullptr;
    ObjectStore* store_ = nullptr;
    GameObject* object_ = nullptr;
    const TypeInfoBase* type_info_ = nullptr;
    SlotId id_;
    bool enabled_ = true;
    bool enabled_called_ = false;  // on_enable delivered and not yet matched by on_disable
    bool created_ = false;
    bool started_ = false;
    bool start_queued_ = false;
    bool destroyed_ = false;
    bool updatable_ = false;  // started, enabled and active: the frame step's one test
    bool steps_ = true;       // its type overrides update(); the frame loop visits no others
    bool beside_ = false;     // its step runs after the ordered ones, beside others like it
    bool beside_follows_ = false;  // beside: it runs right after the step before it in the batch,
                                   // on the same thread (an earlier step of its object)
    uint32_t step_index_ = 0;         // its place in the frame steps' order, as last laid out
    uint64_t stepped_frame_ = ~uint64_t{0};  // the frame whose step it last ran, when beside_
};

// Lets engine subsystems (physics, UI) deliver callbacks without making them public to the game.
struct ComponentAccess {
    static void trigger_enter(Component& c, Collider& other) { c.on_trigger_enter(other); }
    static void collision_enter(Component& c, const Collision& col) { c.on_collision_enter(col); }
    static void pointer_down(Component& c, float x, float y) { c.on_pointer_down(x, y); }
    static void set_type_info(Component& c, const TypeInfoBase* t) { c.type_info_ = t; }
    static void set_steps(Component& c, bool steps) { c.steps_ = steps; }
    static StepWrites parallel_writes(const Component& c) { return c.parallel_writes(); }
    // A step laid out beside the others, unless it has run this frame already (brought
    // forward by ObjectStore::settle_step) or the component no longer steps.
    static void step_beside(Component& c, uint64_t frame) {
        if (!c.updatable_ || c.stepped_frame_ == frame) return;
        c.stepped_frame_ = frame;
        c.update();
    }
    static bool follows(const Component& c) { return c.beside_follows_; }
    static void prefetch_step(const Component& c) {
        if (c.prefetches_) c.prefetch_step();
    }
};

namespace detail {
// Names update() from inside a class derived from T, where a protected override is reachable:
// the member pointer's class is Component's unless T or a base of it overrides the step.
template <class T>
struct StepProbe : T {
    static constexpr bool steps() {
        if constexpr (requires { &StepProbe::update; })
            return !std::is_same_v<decltype(&StepProbe::update), void (Component::*)()>;
        else
            return true;  // a private override: it steps
    }
};
}  // namespace detail

// Whether components of type T have a frame step of their own. Most data components (renderers,
// UI rects) have none, and a scene holds many of them: the frame loop leaves them out.
template <class T>
constexpr bool steps_every_frame() {
    if constexpr (std::is_final_v<T>)
        return true;
    else
        return detail::StepProbe<T>::steps();
}

}  // namespace engine
