// The engine's services: found by type, replaced whole, and gone before the subsystems, after
// every scene object.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/runtime/engine.h"
#include "engine/core/services.h"

using namespace engine;

namespace {

std::vector<std::string> g_gone;

struct Named {
    explicit Named(std::string n) : name(std::move(n)) {}
    ~Named() { g_gone.push_back(name); }
    std::string name;
};
struct First : Named {
    using Named::Named;
};
struct Second : Named {
    using Named::Named;
};

// A component that still reaches a service while it is destroyed with the engine.
class UsesService : public Component {
public:
    bool* out = nullptr;

protected:
    void on_destroy() override {
        if (out) *out = engine().services().find<First>() != nullptr;
    }
};

}  // namespace

TEST(ServicesTest, FoundByTypeReplacedWholeAndClearedInReverseOrder) {
    g_gone.clear();
    {
        Services s;
        EXPECT_EQ(s.find<First>(), nullptr);
        s.provide(std::make_unique<First>("a"));
        s.provide(std::make_unique<Second>("b"));
        EXPECT_EQ(s.find<First>()->name, "a");
        s.provide(std::make_unique<First>("c"));  // replaces a
        EXPECT_EQ(g_gone, std::vector<std::string>{"a"});
        EXPECT_EQ(s.find<First>()->name, "c");
        EXPECT_EQ(s.find<Second>()->name, "b");
    }
    EXPECT_EQ(g_gone, (std::vector<std::string>{"a", "c", "b"}));
}

TEST(ServicesTest, SceneObjectsStillFindTheirServicesWhenTheEngineEnds) {
    bool found = false;
    {
        Engine eng;
        eng.services().provide(std::make_unique<First>("sdk"));
        eng.create_object("Adapter").add_component<UsesService>().out = &found;
    }
    EXPECT_TRUE(found);
}
