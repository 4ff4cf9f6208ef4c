// Frame steps that run side by side: every such step runs once per frame, after every ordered
// step and before the Routines, on any number of workers; an exception reaches the frame's
// caller; the steps of one object run one after the other on one thread; a step stays in order
// where a parent's component could move what it reads; and what a later ordered step calls on it
// finds it as if every step ran in order.
#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>
#include <vector>

#include "engine/runtime/engine.h"

using namespace engine;

namespace {

constexpr float kDt = 1.0f / 60.0f;

// Counts the ordered steps of a frame; only ordered steps write it.
int ordered_steps_this_frame = 0;

// Steps beside the others; its step checks that the ordered steps are all done.
struct Beside : Component {
    int steps = 0;
    int ordered_seen = -1;
    bool throws = false;
    bool reads_steady = true;
    // What other components call: brings the step forward where the order says it has run.
    int poke() {
        engine().settle_step(*this);
        return steps;
    }
    void update() override {
        ++steps;
        ordered_seen = ordered_steps_this_frame;
        if (throws) throw std::runtime_error("step failed");
    }
    StepWrites parallel_writes() const override { return StepWrites::OwnObject; }
    bool parallel_reads_steady() const override { return reads_steady; }
};

struct Ordered : Component {
    void update() override { ++ordered_steps_this_frame; }
};

class ParallelStepsTest : public ::testing::TestWithParam<size_t> {
protected:
    void build(int count) {
        for (int i = 0; i < count; ++i) beside.push_back(&eng.create_object("B").add_component<Beside>());
        eng.create_object("Late").add_component<Ordered>();
        // Threshold 0: even a small batch goes to the workers.
        eng.parallel_steps().configure(GetParam(), 0);
    }
    void frame() {
        ordered_steps_this_frame = 0;
        eng.frame(kDt);
    }
    Engine eng;
    std::vector<Beside*> beside;
};

TEST_P(ParallelStepsTest, EveryStepRunsOnceAFrameAfterEveryOrderedStep) {
    const int count = 1000;
    build(count);
    for (int f = 1; f <= 5; ++f) {
        frame();
        for (const Beside* b : beside) {
            ASSERT_EQ(b->steps, f);
            ASSERT_EQ(b->ordered_seen, 1);  // the ordered step listed after them had run
        }
    }
}

TEST_P(ParallelStepsTest, AnExceptionOfOneStepReachesTheCallerAfterTheOthersRan) {
    build(300);
    frame();
    beside[123]->throws = true;
    EXPECT_THROW(frame(), std::runtime_error);
    for (const Beside* b : beside) EXPECT_EQ(b->steps, 2);
}

// Two steps beside of one object: one moves it, the other reads where it stands and on which
// thread it runs. Each may read what the other writes only because they run one after the other.
struct Mover : Component {
    std::thread::id thread;
    void update() override {
        thread = std::this_thread::get_id();
        transform().set_position(transform().position() + Vec3(1.0f, 0.0f, 0.0f));
    }
    StepWrites parallel_writes() const override { return StepWrites::OwnObject; }
};

struct Reader : Component {
    std::thread::id thread;
    float seen = -1.0f;
    void update() override {
        thread = std::this_thread::get_id();
        seen = transform().position().x;
    }
    StepWrites parallel_writes() const override { return StepWrites::Below; }
};

TEST_P(ParallelStepsTest, TheStepsOfOneObjectRunOneAfterTheOtherOnOneThread) {
    struct Pair {
        Mover* mover = nullptr;
        Reader* reader = nullptr;
        bool reads_first = false;
    };
    // Side by side in the order either way round, and far apart: movers all added first, their
    // readers after every other step.
    std::vector<Pair> pairs;
    std::vector<GameObject*> apart;
    for (int i = 0; i < 600; ++i) {
        GameObject& o = eng.create_object("P");
        Pair p;
        p.reads_first = i % 3 == 1;
        if (p.reads_first) p.reader = &o.add_component<Reader>();
        p.mover = &o.add_component<Mover>();
        if (i % 3 == 0) p.reader = &o.add_component<Reader>();
        if (i % 3 == 2) apart.push_back(&o);
        pairs.push_back(p);
    }
    build(0);
    for (size_t i = 0, k = 0; i < pairs.size(); ++i)
        if (!pairs[i].reader) pairs[i].reader = &apart[k++]->add_component<Reader>();
    for (int f = 1; f <= 6; ++f) {
        frame();
        for (const Pair& p : pairs) {
            ASSERT_EQ(p.reader->seen, static_cast<float>(p.reads_first ? f - 1 : f)) << "frame " << f;
            ASSERT_EQ(p.reader->thread, p.mover->thread);
        }
    }
    for (const Pair& p : pairs) ASSERT_TRUE(p.reader->steps_beside() && p.mover->steps_beside());
}

INSTANTIATE_TEST_SUITE_P(Workers, ParallelStepsTest, ::testing::Values(size_t{0}, size_t{1}, size_t{3}, size_t{7}, ParallelSteps::kMaxWorkers));

TEST(ParallelSteps, ReconfiguringBetweenFramesKeepsEveryStep) {
    Engine eng;
    std::vector<Beside*> beside;
    for (int i = 0; i < 200; ++i) beside.push_back(&eng.create_object("B").add_component<Beside>());
    int frames = 0;
    for (const size_t workers : {size_t{3}, size_t{0}, ParallelSteps::kMaxWorkers, size_t{1}}) {
        eng.parallel_steps().configure(workers, 0);
        for (int f = 0; f < 3; ++f, ++frames) eng.frame(kDt);
    }
    for (const Beside* b : beside) EXPECT_EQ(b->steps, frames);
}

// Small batches back to back reuse each batch's slot every other frame, while a worker that the
// system parked may still be looking at the slot's last batch: no step may be lost or run twice.
TEST(ParallelSteps, ManySmallFramesBackToBackRunEveryStepOnceAFrame) {
    Engine eng;
    std::vector<Beside*> beside;
    for (int i = 0; i < 64; ++i) beside.push_back(&eng.create_object("B").add_component<Beside>());
    eng.parallel_steps().configure(eng.parallel_steps().workers(), 0);
    const int frames = 20000;
    for (int f = 0; f < frames; ++f) eng.frame(kDt);
    for (const Beside* b : beside) ASSERT_EQ(b->steps, frames);
}

// A step whose Routine, resumed in the same frame, sees what the step did.
struct RoutineSeesStep : Beside {
    std::vector<int> seen;
    void start() override {
        start_routine([](RoutineSeesStep* self) -> Routine {
            for (;;) {
                co_await next_frame();
                self->seen.push_back(self->steps);
            }
        }(this));
    }
};

TEST(ParallelSteps, RoutinesOfTheFrameSeeItsSteps) {
    Engine eng;
    eng.parallel_steps().configure(2, 0);
    auto& c = eng.create_object("R").add_component<RoutineSeesStep>();
    for (int f = 0; f < 4; ++f) {
        eng.frame(kDt);
        if (!c.seen.empty()) {
            EXPECT_EQ(c.seen.back(), c.steps);
        }
    }
    EXPECT_EQ(c.seen.size(), 3u);  // from the frame after the Routine started
    EXPECT_TRUE(c.steps_beside());
}

TEST(ParallelSteps, AStepStaysInOrderWhereWhatItReadsMightMoveBesideIt) {
    Engine eng;
    GameObject& walker = eng.create_object("Walker");
    auto& parent = walker.add_component<Beside>();
    GameObject& rider = eng.create_object("Rider", &walker);
    auto& child = rider.add_component<Beside>();
    GameObject& twice = eng.create_object("Twice");
    auto& first = twice.add_component<Beside>();
    auto& second = twice.add_component<Beside>();
    auto& unsteady = eng.create_object("Unsteady").add_component<Beside>();
    unsteady.reads_steady = false;
    eng.frame(kDt);
    EXPECT_TRUE(parent.steps_beside());
    EXPECT_FALSE(child.steps_beside()) << "its parent's step may move it";
    EXPECT_FALSE(first.steps_beside()) << "two steps beside would write one object";
    EXPECT_FALSE(second.steps_beside());
    EXPECT_FALSE(unsteady.steps_beside());
    // Given its own place in the world, the rider steps beside from the next frame.
    rider.transform().set_parent(nullptr);
    eng.frame(kDt);
    EXPECT_TRUE(child.steps_beside());
    for (const Beside* b : {&parent, &child, &first, &second, &unsteady}) EXPECT_EQ(b->steps, 2);
}

// Calls into a step that runs beside, from its own place in the order.
struct Caller : Component {
    enum class Act { Poke, Disable, Enable };
    Beside* target = nullptr;
    Act act = Act::Poke;
    int seen = -1;
    void update() override {
        if (act == Act::Poke) seen = target->poke();
        if (act == Act::Disable) target->set_enabled(false);
        if (act == Act::Enable) target->set_enabled(true);
    }
};

TEST(ParallelSteps, WhatALaterStepCallsFindsTheOrderKept) {
    struct Case {
        Caller::Act act;
        bool caller_first;
        int seen;   // the steps the poke found, or -1
        int steps;  // the target's steps after the call's frame
    };
    // The target has stepped once before the frame; in that frame the caller acts.
    const Case cases[] = {
        {Caller::Act::Poke, true, 1, 2},      // before its place: not yet stepped
        {Caller::Act::Poke, false, 2, 2},     // after it: stepped already, and only once
        {Caller::Act::Disable, true, -1, 1},  // disabled before its place: no step
        {Caller::Act::Disable, false, -1, 2}, // disabled after it: it stepped first
        {Caller::Act::Enable, true, -1, 2},   // enabled before its place: it steps
        {Caller::Act::Enable, false, -1, 1},  // enabled after it: its place went by
    };
    for (const Case& c : cases) {
        Engine eng;
        eng.parallel_steps().configure(0, 0);
        // The order is the order the components were added in.
        Caller* first = c.caller_first ? &eng.create_object("A").add_component<Caller>() : nullptr;
        Beside& target = eng.create_object("B").add_component<Beside>();
        Caller& caller = first ? *first : eng.create_object("C").add_component<Caller>();
        caller.target = &target;
        caller.set_enabled(false);
        eng.frame(kDt);
        ASSERT_TRUE(target.steps_beside());
        ASSERT_EQ(target.steps, 1);
        // Enabling needs a target that was disabled, and one more frame for it to settle there.
        if (c.act == Caller::Act::Enable) {
            target.set_enabled(false);
            eng.frame(kDt);
        }
        caller.act = c.act;
        caller.set_enabled(true);
        eng.frame(kDt);
        const std::string what = std::string(c.caller_first ? "before: " : "after: ") +
                                 (c.act == Caller::Act::Poke ? "poke" : c.act == Caller::Act::Disable ? "disable" : "enable");
        EXPECT_EQ(caller.seen, c.seen) << what;
        EXPECT_EQ(target.steps, c.steps) << what;
    }
}

}  // namespace
