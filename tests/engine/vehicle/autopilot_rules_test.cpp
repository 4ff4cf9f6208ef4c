// The autopilot's steering and speed rules, which the vehicle and the level generator's route
// proof share.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/vehicle/autopilot_rules.h"

namespace rules = engine::autopilot_rules;

namespace {

const rules::Truck kTruck{3.0f, 35.0f, 36.0f};

TEST(AutopilotRules, SteeringFollowsTheBearingAndNeverAsksMoreThanLockOrGrip) {
    struct Case {
        float bearing, distance, speed_kmh;
        float steer_min, steer_max;  // expected share of full lock
    };
    const Case cases[] = {
        {0.0f, 30.0f, 20.0f, 0.0f, 0.001f},    // dead ahead: straight on
        {30.0f, 30.0f, 5.0f, 0.05f, 0.6f},     // off to the left: some lock that way
        {-30.0f, 30.0f, 5.0f, -0.6f, -0.05f},  // and to the right
        {120.0f, 10.0f, 5.0f, 1.0f, 1.0f},     // far round: full lock
        {-170.0f, 10.0f, 5.0f, -1.0f, -1.0f},
        {120.0f, 10.0f, 80.0f, 0.0f, 0.3f},    // far round at speed: the grip limit holds it back
    };
    for (const Case& c : cases) {
        const rules::Steering s = rules::pursue(kTruck, c.bearing, c.distance, c.speed_kmh);
        EXPECT_GE(s.steer, c.steer_min) << c.bearing << " deg at " << c.speed_kmh << " km/h";
        EXPECT_LE(s.steer, c.steer_max) << c.bearing << " deg at " << c.speed_kmh << " km/h";
        // The arc is never tighter than full lock allows.
        EXPECT_GE(s.radius, kTruck.wheelbase / std::tan(35.0f * 3.14159265f / 180.0f) - 1e-3f);
    }
    // A nearer target off to the side is turned to on a tighter arc than a far one (up to the lookahead).
    EXPECT_LT(rules::pursue(kTruck, 30.0f, 4.0f, 5.0f).radius, rules::pursue(kTruck, 30.0f, 8.0f, 5.0f).radius);
    EXPECT_FLOAT_EQ(rules::pursue(kTruck, 30.0f, 8.0f, 5.0f).radius, rules::pursue(kTruck, 30.0f, 80.0f, 5.0f).radius);
}

TEST(AutopilotRules, SpeedsSlowForTightArcsCornersAndBaysAndNeverStall) {
    // Along an arc: cruising speed on a wide one, slower on a tight one, never below the crawl.
    EXPECT_FLOAT_EQ(rules::arc_kmh(kTruck, 1000.0f), 36.0f);
    EXPECT_LT(rules::arc_kmh(kTruck, 10.0f), 25.0f);
    EXPECT_FLOAT_EQ(rules::arc_kmh(kTruck, 0.01f), rules::min_cruise_kmh);

    // The speed to reach a checkpoint at: cruising on a straight, the corner speed at a right angle
    // or sharper, in between for a bend.
    EXPECT_FLOAT_EQ(rules::corner_kmh(36.0f, 12.0f, 10.0f), 36.0f);
    EXPECT_FLOAT_EQ(rules::corner_kmh(36.0f, 12.0f, 90.0f), 12.0f);
    EXPECT_FLOAT_EQ(rules::corner_kmh(36.0f, 12.0f, 170.0f), 12.0f);
    EXPECT_FLOAT_EQ(rules::corner_kmh(36.0f, 12.0f, 55.0f), 24.0f);

    // On the approach: the corner speed at the box, more with room to brake, never above wanted.
    EXPECT_FLOAT_EQ(rules::checkpoint_kmh(36.0f, 12.0f, 2.0f, 0.0f), 12.0f);
    EXPECT_FLOAT_EQ(rules::checkpoint_kmh(36.0f, 12.0f, 2.0f, -5.0f), 12.0f);
    const float v = 12.0f / 3.6f;
    EXPECT_NEAR(rules::checkpoint_kmh(36.0f, 12.0f, 2.0f, 10.0f), std::sqrt(v * v + 40.0f) * 3.6f, 1e-3f);
    EXPECT_FLOAT_EQ(rules::checkpoint_kmh(36.0f, 12.0f, 2.0f, 1000.0f), 36.0f);

    // Into a bay: a braking curve down to a creep, so it still arrives.
    EXPECT_FLOAT_EQ(rules::park_kmh(36.0f, 0.0f), rules::park_creep_kmh);
    EXPECT_LT(rules::park_kmh(36.0f, 5.0f), 36.0f);
    EXPECT_FLOAT_EQ(rules::park_kmh(36.0f, 500.0f), 36.0f);
}

}  // namespace
