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
    engine().for_each_object([this](GameObject& o) {
        if (!o.active_in_hierarchy()) return;
        if (auto* road = o.get_component<Minimap_Road>(); road && road->enabled()) {
            Vec3 f = o.transform().forward();
            f.y = 0.0f;
            const float flat = glm::length(f);
            if (flat > 1e-4f) {
                const Vec3 half = f * (0.5f * road->size.y / flat);
                const Vec3 c = o.transform().position();
                view_.roads.push_back({c - half, c + half, road->size.x});
            }
        }
        if (o.tag() == checkpoint_tag)
            view_.markers.push_back({MinimapMarker::Kind::CheckPoint, o.transform().position()});
        else if (o.tag() == park_place_tag)
            view_.markers.push_back({MinimapMarker::Kind::ParkPlace, o.transform().position()});
    });
}

}  // namespace engine
