#pragma once
// A template: an object tree stored under assets/templates/NAME.json, spawned as copies.
// Paths inside a template resolve from the template's root ("" is the root itself).
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/scene/field_traits.h"

namespace engine {

class Engine;
class GameObject;

class Template {
public:
    static std::shared_ptr<const Template> load(const std::string& assets_dir, const std::string& name,
                                                std::string& error);
    const std::string& name() const { return name_; }
    const std::string& file() const { return file_; }
    const nlohmann::json& desc() const { return desc_; }

    // A staged copy (references resolved, no lifecycle yet); null with `error` on failure.
    GameObject* instantiate(Engine& engine, GameObject* parent, std::string& error) const;
    // Builds into a running load, its references resolved from the copy's root.
    GameObject* build_into(GameObject* parent, LoadContext& outer, int& built, int depth) const;

private:
    std::string name_;
    std::string file_;
    nlohmann::json desc_;
};

using TemplateRef = std::shared_ptr<const Template>;

template <>
struct FieldTraits<TemplateRef> : ScalarTraitsBase<TemplateRef> {
    static void load(TemplateRef& f, const nlohmann::json& j, LoadContext& ctx);
    static std::optional<ScriptValue> value(const TemplateRef& f, int) {
        return ScriptValue(f ? f->name() : std::string("null"));
    }
    static bool parse(TemplateRef& f, std::string_view text, int, Engine& e, std::string& err);
};

}  // namespace engine
