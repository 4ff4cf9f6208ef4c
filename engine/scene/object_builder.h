#pragma once
// Builds staged scene objects (not yet in the world: no lifecycle calls) from the JSON object
// descriptions shared by scene and template files:
//   {"name": "Arrow", "tag": "", "active": true, "position": [x, y, z],
//    "rotation": [pitch, yaw, roll] (degrees), "scale": [x, y, z],
//    "components": [{"type": "Arrow", "enabled": true, "lookat": true}],
//    "children": [ ... ],
//    "template": "Truck_1"}   // an instance of a template, the keys above overriding it
// Keys beginning with "_" are comments. Anything else unknown is an error.
#include <nlohmann/json.hpp>
#include <string>

#include "engine/scene/field_traits.h"

namespace engine {

class GameObject;

// The bounds of one load. Templates nest and fan out, so a few small files could ask for
// millions of objects: a scene with every template it expands, or one spawned template, makes
// at most max_objects_per_load (the largest level holds under two thousand). The builder
// recurses once per level of children, templates included, up to max_object_nesting.
constexpr int max_objects_per_load = 100000;
constexpr int max_object_nesting = 64;

// Throws SceneError naming the file, the object path and the offending name. `built` counts
// the objects made, for a background load's budget.
GameObject* build_object(const nlohmann::json& desc, GameObject* parent, LoadContext& ctx, int& built, int depth = 0);

// Reads a JSON file under the assets folder; the name may only hold letters, digits, '_', '-',
// ' ' and '.', so that no scene or template name can reach outside its folder.
bool read_asset_json(const std::string& assets_dir, const std::string& folder, const std::string& name,
                     nlohmann::json& out, std::string& error);
bool is_safe_asset_name(const std::string& name);

}  // namespace engine
