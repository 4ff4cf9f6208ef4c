/*
 * Builds one scene file in steps. begin parses the file and checks its outline, each step call
 * builds top-level objects from next_ onwards, and a last call runs the queued fixups that resolve
 * references. Failure is final: the objects are discarded, error_ is kept and later steps return
 * true at once.
 */
#include "engine/scene/scene_stage.h"

#include <algorithm>

#include "engine/runtime/engine.h"
#include "engine/scene/object_builder.h"

namespace engine {

SceneStage::SceneStage(Engine& engine, std::string file)
    : engine_(engine), ctx_{engine, std::move(file), "", "", nullptr, {}, {}, 0, 0} {
    // Searches the roots by the first part of the path and the rest below them. Roots may share a
    // name, so for "A/B" a root "A" without a child "B" does not end the search. The lambda holds
    // `this`, so the stage must stay at its address.
    ctx_.resolve = [this](std::string_view path) -> GameObject* {
        auto slash = path.find('/');
        // Without a slash, npos + 1 wraps to 0, so this also rejects an empty path.
        if (slash + 1 == path.size()) return nullptr;  // "A/" names nothing
        std::string_view first = path.substr(0, slash);
        for (auto* r : roots_) {
            if (r->name() != first) continue;
            if (slash == std::string_view::npos) return r;
            if (auto* found = r->find_child(path.substr(slash + 1))) return found;
        }
        return nullptr;
    };
}

SceneStage::~SceneStage() = default;

std::unique_ptr<SceneStage> SceneStage::begin(Engine& engine, const std::string& name, std::string& error) {
    auto stage = std::unique_ptr<SceneStage>(new SceneStage(engine, "scenes/" + name + ".json"));
    if (!read_asset_json(engine.config().assets_dir, "scenes", name, stage->doc_, error)) return nullptr;
    const auto& doc = stage->doc_;
    if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array()) {
        error = stage->ctx_.file + ": a scene needs an \"objects\" list";
        return nullptr;
    }
    if (doc.contains("sky") && doc["sky"].is_string()) stage->settings_.sky = doc["sky"].get<std::string>();
    return stage;
}

bool SceneStage::step(int budget) {
    if (failed_ || resolved_) return true;
    const auto& objects = doc_["objects"];
    try {
        if (next_ < objects.size()) {
            int built = 0;
            // The budget is checked between top-level objects: with a budget of 50 and objects
            // that make 30 each, one step builds two, 60 in all.
            do {
                ctx_.object_path.clear();
                roots_.push_back(build_object(objects[next_++], nullptr, ctx_, built));
            } while (next_ < objects.size() && built < budget);
            return false;
        }
        // References are resolved in a step of their own, once every object exists.
        for (auto& f : ctx_.fixups) f();
        ctx_.fixups.clear();
        resolved_ = true;
    } catch (const SceneError& e) {
        failed_ = true;
        error_ = e.what();
        discard();
    } catch (const nlohmann::json::exception& e) {
        // A value of a type its reader did not check for: still the file's fault, not the game's.
        failed_ = true;
        error_ = ctx_.where() + ": " + e.what();
        discard();
    }
    return true;
}

float SceneStage::progress() const {
    // Resolving counts as one more unit: with three objects, progress is 0.75 once all are built
    // and 1 only after the references are resolved.
    const size_t total = doc_["objects"].size() + 1;
    const size_t done = resolved_ ? total : std::min(next_, total - 1);
    return static_cast<float>(done) / static_cast<float>(total);
}

void SceneStage::discard() {
    // Every object built is in `created`, also a partly built one that never reached roots_.
    for (auto& h : ctx_.created)
        if (auto* o = h.get()) engine_.discard_staged({}, *o);
    ctx_.created.clear();
    roots_.clear();
    ctx_.fixups.clear();
}

}  // namespace engine
