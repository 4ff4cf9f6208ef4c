/*
 * Keeps a template as parsed JSON and builds a fresh object tree from it for each use. build_into
 * serves a template named inside a larger load and passes its results to that load's context;
 * instantiate is a load of its own, which also runs the fixups and cleans up on failure.
 */
#include "engine/scene/template.h"

#include "engine/runtime/engine.h"
#include "engine/scene/object_builder.h"

namespace engine {

std::shared_ptr<const Template> Template::load(const std::string& assets_dir, const std::string& name,
                                               std::string& error) {
    auto t = std::make_shared<Template>();
    t->name_ = name;
    t->file_ = "templates/" + name + ".json";
    if (!read_asset_json(assets_dir, "templates", name, t->desc_, error)) return nullptr;
    if (!t->desc_.is_object()) {
        error = t->file_ + ": a template holds one object";
        return nullptr;
    }
    return t;
}

// The template gets its own context, so that errors name its file and paths are searched from its
// own root. The counters start from the outer ones, so the limits span the whole load. The root
// pointer is shared because the resolver can be copied and outlive this call.
GameObject* Template::build_into(GameObject* parent, LoadContext& outer, int& built, int depth) const {
    auto root = std::make_shared<GameObject*>(nullptr);
    LoadContext ctx{outer.engine, file_, "", "", [root](std::string_view path) -> GameObject* {
                        if (!*root) return nullptr;
                        return (*root)->find_child(path);
                    }, {}, {}, outer.objects_built, outer.nesting};
    auto hand_over = [&] {
        outer.objects_built = ctx.objects_built;
        for (auto& f : ctx.fixups) outer.fixups.push_back(std::move(f));
        for (auto& h : ctx.created) outer.created.push_back(h);
    };
    try {
        *root = build_object(desc_, parent, ctx, built, depth);
    } catch (...) {
        // On failure too, the outer load must learn of the objects made so far, or it could not
        // discard them.
        hand_over();
        throw;
    }
    hand_over();
    return *root;
}

// The result is still staged; the caller brings it into the world, as SceneLoader::spawn does.
GameObject* Template::instantiate(Engine& engine, GameObject* parent, std::string& error) const {
    LoadContext ctx{engine, file_, "", "", [](std::string_view) -> GameObject* { return nullptr; }, {}, {}, 0, 0};
    int built = 0;
    try {
        GameObject* obj = build_into(parent, ctx, built, 0);
        for (auto& f : ctx.fixups) f();
        return obj;
    } catch (const SceneError& e) {
        error = e.what();
    } catch (const nlohmann::json::exception& e) {
        error = ctx.where() + ": " + e.what();
    }
    for (auto& h : ctx.created)
        if (auto* o = h.get()) engine.discard_staged({}, *o);
    return nullptr;
}

// Null or an empty text means no template and is not an error.
void FieldTraits<TemplateRef>::load(TemplateRef& f, const nlohmann::json& j, LoadContext& ctx) {
    f.reset();
    if (j.is_null() || (j.is_string() && j.get<std::string>().empty())) return;
    if (!j.is_string()) ctx.fail("expected a template name");
    f = ctx.engine.load_template(j.get<std::string>());
    if (!f) ctx.fail("no template \"" + j.get<std::string>() + "\"");
}

bool FieldTraits<TemplateRef>::parse(TemplateRef& f, std::string_view text, int, Engine& e, std::string& err) {
    f = e.load_template(text);
    if (!f) err = "no template \"" + std::string(text) + "\"";
    return f != nullptr;
}

}  // namespace engine
