#include "engine/vehicle/minimap.h"

#include <cmath>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "engine/runtime/engine.h"
#include "engine/scene/field_extras.h"
#include "engine/scene/registry.h"

namespace engine {

void Minimap_Component::describe(TypeInfo<Minimap_Component>& t) {
    t.field("target", &Minimap_Component::target)
        .field("checkpoint_tag", &Minimap_Component::checkpoint_tag)
        .field("park_place_tag", &Minimap_Component::park_place_tag);
}

void Minimap_Road::describe(TypeInfo<Minimap_Road>& t) { t.field("size", &Minimap_Road::size); }

void Minimap_Component::set_target(GameObject* obj) { target = obj ? obj->handle() : ObjectHandle(); }

void Minimap_Component::refresh() {
    view_.has_target = false;
    if (GameObject* t = target.get(); t && !t->is_destroy_pending()) {
        const Vec3 f = t->transform().forward();
        view_.has_target = true;
        view_.target_position = t->transform().position();
        view_.target_heading_deg = wrap_degrees_360(glm::degrees(std::atan2(f.x, f.z)));
    }
    // The buffer keeps its capacity: a steady frame allocates nothing here.
    view_.markers.clear();
    view_.roads.clear();
    // From the engine's kept scans, not a walk of the scene: a level holds thousands of objects
    // and a handful of roads and markers.
    roads_.clear();
    engine().find_all(roads_);
    for (Minimap_Road* road : roads_) {
        GameObject& o = road->object();
        // An object's first road stands for it.
        if (!o.active_in_hierarchy() || !road->enabled() || o.get_component<Minimap_Road>() != road) continue;
        Vec3 f = o.transform().forward();
        f.y = 0.0f;
        const float flat = glm::length(f);
        if (flat > 1e-4f) {
            const Vec3 half = f * (0.5f * road->size.y / flat);
            const Vec3 c = o.transform().position();
            view_.roads.push_back({c - half, c + half, road->size.x});
        }
    }
    tagged_.clear();
    engine().find_tagged(checkpoint_tag, park_place_tag, tagged_);
    for (GameObject* o : tagged_) {
        if (!o->active_in_hierarchy()) continue;
        const auto kind = o->tag() == checkpoint_tag ? MinimapMarker::Kind::CheckPoint : MinimapMarker::Kind::ParkPlace;
        view_.markers.push_back({kind, o->transform().position()});
    }
}

}  // namespace engine
