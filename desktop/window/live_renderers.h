#pragma once
// The MeshRenderers the 3D view draws (active and enabled, in the scene's order) with each one's
// world matrix, kept from frame to frame. A level keeps most of its renderers inactive (level 15:
// the pieces of the other levels, ten times as many as are shown) and most of the shown ones
// never move, so walking them all and rebuilding every world matrix was most of the scene pass's
// own time. The list is made again only after a MeshRenderer was activated, deactivated or
// removed (heard as an engine subsystem) or the scene's order changed, and a world matrix is
// built again only when a transform on its object's chain to the root was written or re-parented
// since (Transform::revision).
//
// Hooked into the engine at the first refresh; it must outlive that engine (the window and the
// page make the scene pass before the session), and serves that one engine. Needs no display.
#include <array>
#include <cstdint>
#include <vector>

#include "desktop/window/submit_cache.h"
#include "engine/core/object.h"  // with the component and component_cast it needs complete
#include "engine/core/subsystem.h"
#include "engine/render/mesh_renderer.h"
#include "engine/runtime/engine.h"

namespace desktop {

struct GpuModel;

class LiveRenderers : public engine::Subsystem {
public:
    // A longer chain to the root is not remembered: its matrix is built every frame.
    static constexpr size_t kRememberedDepth = 8;

    struct Entry {
        engine::ComponentHandle<engine::MeshRenderer> renderer;
        engine::Mat4 world{1.0f};  // the object's local_to_world as of the chain below
        // The object and its ancestors, nearest first, with the transform revision each had when
        // `world` was built; depth 0: not built yet, or too deep to remember.
        std::array<engine::ObjectHandle, kRememberedDepth> chain{};
        std::array<uint32_t, kRememberedDepth> revisions{};
        uint8_t depth = 0;
        // The model the renderer names, as the 3D view last looked it up; it checks the name and
        // the owner itself, so it may be kept through a const list.
        mutable ResolvedModel<GpuModel> model;
    };

    LiveRenderers() = default;
    LiveRenderers(const LiveRenderers&) = delete;
    LiveRenderers& operator=(const LiveRenderers&) = delete;

    // The renderers to draw this frame, each world matrix up to date; a renderer that went away
    // without the engine saying so (it cannot, but a stale handle is not followed) is left out.
    // Transient: do not keep.
    const std::vector<Entry>& refresh(engine::Engine& engine) {
        if (hooked_ != &engine) {
            engine.add_subsystem(this);
            hooked_ = &engine;
            stale_ = true;
        }
        // While the engine's structure stands its scan finds the same renderers; once it moves,
        // a copy compared with the last one says whether the renderers' order or membership did
        // (most moves are other objects coming and going).
        if (stale_ || engine.structure() != seen_structure_) {
            seen_structure_ = engine.structure();
            scan_.clear();
            engine.find_all(scan_);
            if (stale_ || scan_ != last_scan_) rebuild();
        }
        for (Entry& e : entries_) {
            const engine::MeshRenderer* r = e.renderer.get();
            if (!r) continue;
            if (unchanged(e, r->object())) continue;
            remember(e, r->object());
            ++matrices_built_;
        }
        return entries_;
    }

    // How many times the list was made, and how many world matrices were built (for tests and
    // figures).
    uint64_t rebuilds() const { return rebuilds_; }
    uint64_t matrices_built() const { return matrices_built_; }

    void component_activated(engine::Component& c) override { note(c); }
    void component_deactivated(engine::Component& c) override { note(c); }
    void component_removed(engine::Component& c) override { note(c); }

private:
    engine::Engine* hooked_ = nullptr;
    bool stale_ = true;
    uint64_t rebuilds_ = 0, matrices_built_ = 0;
    uint64_t seen_structure_ = 0;
    std::vector<Entry> entries_;
    // The engine's scan as of the last rebuild; only compared, never followed.
    std::vector<engine::MeshRenderer*> scan_, last_scan_;

    void note(engine::Component& c) {
        if (engine::component_cast<engine::MeshRenderer>(&c)) stale_ = true;
    }

    void rebuild() {
        ++rebuilds_;
        stale_ = false;
        last_scan_ = scan_;
        entries_.clear();
        for (engine::MeshRenderer* r : scan_)
            if (r->is_active_and_enabled()) entries_.emplace_back().renderer = r->handle<engine::MeshRenderer>();
    }

    static bool unchanged(const Entry& e, const engine::GameObject& object) {
        if (e.depth == 0) return false;
        const engine::GameObject* o = &object;
        for (size_t i = 0; i < e.depth; ++i) {
            if (!o || !(o->handle() == e.chain[i]) || o->transform().revision() != e.revisions[i]) return false;
            o = o->transform().parent();
        }
        return o == nullptr;  // and no ancestor was added above the root
    }

    static void remember(Entry& e, const engine::GameObject& object) {
        e.world = object.transform().local_to_world();
        size_t depth = 0;
        for (const engine::GameObject* o = &object; o; o = o->transform().parent()) {
            if (depth == kRememberedDepth) {
                depth = 0;  // too deep: built anew every frame
                break;
            }
            e.chain[depth] = o->handle();
            e.revisions[depth] = o->transform().revision();
            ++depth;
        }
        e.depth = static_cast<uint8_t>(depth);
    }
};

}  // namespace desktop
