// The frame loop visits only components whose type has a step of its own; whatever way the
// step reaches the type (its own override, a base's, a private one), it must still run, in order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/runtime/engine.h"
#include "engine/scene/registry.h"

using namespace engine;

namespace {

std::vector<std::string> g_steps;

class NoStep : public Component {};

class OwnStep : public Component {
protected:
    void update() override { g_steps.push_back("own"); }
};

class InheritedStep : public OwnStep {};

class PrivateStep : public Component {
private:
    void update() override { g_steps.push_back("private"); }
};

class RegisteredStep : public Component {
public:
    static void describe(TypeInfo<RegisteredStep>&) {}

protected:
    void update() override { g_steps.push_back("registered"); }
};

static_assert(!steps_every_frame<NoStep>());
static_assert(steps_every_frame<OwnStep>());
static_assert(steps_every_frame<InheritedStep>());
static_assert(steps_every_frame<PrivateStep>());

TEST(FrameStepTest, EveryKindOfStepRunsInCreationOrderAndStepLessOnesDoNotDisturbIt) {
    g_steps.clear();
    Registry::global().add<RegisteredStep>("FrameStepTest_RegisteredStep");
    Engine eng;
    auto& o = eng.create_object("A");
    o.add_component<NoStep>();
    o.add_component<InheritedStep>();
    o.add_component<NoStep>();
    o.add_component<PrivateStep>();
    o.add_component_ptr(Registry::global().find("FrameStepTest_RegisteredStep")->factory());
    o.add_component<OwnStep>();
    eng.frame(1.0f / 60.0f);
    EXPECT_EQ(g_steps, (std::vector<std::string>{"own", "private", "registered", "own"}));

    // A destroyed stepper leaves the loop with the rest still in order.
    eng.destroy(*o.get_component<PrivateStep>());
    eng.frame(1.0f / 60.0f);
    g_steps.clear();
    eng.frame(1.0f / 60.0f);
    EXPECT_EQ(g_steps, (std::vector<std::string>{"own", "registered", "own"}));
}

}  // namespace
