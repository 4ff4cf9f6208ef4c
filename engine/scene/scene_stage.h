#pragma once
// A scene being built: parsed at once, its objects built in budgeted steps (so that a
// background load spreads over frames), its references resolved in a last step. The objects
// stay staged (outside the world) until the engine activates the scene.
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/scene/field_traits.h"

namespace engine {

class Engine;
class GameObject;

struct SceneSettings {
    std::string sky;  // material name of the sky; empty for none
};

class SceneStage {
public:
    static std::unique_ptr<SceneStage> begin(Engine& engine, const std::string& name, std::string& error);
    ~SceneStage();

    // Builds up to `budget` objects (always at least one top-level object); true once the scene
    // is complete or has failed.
    bool step(int budget);
    float progress() const;
    bool failed() const { return failed_; }
    const std::string& error() const { return error_; }
    const std::vector<GameObject*>& roots() const { return roots_; }
    const SceneSettings& settings() const { return settings_; }
    // Destroys what was built; the stage is empty afterwards.
    void discard();

private:
    SceneStage(Engine& engine, std::string file);
    Engine& engine_;
    nlohmann::json doc_;
    SceneSettings settings_;
    LoadContext ctx_;
    size_t next_ = 0;
    bool resolved_ = false;
    bool failed_ = false;
    std::string error_;
    std::vector<GameObject*> roots_;
};

}  // namespace engine
