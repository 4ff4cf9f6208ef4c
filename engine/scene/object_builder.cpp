/*
 * Turns JSON descriptions into staged objects. build_object checks one description, makes the
 * object itself or has a template make it, applies its keys, adds its components and recurses into
 * its children. A LoadContext travels along: its path and field say where an error happened, its
 * counters bound the load, and its created handles let the caller destroy a half-built result. Bad
 * input ends the load through ctx.fail, which throws.
 */
#include "engine/scene/object_builder.h"

#include <fmt/format.h>

#include <cmath>

#include "engine/runtime/engine.h"
#include "engine/core/json_read.h"
#include "engine/scene/registry.h"
#include "engine/scene/template.h"

namespace engine {

namespace {

// From a scene object at depth 0, a chain of eight templates still expands; a description reached
// at depth 8 may not name another.
constexpr int kMaxTemplateDepth = 8;
// Beyond these a transform is nonsense that physics and rendering turn into infinities.
constexpr float kMaxCoordinate = 1.0e6f;  // m from the parent
constexpr float kMaxScale = 1.0e4f;

bool is_comment(const std::string& key) { return !key.empty() && key[0] == '_'; }

Vec3 read_vec3(const nlohmann::json& j, LoadContext& ctx, const char* what, float limit) {
    Vec3 v;
    ctx.field = what;
    FieldTraits<Vec3>::load(v, j, ctx);
    // The negated test also catches NaN, for which every comparison is false; a plain "> limit"
    // would let it through. A number exactly at the limit passes.
    for (int i = 0; i < 3; ++i)
        if (!(std::fabs(v[i]) <= limit)) ctx.fail(fmt::format("each number must lie within +-{:g}", limit));
    return v;
}

// An absent key leaves the object as it is: at its defaults when newly made, at the template's
// values when it is an instance.
void apply_object_keys(GameObject& obj, const nlohmann::json& desc, LoadContext& ctx) {
    if (desc.contains("tag")) {
        if (!desc["tag"].is_string()) ctx.fail("\"tag\" must be a text");
        obj.set_tag(desc["tag"].get<std::string>());
    }
    if (desc.contains("active")) {
        if (!desc["active"].is_boolean()) ctx.fail("\"active\" must be true or false");
        obj.set_active(desc["active"].get<bool>());
    }
    auto& t = obj.transform();
    if (desc.contains("position")) t.set_local_position(read_vec3(desc["position"], ctx, "position", kMaxCoordinate));
    if (desc.contains("rotation"))
        t.set_local_rotation(euler_to_quat(read_vec3(desc["rotation"], ctx, "rotation", kMaxCoordinate)));
    if (desc.contains("scale")) t.set_local_scale(read_vec3(desc["scale"], ctx, "scale", kMaxScale));
}

// Each entry makes a new component, on a template instance too; the fields of components the
// template made are not edited here.
void add_components(GameObject& obj, const nlohmann::json& list, LoadContext& ctx) {
    ctx.field = "components";
    if (!list.is_array()) ctx.fail("\"components\" must be a list");
    for (auto& cj : list) {
        // The previous entry left this at its last field, such as "Arrow.lookat", which an error
        // here must not name.
        ctx.field = "components";
        if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string())
            ctx.fail("each component needs a \"type\"");
        const std::string type_name = cj["type"].get<std::string>();
        const TypeInfoBase* type = Registry::global().find(type_name);
        if (!type) ctx.fail("unknown component type \"" + type_name + "\"");
        if (!type->factory) ctx.fail("component type \"" + type_name + "\" cannot be created from a file");
        auto comp = type->factory();
        ComponentAccess::set_type_info(*comp, type);
        // Taken before the move below empties comp.
        Component* c = comp.get();
        // Attaching to a staged object runs no lifecycle step; fields are filled before activation.
        obj.add_component_ptr(std::move(comp));
        for (auto it = cj.begin(); it != cj.end(); ++it) {
            const std::string& key = it.key();
            if (key == "type" || is_comment(key)) continue;
            if (key == "enabled") {
                if (!it->is_boolean()) ctx.fail("\"enabled\" must be true or false");
                c->set_enabled(it->get<bool>());
                continue;
            }
            const FieldInfo* f = type->find_field(key);
            ctx.field = type_name + "." + key;
            if (!f) ctx.fail("unknown field \"" + key + "\"");
            f->load(c, *it, ctx);
        }
    }
}

}  // namespace

// The name becomes part of a file path, so separators and ".." are refused, as is any byte outside
// the listed ASCII characters. "Truck_1.v2" passes; "a/b", "a..b" and an empty name do not.
bool is_safe_asset_name(const std::string& name) {
    if (name.empty() || name.size() > 128 || name.find("..") != std::string::npos) return false;
    for (char ch : name) {
        const bool ok = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') ||
                        ch == '_' || ch == '-' || ch == ' ' || ch == '.';
        if (!ok) return false;
    }
    return true;
}

bool read_asset_json(const std::string& assets_dir, const std::string& folder, const std::string& name,
                     nlohmann::json& out, std::string& error) {
    const std::string rel = folder + "/" + name + ".json";
    if (!is_safe_asset_name(name)) {
        error = rel + ": not a valid asset name";
        return false;
    }
    return read_json_file(assets_dir + "/" + rel, rel, out, error);
}

GameObject& LoadContext::stage_object(std::string name, GameObject* parent) {
    return engine.create_staged_object({}, std::move(name), parent);
}

GameObject* build_object(const nlohmann::json& desc, GameObject* parent, LoadContext& ctx, int& built, int depth) {
    const std::string parent_path = ctx.object_path;
    ctx.field.clear();
    if (!desc.is_object()) ctx.fail("an object must be a JSON object");
    std::string name = desc.contains("name") && desc["name"].is_string() ? desc["name"].get<std::string>() : "";
    ctx.object_path = parent_path.empty() ? name : parent_path + "/" + name;
    // A slash would make the object unreachable by path and others reachable by two.
    if (name.find('/') != std::string::npos) ctx.fail("an object's name cannot hold '/'");
    // Nesting starts at 0, so with a limit of 64 the levels 0 to 63 are built.
    if (ctx.nesting >= max_object_nesting)
        ctx.fail(fmt::format("objects nested deeper than {} levels", max_object_nesting));
    for (auto it = desc.begin(); it != desc.end(); ++it) {
        static const char* known[] = {"name", "tag", "active", "position", "rotation", "scale",
                                      "components", "children", "template"};
        bool ok = is_comment(it.key());
        for (auto* k : known) ok = ok || it.key() == k;
        if (!ok) ctx.fail("unknown key \"" + it.key() + "\"");
    }

    GameObject* obj = nullptr;
    if (desc.contains("template")) {
        if (depth >= kMaxTemplateDepth) ctx.fail("templates nested too deeply");
        if (!desc["template"].is_string()) ctx.fail("\"template\" must be a name");
        auto tmpl = ctx.engine.load_template(desc["template"].get<std::string>());
        if (!tmpl) ctx.fail("no template \"" + desc["template"].get<std::string>() + "\"");
        // The template applies its own keys first, so the instance's keys applied below win. Its
        // objects are counted by the build_object call inside build_into, hence no counting in
        // this branch.
        obj = tmpl->build_into(parent, ctx, built, depth + 1);
        if (!name.empty()) obj->set_name(name);
    } else {
        if (name.empty()) ctx.fail("an object needs a \"name\"");
        if (ctx.objects_built >= max_objects_per_load)
            ctx.fail(fmt::format("more than {} objects in one load (templates included)", max_objects_per_load));
        obj = &ctx.stage_object(name, parent);
        // Recorded before any key or component is read: those steps can throw, and discarding a
        // failed load goes by this list.
        ctx.created.push_back(obj->handle());
        ++ctx.objects_built;
        ++built;
    }
    ctx.field.clear();
    apply_object_keys(*obj, desc, ctx);
    if (desc.contains("components")) add_components(*obj, desc["components"], ctx);
    if (desc.contains("children")) {
        ctx.field = "children";
        if (!desc["children"].is_array()) ctx.fail("\"children\" must be a list");
        ++ctx.nesting;
        for (auto& child : desc["children"]) build_object(child, obj, ctx, built, depth);
        --ctx.nesting;
    }
    // Back to the parent's path, so that the next sibling does not extend this object's path.
    ctx.object_path = parent_path;
    return obj;
}

}  // namespace engine
