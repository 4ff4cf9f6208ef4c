// The speedometer's needle and read-out.
#include <gtest/gtest.h>

#include "engine/runtime/engine.h"
#include "engine/ui/text.h"
#include "engine/vehicle/speedometer.h"

using namespace engine;

namespace {

// Checks the needle angle as a plain function of speed, then the whole component in an engine with
// no truck. The angle runs linearly between the two end stops on the size of the speed: 40 of 160
// km/h is a quarter of the 240 degree sweep, so 120 - 60 = 60, and -40 reads the same.
TEST(Speedometer, NeedleSweepsFromZeroToFullScaleAndStopsThere) {
    struct Case {
        float kmh;
        float expected_deg;
    };
    // A dial of 160 km/h over 240 degrees, 0 at +120 (lower left), full at -120 (lower right).
    const Case cases[] = {{0, 120}, {80, 0}, {160, -120}, {40, 60}, {-40, 60}, {250, -120}, {1e30f, -120}};
    for (const Case& c : cases)
        EXPECT_NEAR(speedometer_needle_deg(c.kmh, 160, 120, -120), c.expected_deg, 1e-3f) << c.kmh << " km/h";
    EXPECT_FLOAT_EQ(speedometer_needle_deg(std::nanf(""), 160, 120, -120), 120) << "no speed reads zero";
    EXPECT_FLOAT_EQ(speedometer_needle_deg(50, 0, 120, -120), 120) << "a dial without a scale stays at zero";
}

TEST(Speedometer, WithoutAPlayersTruckItReadsZero) {
    Engine eng;
    auto& label = eng.create_object("Speed_TXT").add_component<Text>();
    auto& needle = eng.create_object("Needle");
    // Starts off the zero mark, so 120 degrees afterwards can only come from the meter turning the
    // needle.
    needle.transform().set_local_euler_angles({0, 0, 33});
    auto& meter = eng.create_object("Speedometer").add_component<Speedometer>();
    meter.Speed_TXT = label.handle<Text>();
    meter.Needle = needle.handle();
    eng.frame(1.0f / 60.0f);
    EXPECT_EQ(label.text, "0");
    EXPECT_NEAR(needle.transform().local_euler_angles().z, 120.0f, 1e-3f);
}

}  // namespace
