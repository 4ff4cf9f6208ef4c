// The frame statistics line of a window run.
#include <gtest/gtest.h>

#include "desktop/window/drawn_counts.h"
#include "desktop/window/frame_stats.h"

namespace {

TEST(FrameStats, SummaryGivesCountPercentilesOfCpuTimeAndFpsOverTheRun) {
    desktop::FrameStats s;
    // With no frames and no wall time set, the percentiles and the rate must come out as zeros
    // rather than a division by zero.
    EXPECT_EQ(s.summary(), "frames 0  cpu p50 0.00 ms  p99 0.00 ms  fps 0.0");
    // 100 frames of 1..100 ms, given out of order; the run took 4 s.
    for (int i = 100; i >= 1; --i) s.add_frame(((i * 37) % 100 + 1) / 1000.0);
    // The rate comes from wall time: 100 frames / 4 s = 25. The CPU times add up to 5.05 s and
    // would give about 19.8.
    s.set_wall_seconds(4.0);
    // 37 shares no factor with 100, so the loop yields each of 1..100 ms once. The percentile is
    // then a recorded sample, 50, not the midpoint 50.5.
    EXPECT_DOUBLE_EQ(s.percentile_ms(50), 50.0);
    EXPECT_DOUBLE_EQ(s.percentile_ms(99), 99.0);
    EXPECT_EQ(s.summary(), "frames 100  cpu p50 50.00 ms  p99 99.00 ms  fps 25.0");
}

TEST(FrameStats, OneFrameIsEveryPercentile) {
    desktop::FrameStats s;
    s.add_frame(0.0025);
    s.set_wall_seconds(0.01);
    // 1 / 0.01 s gives 100 fps, independent of the 2.5 ms of CPU time.
    EXPECT_EQ(s.summary(), "frames 1  cpu p50 2.50 ms  p99 2.50 ms  fps 100.0");
}

}  // namespace

namespace {

TEST(DrawnAverage, MeanOverTheFramesThatDrewAndTheLastFrameApart) {
    desktop::DrawnAverage a;
    EXPECT_EQ(a.summary(),
              "drawn per frame (mean of 0): view 0 vertices 0 triangles, terrain 0 / 0, shadow 0 / 0\n"
              "drawn in the last frame: view 0 vertices 0 triangles, terrain 0 / 0, shadow 0 / 0");
    desktop::DrawnCounts first, second;
    first.view = {3000, 1000};
    first.terrain = {300, 200};
    first.shadow = {900, 400};
    second.view = {5000, 3000};
    second.terrain = {100, 50};
    a.add_frame(first);
    a.add_frame(second);
    EXPECT_EQ(a.frames(), 2);
    // The second frame leaves its shadow counts unset, yet still counts in the divisor: 900 / 2 =
    // 450.
    EXPECT_EQ(a.summary(),
              "drawn per frame (mean of 2): view 4000 vertices 2000 triangles, terrain 200 / 125, shadow 450 / 200\n"
              "drawn in the last frame: view 5000 vertices 3000 triangles, terrain 100 / 50, shadow 0 / 0");
}

}  // namespace
