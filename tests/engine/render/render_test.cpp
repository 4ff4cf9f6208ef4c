// The render model: the materials library, mesh renderers' material slots, the sky, debug drawing.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/runtime/engine.h"
#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_settings.h"
#include "engine/scene/registry.h"
#include "tests/engine/scene/scene_fixture.h"

using namespace engine;

namespace {

// Issues one line and one sphere on each update, so the debug drawing test can read the list sizes
// as a number of frames: 1 means a single frame's shapes, 2 would mean that shapes pile up.
class Gizmo : public Component {
public:
    static void describe(TypeInfo<Gizmo>&) {}

protected:
    void update() override {
        engine().render_settings().draw_line(Vec3(0.0f), Vec3(1.0f));
        engine().render_settings().draw_wire_sphere(Vec3(0.0f), 2.0f);
    }
};

class RenderTest : public ::testing::Test {
protected:
    // The order matters. The sink is added and the files are written before the engine is built,
    // because the tests look up materials and their log lines without loading anything themselves.
    void SetUp() override {
        Log::global().add_sink(log);
        // Three entries are usable: Red, Blue and Body. Of the rest, "_comment" is a string and
        // not an object, Broken gives two colour numbers out of four, and Sneaky's texture climbs
        // out of the assets folder.
        assets.write("materials.json", R"({
            "_comment": "paint and sky",
            "Red": {"color": [1, 0, 0, 1], "texture": ""},
            "Blue": {"color": [0, 0, 1, 1]},
            "Body": {"texture": "truck_body"},
            "Broken": {"color": [1, 0]},
            "Sneaky": {"texture": "../../etc/passwd"}
        })");
        // The empty third name is a slot left without a material. It still takes up index 2, so
        // the count stays 3.
        assets.scene("Yard", R"({"sky": "Blue", "objects": [
            {"name": "Truck", "components": [{"type": "MeshRenderer", "mesh": "capsule", "size": [1, 2, 1],
                                              "materials": ["Red", "Body", ""]}]},
            {"name": "Main Camera", "components": [{"type": "Camera", "fov": 50}]}]})");
        config.assets_dir = assets.dir();
        eng = std::make_unique<Engine>(config);
    }
    // The engine goes first, while the sink can still record what it logs on the way out. The log
    // is global and outlives the fixture, so a sink left in it would go on collecting lines from
    // later tests.
    void TearDown() override {
        eng.reset();
        Log::global().remove_sink(log.get());
    }
    // Searches every line held since the last clear, not just the newest. A test that repeats a
    // load must clear the log first, or an older line can satisfy it.
    bool logged(const std::string& part) const {
        for (auto& l : log->lines())
            if (l.find(part) != std::string::npos) return true;
        return false;
    }

    std::shared_ptr<MemorySink> log = std::make_shared<MemorySink>();
    test_support::TempAssets assets;
    EngineConfig config;
    std::unique_ptr<Engine> eng;
};

TEST_F(RenderTest, LibraryReadsGoodMaterialsAndSkipsBadOnesByName) {
    auto& render = eng->render_settings();
    // An assertion that stops the test, since the next line dereferences the pointer.
    ASSERT_TRUE(render.material("Red"));
    EXPECT_EQ(render.material("Red")->color, Vec4(1, 0, 0, 1));
    EXPECT_EQ(render.material("Blue")->texture, "");
    // Body gives no colour and so gets the default, opaque white.
    EXPECT_EQ(render.material("Body")->color, Vec4(1.0f));
    EXPECT_EQ(render.material("Body")->texture, "truck_body");
    EXPECT_EQ(render.material("Broken"), nullptr);
    EXPECT_EQ(render.material("Sneaky"), nullptr);
    EXPECT_EQ(render.material("_comment"), nullptr);
    EXPECT_EQ(render.materials().size(), 3u);
    EXPECT_TRUE(logged("\"Broken\""));
    EXPECT_TRUE(logged("\"Sneaky\""));
}

TEST_F(RenderTest, SceneGivesMeshMaterialSlotsCameraAndSky) {
    ASSERT_TRUE(eng->load_scene_now("Yard"));
    auto* mr = eng->find("Truck")->get_component<MeshRenderer>();
    EXPECT_EQ(mr->mesh, MeshPrimitive::Capsule);
    EXPECT_EQ(mr->size, Vec3(1, 2, 1));
    ASSERT_EQ(mr->material_count(), 3u);
    EXPECT_EQ(mr->material(0)->name, "Red");
    // Slot 2 exists but is empty, while slot 7 lies past the end. Both give null, so only
    // material_count() tells them apart.
    EXPECT_EQ(mr->material(2), nullptr);
    EXPECT_EQ(mr->material(7), nullptr);

    // Repainting slot 0 leaves the others as they are.
    auto mats = mr->materials();
    mats[0] = eng->render_settings().material("Blue");
    EXPECT_EQ(mr->material(0)->name, "Red");  // a copy until handed back
    mr->set_materials(mats);
    EXPECT_EQ(mr->material(0)->name, "Blue");
    EXPECT_EQ(mr->material(1)->name, "Body");
    const FieldInfo* f = Registry::global().find("MeshRenderer")->find_field("materials");
    // Reads the slot through the registry's field description: element 0 comes back as the
    // material's name, not as a pointer, and already shows the repaint.
    EXPECT_EQ(f->value(mr, 0), std::optional<ScriptValue>(std::string("Blue")));

    ASSERT_TRUE(eng->render_settings().sky());
    EXPECT_EQ(eng->render_settings().sky()->name, "Blue");
    ASSERT_EQ(Camera::main(*eng), eng->find("Main Camera")->get_component<Camera>());
    EXPECT_FLOAT_EQ(Camera::main(*eng)->fov, 50.0f);
}

// Covers two outcomes. A bad name inside a component fails the whole load, whereas an unknown sky
// name is logged and the scene still loads without a sky.
TEST_F(RenderTest, UnknownNamesFailTheSceneOrClearTheSky) {
    struct Case {
        const char* scene;
        const char* text;
        const char* names;
    };
    const Case cases[] = {
        {"NoPaint", R"({"objects": [{"name": "Box", "components": [{"type": "MeshRenderer", "materials": ["Gold"]}]}]})",
         "MeshRenderer.materials: no material \"Gold\""},
        {"NoMesh", R"({"objects": [{"name": "Box", "components": [{"type": "MeshRenderer", "mesh": "teapot"}]}]})",
         "MeshRenderer.mesh: unknown value \"teapot\""},
        // A model name becomes a file path in the front end: no way out of assets/models.
        {"SneakyModel",
         R"({"objects": [{"name": "Box", "components": [{"type": "MeshRenderer", "model": "../../etc/passwd"}]}]})",
         "MeshRenderer.model: not a valid model name"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scene);
        assets.scene(c.scene, c.text);
        // Without this, a line from the previous pass could make the check below succeed.
        log->clear();
        EXPECT_FALSE(eng->load_scene_now(c.scene));
        // For NoPaint the text sought is: scenes/NoPaint.json: Box: MeshRenderer.materials: no
        // material "Gold". That ties the message to the file, the object and the field at once.
        EXPECT_TRUE(logged(std::string("scenes/") + c.scene + ".json: Box: " + c.names));
    }

    // A sky is set first, so that the null found after the load shows it was cleared and not
    // merely never set.
    eng->render_settings().set_sky(eng->render_settings().material("Red"));
    assets.scene("Night", R"({"sky": "Starry", "objects": []})");
    ASSERT_TRUE(eng->load_scene_now("Night"));
    EXPECT_EQ(eng->render_settings().sky(), nullptr);
    EXPECT_TRUE(logged("\"Starry\""));
}

// Feeds a library directly, with no engine or files. Of the seven entries three are kept; a bad
// one is dropped whole and does not stop those around it.
TEST(MaterialLibraryTest, TexturedSurfacesReadTheirMappingAndBadOnesAreSkipped) {
    MaterialLibrary lib;
    lib.load_json(nlohmann::json::parse(R"({
        "Road": {"texture": "asphalt", "normal_map": "asphalt_n", "uv_scale": 5},
        "Water": {"color": [0.2, 0.4, 0.8, 0.8], "normal_map": "water_n", "scroll": [0.03, -0.05]},
        "Plain": {"color": [1, 1, 1, 1]},
        "Backwards": {"uv_scale": -1},
        "OneAxis": {"scroll": [0.1]},
        "Escaping": {"normal_map": "../secret"},
        "Numbered": {"normal_map": 7}
    })"), "test");
    ASSERT_TRUE(lib.find("Road"));
    EXPECT_EQ(lib.find("Road")->normal_map, "asphalt_n");
    EXPECT_EQ(lib.find("Road")->uv_scale, 5.0f);
    EXPECT_FALSE(lib.find("Road")->translucent());
    ASSERT_TRUE(lib.find("Water"));
    EXPECT_EQ(lib.find("Water")->scroll, Vec2(0.03f, -0.05f));
    // Water's alpha is 0.8. Road names no colour and so keeps full alpha, which makes it opaque.
    EXPECT_TRUE(lib.find("Water")->translucent());
    EXPECT_EQ(lib.find("Plain")->uv_scale, 0.0f);
    EXPECT_EQ(lib.find("Plain")->normal_map, "");
    // In order: a negative scale, a scroll with one number instead of two, a path that leaves the
    // folder, and a number where a name belongs.
    for (const char* bad : {"Backwards", "OneAxis", "Escaping", "Numbered"}) EXPECT_EQ(lib.find(bad), nullptr) << bad;
    EXPECT_EQ(lib.size(), 3u);
}

// Starts with drawing off, which is the default, then turns it on and finally silences the only
// object that draws.
TEST_F(RenderTest, DebugShapesAreRecordedOnlyWhileOnAndOnlyForTheirFrame) {
    Registry::global().add<Gizmo>("Gizmo");
    auto& render = eng->render_settings();
    GameObject& o = eng->create_object("Gizmos");
    o.add_component<Gizmo>();
    eng->frame(1.0f / 60.0f);
    EXPECT_TRUE(render.debug_lines().empty());

    render.set_debug_drawing(true);
    eng->frame(1.0f / 60.0f);
    EXPECT_EQ(render.debug_lines().size(), 1u);
    ASSERT_EQ(render.debug_spheres().size(), 1u);
    EXPECT_FLOAT_EQ(render.debug_spheres()[0].radius, 2.0f);
    eng->frame(1.0f / 60.0f);
    EXPECT_EQ(render.debug_lines().size(), 1u);  // redrawn, not piled up

    // An inactive object gets no update, so nothing is drawn in the next frame. The lists must
    // still come out empty, which shows that old shapes are dropped even when no new ones replace
    // them.
    o.set_active(false);
    eng->frame(1.0f / 60.0f);
    EXPECT_TRUE(render.debug_lines().empty());
    EXPECT_TRUE(render.debug_spheres().empty());
}

}  // namespace
