#pragma once
// Asset references by name: a texture (assets/textures/NAME.png on the desktop) or a model
// (assets/models/NAME.glb); empty for none. The model only carries the name; the front end
// loads the file.
#include <string>

#include "engine/scene/field_traits.h"

namespace engine {

template <class Kind>
struct AssetRef {
    std::string name;
    bool empty() const { return name.empty(); }
    bool operator==(const AssetRef&) const = default;
};

struct TextureKind {
    static constexpr const char* kWord = "texture";
};
struct ModelKind {
    static constexpr const char* kWord = "model";
};
using TextureRef = AssetRef<TextureKind>;
using ModelRef = AssetRef<ModelKind>;

// Checked like every asset name (no path separators, no ".."), since the front end builds a file
// path from it. False with `err` set for a bad one.
bool check_asset_name(const std::string& name, const char* kind_word, std::string& err);

// Scene value: the asset's name, or "" / null for none.
template <class Kind>
struct FieldTraits<AssetRef<Kind>> : ScalarTraitsBase<AssetRef<Kind>> {
    static void load(AssetRef<Kind>& f, const nlohmann::json& j, LoadContext& ctx) {
        f = {};
        if (j.is_null()) return;
        if (!j.is_string()) ctx.fail(std::string("expected a ") + Kind::kWord + " name");
        std::string name = j.get<std::string>();
        std::string err;
        if (!check_asset_name(name, Kind::kWord, err)) ctx.fail(err);
        f.name = std::move(name);
    }
    static std::optional<ScriptValue> value(const AssetRef<Kind>& f, int) { return ScriptValue(f.name); }
    static bool parse(AssetRef<Kind>& f, std::string_view text, int, Engine&, std::string& err) {
        std::string name(text);
        if (!check_asset_name(name, Kind::kWord, err)) return false;
        f.name = std::move(name);
        return true;
    }
};

}  // namespace engine
