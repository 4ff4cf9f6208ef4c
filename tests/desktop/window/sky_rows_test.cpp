// The sky is drawn from the horizon's lowest point up: the row must never cut off a ray that
// looks up, whatever the view's pitch, roll and field.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "desktop/window/sky_rows.h"

namespace {

constexpr int kHeight = 720;

// A view from `eye` towards `target` with `up`, 50 degrees high, 16:9.
engine::Mat4 inverse_view(engine::Vec3 eye, engine::Vec3 target, engine::Vec3 up = engine::Vec3(0, 1, 0)) {
    const engine::Mat4 projection = glm::perspective(glm::radians(50.0f), 16.0f / 9.0f, 0.3f, 1000.0f);
    return glm::inverse(projection * glm::lookAt(eye, target, up));
}

// Whether the ray through window row `row` (from the bottom) and column `column` rises.
bool rises(const engine::Mat4& inverse, float column, float row) {
    const float x = column / 1280.0f * 2.0f - 1.0f, y = row / kHeight * 2.0f - 1.0f;
    const engine::Vec4 a = inverse * engine::Vec4(x, y, -1, 1), b = inverse * engine::Vec4(x, y, 1, 1);
    return b.y / b.w - a.y / a.w > 0.0f;
}

TEST(SkyRows, ALevelViewDrawsTheSkyFromTheMiddleUp) {
    const int row = desktop::sky_first_row(inverse_view({0, 2, 0}, {0, 2, 10}), kHeight);
    EXPECT_NEAR(row, kHeight / 2, 2);
    EXPECT_LE(row, kHeight / 2);
}

TEST(SkyRows, NoRisingRayIsCutOff) {
    struct Case {
        const char* what;
        engine::Vec3 target, up;
    };
    const Case cases[] = {
        {"pitched down", {0, -1, 10}, {0, 1, 0}},
        {"pitched up", {0, 6, 10}, {0, 1, 0}},
        {"rolled", {0, 1, 10}, glm::normalize(engine::Vec3(0.4f, 1, 0))},
        {"rolled the other way", {3, 1, 10}, glm::normalize(engine::Vec3(-0.3f, 1, 0))},
    };
    for (const Case& c : cases) {
        const engine::Mat4 inverse = inverse_view({0, 2, 0}, c.target, c.up);
        const int row = desktop::sky_first_row(inverse, kHeight);
        ASSERT_GT(row, 0) << c.what;
        ASSERT_LT(row, kHeight) << c.what;
        for (float column : {0.5f, 640.0f, 1279.5f})
            for (float r = 0.5f; r < static_cast<float>(row); r += 1.0f)
                EXPECT_FALSE(rises(inverse, column, r)) << c.what << " column " << column << " row " << r;
        // And the row is tight: just above it some ray rises.
        bool any = false;
        for (float column : {0.5f, 1279.5f}) any = any || rises(inverse, column, static_cast<float>(row) + 3.0f);
        EXPECT_TRUE(any) << c.what;
    }
}

TEST(SkyRows, TheEndsOfTheRange) {
    // Steeply down (the menu's floor): no sky anywhere.
    EXPECT_EQ(desktop::sky_first_row(inverse_view({0, 20, 0}, {0, 0, 5}), kHeight), kHeight);
    // Steeply up: the sky may show in every row.
    EXPECT_EQ(desktop::sky_first_row(inverse_view({0, 2, 0}, {0, 30, 5}), kHeight), 0);
    // Upside down: rising rays are at the bottom, so the whole window is drawn.
    EXPECT_EQ(desktop::sky_first_row(inverse_view({0, 2, 0}, {0, 2, 10}, {0, -1, 0}), kHeight), 0);
}

}  // namespace
