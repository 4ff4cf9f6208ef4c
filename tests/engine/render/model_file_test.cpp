// glTF model files: what the generator writes reads back as the same model, in the engine's
// frame; broken files are refused with a reason instead of crashing the renderer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/render/model_file.h"

using namespace engine;

namespace {

// One right-facing triangle (+X side) and one translucent, glowing material.
ModelData sample() {
    ModelData m;
    m.materials.push_back({"Paint", Vec4(0.8f, 0.1f, 0.1f, 1.0f), Vec3(0.0f)});
    m.materials.push_back({"Lamp", Vec4(1.0f, 1.0f, 0.9f, 0.5f), Vec3(0.9f, 0.8f, 0.6f)});
    ModelPrimitive p;
    p.material = 1;
    p.positions = {Vec3(1, 0, 0), Vec3(1, 1, 0), Vec3(1, 0, 1)};
    p.normals = {Vec3(1, 0, 0), Vec3(1, 0, 0), Vec3(1, 0, 0)};
    p.uvs = {Vec2(0, 0), Vec2(0, 1), Vec2(1, 0)};
    p.indices = {0, 1, 2};
    m.primitives.push_back(p);
    return m;
}

TEST(ModelFile, WrittenModelReadsBackWithItsGeometryMaterialsAndWinding) {
    const ModelData in = sample();
    std::string error;
    auto out = read_glb(write_glb(in, "test"), error);
    ASSERT_TRUE(out) << error;
    ASSERT_EQ(out->materials.size(), 2u);
    EXPECT_EQ(out->materials[1].name, "Lamp");
    EXPECT_NEAR(out->materials[1].color.a, 0.5f, 1e-4f);
    EXPECT_NEAR(out->materials[1].emissive.x, 0.9f, 1e-4f);
    EXPECT_EQ(out->materials[0].color.a, 1.0f);
    ASSERT_EQ(out->primitives.size(), 1u);
    const auto& p = out->primitives[0];
    EXPECT_EQ(p.material, 1);
    ASSERT_EQ(p.positions.size(), 3u);
    ASSERT_EQ(p.uvs.size(), 3u);
    // The file is in glTF's frame, but what comes back is the engine's again: +X stays right, and
    // the triangle still faces the way its normals do.
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(p.positions[p.indices[i]], in.primitives[0].positions[in.primitives[0].indices[i]]);
        EXPECT_EQ(p.normals[i], Vec3(1, 0, 0));
    }
    const Vec3 face = glm::cross(p.positions[p.indices[1]] - p.positions[p.indices[0]],
                                 p.positions[p.indices[2]] - p.positions[p.indices[0]]);
    EXPECT_GT(glm::dot(face, Vec3(1, 0, 0)), 0.0f);
    Vec3 lo, hi;
    out->bounds(lo, hi);
    EXPECT_EQ(lo, Vec3(1, 0, 0));
    EXPECT_EQ(hi, Vec3(1, 1, 1));
}

TEST(ModelFile, SameModelGivesTheSameBytes) { EXPECT_EQ(write_glb(sample(), "test"), write_glb(sample(), "test")); }

TEST(ModelFile, BrokenFilesAreRefusedWithAReason) {
    std::string error;
    EXPECT_FALSE(read_glb({}, error));
    EXPECT_FALSE(error.empty());
    std::vector<uint8_t> truncated = write_glb(sample(), "test");
    truncated.resize(truncated.size() - 20);
    error.clear();
    EXPECT_FALSE(read_glb(truncated, error));
    EXPECT_FALSE(error.empty());

    // An index past the vertices would read outside the vertex buffer when drawn.
    ModelData bad = sample();
    bad.primitives[0].indices = {0, 1, 7};
    error.clear();
    EXPECT_FALSE(read_glb(write_glb(bad, "test"), error));
    EXPECT_NE(error.find("index"), std::string::npos) << error;

    error.clear();
    EXPECT_FALSE(read_glb_file("/nonexistent/model.glb", error));
    EXPECT_NE(error.find("/nonexistent/model.glb"), std::string::npos);
}

}  // namespace
