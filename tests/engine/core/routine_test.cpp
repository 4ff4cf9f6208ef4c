// Routines: waits in scaled time, frames, end of frame; ending with the object, not the component.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/runtime/engine.h"

using namespace engine;

namespace {

class Steps : public Component {
public:
    std::vector<std::string> log;
    Routine Waits() {
        log.push_back("begin");
        co_await wait_seconds(0.1f);
        log.push_back("after 0.1s");
        co_await next_frame();
        log.push_back("next frame");
        co_await end_of_frame();
        log.push_back("end of frame");
    }
    Routine Forever() {
        for (;;) {
            co_await next_frame();
            ++ticks;
        }
    }
    Routine Chain() {
        co_await wait_seconds(0.003f);
        ++ticks;
        if (ticks < 5) start_routine(Chain());
    }
    Routine Sleep(float seconds, uint64_t& woke) {
        co_await wait_seconds(seconds);
        woke = engine().time().frame_count;
    }
    int ticks = 0;

protected:
    void update() override { log.push_back("update"); }
};

class RoutineTest : public ::testing::Test {
protected:
    Engine eng;
    void frame() { eng.frame(1.0f / 60.0f); }
    Steps& make() { return eng.create_object("R").add_component<Steps>(); }
};

TEST_F(RoutineTest, RunsAtOnceToItsFirstWaitThenFollowsTheFrameOrder) {
    auto& s = make();
    frame();
    s.log.clear();
    s.start_routine(s.Waits());
    EXPECT_EQ(s.log, (std::vector<std::string>{"begin"}));
    for (int i = 0; i < 6; ++i) frame();  // 0.1 s at 60 fps
    EXPECT_EQ(s.log.back(), "after 0.1s");
    frame();
    // Routines resume after the frame steps; the end-of-frame wait is over in the same frame.
    EXPECT_EQ(std::vector<std::string>(s.log.end() - 3, s.log.end()),
              (std::vector<std::string>{"update", "next frame", "end of frame"}));
    EXPECT_EQ(eng.routine_count(), 0u);
}

TEST_F(RoutineTest, WaitsFollowTheTimeScale) {
    auto& s = make();
    s.start_routine(s.Waits());
    eng.set_time_scale(0.0f);
    for (int i = 0; i < 100; ++i) frame();
    EXPECT_EQ(s.log.back() == "after 0.1s", false);
    eng.set_time_scale(2.0f);
    for (int i = 0; i < 3; ++i) frame();
    EXPECT_NE(std::find(s.log.begin(), s.log.end(), "after 0.1s"), s.log.end());
}

TEST_F(RoutineTest, DisablingTheComponentDoesNotEndItDeactivatingTheObjectDoes) {
    auto& s = make();
    s.start_routine(s.Forever());
    frame();
    s.set_enabled(false);
    frame();
    frame();
    EXPECT_EQ(s.ticks, 3);
    s.object().set_active(false);
    frame();
    EXPECT_EQ(eng.routine_count(), 0u);
    s.object().set_active(true);
    frame();
    EXPECT_EQ(s.ticks, 3);  // reactivation does not revive it
}

TEST_F(RoutineTest, EndsWithItsObjectAndCanBeStopped) {
    auto& s = make();
    auto id = s.start_routine(s.Forever());
    s.start_routine(s.Forever());
    EXPECT_EQ(eng.routine_count(), 2u);
    s.stop_routine(id);
    frame();
    EXPECT_EQ(eng.routine_count(), 1u);
    eng.destroy(s.object());
    frame();
    EXPECT_EQ(eng.routine_count(), 0u);
}

TEST_F(RoutineTest, ChainsOfShortWaitsAdvanceOncePerFrame) {
    auto& s = make();
    s.start_routine(s.Chain());
    for (int i = 0; i < 3; ++i) frame();
    EXPECT_EQ(s.ticks, 3);
    for (int i = 0; i < 5; ++i) frame();
    EXPECT_EQ(s.ticks, 5);
    EXPECT_EQ(eng.routine_count(), 0u);
}

// Routines with different waits share one list: each wakes in the first frame at which its own wait
// is over, whichever the others wait for and whenever they began; one stopped while none is due
// is gone all the same.
TEST_F(RoutineTest, EachWaitEndsInTheFirstFrameItsOwnTimeIsOver) {
    auto& s = make();
    struct Case {
        int start_frame;  // frames run before it starts
        float seconds;
        uint64_t wakes;   // frame number (1/60 s frames) that resumes it
    };
    const Case cases[] = {{0, 0.49f, 30}, {0, 0.09f, 6}, {0, 0.0f, 1}, {0, 0.19f, 12}, {10, 0.04f, 13}, {10, 0.0f, 11}};
    std::vector<uint64_t> woke(std::size(cases), 0);
    uint64_t idle_woke = 0;
    const RoutineId idle = s.start_routine(s.Sleep(100.0f, idle_woke));  // sleeps through the test
    for (int f = 0; f <= 40; ++f) {
        for (size_t i = 0; i < std::size(cases); ++i)
            if (cases[i].start_frame == f) s.start_routine(s.Sleep(cases[i].seconds, woke[i]));
        if (f == 20) {
            EXPECT_EQ(eng.routine_count(), 2u);
            s.stop_routine(idle);  // the other one left is not due for ten frames
        }
        frame();
        if (f == 20) {
            EXPECT_EQ(eng.routine_count(), 1u);
        }
    }
    for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(woke[i], cases[i].wakes) << "case " << i;
    EXPECT_EQ(idle_woke, 0u);
    EXPECT_EQ(eng.routine_count(), 0u);
}

TEST_F(RoutineTest, StartingOnAnInactiveObjectDoesNothing) {
    auto& s = make();
    s.object().set_active(false);
    s.start_routine(s.Waits());
    EXPECT_TRUE(s.log.empty());
    EXPECT_EQ(eng.routine_count(), 0u);
}

}  // namespace
