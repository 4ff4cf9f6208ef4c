#pragma once
// TextureRef: a texture by name (assets/textures/NAME.png on the desktop; empty for none). The
// model only carries the name; the front end loads the pixels.
#include <string>

#include "engine/scene/field_traits.h"

namespace engine {

struct TextureRef {
    std::string name;
    bool empty() const { return name.empty(); }
    bool operator==(const TextureRef&) const = default;
};

// Scene value: the texture's name, or "" / null for none. Names are checked like every asset
// name (no path separators, no ".."), since the front end builds a file path from them.
template <>
struct FieldTraits<TextureRef> : ScalarTraitsBase<TextureRef> {
    static void load(TextureRef& f, const nlohmann::json& j, LoadContext& ctx);
    static std::optional<ScriptValue> value(const TextureRef& f, int) { return ScriptValue(f.name); }
    static bool parse(TextureRef& f, std::string_view text, int, Engine&, std::string& err);
};

}  // namespace engine
