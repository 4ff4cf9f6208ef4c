// The renderers the 3D view draws, kept between frames: after every kind of change the kept list
// must be what a fresh walk of the scene gives (the same renderers, in the scene's order, each at
// its world matrix now), and a frame in which nothing was shown, hidden or removed must not walk
// the scene again.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "desktop/window/live_renderers.h"
#include "engine/runtime/engine.h"

using namespace engine;

namespace {

struct Drawn {
    const MeshRenderer* renderer;
    Mat4 world;
    bool operator==(const Drawn&) const = default;
};

class LiveRenderersTest : public ::testing::Test {
protected:
    // Declared first: the list is the engine's subsystem until the engine is gone.
    desktop::LiveRenderers live;
    Engine eng;
    GameObject* root = nullptr;    // a group, turned and moved
    GameObject* middle = nullptr;  // under root, with a renderer
    GameObject* leaf = nullptr;    // under middle, with a renderer
    GameObject* rock = nullptr;    // at the scene's root, with a renderer
    GameObject* hidden = nullptr;  // starts inactive, with a renderer
    GameObject* deep = nullptr;    // at the end of a chain deeper than the list remembers

    void SetUp() override {
        root = &eng.create_object("Root");
        root->transform().set_local_position({10, 0, 5});
        root->transform().set_local_euler_angles({0, 30, 0});
        middle = &eng.create_object("Middle", root);
        middle->transform().set_local_position({0, 1, 0});
        middle->add_component<MeshRenderer>();
        leaf = &eng.create_object("Leaf", middle);
        leaf->transform().set_local_scale({2, 1, 2});
        leaf->add_component<MeshRenderer>();
        rock = &eng.create_object("Rock");
        rock->transform().set_local_position({-3, 0, 7});
        rock->add_component<MeshRenderer>();
        hidden = &eng.create_object("Hidden");
        hidden->set_active(false);
        hidden->add_component<MeshRenderer>();
        GameObject* link = root;
        for (size_t i = 0; i < desktop::LiveRenderers::kRememberedDepth + 1; ++i) {
            link = &eng.create_object("Link", link);
            link->transform().set_local_position({0, 0, 1});
        }
        deep = link;
        deep->add_component<MeshRenderer>();
    }

    // What a fresh walk of the scene draws.
    std::vector<Drawn> walked() {
        std::vector<MeshRenderer*> all;
        eng.find_all(all);
        std::vector<Drawn> out;
        for (auto* r : all)
            if (r->is_active_and_enabled()) out.push_back({r, r->object().transform().local_to_world()});
        return out;
    }
    std::vector<Drawn> kept() {
        std::vector<Drawn> out;
        for (const auto& e : live.refresh(eng)) out.push_back({e.renderer.get(), e.world});
        return out;
    }
};

TEST_F(LiveRenderersTest, AfterEveryChangeTheKeptListIsWhatAFreshWalkGives) {
    struct Step {
        const char* what;
        std::function<void()> change;
        bool walks_again;  // the set of renderers shown changed
    };
    const Step steps[] = {
        {"nothing changes", [] {}, false},
        {"a root object moves", [&] { rock->transform().set_local_position({-3, 2, 7}); }, false},
        {"a group moves its children", [&] { root->transform().set_local_position({11, 0, 5}); }, false},
        {"a group turns", [&] { root->transform().set_local_euler_angles({0, 75, 0}); }, false},
        {"a middle object grows", [&] { middle->transform().set_local_scale({1, 3, 1}); }, false},
        {"a world-space move under a parent", [&] { leaf->transform().set_position({0, 4, 0}); }, false},
        {"re-parented, keeping its local place", [&] { leaf->transform().set_parent(rock, false); }, false},
        {"taken to the scene's root", [&] { leaf->transform().set_parent(nullptr, false); }, false},
        {"moved deeper than remembered", [&] { root->transform().set_local_position({12, 0, 5}); }, false},
        {"an inactive object is shown", [&] { hidden->set_active(true); }, true},
        {"an object is hidden", [&] { rock->set_active(false); }, true},
        {"a renderer is disabled", [&] { middle->get_component<MeshRenderer>()->set_enabled(false); }, true},
        {"a renderer is enabled again", [&] { middle->get_component<MeshRenderer>()->set_enabled(true); }, true},
        {"a group is hidden with its children", [&] { root->set_active(false); }, true},
        {"the group is shown again", [&] { root->set_active(true); }, true},
        {"a new renderer comes", [&] { eng.create_object("New").add_component<MeshRenderer>(); }, true},
        {"an object with a renderer is destroyed", [&] { eng.destroy(*hidden); }, true},
        {"a renderer alone is destroyed", [&] { eng.destroy(*middle->get_component<MeshRenderer>()); }, true},
    };
    EXPECT_EQ(kept(), walked()) << "at the start";
    for (const Step& s : steps) {
        const uint64_t before = live.rebuilds();
        s.change();
        eng.frame(1.0f / 60.0f);  // destroys take effect at the end of the frame
        EXPECT_EQ(kept(), walked()) << s.what;
        EXPECT_EQ(live.rebuilds() > before, s.walks_again) << s.what;
    }
    // Marked for destroying, it is gone from the scene's walk at once, before the frame's end
    // tears it down.
    eng.destroy(*leaf);
    EXPECT_EQ(kept(), walked()) << "marked for destroying";
}

}  // namespace
