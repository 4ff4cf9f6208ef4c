// What a hostile scene or template file can ask of a load: numbers past a double, nesting past
// the stack, templates that fan out to millions of objects, physics figures that turn into NaN.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/runtime/engine.h"
#include "engine/core/log.h"
#include "engine/scene/object_builder.h"
#include "engine/scene/template.h"
#include "tests/engine/scene/scene_fixture.h"

using namespace engine;

namespace {

class LoadBoundsTest : public ::testing::Test {
protected:
    void SetUp() override { Log::global().add_sink(log); }
    void TearDown() override { Log::global().remove_sink(log.get()); }
    // Builds the settings afresh for each engine. Tests make their own engines, after writing the
    // files they need into this folder.
    EngineConfig config() const {
        EngineConfig c;
        c.assets_dir = files.dir();
        return c;
    }
    // Loads `name` into an engine that already shows a small scene: the load must fail, leave
    // nothing behind and log one line holding every part.
    void expect_refused(const std::string& name, std::initializer_list<std::string> parts) {
        // The small scene gives the failed load something to damage: the object count and the
        // scene name are compared with it afterwards. In an empty engine a load that wiped the old
        // scene would go unnoticed.
        files.scene("Small", R"({"objects": [{"name": "Only"}]})");
        Engine eng(config());
        ASSERT_TRUE(eng.load_scene_now("Small"));
        const size_t before = eng.object_count();
        // Drops whatever loading Small logged, so that the last line read below can only come from
        // the refused load.
        log->clear();
        EXPECT_FALSE(eng.load_scene_now(name));
        EXPECT_EQ(eng.object_count(), before);
        EXPECT_EQ(eng.scene_name(), "Small");
        // Guards back(), which must not be called on an empty list. A failed assertion leaves only
        // this helper, so a caller's loop still goes on to its next case.
        ASSERT_FALSE(log->lines().empty());
        const std::string& msg = log->lines().back();
        for (const auto& part : parts) EXPECT_NE(msg.find(part), std::string::npos) << "no \"" << part << "\" in " << msg;
    }
    test_support::TempAssets files;
    std::shared_ptr<MemorySink> log = std::make_shared<MemorySink>();
};

// Depth 2 around X gives {"name": "n", "children": [{"name": "n", "children": [X]}]}, and depth 0
// gives X unchanged. Each step adds two levels of JSON, an object and an array, but one level of
// scene objects.
std::string nested_children(int depth, const std::string& innermost) {
    std::string open, close;
    for (int i = 0; i < depth; ++i) {
        open += R"({"name": "n", "children": [)";
        close += "]}";
    }
    return open + innermost + close;
}

TEST_F(LoadBoundsTest, UnreadableJsonNamesTheFileAndThePlace) {
    struct Case {
        const char* what;
        std::string text;
        // The list only points at its strings. They live as long as the cases array, because it is
        // initialised in place; a Case copied out beyond that would refer to dead strings.
        std::initializer_list<std::string> parts;
    };
    // The first two cases go past the largest double, about 1.8e308, and the message must give the
    // path to the number. The third builds 20000 nested objects, and the last one simply stops in
    // the middle of an object.
    const Case cases[] = {
        {"number past a double", R"({"objects": [{"name": "A", "position": [0, 1e999, 0]}]})",
         {"scenes/Huge.json", "number overflow", "objects[0].position[1]"}},
        {"number past a double deep inside",
         R"({"objects": [{"name": "A", "children": [{"name": "B", "components": [{"type": "Light", "intensity": -1.1e390}]}]}]})",
         {"scenes/Huge.json", "number overflow", "objects[0].children[0].components[0].intensity"}},
        {"nesting past the stack", "{\"objects\": [" + nested_children(20000, "{\"name\": \"leaf\"}") + "]}",
         {"scenes/Huge.json", "nested deeper than 128 levels"}},
        {"cut short", R"({"objects": [{"name": "A", )", {"scenes/Huge.json", "not valid JSON"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        files.scene("Huge", c.text);
        expect_refused("Huge", c.parts);
    }
}

// Each file holds 40 levels of children, about 80 levels of JSON, and so stays under the parser's
// 128. Only together do they make some 80 object levels, which passes 64 inside Inner; hence the
// message names that file.
TEST_F(LoadBoundsTest, NestingThroughTemplatesIsBounded) {
    files.tmpl("Outer", nested_children(40, R"({"template": "Inner"})"));
    files.tmpl("Inner", nested_children(40, R"({"name": "leaf"})"));
    files.scene("Deep", R"({"objects": [{"name": "Root", "template": "Outer"}]})");
    expect_refused("Deep", {"templates/Inner.json", "nested deeper than 64 levels"});
}

TEST_F(LoadBoundsTest, TemplatesThatFanOutPastTheObjectBoundAreRefused) {
    // Ten copies of the next template at each of six levels: a million objects from 400 bytes.
    for (int level = 0; level < 6; ++level) {
        std::string children;
        for (int i = 0; i < 10; ++i) children += std::string(i ? ", " : "") + "{\"template\": \"F" + std::to_string(level + 1) + "\"}";
        // F0 to F5 each hold ten references to the next file, and F6 below ends the chain.
        files.tmpl("F" + std::to_string(level), "{\"name\": \"f\", \"children\": [" + children + "]}");
    }
    files.tmpl("F6", R"({"name": "leaf"})");
    files.scene("Fan", R"({"objects": [{"name": "Root", "template": "F0"}]})");
    expect_refused("Fan", {"more than " + std::to_string(max_objects_per_load) + " objects in one load"});

    // Below the bound the same templates load.
    files.scene("Fan3", R"({"objects": [{"name": "Root", "template": "F3"}]})");
    Engine eng(config());
    ASSERT_TRUE(eng.load_scene_now("Fan3"));
    // Root takes the place of F3 itself, then come ten of F4, a hundred of F5 and a thousand of
    // F6: 1111 objects.
    EXPECT_EQ(eng.object_count(), 1u + 10u + 100u + 1000u);
}

TEST_F(LoadBoundsTest, ASpawnedTemplateThatCannotBeReadSpawnsNothing) {
    // The two files fail at different stages. 1e400 does not fit a double, so Broken cannot even
    // be parsed. 1e39 does fit a double but not a float, whose limit is about 3.4e38, so Wide
    // loads as a template and is refused only when spawned.
    files.tmpl("Broken", R"({"name": "B", "position": [1e400, 0, 0]})");
    files.tmpl("Wide", R"({"name": "W", "scale": [1e39, 1, 1]})");
    Engine eng(config());
    EXPECT_EQ(eng.load_template("Broken"), nullptr);
    EXPECT_NE(log->lines().back().find("templates/Broken.json"), std::string::npos) << log->lines().back();
    auto wide = eng.load_template("Wide");
    ASSERT_NE(wide, nullptr);
    const size_t before = eng.object_count();
    EXPECT_EQ(eng.spawn(*wide, Vec3(0.0f), Quat(1.0f, 0.0f, 0.0f, 0.0f)), nullptr);
    EXPECT_EQ(eng.object_count(), before);
    EXPECT_NE(log->lines().back().find("templates/Wide.json: W: scale"), std::string::npos) << log->lines().back();
}

TEST_F(LoadBoundsTest, TruckFiguresThatWouldTurnThePhysicsIntoNaNAreRefused) {
    struct Case {
        const char* field;
        const char* value;
    };
    // Values are kept as text so that they reach the file exactly as written. They try both sides
    // of the ranges: zero, negative and far too large.
    const Case cases[] = {
        {"wheel_radius", "0"},          {"wheel_radius", "-0.4"},        {"engine_force", "1e30"},
        {"top_speed_kmh", "1e30"},      {"brake_force", "-5"},           {"suspension_stiffness", "1e30"},
        {"suspension_damping", "1e30"}, {"suspension_rest_length", "0"}, {"friction_slip", "1e30"},
        {"max_steer_deg", "90"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + c.value);
        // For the first case the component reads {"type": "Vehicle_Controller", "wheel_radius":
        // 0}.
        files.scene("Truck", std::string(R"({"objects": [{"name": "Truck", "components": [{"type": "Vehicle_Controller", ")") +
                                 c.field + "\": " + c.value + "}]}]}");
        expect_refused("Truck", {"scenes/Truck.json", "Truck", std::string("Vehicle_Controller.") + c.field, "must lie within"});
    }
    // Ordinary figures for two of the same fields must load, which shows that the refusals above
    // come from the values and not from the component or the scene's layout.
    files.scene("Truck", R"({"objects": [{"name": "Truck", "components": [{"type": "Vehicle_Controller", "wheel_radius": 0.45, "engine_force": 8000}]}]})");
    Engine eng(config());
    EXPECT_TRUE(eng.load_scene_now("Truck"));
}

TEST_F(LoadBoundsTest, TerrainSeedsAndExtentsPastTheirRangesAreRefused) {
    struct Case {
        const char* field;
        const char* value;
    };
    // The first two seeds are the ends of a 32-bit int, so they fit the type and are refused by
    // the range alone. The third is just one past a billion.
    const Case cases[] = {
        {"seed", "2147483647"}, {"seed", "-2147483648"}, {"seed", "1000000001"}, {"extent", "1e11"}, {"extent", "-1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + c.value);
        files.scene("Land", std::string(R"({"objects": [{"name": "Land", "components": [{"type": "Terrain", ")") + c.field +
                                "\": " + c.value + "}]}]}");
        expect_refused("Land", {"scenes/Land.json", "Land", std::string("Terrain.") + c.field, "must lie within"});
    }
    // A seed of minus a billion and an extent of 100000 are still accepted.
    files.scene("Land", R"({"objects": [{"name": "Land", "components": [{"type": "Terrain", "seed": -1000000000, "extent": 100000}]}]})");
    Engine eng(config());
    EXPECT_TRUE(eng.load_scene_now("Land"));
}

TEST_F(LoadBoundsTest, EmptyPathSegmentsNameNothing) {
    files.scene("Paths", R"({"objects": [{"name": "A", "children": [{"name": "B"}]}]})");
    Engine eng(config());
    ASSERT_TRUE(eng.load_scene_now("Paths"));
    EXPECT_NE(eng.find_path("A/B"), nullptr);
    // Empty segments in the middle, at the end and at the start. The plain path was found just
    // above, so a null here is down to the extra slash.
    for (const char* path : {"A//B", "A/B/", "/A/B", "A/"}) EXPECT_EQ(eng.find_path(path), nullptr) << path;
}

}  // namespace
