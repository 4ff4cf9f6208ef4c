#include "engine/render/texture.h"

#include "engine/scene/object_builder.h"

namespace engine {

void FieldTraits<TextureRef>::load(TextureRef& f, const nlohmann::json& j, LoadContext& ctx) {
    f = {};
    if (j.is_null()) return;
    if (!j.is_string()) ctx.fail("expected a texture name");
    std::string name = j.get<std::string>();
    if (!name.empty() && !is_safe_asset_name(name)) ctx.fail("not a valid texture name: \"" + name + "\"");
    f.name = std::move(name);
}

bool FieldTraits<TextureRef>::parse(TextureRef& f, std::string_view text, int, Engine&, std::string& err) {
    std::string name(text);
    if (!name.empty() && !is_safe_asset_name(name)) {
        err = "not a valid texture name: \"" + name + "\"";
        return false;
    }
    f.name = std::move(name);
    return true;
}

}  // namespace engine
