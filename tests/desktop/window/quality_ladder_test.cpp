// The quality ladder's stepping, fed frame times as a window would measure them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "desktop/window/quality_ladder.h"

namespace {

using desktop::QualityLadder;
using desktop::kQualitySteps;

constexpr double kInterval = 1.0 / 60.0;

// Feeds `frames` frames of `seconds` each; the number of rung changes they caused.
int feed(QualityLadder& ladder, int frames, double seconds) {
    int changes = 0;
    for (int i = 0; i < frames; ++i) changes += ladder.add_frame(seconds) ? 1 : 0;
    return changes;
}

// The frames one decision takes, with the settling after a change.
constexpr int kDecision = static_cast<int>(QualityLadder::kWindowFrames) + QualityLadder::kSettleFrames;

TEST(QualityLadder, RungsGetCheaperAllTheWayDown) {
    for (size_t i = 1; i < kQualitySteps.size(); ++i) {
        SCOPED_TRACE(kQualitySteps[i].name);
        const auto &finer = kQualitySteps[i - 1], &s = kQualitySteps[i];
        EXPECT_LE(s.render_scale, finer.render_scale);
        EXPECT_LE(s.multisample, finer.multisample);
        EXPECT_LE(s.shadow_map_size, finer.shadow_map_size);
        EXPECT_LE(s.shadow_distance, finer.shadow_distance);
        EXPECT_GE(s.detail_pixels, finer.detail_pixels);
        EXPECT_GT(s.render_scale, 0.0f);
    }
    // Where the GPU is fast nothing changes: the top rung is full quality.
    const auto& top = kQualitySteps[desktop::kQualityHigh];
    EXPECT_EQ(top.render_scale, 1.0f);
    EXPECT_TRUE(top.multisample);
    EXPECT_EQ(top.detail_pixels, 1.0f);
}

TEST(QualityLadder, FastFramesStayAtFullQuality) {
    QualityLadder ladder(kInterval);
    EXPECT_EQ(feed(ladder, 2000, 0.004), 0);
    EXPECT_EQ(ladder.step(), desktop::kQualityHigh);
    // Frames exactly at the interval (vsync holding the rate) are not slow.
    EXPECT_EQ(feed(ladder, 2000, kInterval), 0);
    EXPECT_EQ(ladder.step(), desktop::kQualityHigh);
}

TEST(QualityLadder, SlowFramesStepDownOneRungPerDecisionToTheBottomAndNoFurther) {
    QualityLadder ladder(kInterval);
    EXPECT_EQ(feed(ladder, static_cast<int>(QualityLadder::kWindowFrames), 0.030), 1);
    EXPECT_EQ(ladder.step(), 1u);
    // Frames right after a change are not counted, so the next step takes a whole decision.
    EXPECT_EQ(feed(ladder, kDecision - 1, 0.030), 0);
    EXPECT_EQ(feed(ladder, 1, 0.030), 1);
    feed(ladder, 100 * kDecision, 0.030);
    EXPECT_EQ(ladder.step(), desktop::kQualityLow);
    EXPECT_EQ(ladder.changes(), static_cast<int>(desktop::kQualityLow));
}

TEST(QualityLadder, UncappedFramesJustUnderTheIntervalStepDown) {
    // With the swap free to wait, 0.97 of the interval is the rate held; uncapped, it is a rate
    // held with nothing to spare, and the next spike misses it.
    QualityLadder waiting(kInterval);
    EXPECT_EQ(feed(waiting, 20 * kDecision, 0.97 * kInterval), 0);
    QualityLadder uncapped(kInterval, std::nullopt, false);
    EXPECT_EQ(feed(uncapped, static_cast<int>(QualityLadder::kWindowFrames), 0.97 * kInterval), 1);
    // Clear room is the same either way.
    QualityLadder fast(kInterval, std::nullopt, false);
    EXPECT_EQ(feed(fast, 2000, 0.9 * kInterval), 0);
    EXPECT_EQ(fast.step(), desktop::kQualityHigh);
}

TEST(QualityLadder, AFewSpikesDoNotStepDown) {
    QualityLadder ladder(kInterval);
    // A loading hitch every tenth frame: the median frame still holds the rate.
    for (int i = 0; i < 3000; ++i) ladder.add_frame(i % 10 == 0 ? 0.2 : 0.012);
    EXPECT_EQ(ladder.step(), desktop::kQualityHigh);
}

TEST(QualityLadder, StepsUpOnlyWithClearRoomAndHoldsInTheBand) {
    QualityLadder ladder(kInterval);
    feed(ladder, 4 * kDecision, 0.030);
    const size_t low = ladder.step();
    ASSERT_GT(low, 1u);
    // Between the thresholds (a little under the interval) the rung holds either way.
    EXPECT_EQ(feed(ladder, 60 * static_cast<int>(QualityLadder::kWindowFrames), 0.9 * kInterval), 0);
    EXPECT_EQ(ladder.step(), low);
    // Clear room: one rung up after a few windows, not at once.
    EXPECT_EQ(feed(ladder, static_cast<int>(QualityLadder::kWindowFrames) * (QualityLadder::kUpWindows - 1), 0.005), 0);
    EXPECT_EQ(feed(ladder, static_cast<int>(QualityLadder::kWindowFrames), 0.005), 1);
    EXPECT_EQ(ladder.step(), low - 1);
    feed(ladder, 200 * kDecision, 0.005);
    EXPECT_EQ(ladder.step(), desktop::kQualityHigh);
    EXPECT_EQ(ladder.lowest_used(), low);
}

// A GPU that holds the rate at one rung and not at the next: each failed try up makes the next
// try wait twice as long, so the picture settles instead of switching every second.
TEST(QualityLadder, AFailedStepUpWaitsLongerBeforeTheNextTry) {
    QualityLadder ladder(kInterval);
    feed(ladder, 3 * kDecision, 0.030);
    const size_t held = ladder.step();
    // Fast at `held` and finer rungs' cost depends on the rung: slow above it, room at it.
    auto frame_time = [&] { return ladder.step() < held ? 0.030 : 0.006; };
    std::vector<int> ups;
    int frames_at_held = 0;
    for (int i = 0; i < 60 * 60 * 10; ++i) {  // ten minutes at 60 fps
        const size_t before = ladder.step();
        ladder.add_frame(frame_time());
        if (ladder.step() < before) ups.push_back(i);
        if (ladder.step() == held) ++frames_at_held;
    }
    EXPECT_GE(ladder.step() + 1, held);
    // It keeps trying (the GPU may have room later), ever less often: at least once a minute.
    ASSERT_GE(ups.size(), 4u);
    EXPECT_LE(ups.size(), 20u);
    EXPECT_GE(ups[ups.size() - 1] - ups[ups.size() - 2], 4 * (ups[1] - ups[0]));
    EXPECT_LE(ups[ups.size() - 1] - ups[ups.size() - 2], 60 * 60);
    EXPECT_GT(frames_at_held, 60 * 60 * 9);
}

TEST(QualityLadder, AFixedRungNeverMoves) {
    for (const char* name : {"high", "high-nomsaa", "medium-high", "medium", "medium-low", "low"}) {
        SCOPED_TRACE(name);
        const auto rung = desktop::fixed_quality(name);
        ASSERT_TRUE(rung.has_value());
        QualityLadder ladder(kInterval, rung);
        feed(ladder, 100 * kDecision, 0.1);
        feed(ladder, 100 * kDecision, 0.001);
        EXPECT_EQ(ladder.step(), *rung);
        EXPECT_DOUBLE_EQ(ladder.last_median(), 0.001);  // still measured, for the debug view
        EXPECT_FALSE(ladder.automatic());
        EXPECT_EQ(ladder.describe(), std::string(name) + " (fixed)");
    }
    EXPECT_FALSE(desktop::fixed_quality("auto").has_value());
    EXPECT_FALSE(desktop::fixed_quality("ultra").has_value());
    EXPECT_EQ(desktop::fixed_quality("high"), desktop::kQualityHigh);
    EXPECT_EQ(desktop::fixed_quality("medium"), desktop::kQualityMedium);
    EXPECT_EQ(desktop::fixed_quality("low"), desktop::kQualityLow);
}

TEST(QualityLadder, DescribesTheRungAndTheRun) {
    QualityLadder ladder(kInterval);
    EXPECT_EQ(ladder.describe(), "auto: high (0 changes, lowest high)");
    feed(ladder, 2 * kDecision, 0.030);
    EXPECT_EQ(ladder.describe(), "auto: medium-high (2 changes, lowest medium-high)");
}

}  // namespace
