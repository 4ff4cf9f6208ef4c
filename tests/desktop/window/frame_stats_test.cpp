// The frame statistics line of a window run.
#include <gtest/gtest.h>

#include "desktop/window/frame_stats.h"

namespace {

TEST(FrameStats, SummaryGivesCountPercentilesOfCpuTimeAndFpsOverTheRun) {
    desktop::FrameStats s;
    EXPECT_EQ(s.summary(), "frames 0  cpu p50 0.00 ms  p99 0.00 ms  fps 0.0");
    // 100 frames of 1..100 ms, given out of order; the run took 4 s.
    for (int i = 100; i >= 1; --i) s.add_frame(((i * 37) % 100 + 1) / 1000.0);
    s.set_wall_seconds(4.0);
    EXPECT_DOUBLE_EQ(s.percentile_ms(50), 50.0);
    EXPECT_DOUBLE_EQ(s.percentile_ms(99), 99.0);
    EXPECT_EQ(s.summary(), "frames 100  cpu p50 50.00 ms  p99 99.00 ms  fps 25.0");
}

TEST(FrameStats, OneFrameIsEveryPercentile) {
    desktop::FrameStats s;
    s.add_frame(0.0025);
    s.set_wall_seconds(0.01);
    EXPECT_EQ(s.summary(), "frames 1  cpu p50 2.50 ms  p99 2.50 ms  fps 100.0");
}

}  // namespace
