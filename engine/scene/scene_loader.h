#pragma once
// Scene changes of one engine: a change requested in a frame (applied at its end), a load at
// once outside a frame, a background load built a budget of objects per frame, and the cache of
// templates read from the assets folder. Replacing a scene destroys every object that does not
// survive loads, then brings the new scene's objects into the world.
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/math/math.h"

namespace engine {

class Engine;
class GameObject;
class ObjectStore;
class SceneStage;
class Template;

// A background scene load. Holding activation lets the scene finish loading without replacing
// the current one; it replaces it at the end of the first frame in which it is both done and
// allowed.
class AsyncSceneLoad {
public:
    bool is_done() const { return done_; }
    bool failed() const { return failed_; }
    float progress() const { return progress_; }
    bool allow_scene_activation = true;
    const std::string& scene_name() const { return name_; }

private:
    friend class SceneLoader;
    std::string name_;
    bool done_ = false;
    bool failed_ = false;
    bool activated_ = false;
    float progress_ = 0.0f;
};

class SceneLoader {
public:
    class FrameKey {
        friend class Engine;
        FrameKey() = default;
    };

    // `budget`: objects a background load builds per frame.
    SceneLoader(Engine& engine, ObjectStore& store, std::string assets_dir, int budget);
    ~SceneLoader();
    SceneLoader(const SceneLoader&) = delete;
    SceneLoader& operator=(const SceneLoader&) = delete;

    std::shared_ptr<const Template> load_template(std::string_view name);
    // A copy of the template at a world position and rotation (created at once).
    GameObject* spawn(const Template& tmpl, Vec3 position, Quat rotation);

    void request(std::string name) { requested_ = std::move(name); }
    std::shared_ptr<AsyncSceneLoad> load_async(std::string name);
    // False with a log line on error; the current scene then stays.
    bool load_now(const std::string& name);
    const std::string& scene_name() const { return scene_name_; }
    uint64_t generation() const { return generation_; }

    // ---- the frame's steps ----
    // A requested change, or a finished background load that may activate.
    void apply_change(FrameKey);
    void advance_background_load(FrameKey);
    void discard_background_load(FrameKey);  // the engine's teardown

private:
    Engine& engine_;
    ObjectStore& store_;
    std::string assets_dir_;
    int budget_;
    std::string scene_name_;
    std::string requested_;
    uint64_t generation_ = 0;
    std::shared_ptr<AsyncSceneLoad> async_load_;
    std::unique_ptr<SceneStage> async_stage_;
    std::unordered_map<std::string, std::shared_ptr<const Template>> template_cache_;

    void drop_background_load();
    void activate(SceneStage& stage, const std::string& name);
};

}  // namespace engine
