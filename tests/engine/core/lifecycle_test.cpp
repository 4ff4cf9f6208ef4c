// Lifecycle order, deferred destroy, handles and activation.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/runtime/engine.h"
#include "engine/scene/registry.h"

using namespace engine;

namespace {

// Pins the order in which the engine calls its components and the moments at which objects come
// and go. Probe and OrderProbe append a word to this shared list from their callbacks; the tests
// step whole frames and compare the list with the expected sequence, often clearing it first to
// leave setup out. Handles are read before and after a frame to see when a destroyed object really
// goes.
std::vector<std::string> g_events;

class Probe : public Component {
public:
    std::string label;
    explicit Probe(std::string l = "p") : label(std::move(l)) {}

protected:
    void on_create() override { g_events.push_back(label + ":create"); }
    void on_enable() override { g_events.push_back(label + ":enable"); }
    void on_disable() override { g_events.push_back(label + ":disable"); }
    void start() override { g_events.push_back(label + ":start"); }
    void update() override { g_events.push_back(label + ":update"); }
    void on_destroy() override { g_events.push_back(label + ":destroy"); }
};

class LifecycleTest : public ::testing::Test {
protected:
    void SetUp() override { g_events.clear(); }
    Engine eng;
    void frame() { eng.frame(1.0f / 60.0f); }
};

// Creation and enabling run inside add_component, one component at a time. The first-run step then
// goes through both components before either of them updates.
TEST_F(LifecycleTest, CreatedAndEnabledAtOnceFirstRunBeforeFirstFrameStep) {
    auto& o = eng.create_object("A");
    o.add_component<Probe>("a");
    o.add_component<Probe>("b");
    EXPECT_EQ(g_events, (std::vector<std::string>{"a:create", "a:enable", "b:create", "b:enable"}));
    g_events.clear();
    frame();
    EXPECT_EQ(g_events, (std::vector<std::string>{"a:start", "b:start", "a:update", "b:update"}));
}

TEST_F(LifecycleTest, InactiveObjectCreatesNothingUntilActivated) {
    auto& o = eng.create_object("A");
    o.set_active(false);
    o.add_component<Probe>("a");
    frame();
    EXPECT_TRUE(g_events.empty());
    o.set_active(true);
    EXPECT_EQ(g_events, (std::vector<std::string>{"a:create", "a:enable"}));
}

TEST_F(LifecycleTest, DisabledComponentSkipsFrameStepButKeepsFirstRunPending) {
    auto& o = eng.create_object("A");
    auto& p = o.add_component<Probe>("a");
    // add_component has already run create and enable, so the clear below removes those along with
    // the disable. The start then waits for the first frame with the component enabled.
    p.set_enabled(false);
    g_events.clear();
    frame();
    EXPECT_TRUE(g_events.empty());
    p.set_enabled(true);
    frame();
    EXPECT_EQ(g_events, (std::vector<std::string>{"a:enable", "a:start", "a:update"}));
}

TEST_F(LifecycleTest, DestroyIsDeferredToTheEndOfTheFrameAndHandlesReadEmpty) {
    auto& o = eng.create_object("A");
    auto& p = o.add_component<Probe>("a");
    auto& child = eng.create_object("C", &o);
    auto oh = o.handle();
    auto ph = p.handle<Probe>();
    auto ch = child.handle();
    frame();
    // Called between frames, so removal waits for the end of the next frame. It takes the
    // component and the child object along, as the other two handles show.
    eng.destroy(o);
    EXPECT_TRUE(oh);  // still there until the end of the frame
    EXPECT_EQ(eng.find("A"), nullptr);  // but no longer found
    frame();
    EXPECT_FALSE(oh);
    EXPECT_FALSE(ph);
    EXPECT_FALSE(ch);
    // A new object reusing the slot is not reached through the old handle.
    eng.create_object("B");
    EXPECT_FALSE(oh);
    EXPECT_EQ(g_events.back(), "a:destroy");
}

TEST_F(LifecycleTest, DelayedDestroyWaitsScaledSeconds) {
    auto& o = eng.create_object("A");
    auto h = o.handle();
    eng.destroy(o, 0.5f);
    // Half a second is 30 steps of 1/60. The checks stand one step to either side, at 29 and 31,
    // because rounding in the summed time could move the exact step.
    for (int i = 0; i < 29; ++i) frame();
    EXPECT_TRUE(h);
    for (int i = 0; i < 2; ++i) frame();
    EXPECT_FALSE(h);
}

TEST_F(LifecycleTest, FindByNameAndActiveTag) {
    auto& a = eng.create_object("A");
    a.set_tag("CheckPoint");
    auto& b = eng.create_object("B");
    b.set_tag("CheckPoint");
    EXPECT_EQ(eng.find_with_tag("CheckPoint"), &a);
    a.set_active(false);
    EXPECT_EQ(eng.find_with_tag("CheckPoint"), &b);
    EXPECT_EQ(eng.find("A"), &a);  // by name also finds inactive objects
    auto& child = eng.create_object("Child", &b);
    EXPECT_EQ(eng.find_path("B/Child"), &child);
    EXPECT_EQ(eng.find_path("Child"), &child);  // unique name
    // The new Child sits under the inactive A and still counts, so the bare name no longer has a
    // single owner and the lookup gives null, not the first match.
    eng.create_object("Child", &a);
    EXPECT_EQ(eng.find_path("Child"), nullptr);  // ambiguous
}

TEST_F(LifecycleTest, DeactivatingParentDisablesChildrenAndReactivationEnablesAgain) {
    auto& parent = eng.create_object("P");
    auto& child = eng.create_object("C", &parent);
    child.add_component<Probe>("c");
    frame();
    g_events.clear();
    parent.set_active(false);
    EXPECT_FALSE(child.active_in_hierarchy());
    // The child's own flag is untouched, which lets it come back when the parent does.
    EXPECT_TRUE(child.active_self());
    frame();
    EXPECT_EQ(g_events, (std::vector<std::string>{"c:disable"}));
    g_events.clear();
    parent.set_active(true);
    frame();
    EXPECT_EQ(g_events, (std::vector<std::string>{"c:enable", "c:update"}));  // no second create or start
}

TEST_F(LifecycleTest, SpawnedObjectsUpdateAfterExistingOnes) {
    class Spawner : public Component {
    protected:
        void update() override {
            if (!done) {
                done = true;
                // Runs during the first frame's updates, after that frame's starts, so late starts
                // in the second frame; there it updates after early, which was created first.
                engine().create_object("late").add_component<Probe>("late");
            }
        }
        bool done = false;
    };
    eng.create_object("S").add_component<Spawner>();
    eng.create_object("E").add_component<Probe>("early");
    frame();
    g_events.clear();
    frame();
    EXPECT_EQ(g_events, (std::vector<std::string>{"late:start", "early:update", "late:update"}));
}

}  // namespace

namespace {

class OrderProbe : public Component {
public:
    // Even a wait of zero seconds suspends: started in the first frame, the routine resumes in the
    // second, after the update. That is why the delayed call, requested later, lands earlier in
    // the list.
    Routine AfterWait() {
        co_await wait_seconds(0.0f);
        g_events.push_back("routine");
        co_await end_of_frame();
        g_events.push_back("end-of-frame");
    }
    void Called() { g_events.push_back("delayed call"); }
    // invoke refers to the method by this name, so the type has to be registered before start
    // runs.
    static void describe(TypeInfo<OrderProbe>& t) { t.operation("Called", &OrderProbe::Called); }

protected:
    void start() override {
        g_events.push_back("start");
        start_routine(AfterWait());
        invoke("Called", 0.0f);
    }
    void update() override { g_events.push_back("update"); }
    void on_destroy() override { g_events.push_back("destroy"); }
};

TEST_F(LifecycleTest, OneFrameRunsItsStepsInTheDocumentedOrder) {
    Registry::global().add<OrderProbe>("OrderProbe");
    auto& o = eng.create_object("O");
    o.add_component<OrderProbe>();
    frame();  // start, update, then the delayed call (due at once)
    // Marked here, the object still gets a whole second frame, with update, routine and end of
    // frame, before its destroy.
    eng.destroy(o);
    frame();
    EXPECT_EQ(g_events, (std::vector<std::string>{"start", "update", "delayed call", "update", "routine",
                                                  "end-of-frame", "destroy"}));
}

}  // namespace

#include "engine/scene/lifetime.h"

namespace {

TEST_F(LifecycleTest, LifetimeRemovesItsObjectAfterItsSeconds) {
    auto& o = eng.create_object("Burst");
    auto h = o.handle();
    auto& life = o.add_component<Lifetime>();
    (void)life;
    // 55 frames are 0.92 s and the 65 reached below are 1.08 s, so the object must go somewhere
    // between the two checks.
    for (int i = 0; i < 55; ++i) frame();  // the default second, less a few frames
    EXPECT_TRUE(h);
    for (int i = 0; i < 10; ++i) frame();
    EXPECT_FALSE(h);
}

}  // namespace
