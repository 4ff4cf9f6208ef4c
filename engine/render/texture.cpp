/*
 * Accepts an empty name as no asset and holds others to the asset-name rule object_builder applies
 * to JSON files.
 */
#include "engine/render/texture.h"

#include "engine/scene/object_builder.h"

namespace engine {

bool check_asset_name(const std::string& name, const char* kind_word, std::string& err) {
    if (name.empty() || is_safe_asset_name(name)) return true;
    err = std::string("not a valid ") + kind_word + " name: \"" + name + "\"";
    return false;
}

}  // namespace engine
