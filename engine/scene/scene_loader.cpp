/*
 * Runs scene changes through a SceneStage: the new scene is built outside the world while the old
 * one lives on, and activate then swaps them. load_now builds in one go; load_async only begins a
 * stage, which advance_background_load steps until it is done and apply_change activates.
 * async_stage_ holds the objects being built, async_load_ the state the caller watches.
 */
#include "engine/scene/scene_loader.h"

#include <limits>
#include <utility>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/object_store.h"
#include "engine/render/render_settings.h"
#include "engine/runtime/engine.h"
#include "engine/scene/scene_stage.h"
#include "engine/scene/template.h"

namespace engine {

SceneLoader::SceneLoader(Engine& engine, ObjectStore& store, std::string assets_dir, int budget)
    : engine_(engine), store_(store), assets_dir_(std::move(assets_dir)), budget_(budget) {}

SceneLoader::~SceneLoader() = default;

// Only successes are cached, so a template that failed to load is tried again at the next call.
std::shared_ptr<const Template> SceneLoader::load_template(std::string_view name) {
    std::string key(name);
    if (auto it = template_cache_.find(key); it != template_cache_.end()) return it->second;
    std::string error;
    auto t = Template::load(assets_dir_, key, error);
    if (!t) {
        log_line(error);
        return nullptr;
    }
    template_cache_.emplace(key, t);
    return t;
}

GameObject* SceneLoader::spawn(const Template& tmpl, Vec3 position, Quat rotation) {
    std::string error;
    GameObject* root = tmpl.instantiate(engine_, nullptr, error);
    if (!root) {
        log_line(error);
        return nullptr;
    }
    // Placed while still staged, so that the object enters the world already at its position.
    root->transform().set_position_and_rotation(position, rotation);
    store_.unstage({}, *root);
    return root;
}

void SceneLoader::drop_background_load() {
    if (async_stage_) {
        async_stage_->discard();
        async_stage_.reset();
    }
}

void SceneLoader::discard_background_load(FrameKey) { async_stage_.reset(); }

std::shared_ptr<AsyncSceneLoad> SceneLoader::load_async(std::string name) {
    drop_background_load();
    async_load_ = std::make_shared<AsyncSceneLoad>();
    async_load_->name_ = name;
    std::string error;
    // If this fails, the caller still gets a handle, done and failed at once; with no stage,
    // apply_change does not activate it.
    async_stage_ = SceneStage::begin(engine_, name, error);
    if (!async_stage_) {
        log_line(error);
        async_load_->failed_ = true;
        async_load_->done_ = true;
    }
    return async_load_;
}

// The old scene goes first, so that the new one's first frames find only their own objects.
void SceneLoader::activate(SceneStage& stage, const std::string& name) {
    store_.replace_scene_objects({});
    scene_name_ = name;
    engine_.render_settings().apply_scene_settings(stage.settings());
    ++generation_;
    // A copy, so that the loop does not depend on the stage's own list while objects enter the
    // world.
    const std::vector<GameObject*> roots = stage.roots();
    for (auto* r : roots) store_.unstage({}, *r);
}

bool SceneLoader::load_now(const std::string& name) {
    std::string error;
    auto stage = SceneStage::begin(engine_, name, error);
    // With no budget to stop it, the first step builds every object and the next resolves the
    // references. A failed step also returns true, which ends the loop.
    if (stage)
        while (!stage->step(std::numeric_limits<int>::max())) {
        }
    if (!stage || stage->failed()) {
        log_line(stage ? stage->error() : error);
        if (stage) stage->discard();
        return false;
    }
    activate(*stage, name);
    return true;
}

void SceneLoader::apply_change(FrameKey) {
    if (!requested_.empty()) {
        // Emptied before loading, so that a request made during the load is kept for the next
        // call.
        std::string name = std::move(requested_);
        requested_.clear();
        // A plain scene change drops a background load still in progress.
        drop_background_load();
        async_load_.reset();
        load_now(name);
        return;
    }
    if (async_load_ && async_stage_ && async_load_->done_ && async_load_->allow_scene_activation &&
        !async_load_->activated_) {
        async_load_->activated_ = true;
        auto stage = std::move(async_stage_);
        activate(*stage, async_load_->name_);
        async_load_.reset();
    }
}

void SceneLoader::advance_background_load(FrameKey) {
    if (!async_stage_ || !async_load_ || async_load_->done_) return;
    const bool finished = async_stage_->step(budget_);
    async_load_->progress_ = async_stage_->progress();
    // The error is logged before the drop, which destroys the stage that owns the text.
    if (async_stage_->failed()) {
        log_line(async_stage_->error());
        drop_background_load();
        async_load_->failed_ = true;
        async_load_->done_ = true;
    } else if (finished) {
        async_load_->done_ = true;
        async_load_->progress_ = 1.0f;
    }
}

}  // namespace engine
