// The random source gives the same numbers from a seed in every build: the native one and the
// browser's, whose standard libraries would each map the generator to a range their own way.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/core/random.h"

namespace {

using engine::Random;

TEST(Random, ASeedGivesTheSameNumbersInEveryBuild) {
    Random r(7);
    std::vector<int32_t> small, wide;
    for (int i = 0; i < 8; ++i) small.push_back(r.range_int(0, 10));
    for (int i = 0; i < 4; ++i) wide.push_back(r.range_int(INT32_MIN, INT32_MAX));
    EXPECT_EQ(small, (std::vector<int32_t>{7, 9, 1, 8, 1, 0, 8, 9}));
    EXPECT_EQ(wide, (std::vector<int32_t>{-1042998154, 935897788, 1098416559, 413127667}));
    EXPECT_FLOAT_EQ(r.range_float(0.0f, 1.0f), 0.39744544f);
    EXPECT_FLOAT_EQ(r.range_float(0.0f, 1.0f), 0.308528721f);
    EXPECT_FLOAT_EQ(r.range_float(0.0f, 1.0f), 0.8321684f);
}

TEST(Random, StaysInsideItsRangeAndAnEmptyRangeGivesItsStart) {
    Random r(3);
    EXPECT_EQ(r.range_int(5, 5), 5);
    EXPECT_EQ(r.range_int(5, 2), 5);
    EXPECT_EQ(r.range_float(2.0f, 2.0f), 2.0f);
    bool saw_low = false, saw_high = false;
    for (int i = 0; i < 2000; ++i) {
        const int32_t v = r.range_int(-3, 4);
        ASSERT_GE(v, -3);
        ASSERT_LT(v, 4);
        saw_low = saw_low || v == -3;
        saw_high = saw_high || v == 3;
        const float f = r.range_float(-1.0f, 1.0f);
        ASSERT_GE(f, -1.0f);
        ASSERT_LE(f, 1.0f);
    }
    EXPECT_TRUE(saw_low && saw_high) << "every whole number of the range comes up";
}

}  // namespace
