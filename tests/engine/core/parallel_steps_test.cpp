// Work handed off by frame steps: every queued part runs once per frame, after every frame step
// and before the Routines, on any number of workers, and an exception reaches the frame's caller.
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "engine/core/engine.h"

using namespace engine;

namespace {

constexpr float kDt = 1.0f / 60.0f;

// Hands off a part that counts itself; the part also checks that the frame steps are all done.
struct Counted : Component {
    static inline int steps_this_frame = 0;
    static inline int steps_total = 0;
    int parts = 0;
    int steps_seen_by_part = -1;
    bool throws = false;
    void update() override {
        ++steps_this_frame;
        ++steps_total;
        engine().queue_parallel_step(*this);
    }
    void parallel_step() override {
        ++parts;
        steps_seen_by_part = steps_this_frame;
        if (throws) throw std::runtime_error("part failed");
    }
};

// A frame step with nothing to hand off, listed after every Counted.
struct LateStep : Component {
    void update() override { ++Counted::steps_this_frame; }
};

class ParallelStepsTest : public ::testing::TestWithParam<size_t> {
protected:
    void build(int count) {
        for (int i = 0; i < count; ++i) counted.push_back(&eng.create_object("C").add_component<Counted>());
        eng.create_object("Late").add_component<LateStep>();
        // Threshold 0: even a small batch goes to the workers.
        eng.parallel_steps().configure(GetParam(), 0);
    }
    void frame() {
        Counted::steps_this_frame = 0;
        eng.frame(kDt);
    }
    Engine eng;
    std::vector<Counted*> counted;
};

TEST_P(ParallelStepsTest, EveryPartRunsOnceAFrameAfterEveryFrameStep) {
    const int count = 1000;
    build(count);
    for (int f = 1; f <= 5; ++f) {
        frame();
        for (const Counted* c : counted) {
            ASSERT_EQ(c->parts, f);
            ASSERT_EQ(c->steps_seen_by_part, count + 1);  // the late step had run too
        }
    }
}

TEST_P(ParallelStepsTest, AnExceptionOfOnePartReachesTheCallerAfterTheOthersRan) {
    build(300);
    frame();
    counted[123]->throws = true;
    Counted::steps_this_frame = 0;
    EXPECT_THROW(eng.frame(kDt), std::runtime_error);
    for (const Counted* c : counted) EXPECT_EQ(c->parts, 2);
}

INSTANTIATE_TEST_SUITE_P(Workers, ParallelStepsTest, ::testing::Values(size_t{0}, size_t{1}, size_t{3}, size_t{7}));

TEST(ParallelSteps, ReconfiguringBetweenFramesKeepsEveryPart) {
    Engine eng;
    std::vector<Counted*> counted;
    for (int i = 0; i < 200; ++i) counted.push_back(&eng.create_object("C").add_component<Counted>());
    int frames = 0;
    for (const size_t workers : {size_t{3}, size_t{0}, size_t{5}, size_t{1}}) {
        eng.parallel_steps().configure(workers, 0);
        for (int f = 0; f < 3; ++f, ++frames) eng.frame(kDt);
    }
    for (const Counted* c : counted) EXPECT_EQ(c->parts, frames);
}

// A part whose Routine, resumed in the same frame, sees what the part did.
struct RoutineSeesPart : Component {
    int parts = 0;
    std::vector<int> seen;
    void update() override { engine().queue_parallel_step(*this); }
    void parallel_step() override { ++parts; }
    void start() override {
        start_routine([](RoutineSeesPart* self) -> Routine {
            for (;;) {
                co_await next_frame();
                self->seen.push_back(self->parts);
            }
        }(this));
    }
};

TEST(ParallelSteps, RoutinesOfTheFrameSeeItsParts) {
    Engine eng;
    eng.parallel_steps().configure(2, 0);
    auto& c = eng.create_object("R").add_component<RoutineSeesPart>();
    for (int f = 0; f < 4; ++f) {
        eng.frame(kDt);
        if (!c.seen.empty()) {
            EXPECT_EQ(c.seen.back(), c.parts);
        }
    }
    EXPECT_EQ(c.seen.size(), 3u);  // from the frame after the Routine started
}

}  // namespace
