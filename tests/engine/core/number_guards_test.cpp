// Typed numbers and data files at their edges: nothing past the bounds, nothing non-finite,
// every unreadable data file one message naming the file and the place.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <string>

#include "engine/app/app_services.h"
#include "engine/core/checked_number.h"
#include "engine/runtime/engine.h"
#include "engine/core/json_read.h"
#include "engine/core/log.h"
#include "engine/render/material.h"
#include "tests/engine/scene/scene_fixture.h"

using namespace engine;

namespace {

TEST(CheckedNumber, RefusesWhatCannotBeConvertedOrCounted) {
    struct Case {
        const char* text;
        NumberBounds bounds;
        // Picks the parser: bounded_whole when true, bounded_number when false.
        bool whole;
        std::optional<double> expected;
    };
    // Neighbouring values pin the bounds as inclusive: 8640000 is taken and 8640001 refused,
    // 2147483647 is taken and 2147483648 refused. Spaces around a number are allowed, other text
    // after it is not. 3.5e38 is a finite double but lies above the largest float, about 3.4e38.
    const Case cases[] = {
        {"12", run_frames_bounds, true, 12.0},
        {" 7 ", run_frames_bounds, true, 7.0},
        {"8640000", run_frames_bounds, true, 8640000.0},
        {"8640001", run_frames_bounds, true, std::nullopt},
        {"1e12", run_frames_bounds, true, std::nullopt},
        {"-5", run_frames_bounds, true, std::nullopt},
        {"2.5", run_frames_bounds, true, std::nullopt},
        {"nan", run_frames_bounds, true, std::nullopt},
        {"inf", run_seconds_bounds, false, std::nullopt},
        {"-inf", int32_bounds, true, std::nullopt},
        {"1e999", run_seconds_bounds, false, std::nullopt},
        {"0x10", int32_bounds, true, 16.0},
        {"", int32_bounds, true, std::nullopt},
        {"5 frames", int32_bounds, true, std::nullopt},
        {"-2147483648", int32_bounds, true, -2147483648.0},
        {"2147483647", int32_bounds, true, 2147483647.0},
        {"2147483648", int32_bounds, true, std::nullopt},
        {"0.25", time_scale_bounds, false, 0.25},
        {"1e300", time_scale_bounds, false, std::nullopt},
        {"3.5e38", float_bounds, false, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::string error;
        std::optional<double> got;
        if (c.whole) {
            // The whole number is widened to double so that both parsers share one comparison. The
            // accepted values here are at most 2^31 in size, which a double holds exactly.
            if (auto n = bounded_whole(c.text, c.bounds, error)) got = static_cast<double>(*n);
        } else {
            got = bounded_number(c.text, c.bounds, error);
        }
        EXPECT_EQ(got, c.expected);
        // The error text must be filled exactly when the number is refused: a success leaves it
        // empty, and a refusal without a message fails too.
        EXPECT_EQ(error.empty(), c.expected.has_value()) << error;
    }
}

TEST(CheckedNumber, SeedsAreDecimalAndFitSixtyFourBits) {
    // This is 2^64 - 1, the largest value that fits; the first entry of the refused list is one
    // more and must not wrap to 0.
    EXPECT_EQ(decimal_u64("18446744073709551615"), std::numeric_limits<uint64_t>::max());
    EXPECT_EQ(decimal_u64("007"), 7u);
    // Stricter than the bounded parsers: a trailing space is refused here, while bounded_whole
    // takes " 7 ".
    for (const char* bad : {"18446744073709551616", "123456789012345678901234567890", "-1", "+1", "1e3", "", "12 "})
        EXPECT_EQ(decimal_u64(bad), std::nullopt) << bad;
}

TEST(CheckedNumber, TimeScaleKeepsItsValueAgainstNonFiniteNumbers) {
    Engine eng;
    eng.set_time_scale(0.5f);
    // Both bad values come after a good one, so the check shows that 0.5 is kept rather than
    // replaced by a default.
    eng.set_time_scale(std::numeric_limits<float>::quiet_NaN());
    eng.set_time_scale(std::numeric_limits<float>::infinity());
    EXPECT_EQ(eng.time().time_scale, 0.5f);
    // A NaN stays NaN through every later addition, so the game time is checked after a real frame
    // as well as the scale itself.
    eng.frame(1.0f / 60.0f);
    EXPECT_TRUE(std::isfinite(eng.time().game_time));
}

class DataFileTest : public ::testing::Test {
protected:
    // The global log outlives each test, so the sink added here has to be taken out again in
    // TearDown.
    void SetUp() override { Log::global().add_sink(log); }
    void TearDown() override { Log::global().remove_sink(log.get()); }
    // Joins the captured lines so one find() can search them all and a failed check can print
    // them.
    std::string lines() const {
        std::string all;
        for (const auto& l : log->lines()) all += l + "\n";
        return all;
    }
    test_support::TempAssets files;
    std::shared_ptr<MemorySink> log = std::make_shared<MemorySink>();
};

TEST_F(DataFileTest, EveryUnreadableFileIsOneErrorNamingItAndThePlace) {
    struct Case {
        const char* what;
        std::string text;  // empty: a directory in the file's place
        const char* part;
    };
    // The expected part is the place or the reason. Indexes in a path count from 0, so a[1].b is
    // the key b in the second element of a.
    const Case cases[] = {
        {"number past a double", R"({"a": [1, {"b": 1e999}]})", "a[1].b"},
        {"negative number past a double", R"({"a": -1e400})", "number overflow"},
        {"deep nesting", std::string(5000, '[') + std::string(5000, ']'), "nested deeper than 128 levels"},
        {"syntax", R"({"a": [1, 2,, 3]})", "line 1, column"},
        {"a directory", "", "not a file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = files.dir() + "/data.json";
        // Each case reuses the same path, and the last one needs a directory where the case before
        // left a file, so whatever stands there is cleared first.
        std::filesystem::remove_all(path);
        if (c.text.empty())
            std::filesystem::create_directories(path);
        else
            files.write("data.json", c.text);
        nlohmann::json doc;
        std::string error;
        EXPECT_FALSE(read_json_file(path, "data.json", doc, error));
        // rfind from position 0 can only match at the very start, so a result of 0 means the
        // message begins with the file's name.
        EXPECT_EQ(error.rfind("data.json: ", 0), 0u) << error;
        EXPECT_NE(error.find(c.part), std::string::npos) << error;
    }
}

TEST_F(DataFileTest, AppAndMaterialFilesWithHugeNumbersAreLoggedNotFatal) {
    files.write("app.json", R"({"product_name": "Hauler", "version": 1e999})");
    // 1e999 is beyond a double, so it fails the whole file, and no material is loaded from it.
    files.write("materials.json", R"({"Road": {"color": [1e999, 0, 0, 1]}, "Kerb": {"color": [1e39, 0, 0, 1]}})");
    EngineConfig config;
    config.assets_dir = files.dir();
    Engine eng(config);
    // The name itself is well formed, yet it stays empty because the bad version number rejects
    // the whole document.
    EXPECT_EQ(eng.app().product_name(), "");
    EXPECT_NE(lines().find("app.json: not valid JSON"), std::string::npos) << lines();

    MaterialLibrary materials;
    // Drops the lines logged while the engine started, so the search below sees only this load.
    log->clear();
    materials.load_file(files.dir() + "/materials.json");
    EXPECT_EQ(materials.size(), 0u);
    EXPECT_NE(lines().find("Road.color[0]"), std::string::npos) << lines();

    // 1e39 fits a double but not a float, so the file parses and only Kerb is refused. Kerb is
    // written ahead of Road, so the load has to carry on past a bad entry.
    files.write("materials.json", R"({"Kerb": {"color": [1e39, 0, 0, 1]}, "Road": {"color": [0.2, 0.2, 0.2, 1]}})");
    log->clear();
    materials.load_file(files.dir() + "/materials.json");
    // The same library held 0 materials before, so the 1 is Road from this load.
    EXPECT_EQ(materials.size(), 1u) << "the colour beyond a float is skipped, the good one kept";
    EXPECT_NE(lines().find("\"Kerb\""), std::string::npos) << lines();
}

}  // namespace
