// The 3D view's walk over a level's renderers, without a display: what the scene pass does before
// it submits anything. Level 15 with the autopilot, a frame of the game between two walks (so the
// truck and the figures move as they do in play); only the walk is timed.
//   fresh: every renderer of the scene looked at and every shown one's world matrix built anew
//   kept:  the list of shown renderers and their matrices kept between frames (LiveRenderers)
// And what the scene pass then does for every item it hands the renderer, before the renderer's
// own work on it (bounds, level of detail, queues), which needs GL and is the same either way:
//   by_name: the model looked up by name, each material copied, every colour converted
//   resolved: the model kept with the list's entry, materials by reference, colours memoised
// (the SceneRenderer's own caches, reproduced here on the level's models without uploading them;
// ns_per_item is the figure to compare).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "desktop/window/live_renderers.h"
#include "desktop/window/submit_cache.h"
#include "engine/render/material.h"
#include "engine/render/model_file.h"
#include "engine/prefs/pref_store.h"
#include "engine/runtime/engine.h"
#include "engine/vehicle/autopilot.h"
#include "game/game_types.h"
#include "game/progress/keys.h"

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kLevel = 15;

template <class Walk>
size_t walk_level(benchmark::State& state, desktop::LiveRenderers& live, Engine& eng, Walk walk) {
    game::register_game_types();
    auto& p = eng.prefs();
    p.set_int(game::keys::LVL_NO, kLevel);
    p.set_int(game::keys::MODE_TYPE, 2);
    p.set_int(game::keys::SELECTED_TRUCK, 1);
    p.set_int(game::keys::NEW_TRUCK_1_BUY, 1);
    if (!eng.load_scene_now("PlayArea")) {
        state.SkipWithError("PlayArea failed to load");
        return 0;
    }
    set_autopilot(eng, true);
    for (int i = 0; i < 120; ++i) eng.frame(kFrame);
    float sink = 0.0f;
    size_t shown = 0;
    for (auto _ : state) {
        eng.frame(kFrame);
        const auto t0 = std::chrono::steady_clock::now();
        shown = walk(sink);
        const auto t1 = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
    benchmark::DoNotOptimize(sink);
    std::vector<MeshRenderer*> all;
    eng.find_all(all);
    state.counters["renderers"] = static_cast<double>(all.size());
    state.counters["shown"] = static_cast<double>(shown);
    state.counters["rebuilds"] = static_cast<double>(live.rebuilds());
    state.counters["built_per_walk"] =
        static_cast<double>(live.matrices_built()) / static_cast<double>(std::max<int64_t>(state.iterations(), 1));
    return shown;
}

void BM_SceneryWalk_Fresh(benchmark::State& state) {
    desktop::LiveRenderers unused;
    Engine eng;
    std::vector<MeshRenderer*> renderers;
    walk_level(state, unused, eng, [&](float& sink) {
        renderers.clear();
        eng.find_all(renderers);
        size_t shown = 0;
        for (auto* r : renderers) {
            if (!r->is_active_and_enabled()) continue;
            sink += r->object().transform().local_to_world()[3][0];
            ++shown;
        }
        return shown;
    });
}
BENCHMARK(BM_SceneryWalk_Fresh)->UseManualTime()->Iterations(600)->Unit(benchmark::kMicrosecond);

void BM_SceneryWalk_Kept(benchmark::State& state) {
    desktop::LiveRenderers live;  // before the engine, which it hears until the engine is gone
    Engine eng;
    walk_level(state, live, eng, [&](float& sink) {
        size_t shown = 0;
        for (const auto& e : live.refresh(eng)) {
            const MeshRenderer* r = e.renderer.get();
            if (!r || !r->is_active_and_enabled()) continue;
            sink += e.world[3][0];
            ++shown;
        }
        return shown;
    });
}
BENCHMARK(BM_SceneryWalk_Kept)->UseManualTime()->Iterations(600)->Unit(benchmark::kMicrosecond);

// The renderer's side of the lookups, as SceneRenderer keeps them (scene_renderer.h).
struct Surface {
    uint32_t albedo = 0, normal_map = 0;
    float uv_scale = 0.0f;
    Vec2 scroll{0.0f};
    Vec3 emissive{0.0f};
    bool translucent = false;
};
struct Part {
    int material_index = 0;
    ModelMaterial material;
};
struct Model {
    std::vector<Part> parts;
};
struct Item {
    const void* mesh = nullptr;
    const void* batch_key = nullptr;
    Surface surface;
    Mat4 world{1.0f};
    Vec4 colour{1.0f};
};

class Drawer {
public:
    explicit Drawer(std::string models_dir) : models_dir_(std::move(models_dir)) {}
    const Model* model(const std::string& name) {
        if (auto it = models_.find(name); it != models_.end()) return it->second.get();
        std::string error;
        std::unique_ptr<Model> m;
        if (auto data = read_glb_file(models_dir_ + name + ".glb", error)) {
            m = std::make_unique<Model>();
            for (const auto& p : data->primitives) {
                const size_t mat = static_cast<size_t>(p.material) < data->materials.size() ? static_cast<size_t>(p.material) : 0;
                m->parts.push_back({static_cast<int>(mat), data->materials.empty() ? ModelMaterial{} : data->materials[mat]});
            }
        }
        return models_.emplace(name, std::move(m)).first->second.get();
    }
    const Surface& surface(const MaterialRef& m) {
        if (auto it = surfaces_.find(m.get()); it != surfaces_.end()) return it->second.second;
        Surface s;
        s.uv_scale = m->uv_scale;
        s.translucent = m->translucent();
        return surfaces_.emplace(m.get(), std::make_pair(m, s)).first->second.second;
    }

private:
    std::string models_dir_;
    std::unordered_map<std::string, std::unique_ptr<Model>> models_;
    std::unordered_map<const Material*, std::pair<MaterialRef, Surface>> surfaces_;
};

// One renderer's items, as ScenePass::submit_renderer makes them.
template <class ModelOf, class Material, class Linear>
void submit(const MeshRenderer& r, const Mat4& world, Drawer& out, std::vector<Item>& items, ModelOf model_of,
            Material material_of, Linear linear) {
    auto push = [&](Item& item) {
        item.colour = Vec4(linear(Vec3(item.colour)), item.colour.a);
        items.push_back(item);
    };
    if (!r.model.empty())
        if (const Model* model = model_of(r)) {
            for (const auto& part : model->parts) {
                Item item;
                item.mesh = &part;
                item.world = world;
                auto&& m = material_of(r, static_cast<size_t>(part.material_index));
                if (m) {
                    item.surface = out.surface(m);
                    item.batch_key = m.get();
                    item.colour = m->color;
                } else {
                    item.batch_key = &part;
                    item.colour = part.material.color;
                }
                push(item);
            }
            return;
        }
    Item item;
    item.world = world;
    auto&& m = material_of(r, 0);
    if (m) {
        item.surface = out.surface(m);
        item.batch_key = m.get();
        item.colour = m->color;
    }
    push(item);
}

// `submit_one(entry index, list has been made again, ...)`.
template <class Submit>
void submit_level(benchmark::State& state, Submit submit_one) {
    desktop::LiveRenderers live;
    Engine eng;
    Drawer out(eng.config().assets_dir + "/models/");
    std::vector<Item> items;
    double seconds = 0.0;
    int64_t submitted = 0;
    walk_level(state, live, eng, [&](float& sink) {
        const auto& entries = live.refresh(eng);
        const auto t0 = std::chrono::steady_clock::now();
        items.clear();
        const uint64_t list = live.rebuilds();
        for (size_t i = 0; i < entries.size(); ++i)
            if (const MeshRenderer* r = entries[i].renderer.get(); r && r->is_active_and_enabled())
                submit_one(i, list, entries[i], *r, out, items);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        submitted += static_cast<int64_t>(items.size());
        sink += items.empty() ? 0.0f : items.back().colour.r;
        return entries.size();
    });
    state.counters["items"] = static_cast<double>(submitted) / static_cast<double>(std::max<int64_t>(state.iterations(), 1));
    state.counters["ns_per_item"] = submitted ? seconds * 1e9 / static_cast<double>(submitted) : 0.0;
}

void BM_SubmitItems_ByName(benchmark::State& state) {
    submit_level(state, [](size_t, uint64_t, const desktop::LiveRenderers::Entry& e, const MeshRenderer& r, Drawer& out,
                           std::vector<Item>& items) {
        submit(
            r, e.world, out, items, [&out](const MeshRenderer& mr) { return out.model(mr.model.name); },
            [](const MeshRenderer& mr, size_t slot) { return MaterialRef(mr.material(slot)); }, desktop::to_linear);
    });
}
BENCHMARK(BM_SubmitItems_ByName)->UseManualTime()->Iterations(600)->Unit(benchmark::kMicrosecond);

void BM_SubmitItems_Resolved(benchmark::State& state) {
    desktop::LinearColours linear;
    constexpr uint64_t kOwner = 1;
    // Beside the list's entries, as the scene pass keeps them in them (Entry::model).
    std::vector<desktop::ResolvedModel<Model>> resolved;
    uint64_t resolved_list = 0;
    submit_level(state, [&](size_t index, uint64_t list, const desktop::LiveRenderers::Entry& e, const MeshRenderer& r,
                            Drawer& out, std::vector<Item>& items) {
        if (list != resolved_list) {
            resolved.clear();
            resolved_list = list;
        }
        if (resolved.size() <= index) resolved.resize(index + 1);
        auto& kept = resolved[index];
        submit(
            r, e.world, out, items,
            [&](const MeshRenderer& mr) {
                return kept.get(kOwner, mr.model.name, [&out](const std::string& name) { return out.model(name); });
            },
            [](const MeshRenderer& mr, size_t slot) -> const MaterialRef& { return mr.material(slot); },
            [&linear](Vec3 c) { return linear(c); });
    });
}
BENCHMARK(BM_SubmitItems_Resolved)->UseManualTime()->Iterations(600)->Unit(benchmark::kMicrosecond);

}  // namespace
