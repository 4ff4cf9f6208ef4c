#pragma once
// Materials: a colour (the tint, in sRGB) and optional textures, by name, from the library in
// assets/materials.json:
//   {"Red": {"color": [1, 0, 0, 1], "texture": ""}, "Sky_Day": {"color": [0.5, 0.7, 1, 1]},
//    "Road": {"color": [1, 1, 1, 1], "texture": "asphalt", "normal_map": "asphalt_n", "uv_scale": 4},
//    "Water": {"color": [0.2, 0.4, 0.8, 0.8], "texture": "water", "scroll": [0.02, 0.05]}}
// `texture` is the base colour texture (multiplied by the tint), `normal_map` an optional
// tangent-space normal map; both name PNG files under assets/textures/. `uv_scale` > 0 maps the
// textures in world space, one repeat per that many metres (for sized primitives, whose own
// coordinates would stretch with their size); 0 uses the mesh's own coordinates. `scroll` moves
// the texture coordinates by that much per second (flowing water). A colour with alpha below 1
// is drawn translucent. A missing colour is opaque white, a missing texture none; keys
// beginning with "_" are comments. Materials are shared and never change once loaded (MaterialRef is a pointer to
// const); to repaint an object, give its renderer a different material.
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/math/math.h"
#include "engine/scene/field_traits.h"

namespace engine {

struct Material {
    std::string name;
    Vec4 color{1.0f};
    std::string texture;     // empty for none
    std::string normal_map;  // empty for none
    float uv_scale = 0.0f;   // metres per repeat in world space; 0 for the mesh's coordinates
    Vec2 scroll{0.0f};       // texture coordinates per second

    bool translucent() const { return color.a < kOpaqueAlpha; }
    static constexpr float kOpaqueAlpha = 0.999f;
};

using MaterialRef = std::shared_ptr<const Material>;

class MaterialLibrary {
public:
    // Replaces the library with the file's materials. A missing or unreadable file, or one that
    // is not a JSON object, gives an empty library and one log line; a bad entry is skipped with
    // one log line naming it.
    void load_file(const std::string& path);
    // Same, from a parsed document; `source` names it in log lines.
    void load_json(const nlohmann::json& doc, const std::string& source);
    MaterialRef find(std::string_view name) const;
    size_t size() const { return materials_.size(); }

private:
    std::unordered_map<std::string, MaterialRef> materials_;
};

// Scene value: the material's name; "" or null for none. An unknown name fails the load.
template <>
struct FieldTraits<MaterialRef> : ScalarTraitsBase<MaterialRef> {
    static void load(MaterialRef& f, const nlohmann::json& j, LoadContext& ctx);
    static std::optional<ScriptValue> value(const MaterialRef& f, int) {
        return ScriptValue(f ? f->name : std::string("null"));
    }
    static bool parse(MaterialRef& f, std::string_view text, int, Engine& e, std::string& err);
};

}  // namespace engine
