#include "engine/core/object_store.h"

#include <algorithm>
#include <utility>

#include "engine/core/scheduler.h"

namespace engine {

Component* detail::resolve_component(const ObjectStore* store, SlotId id) {
    return store ? store->get_component(id) : nullptr;
}

Engine* detail::engine_of(const ObjectStore* store) { return store ? &store->engine() : nullptr; }

GameObject* ObjectHandle::get() const { return store_ ? store_->get(id_) : nullptr; }

ObjectStore::ObjectStore(Engine& engine, const FrameTime& time, const std::vector<Subsystem*>& subsystems,
                         Scheduler& scheduler, const TypeCatalog& types)
    : engine_(engine), time_(time), subsystems_(subsystems), scheduler_(scheduler), types_(types) {}

ObjectStore::~ObjectStore() = default;

void ObjectStore::destroy_everything(FrameKey) {
    std::vector<ObjectHandle> roots;
    for (auto* o : object_order_)
        if (!o->transform().parent()) roots.push_back(o->handle());
    for (auto& h : roots)
        if (auto* o = h.get()) destroy_now(*o);
    bury_the_dead();
}

// ---------------------------------------------------------------- the frame's steps

void ObjectStore::run_pending_starts(FrameKey) {
    step_position_ = 0;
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

void ObjectStore::run_updates(FrameKey) {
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

bool ObjectStore::moved_beside_others(const GameObject& o) {
    for (const auto& c : o.components())
        if (ComponentAccess::parallel_writes(*c) == StepWrites::OwnObject) return true;
    return parents_write_beside(o);
}

// Whether a step may run beside the others is asked of every candidate, not only of those that
// end up beside: a parent's component that might write beside keeps its children's steps in
// order, whatever it answers itself, so the layout does not depend on the order it is made in.
void ObjectStore::lay_out_steps() {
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
        c->beside_follows_ = false;
        if (!beside) ordered_steps_.push_back(c);
    }
    // The steps beside of one object go out together, the first in the order leading, so that one
    // thread runs them one after the other (component.h).
    for (Component* c : step_order_) {
        if (!c->beside_ || c->beside_follows_) continue;
        beside_steps_.push_back(c);
        for (const auto& other : c->object_->components()) {
            Component* o = other.get();
            if (o == c || !o->beside_ || o->step_index_ < c->step_index_ || !o->steps_) continue;
            o->beside_follows_ = true;
            beside_steps_.push_back(o);
        }
    }
}

void ObjectStore::settle_now(Component& c) {
    c.stepped_frame_ = time_.frame_count;
    if (c.updatable_) c.update();
}

// ---------------------------------------------------------------- lifecycle

SlotId ObjectStore::allocate_component_slot(Component& c) {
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

void ObjectStore::on_component_attached(StoreKey, GameObject& obj, Component& c) {
    // The object being built (the newest) keeps the scans' order when its component goes last.
    if (obj.staged_ || obj.destroy_pending_) {
        change_outside_scans();
    } else if (!object_order_.empty() && object_order_.back() == &obj) {
        change(
            [&c](Scan& kept) {
                if (const void* t = kept.as_type(&c)) {
                    kept.found.push_back(t);
                    kept.parts.push_back(&c);
                }
            },
            [](const std::string&, TagScan&) {});
    } else {
        ++structure_;
    }
    c.engine_ = &engine_;
    c.store_ = this;
    c.object_ = &obj;
    c.id_ = allocate_component_slot(c);
    if (!c.type_info_) c.type_info_ = types_.type_of(c);
    update_order_.push_back(&c);
    if (c.steps_) step_order_.push_back(&c);
    if (obj.active_in_hierarchy_) {
        c.created_ = true;
        c.on_create();
        if (c.enabled_ && !c.destroyed_ && obj.active_in_hierarchy_) activate(c);
    }
}

void ObjectStore::activate(Component& c) {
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

void ObjectStore::deactivate(Component& c) {
    if (!c.enabled_called_) return;
    c.enabled_called_ = false;
    settle_step(c);  // it stepped at its place in the order, before this
    c.updatable_ = false;
    for (auto* s : subsystems_) s->component_deactivated(c);
    c.on_disable();
}

void ObjectStore::refresh(GameObject& obj) {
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
            if (c.enabled_) activate(c);
        }
    } else {
        for (auto& c : obj.components_) {
            scheduler_.stop_routines_of(*c);
            deactivate(*c);
        }
    }
    for (auto& h : std::vector<ObjectHandle>(obj.transform_.children_))
        if (auto* child = h.get()) refresh(*child);
}

GameObject& ObjectStore::create_object(std::string name, GameObject* parent) {
    GameObject& o = stage(std::move(name), parent);
    o.staged_ = false;
    // The newest object, untagged and without components.
    change([](Scan&) {}, [&o](const std::string& tag, TagScan& kept) {
        if (tag == o.tag_) kept.found.push_back(&o);
    });
    refresh(o);
    return o;
}

GameObject& ObjectStore::stage(std::string name, GameObject* parent) {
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
    o.serial_ = ++serials_;
    if (parent) {
        o.transform_.parent_ = parent->handle();
        parent->transform_.children_.push_back(o.handle());
    }
    object_order_.push_back(&o);
    change_outside_scans();  // staged: in no scan yet
    return o;
}

void ObjectStore::unstage(StagingKey, GameObject& root) {
    // Clear the whole subtree first so that activation sees a complete, unstaged hierarchy.
    std::vector<GameObject*> stack{&root};
    std::vector<const GameObject*> members;
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        if (o->staged_) members.push_back(o);
        o->staged_ = false;
        for (auto& h : o->transform_.children_)
            if (auto* c = h.get()) stack.push_back(c);
    }
    mend_in(std::move(members));
    refresh(root);
}

void ObjectStore::discard_staged(StagingKey, GameObject& obj) {
    if (!obj.staged_) return;
    destroy_now(obj);
    bury_the_dead();
}

void ObjectStore::replace_scene_objects(StagingKey) {
    std::vector<ObjectHandle> doomed;
    for (auto* o : object_order_)
        if (!o->staged_ && !o->transform_.parent() && !o->survive_loads_) doomed.push_back(o->handle());
    for (auto& h : doomed)
        if (auto* o = h.get()) destroy_now(*o);
    bury_the_dead();
}

void ObjectStore::destroy(GameObject& obj) {
    if (obj.destroy_pending_) return;
    std::vector<GameObject*> stack{&obj};
    std::vector<const GameObject*> gone;
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        if (!o->destroy_pending_) gone.push_back(o);
        o->destroy_pending_ = true;
        for (auto& h : o->transform_.children_)
            if (auto* c = h.get()) stack.push_back(c);
    }
    mend_out(std::move(gone));
    destroy_queue_.push_back(obj.id());
}

void ObjectStore::destroy(Component& c) {
    if (c.destroyed_) return;
    component_destroy_queue_.push_back(c.id());
}

void ObjectStore::teardown_component(Component& c) {
    scheduler_.stop_routines_of(c);
    deactivate(c);
    for (auto* s : subsystems_) s->component_removed(c);
    if (c.created_) c.on_destroy();
    c.destroyed_ = true;
    // A component of an object being destroyed already left the scans with its object.
    change(
        [&c, whole = c.object_->destroy_pending_ || c.object_->staged_](Scan& kept) {
            if (whole) return;
            for (size_t i = 0; i < kept.parts.size(); ++i)
                if (kept.parts[i] == &c) {
                    kept.parts.erase(kept.parts.begin() + static_cast<std::ptrdiff_t>(i));
                    kept.found.erase(kept.found.begin() + static_cast<std::ptrdiff_t>(i));
                    return;
                }
        },
        [](const std::string&, TagScan&) {});
    auto& slot = component_slots_[c.id_.index];
    slot.component = nullptr;
    ++slot.generation;
    free_components_.push_back(c.id_.index);
}

void ObjectStore::destroy_component_now(Component& c) {
    teardown_component(c);
    // The frame lists drop it in bury_the_dead(); the object gives it up now.
    auto& comps = c.object_->components_;
    auto it = std::find_if(comps.begin(), comps.end(), [&c](const std::unique_ptr<Component>& u) { return u.get() == &c; });
    if (it != comps.end()) {
        dead_components_.push_back(std::move(*it));
        comps.erase(it);
    }
}

void ObjectStore::destroy_now(GameObject& obj) {
    // Marked by destroy() the scans already left it out. Else (a scene replaced, a staged
    // object discarded: many at once) they are made again when next asked.
    if (!obj.destroy_pending_) ++structure_;
    obj.destroy_pending_ = true;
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
void ObjectStore::bury_the_dead() {
    if (dead_objects_.empty() && dead_components_.empty()) return;
    change_outside_scans();  // the scans already left out what is buried here
    std::erase_if(object_order_, [this](GameObject* o) { return o->destroy_pending_ && !get(o->id()); });
    std::erase_if(update_order_, [](Component* c) { return c->destroyed_; });
    std::erase_if(step_order_, [](Component* c) { return c->destroyed_; });
    for (auto& p : pending_starts_)
        if (p && p->destroyed_) p = nullptr;
    dead_components_.clear();
    dead_objects_.clear();
}

void ObjectStore::destroy_queued() {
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

// ---------------------------------------------------------------- lookups

GameObject* ObjectStore::find(std::string_view name) const {
    for (auto* o : object_order_)
        if (!o->destroy_pending_ && !o->staged_ && o->name_ == name) return o;
    return nullptr;
}

// The level asks for the same few tags every frame (the arrow's target, the autopilot's), among
// thousands of objects: the objects of each tag are kept, and mended as the scene changes.
GameObject* ObjectStore::find_with_tag(std::string_view tag) const {
    for (GameObject* o : tag_scan(tag).found)
        if (o->active_in_hierarchy_) return o;
    return nullptr;
}

void ObjectStore::find_tagged(std::string_view a, std::string_view b, std::vector<GameObject*>& out) const {
    const auto& first = tag_scan(a).found;
    const auto& second = a == b ? first : tag_scan(b).found;
    // tag_scan(b) may have walked again, but both are of the same structure now.
    size_t i = 0, j = a == b ? second.size() : 0;
    while (i < first.size() || j < second.size()) {
        if (j == second.size() || (i < first.size() && first[i]->serial_ < second[j]->serial_))
            out.push_back(first[i++]);
        else
            out.push_back(second[j++]);
    }
}

const ObjectStore::TagScan& ObjectStore::tag_scan(std::string_view tag) const {
    auto it = tag_scans_.find(tag);
    if (it == tag_scans_.end()) it = tag_scans_.emplace(std::string(tag), TagScan{}).first;
    it->second.asked_frame = time_.frame_count;
    if (it->second.structure != structure_) rescan();
    return it->second;
}

void ObjectStore::rescan() const {
    std::vector<Scan*> types;
    for (auto& [type, kept] : scans_)
        if (kept.structure != structure_ && kept.as_type && asked_lately(kept.asked_frame)) {
            kept.found.clear();
            kept.parts.clear();
            kept.structure = structure_;
            types.push_back(&kept);
        }
    std::vector<std::pair<const std::string*, TagScan*>> tags;
    for (auto& [tag, kept] : tag_scans_)
        if (kept.structure != structure_ && asked_lately(kept.asked_frame)) {
            kept.found.clear();
            kept.structure = structure_;
            tags.emplace_back(&tag, &kept);
        }
    for (GameObject* o : object_order_) {
        if (o->destroy_pending_ || o->staged_) continue;
        for (auto& [tag, kept] : tags)
            if (o->tag_ == *tag) kept->found.push_back(o);
        if (types.empty()) continue;
        for (auto& c : o->components()) {
            if (c->is_destroyed()) continue;
            for (Scan* kept : types)
                if (const void* t = kept->as_type(c.get())) {
                    kept->found.push_back(t);
                    kept->parts.push_back(c.get());
                }
        }
    }
}

template <class TypedMend, class TagMend>
void ObjectStore::change(TypedMend&& typed, TagMend&& tagged) {
    const uint64_t before = structure_++;
    for (auto& [type, kept] : scans_)
        if (kept.structure == before) {
            typed(kept);
            kept.structure = structure_;
        }
    for (auto& [tag, kept] : tag_scans_)
        if (kept.structure == before) {
            tagged(tag, kept);
            kept.structure = structure_;
        }
}

void ObjectStore::change_outside_scans() {
    change([](Scan&) {}, [](const std::string&, TagScan&) {});
}

void ObjectStore::mend_out(std::vector<const GameObject*> gone) {
    std::sort(gone.begin(), gone.end());
    auto is_gone = [&gone](const GameObject* o) { return std::binary_search(gone.begin(), gone.end(), o); };
    change(
        [&](Scan& kept) {
            size_t to = 0;
            for (size_t i = 0; i < kept.parts.size(); ++i) {
                if (is_gone(kept.parts[i]->object_)) continue;
                kept.parts[to] = kept.parts[i];
                kept.found[to] = kept.found[i];
                ++to;
            }
            kept.parts.resize(to);
            kept.found.resize(to);
        },
        [&](const std::string&, TagScan& kept) { std::erase_if(kept.found, is_gone); });
}

// Objects that join the scans (unstaged) go in at their place in the creation order. A template
// just made is the newest part of the scene, so its objects go last; otherwise the scans are
// made again when next asked.
void ObjectStore::mend_in(std::vector<const GameObject*> joining) {
    std::sort(joining.begin(), joining.end());
    auto is_joining = [&joining](const GameObject* o) { return std::binary_search(joining.begin(), joining.end(), o); };
    size_t first = object_order_.size(), seen = 0;
    while (first > 0 && seen < joining.size()) {
        const GameObject* o = object_order_[--first];
        if (is_joining(o))
            ++seen;
        else if (!o->staged_ && !o->destroy_pending_)
            break;  // an object in the scans comes after one that joins
    }
    if (seen < joining.size()) {
        ++structure_;
        return;
    }
    auto each_joining = [&](auto&& fn) {
        for (size_t i = first; i < object_order_.size(); ++i)
            if (GameObject* o = object_order_[i]; is_joining(o) && !o->destroy_pending_) fn(*o);
    };
    change(
        [&](Scan& kept) {
            each_joining([&kept](GameObject& o) {
                for (auto& c : o.components_)
                    if (!c->destroyed_)
                        if (const void* t = kept.as_type(c.get())) {
                            kept.found.push_back(t);
                            kept.parts.push_back(c.get());
                        }
            });
        },
        [&](const std::string& tag, TagScan& kept) {
            each_joining([&](GameObject& o) {
                if (o.tag_ == tag) kept.found.push_back(&o);
            });
        });
}

void ObjectStore::on_retagged(StoreKey, GameObject& obj, const std::string& before) {
    if (obj.staged_ || obj.destroy_pending_) return change_outside_scans();  // in no tag's list
    change([](Scan&) {}, [&](const std::string& tag, TagScan& kept) {
        if (tag == before) std::erase(kept.found, &obj);
        if (tag == obj.tag_) {
            auto at = std::lower_bound(kept.found.begin(), kept.found.end(), obj.serial_,
                                       [](const GameObject* o, uint64_t serial) { return o->serial_ < serial; });
            kept.found.insert(at, &obj);
        }
    });
}

GameObject* ObjectStore::find_path(std::string_view path) const {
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

void ObjectStore::keep_across_loads(GameObject& obj) {
    GameObject* root = &obj;
    while (auto* p = root->transform_.parent()) root = p;
    root->survive_loads_ = true;
}

void ObjectStore::for_each_object(const std::function<void(GameObject&)>& fn) const {
    for (size_t i = 0; i < object_order_.size(); ++i) {
        auto* o = object_order_[i];
        if (!o->destroy_pending_ && !o->staged_) fn(*o);
    }
}

size_t ObjectStore::object_count() const {
    size_t n = 0;
    for (auto* o : object_order_)
        if (!o->destroy_pending_ && !o->staged_) ++n;
    return n;
}

void ObjectStore::set_focus(bool has_focus) {
    for (size_t i = 0; i < update_order_.size(); ++i)
        if (update_order_[i]->is_active_and_enabled()) update_order_[i]->on_focus(has_focus);
}

void ObjectStore::set_paused(bool paused) {
    for (size_t i = 0; i < update_order_.size(); ++i)
        if (update_order_[i]->is_active_and_enabled()) update_order_[i]->on_pause(paused);
}

}  // namespace engine
