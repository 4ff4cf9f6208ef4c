#include "engine/runtime/engine.h"

#include <algorithm>
#include <cassert>
#include <limits>
#include <utility>

#include "engine/app/app_services.h"
#include "engine/audio/audio_system.h"
#include "engine/core/log.h"
#include "engine/physics/physics_world.h"
#include "engine/prefs/pref_store.h"
#include "engine/render/render_settings.h"
#include "engine/scene/engine_types.h"
#include "engine/scene/registry.h"
#include "engine/scene/scene_stage.h"
#include "engine/scene/template.h"
#include "engine/ui/ui_system.h"

namespace engine {

Component* detail::resolve_component(Engine* engine, SlotId id) {
    return engine ? engine->get_component(id) : nullptr;
}

GameObject* ObjectHandle::get() const { return engine_ ? engine_->get(id_) : nullptr; }

Engine::Engine(EngineConfig config) : config_(std::move(config)), random_(config_.seed) {
    register_engine_types();
    time_.fixed_delta = config_.fixed_delta;
    if (config_.headless) clock_.set_fixed(UtcClock::kHeadlessStart);  // no wall clock in tests
    prefs_ = config_.data_dir.empty() ? Pref_Store::in_memory() : Pref_Store::open(config_.data_dir);
    audio_ = std::make_unique<AudioSystem>(*this);
    app_ = std::make_unique<AppServices>(*this);
    render_ = std::make_unique<RenderSettings>(*this);
    physics_ = std::make_unique<PhysicsWorld>(*this);
    ui_ = std::make_unique<UiSystem>(*this);
    add_subsystem(physics_.get());
    add_subsystem(ui_.get());
    add_subsystem(audio_.get());
    add_subsystem(render_.get());
}

Engine::~Engine() {
    // Tear down every object while the subsystems still exist, so components can unhook.
    async_stage_.reset();
    std::vector<ObjectHandle> roots;
    for (auto* o : object_order_)
        if (!o->transform().parent()) roots.push_back(o->handle());
    for (auto& h : roots)
        if (auto* o = h.get()) destroy_now(*o);
    bury_the_dead();
    for (auto& r : routines_)
        if (r.handle) r.handle.destroy();
    for (auto& r : new_routines_)
        if (r.handle) r.handle.destroy();
    // Services go next: their worker threads stop while the engine they post to still exists.
    services_.clear();
    subsystems_.clear();
}

void Engine::replace_prefs(std::unique_ptr<Pref_Store> store) { prefs_ = std::move(store); }

void Engine::remove_subsystem(Subsystem* s) { std::erase(subsystems_, s); }

// ---------------------------------------------------------------- the frame

void Engine::frame(float unscaled_dt) {
    assert(!in_frame_ && "Engine::frame() called from inside a frame");
    in_frame_ = true;
    time_.advance(unscaled_dt);
    step_position_ = 0;

    run_pending_starts();                                             // 1

    physics_->advance(time_.delta);                                   // 2

    for (auto* s : subsystems_) s->before_main_thread_queue();        // 3
    main_queue_.run();

    for (auto* s : subsystems_) s->before_update();                   // 4
    run_updates();
    run_routines(RoutineWait::Seconds);                               // 5
    run_delayed_calls();                                              // 6
    for (auto* s : subsystems_) s->after_update();                    // 7
    for (auto* s : subsystems_) s->render();
    run_routines(RoutineWait::EndOfFrame);                            // 8
    run_destroys();                                                   // 9
    apply_scene_change();                                             // 10
    run_destroys();
    advance_async_load();
    prefs_->flush();                                                  // 11
    input_.end_frame();
    in_frame_ = false;
}

void Engine::run_pending_starts() {
    // Index loop: a first run may spawn objects whose own first run joins this pass.
    for (size_t i = 0; i < pending_starts_.size(); ++i) {
        Component* c = pending_starts_[i];
        if (!c) continue;
        c->start_queued_ = false;
        if (c->destroyed_ || c->started_) continue;
        if (!c->is_active_and_enabled() || c->object_->destroy_pending_) continue;
        c->started_ = true;
        c->start();
        c->updatable_ = c->enabled_called_ && !c->destroyed_;
    }
    pending_starts_.clear();
}

namespace {
// How far ahead the frame step asks for the components it will call, and for their objects'
// transforms: a crowd's components are scattered over more memory than the caches hold, and
// asking early lets the misses overlap instead of stalling each call in turn.
constexpr size_t kComponentsAhead = 8;
constexpr size_t kObjectsAhead = 4;
constexpr size_t kDataAhead = 4;  // for a component's own arrays, once the component has arrived

void prefetch_lines(const void* p, size_t bytes) {
    for (size_t at = 0; at < bytes; at += 64) __builtin_prefetch(static_cast<const char*>(p) + at);
}
}  // namespace

void Engine::run_updates() {
    const uint64_t relayouts = relayouts_.load(std::memory_order_relaxed);
    if (laid_out_structure_ != structure_ || laid_out_relayouts_ != relayouts) {
        laid_out_structure_ = structure_;
        laid_out_relayouts_ = relayouts;
        lay_out_steps();
    }
    Component* const* steps = ordered_steps_.data();
    const size_t n = ordered_steps_.size();
    for (size_t i = 0; i < n; ++i) {
        if (i + kComponentsAhead < n) prefetch_lines(steps[i + kComponentsAhead], 256);
        if (i + kObjectsAhead < n) __builtin_prefetch(steps[i + kObjectsAhead]->object_);  // its transform's line
        if (i + kDataAhead < n) ComponentAccess::prefetch_step(*steps[i + kDataAhead]);
        Component* c = steps[i];
        step_position_ = c->step_index_;
        if (c->updatable_) c->update();
    }
    step_position_ = std::numeric_limits<size_t>::max();
    // A step in order that reparented an object or added a component may have left the layout
    // unsafe to share out: this frame the steps beside run one after the other.
    const bool unchanged = laid_out_structure_ == structure_ && laid_out_relayouts_ == relayouts_.load(std::memory_order_relaxed);
    parallel_steps_.run(beside_steps_.data(), beside_steps_.size(), time_.frame_count, unchanged);
}

namespace {
bool writes_beside(const Component& c) { return ComponentAccess::parallel_writes(c) != StepWrites::Ordered; }

bool anything_writes_beside(const GameObject& o) {
    for (const auto& c : o.components())
        if (writes_beside(*c)) return true;
    return false;
}

bool parents_write_beside(const GameObject& o) {
    for (const GameObject* up = o.transform().parent(); up; up = up->transform().parent())
        if (anything_writes_beside(*up)) return true;
    return false;
}
}  // namespace

bool Engine::moved_beside_others(const GameObject& o) {
    for (const auto& c : o.components())
        if (ComponentAccess::parallel_writes(*c) == StepWrites::OwnObject) return true;
    return parents_write_beside(o);
}

// Whether a step may run beside the others is asked of every candidate, not only of those that
// end up beside: a parent's component that might write beside keeps its children's steps in
// order, whatever it answers itself, so the layout does not depend on the order it is made in.
void Engine::lay_out_steps() {
    ordered_steps_.clear();
    beside_steps_.clear();
    for (size_t i = 0; i < step_order_.size(); ++i) {
        Component* c = step_order_[i];
        c->step_index_ = static_cast<uint32_t>(i);
        const StepWrites writes = c->destroyed_ ? StepWrites::Ordered : c->parallel_writes();
        bool beside = writes != StepWrites::Ordered && !parents_write_beside(*c->object_);
        if (beside && writes == StepWrites::OwnObject) {
            for (const auto& other : c->object_->components())
                if (other.get() != c && other->parallel_writes() == StepWrites::OwnObject) beside = false;
            beside = beside && c->parallel_reads_steady();
        }
        c->beside_ = beside;
        (beside ? beside_steps_ : ordered_steps_).push_back(c);
    }
}

void Engine::settle_now(Component& c) {
    c.stepped_frame_ = time_.frame_count;
    if (c.updatable_) c.update();
}

// ---------------------------------------------------------------- lifecycle

SlotId Engine::allocate_component_slot(Component& c) {
    uint32_t index;
    if (!free_components_.empty()) {
        index = free_components_.back();
        free_components_.pop_back();
    } else {
        index = static_cast<uint32_t>(component_slots_.size());
        component_slots_.push_back({});
    }
    component_slots_[index].component = &c;
    return SlotId{index, component_slots_[index].generation};
}

void Engine::on_component_attached(GameObject& obj, Component& c) {
    ++structure_;
    c.engine_ = this;
    c.object_ = &obj;
    c.id_ = allocate_component_slot(c);
    if (!c.type_info_) c.type_info_ = Registry::global().find(typeid(c));
    update_order_.push_back(&c);
    if (c.steps_) step_order_.push_back(&c);
    if (obj.active_in_hierarchy_) {
        c.created_ = true;
        c.on_create();
        if (c.enabled_ && !c.destroyed_ && obj.active_in_hierarchy_) activate_component(c);
    }
}

void Engine::activate_component(Component& c) {
    if (c.enabled_called_ || c.destroyed_) return;
    c.enabled_called_ = true;
    // Its place in the order went by while it could not step: as in order, it does not step
    // this frame.
    if (c.beside_ && step_position_ > c.step_index_) c.stepped_frame_ = time_.frame_count;
    c.updatable_ = c.started_;
    for (auto* s : subsystems_) s->component_activated(c);
    c.on_enable();
    if (!c.started_ && !c.start_queued_ && c.is_active_and_enabled()) {
        c.start_queued_ = true;
        pending_starts_.push_back(&c);
    }
}

void Engine::deactivate_component(Component& c) {
    if (!c.enabled_called_) return;
    c.enabled_called_ = false;
    settle_step(c);  // it stepped at its place in the order, before this
    c.updatable_ = false;
    for (auto* s : subsystems_) s->component_deactivated(c);
    c.on_disable();
}

void Engine::refresh_activity(GameObject& obj) {
    auto* parent = obj.transform_.parent();
    const bool now = obj.active_self_ && !obj.staged_ && (!parent || parent->active_in_hierarchy_);
    if (now == obj.active_in_hierarchy_) return;
    obj.active_in_hierarchy_ = now;
    if (now) {
        // Index loop: on_create may add components to this object.
        for (size_t i = 0; i < obj.components_.size(); ++i) {
            Component& c = *obj.components_[i];
            if (c.destroyed_) continue;
            if (!c.created_) {
                c.created_ = true;
                c.on_create();
            }
            if (!obj.active_in_hierarchy_) return;  // on_create deactivated its own object
            if (c.enabled_) activate_component(c);
        }
    } else {
        for (auto& c : obj.components_) {
            stop_routines_of(*c);
            deactivate_component(*c);
        }
    }
    for (auto& h : std::vector<ObjectHandle>(obj.transform_.children_))
        if (auto* child = h.get()) refresh_activity(*child);
}

GameObject& Engine::create_object(std::string name, GameObject* parent) {
    GameObject& o = create_staged_object(std::move(name), parent);
    o.staged_ = false;
    ++structure_;
    refresh_activity(o);
    return o;
}

GameObject& Engine::create_staged_object(std::string name, GameObject* parent) {
    uint32_t index;
    if (!free_objects_.empty()) {
        index = free_objects_.back();
        free_objects_.pop_back();
    } else {
        index = static_cast<uint32_t>(objects_.size());
        objects_.push_back({});
    }
    auto& slot = objects_[index];
    slot.object = std::make_unique<GameObject>(*this, SlotId{index, slot.generation}, std::move(name));
    GameObject& o = *slot.object;
    o.staged_ = true;
    if (parent) {
        o.transform_.parent_ = parent->handle();
        parent->transform_.children_.push_back(o.handle());
    }
    object_order_.push_back(&o);
    ++structure_;
    return o;
}

void Engine::unstage(GameObject& root) {
    // Clear the whole subtree first so that activation sees a complete, unstaged hierarchy.
    std::vector<GameObject*> stack{&root};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        o->staged_ = false;
        for (auto& h : o->transform_.children_)
            if (auto* c = h.get()) stack.push_back(c);
    }
    ++structure_;
    refresh_activity(root);
}

void Engine::discard_staged(GameObject& obj) {
    if (!obj.staged_) return;
    destroy_now(obj);
    bury_the_dead();
}

void Engine::destroy(GameObject& obj, float delay) {
    if (obj.destroy_pending_) return;
    if (delay > 0.0f) {
        delayed_destroys_.push_back({obj.id(), time_.game_time + delay});
        return;
    }
    std::vector<GameObject*> stack{&obj};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        o->destroy_pending_ = true;
        for (auto& h : o->transform_.children_)
            if (auto* c = h.get()) stack.push_back(c);
    }
    ++structure_;
    destroy_queue_.push_back(obj.id());
}

void Engine::destroy(Component& c) {
    if (c.destroyed_) return;
    component_destroy_queue_.push_back(c.id());
}

void Engine::teardown_component(Component& c) {
    stop_routines_of(c);
    deactivate_component(c);
    for (auto* s : subsystems_) s->component_removed(c);
    if (c.created_) c.on_destroy();
    c.destroyed_ = true;
    ++structure_;
    auto& slot = component_slots_[c.id_.index];
    slot.component = nullptr;
    ++slot.generation;
    free_components_.push_back(c.id_.index);
}

void Engine::destroy_component_now(Component& c) {
    teardown_component(c);
    // The frame lists drop it in bury_the_dead(); the object gives it up now.
    auto& comps = c.object_->components_;
    auto it = std::find_if(comps.begin(), comps.end(), [&c](const std::unique_ptr<Component>& u) { return u.get() == &c; });
    if (it != comps.end()) {
        dead_components_.push_back(std::move(*it));
        comps.erase(it);
    }
}

void Engine::destroy_now(GameObject& obj) {
    obj.destroy_pending_ = true;
    ++structure_;
    for (auto& h : std::vector<ObjectHandle>(obj.transform_.children_))
        if (auto* child = h.get()) destroy_now(*child);
    for (auto& c : obj.components_)
        if (!c->destroyed_) teardown_component(*c);
    if (auto* parent = obj.transform_.parent(); parent && !parent->destroy_pending_)
        std::erase(parent->transform_.children_, obj.handle());
    auto& slot = objects_[obj.id_.index];
    ++slot.generation;
    free_objects_.push_back(obj.id_.index);
    dead_objects_.push_back(std::move(slot.object));
}

// Destroyed objects and components leave the frame lists in one pass per batch: removing them
// one by one would make replacing a scene quadratic in its size.
void Engine::bury_the_dead() {
    if (dead_objects_.empty() && dead_components_.empty()) return;
    ++structure_;
    std::erase_if(object_order_, [](GameObject* o) { return o->destroy_pending_ && !o->engine().get(o->id()); });
    std::erase_if(update_order_, [](Component* c) { return c->destroyed_; });
    std::erase_if(step_order_, [](Component* c) { return c->destroyed_; });
    for (auto& p : pending_starts_)
        if (p && p->destroyed_) p = nullptr;
    dead_components_.clear();
    dead_objects_.clear();
}

void Engine::run_destroys() {
    for (auto& d : delayed_destroys_) {
        if (d.due <= time_.game_time)
            if (auto* o = get(d.object)) {
                destroy(*o);
                d.object = SlotId{};
            }
    }
    std::erase_if(delayed_destroys_, [&](const DelayedDestroy& d) { return d.object.generation == 0 || !get(d.object); });
    for (auto id : std::exchange(component_destroy_queue_, {}))
        if (auto* c = get_component(id)) destroy_component_now(*c);
    // A destroy may queue more (on_destroy of one object destroying another); drain fully.
    while (!destroy_queue_.empty()) {
        auto queue = std::move(destroy_queue_);
        destroy_queue_.clear();
        for (auto id : queue)
            if (auto* o = get(id)) destroy_now(*o);
    }
    bury_the_dead();
}

void Engine::run_delayed_calls() {
    const double now = time_.game_time;
    for (size_t i = 0; i < delayed_calls_.size(); ++i) {
        DelayedCall call = delayed_calls_[i];
        if (call.due > now) continue;
        delayed_calls_[i].due = -1.0;  // consumed
        Component* c = get_component(call.component);
        if (!c || c->destroyed_) continue;
        call.method->call(*c, call.arg);
    }
    std::erase_if(delayed_calls_, [](const DelayedCall& d) { return d.due < 0.0; });
}

void Engine::invoke(Component& c, const MethodInfo& method, int arg, float seconds) {
    delayed_calls_.push_back({c.id(), &method, arg, time_.game_time + seconds});
}

// ---------------------------------------------------------------- lookups

GameObject* Engine::find(std::string_view name) const {
    for (auto* o : object_order_)
        if (!o->destroy_pending_ && !o->staged_ && o->name_ == name) return o;
    return nullptr;
}

GameObject* Engine::find_with_tag(std::string_view tag) const {
    for (auto* o : object_order_)
        if (o->active_in_hierarchy_ && !o->destroy_pending_ && o->tag_ == tag) return o;
    return nullptr;
}

GameObject* Engine::find_path(std::string_view path) const {
    auto slash = path.find('/');
    if (slash + 1 == path.size()) return nullptr;  // "A/" names nothing
    std::string_view first = path.substr(0, slash);
    for (auto* o : object_order_) {
        if (o->destroy_pending_ || o->staged_ || o->transform_.parent() || o->name_ != first) continue;
        if (slash == std::string_view::npos) return o;
        if (auto* found = o->find_child(path.substr(slash + 1))) return found;
    }
    if (slash != std::string_view::npos) return nullptr;
    GameObject* unique = nullptr;
    for (auto* o : object_order_) {
        if (o->destroy_pending_ || o->staged_ || o->name_ != path) continue;
        if (unique) return nullptr;  // ambiguous
        unique = o;
    }
    return unique;
}

void Engine::keep_across_loads(GameObject& obj) {
    GameObject* root = &obj;
    while (auto* p = root->transform_.parent()) root = p;
    root->survive_loads_ = true;
}

void Engine::for_each_object(const std::function<void(GameObject&)>& fn) const {
    for (size_t i = 0; i < object_order_.size(); ++i) {
        auto* o = object_order_[i];
        if (!o->destroy_pending_ && !o->staged_) fn(*o);
    }
}

size_t Engine::object_count() const {
    size_t n = 0;
    for (auto* o : object_order_)
        if (!o->destroy_pending_ && !o->staged_) ++n;
    return n;
}

// ---------------------------------------------------------------- Routines

RoutineId Engine::start_routine(Component& owner, Routine routine) {
    auto h = routine.release();
    if (!h) return 0;
    if (owner.destroyed_ || !owner.object_->active_in_hierarchy_) {
        // A routine cannot run on an inactive object (it would end at once anyway).
        h.destroy();
        return 0;
    }
    auto& p = h.promise();
    p.game_time = &time_.game_time;
    p.frame_count = &time_.frame_count;
    RoutineEntry e{h, owner.id(), next_routine_id_++, false};
    const RoutineId id = e.id;
    h.resume();
    if (h.done()) {
        h.destroy();
        return id;
    }
    note_wait(e);
    if (in_routine_step_)
        new_routines_.push_back(e);
    else
        routines_.push_back(e);
    routines_to_compact_ = routines_to_compact_ || in_routine_step_;
    return id;
}

void Engine::stop_routine(RoutineId id) {
    for (auto* list : {&routines_, &new_routines_})
        for (auto& e : *list)
            if (e.id == id) {
                e.dead = true;
                routines_to_compact_ = true;
            }
}

void Engine::stop_routines_of(const Component& owner) {
    for (auto* list : {&routines_, &new_routines_})
        for (auto& e : *list)
            if (e.owner == owner.id_) {
                e.dead = true;
                routines_to_compact_ = true;
            }
}

size_t Engine::routine_count() const {
    size_t n = 0;
    for (auto* list : {&routines_, &new_routines_})
        for (auto& e : *list)
            if (!e.dead) ++n;
    return n;
}

void Engine::note_wait(RoutineEntry& e) {
    const auto& p = e.handle.promise();
    e.wait = p.wait;
    e.suspend_frame = p.suspend_frame;
    e.wake_time = p.wake_time;
    expect_wake(e);
}

void Engine::expect_wake(const RoutineEntry& e) {
    if (e.wait == RoutineWait::Seconds)
        next_seconds_wake_ = std::min(next_seconds_wake_, e.wake_time);
    else if (e.wait == RoutineWait::NextFrame)
        next_frame_waits_ = true;
    else if (e.wait == RoutineWait::EndOfFrame)
        end_of_frame_waits_ = true;
}

void Engine::resume(RoutineEntry& e) {
    e.handle.promise().wait = RoutineWait::None;
    e.handle.resume();
    if (e.handle.done()) {
        e.dead = true;
        routines_to_compact_ = true;
    } else {
        note_wait(e);
    }
}

void Engine::run_routines(RoutineWait kind) {
    const double now = time_.game_time;
    const uint64_t frame = time_.frame_count;
    const bool end_of_frame = kind == RoutineWait::EndOfFrame;
    const bool any_due = end_of_frame ? end_of_frame_waits_ : (next_frame_waits_ || now >= next_seconds_wake_);
    if (!any_due) {
        if (routines_to_compact_) compact_routines();
        return;
    }
    // The list is read whole: work out afresh what the next steps may find due.
    if (end_of_frame) {
        end_of_frame_waits_ = false;
    } else {
        next_frame_waits_ = false;
        next_seconds_wake_ = std::numeric_limits<double>::infinity();
    }
    in_routine_step_ = true;
    for (size_t i = 0; i < routines_.size(); ++i) {
        if (routines_[i].dead) continue;
        const RoutineEntry& w = routines_[i];
        bool due = false;
        if (end_of_frame) {
            due = w.wait == RoutineWait::EndOfFrame;
        } else if (w.wait == RoutineWait::NextFrame) {
            due = frame > w.suspend_frame;
        } else if (w.wait == RoutineWait::Seconds) {
            due = frame > w.suspend_frame && now >= w.wake_time;
        }
        if (!due) {
            expect_wake(w);
            continue;
        }
        RoutineEntry e = routines_[i];  // resume may append to new_routines_, never to routines_
        resume(e);
        routines_[i].dead = routines_[i].dead || e.dead;
        routines_[i].wait = e.wait;
        routines_[i].suspend_frame = e.suspend_frame;
        routines_[i].wake_time = e.wake_time;
    }
    in_routine_step_ = false;
    compact_routines();
}

void Engine::compact_routines() {
    routines_to_compact_ = false;
    for (auto& e : routines_)
        if (e.dead && e.handle) {
            e.handle.destroy();
            e.handle = {};
        }
    std::erase_if(routines_, [](const RoutineEntry& e) { return !e.handle; });
    for (auto& e : new_routines_) {
        if (e.dead) {
            e.handle.destroy();
            continue;
        }
        routines_.push_back(e);
    }
    new_routines_.clear();
}

// ---------------------------------------------------------------- threads, focus

void Engine::set_focus(bool has_focus) {
    for (size_t i = 0; i < update_order_.size(); ++i)
        if (update_order_[i]->is_active_and_enabled()) update_order_[i]->on_focus(has_focus);
}

void Engine::set_paused(bool paused) {
    for (size_t i = 0; i < update_order_.size(); ++i)
        if (update_order_[i]->is_active_and_enabled()) update_order_[i]->on_pause(paused);
}

// ---------------------------------------------------------------- templates and scenes

std::shared_ptr<const Template> Engine::load_template(std::string_view name) {
    std::string key(name);
    if (auto it = template_cache_.find(key); it != template_cache_.end()) return it->second;
    std::string error;
    auto t = Template::load(config_.assets_dir, key, error);
    if (!t) {
        log_line(error);
        return nullptr;
    }
    template_cache_.emplace(key, t);
    return t;
}

GameObject* Engine::spawn(const Template& tmpl, Vec3 position, Quat rotation) {
    std::string error;
    GameObject* root = tmpl.instantiate(*this, nullptr, error);
    if (!root) {
        log_line(error);
        return nullptr;
    }
    root->transform().set_position_and_rotation(position, rotation);
    unstage(*root);
    return root;
}

void Engine::load_scene(std::string name) { requested_scene_ = std::move(name); }

std::shared_ptr<AsyncSceneLoad> Engine::load_scene_async(std::string name) {
    if (async_stage_) {
        async_stage_->discard();
        async_stage_.reset();
    }
    async_load_ = std::make_shared<AsyncSceneLoad>();
    async_load_->name_ = name;
    std::string error;
    async_stage_ = SceneStage::begin(*this, name, error);
    if (!async_stage_) {
        log_line(error);
        async_load_->failed_ = true;
        async_load_->done_ = true;
    }
    return async_load_;
}

void Engine::replace_scene_objects() {
    std::vector<ObjectHandle> doomed;
    for (auto* o : object_order_)
        if (!o->staged_ && !o->transform_.parent() && !o->survive_loads_) doomed.push_back(o->handle());
    for (auto& h : doomed)
        if (auto* o = h.get()) destroy_now(*o);
    bury_the_dead();
    // Routines and delayed calls of destroyed components are gone with their handles.
    std::erase_if(delayed_destroys_, [&](const DelayedDestroy& d) { return !get(d.object); });
}

void Engine::finish_scene_build(std::vector<GameObject*>& roots) {
    ++scene_generation_;
    for (auto* r : roots) unstage(*r);
}

bool Engine::load_scene_now(const std::string& name) {
    assert((!in_frame_ || applying_scene_change_) &&
           "load_scene_now() inside a frame would replace objects mid-loop: use load_scene(), applied at frame end");
    std::string error;
    auto stage = SceneStage::begin(*this, name, error);
    if (stage)
        while (!stage->step(std::numeric_limits<int>::max())) {
        }
    if (!stage || stage->failed()) {
        log_line(stage ? stage->error() : error);
        if (stage) stage->discard();
        return false;
    }
    replace_scene_objects();
    scene_name_ = name;
    render_->apply_scene_settings(stage->settings());
    auto roots = stage->roots();
    finish_scene_build(roots);
    return true;
}

void Engine::apply_scene_change() {
    if (!requested_scene_.empty()) {
        std::string name = std::move(requested_scene_);
        requested_scene_.clear();
        // A plain scene change drops a background load still in progress.
        if (async_stage_) {
            async_stage_->discard();
            async_stage_.reset();
            async_load_.reset();
        }
        applying_scene_change_ = true;
        load_scene_now(name);
        applying_scene_change_ = false;
        return;
    }
    if (async_load_ && async_stage_ && async_load_->done_ && async_load_->allow_scene_activation &&
        !async_load_->activated_) {
        async_load_->activated_ = true;
        replace_scene_objects();
        scene_name_ = async_load_->name_;
        render_->apply_scene_settings(async_stage_->settings());
        auto roots = async_stage_->roots();
        auto stage = std::move(async_stage_);
        finish_scene_build(roots);
        async_load_.reset();
    }
}

void Engine::advance_async_load() {
    if (!async_stage_ || !async_load_ || async_load_->done_) return;
    const bool finished = async_stage_->step(config_.background_load_budget);
    async_load_->progress_ = async_stage_->progress();
    if (async_stage_->failed()) {
        log_line(async_stage_->error());
        async_stage_->discard();
        async_stage_.reset();
        async_load_->failed_ = true;
        async_load_->done_ = true;
    } else if (finished) {
        async_load_->done_ = true;
        async_load_->progress_ = 1.0f;
    }
}

}  // namespace engine
