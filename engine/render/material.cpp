/*
 * Turns a JSON document into shared materials kept by name, and resolves names in scene values and
 * text into references to them. load_file reads the document and passes it to load_json, which
 * checks each entry whole before storing it. The two FieldTraits functions ask the engine's render
 * settings for a name, so a material must be known there before a scene or a text value uses it.
 */
#include "engine/render/material.h"

#include <cfloat>
#include <cmath>

#include <fmt/format.h>

#include "engine/runtime/engine.h"
#include "engine/core/json_read.h"
#include "engine/core/log.h"
#include "engine/render/render_settings.h"
#include "engine/scene/object_builder.h"

namespace engine {

namespace {

// May leave `out` half written on failure: [1, 0, "x", 1] sets two channels, then returns false.
// The caller then drops the whole material.
bool read_color(const nlohmann::json& j, Vec4& out) {
    if (!j.is_array() || j.size() != 4) return false;
    for (size_t i = 0; i < 4; ++i) {
        if (!j[i].is_number()) return false;
        const double v = j[i].get<double>();
        // Written as a negated <= so that a NaN fails too; 1e39 is refused because a float ends
        // near 3.4e38.
        if (!(std::fabs(v) <= FLT_MAX)) return false;  // beyond a float
        out[static_cast<glm::length_t>(i)] = static_cast<float>(v);
    }
    return true;
}

// An optional texture name under `key`; absent reads as none.
bool read_texture_name(const nlohmann::json& entry, const char* key, std::string& out) {
    if (!entry.contains(key)) return true;
    const auto& j = entry[key];
    if (!j.is_string()) return false;
    out = j.get<std::string>();
    return out.empty() || is_safe_asset_name(out);
}

}  // namespace

void MaterialLibrary::load_file(const std::string& path) {
    // Cleared before the read, so a failed load leaves no materials from the previous file.
    materials_.clear();
    nlohmann::json doc;
    std::string error;
    if (!read_json_file(path, path, doc, error)) {
        log_line(fmt::format("materials: {}; no materials", error));
        return;
    }
    load_json(doc, path);
}

void MaterialLibrary::load_json(const nlohmann::json& doc, const std::string& source) {
    materials_.clear();
    if (!doc.is_object()) {
        log_line(fmt::format("materials: {} must hold one object of named materials; no materials", source));
        return;
    }
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        const std::string& name = it.key();
        if (!name.empty() && name[0] == '_') continue;
        const auto& entry = it.value();
        auto m = std::make_shared<Material>();
        m->name = name;
        // From here `ok` only ever turns false, and each later check is skipped once it has.
        bool ok = !name.empty() && entry.is_object();
        if (ok && entry.contains("color")) ok = read_color(entry["color"], m->color);
        ok = ok && read_texture_name(entry, "texture", m->texture) && read_texture_name(entry, "normal_map", m->normal_map);
        if (ok && entry.contains("uv_scale")) {
            // A negative scale rejects the whole material rather than falling back to 0.
            ok = entry["uv_scale"].is_number() && entry["uv_scale"].get<float>() >= 0.0f;
            if (ok) m->uv_scale = entry["uv_scale"].get<float>();
        }
        if (ok && entry.contains("scroll")) {
            const auto& s = entry["scroll"];
            ok = s.is_array() && s.size() == 2 && s[0].is_number() && s[1].is_number();
            if (ok) m->scroll = Vec2(s[0].get<float>(), s[1].get<float>());
        }
        if (!ok) {
            log_line(fmt::format("materials: {}: material \"{}\" needs {{\"color\": [r, g, b, a], \"texture\": name, "
                                 "\"normal_map\": name, \"uv_scale\": metres >= 0, \"scroll\": [u, v]}}; skipped",
                                 source, name));
            continue;
        }
        // Stored only after every check, so find never returns a partly read material.
        materials_[name] = std::move(m);
    }
}

MaterialRef MaterialLibrary::find(std::string_view name) const {
    auto it = materials_.find(std::string(name));
    return it == materials_.end() ? nullptr : it->second;
}

void FieldTraits<MaterialRef>::load(MaterialRef& f, const nlohmann::json& j, LoadContext& ctx) {
    f.reset();
    if (j.is_null() || (j.is_string() && j.get<std::string>().empty())) return;
    if (!j.is_string()) ctx.fail("expected a material name");
    f = ctx.engine.render_settings().material(j.get<std::string>());
    if (!f) ctx.fail("no material \"" + j.get<std::string>() + "\" in materials.json");
}

bool FieldTraits<MaterialRef>::parse(MaterialRef& f, std::string_view text, int, Engine& e, std::string& err) {
    if (text.empty()) {
        f.reset();
        return true;
    }
    // Looked up into a local first, so an unknown name leaves `f` as it was; load clears it up
    // front instead.
    MaterialRef m = e.render_settings().material(text);
    if (!m) {
        err = "no material \"" + std::string(text) + "\"";
        return false;
    }
    f = std::move(m);
    return true;
}

}  // namespace engine
