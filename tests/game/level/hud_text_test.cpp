// The HUD texts at the edges of their formats.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "game/level/hud_text.h"

using namespace game;

// Compares the HUD formatters with exact strings at rounding, carry, clamping and size limits. The
// countdown is first split into its parts by split_countdown and then written into a HudBuffer,
// with no engine involved.
TEST(HudText, CountdownRoundsHalvesAwayFromZeroCarriesAFullMinuteAndPadsToTwoDigits) {
    struct Case {
        float time_left;
        const char* expected;
    };
    // 59.5 rounds to 60 and carries to 01:00, while 59.4 stays at 00:59. Negative time shows as
    // zero, and 5999.6 becomes 6000 seconds, or 100:00, so minutes may take three digits.
    const Case cases[] = {
        {300.0f, "TIME - 05:00"},  {299.7f, "TIME - 05:00"},  {299.4f, "TIME - 04:59"}, {61.2f, "TIME - 01:01"},
        {60.0f, "TIME - 01:00"},   {59.5f, "TIME - 01:00"},   {59.4f, "TIME - 00:59"},  {119.99f, "TIME - 02:00"},
        {49.7f, "TIME - 00:50"},   {0.5f, "TIME - 00:01"},    {0.49f, "TIME - 00:00"},  {0.0f, "TIME - 00:00"},
        {-3.0f, "TIME - 00:00"},   {5999.6f, "TIME - 100:00"}, {6000.0f, "TIME - 100:00"},
    };
    for (const auto& c : cases) {
        HudBuffer buf;
        EXPECT_EQ(format_time_text(buf, split_countdown(c.time_left)), c.expected) << c.time_left;
    }
}

TEST(HudText, CoinDriftAndLoadingTexts) {
    HudBuffer buf;
    EXPECT_EQ(format_coin_text(buf, 500), "COIN : 500");
    EXPECT_EQ(format_coin_text(buf, INT32_MAX), "COIN : 2147483647");
    EXPECT_EQ(format_drift_text(buf, 0), "DRIFT  +0");
    EXPECT_EQ(format_drift_text(buf, 17), "DRIFT  +17");
    EXPECT_EQ(format_percent_text(buf, 0.0f), "0%");
    EXPECT_EQ(format_percent_text(buf, 42.0f), "42%");
    EXPECT_EQ(format_percent_text(buf, 99.0f), "99%");
}
