// glTF model files: what the generator writes reads back as the same model, in the engine's
// frame; broken files are refused with a reason instead of crashing the renderer.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include <unistd.h>

#include <glm/geometric.hpp>
#include <nlohmann/json.hpp>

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

// A .glb file is a header, a JSON chunk and a binary chunk: the tests below edit the JSON of a
// written model as a hostile file would have it, and keep its binary chunk.
struct Glb {
    nlohmann::json json;
    std::vector<uint8_t> bin;
};

uint32_t u32(const std::vector<uint8_t>& b, size_t at) {
    uint32_t v;
    std::memcpy(&v, b.data() + at, 4);
    return v;
}

Glb split(const std::vector<uint8_t>& bytes) {
    const uint32_t json_len = u32(bytes, 12);
    Glb g;
    g.json = nlohmann::json::parse(bytes.begin() + 20, bytes.begin() + 20 + json_len);
    const size_t bin_at = 20 + json_len;
    const uint32_t bin_len = u32(bytes, bin_at);
    g.bin.assign(bytes.begin() + static_cast<long>(bin_at + 8), bytes.begin() + static_cast<long>(bin_at + 8 + bin_len));
    return g;
}

std::vector<uint8_t> join(const Glb& g) {
    std::string text = g.json.dump();
    while (text.size() % 4) text.push_back(' ');
    std::vector<uint8_t> bin = g.bin;
    while (bin.size() % 4) bin.push_back(0);
    std::vector<uint8_t> out;
    auto put = [&](uint32_t v) {
        const auto* p = reinterpret_cast<const uint8_t*>(&v);
        out.insert(out.end(), p, p + 4);
    };
    put(0x46546C67u);  // "glTF"
    put(2);
    put(static_cast<uint32_t>(12 + 8 + text.size() + (bin.empty() ? 0 : 8 + bin.size())));
    put(static_cast<uint32_t>(text.size()));
    put(0x4E4F534Au);  // "JSON"
    out.insert(out.end(), text.begin(), text.end());
    if (!bin.empty()) {
        put(static_cast<uint32_t>(bin.size()));
        put(0x004E4942u);  // "BIN"
        out.insert(out.end(), bin.begin(), bin.end());
    }
    return out;
}

std::vector<uint8_t> edited(const std::function<void(nlohmann::json&)>& edit) {
    Glb g = split(write_glb(sample(), "test"));
    edit(g.json);
    return join(g);
}

TEST(ModelFile, UneditedSplitAndJoinReadsBack) {
    std::string error;
    EXPECT_TRUE(read_glb(edited([](nlohmann::json&) {}), error)) << error;
}

// Offsets, strides and counts whose sums or products wrap would pass a naive bounds test and read
// outside the buffer, or ask for a vector longer than memory; each is refused with a reason.
TEST(ModelFile, AccessorsOutsideTheirBufferAreRefusedWhateverTheArithmetic) {
    const struct {
        const char* what;
        std::function<void(nlohmann::json&)> edit;
        const char* reason;
    } cases[] = {
        {"byteOffset that wraps to just before the data",
         [](nlohmann::json& j) { j["accessors"][0]["byteOffset"] = 18446744073709551608ull; }, "buffer"},
        // Refused by the count alone, before any arithmetic on it.
        {"count whose stride product wraps", [](nlohmann::json& j) { j["accessors"][0]["count"] = (1ull << 62) + 1; },
         "vertices"},
        {"count one past the view", [](nlohmann::json& j) { j["accessors"][0]["count"] = 4; }, "buffer"},
        {"index count one past the view", [](nlohmann::json& j) { j["accessors"][3]["count"] = 4; }, "buffer"},
        {"view past the buffer", [](nlohmann::json& j) { j["bufferViews"][0]["byteOffset"] = 1u << 20; }, "buffer"},
        {"view length that wraps",
         [](nlohmann::json& j) { j["bufferViews"][0]["byteLength"] = 18446744073709551600ull; }, "buffer"},
        {"stride smaller than an element", [](nlohmann::json& j) { j["bufferViews"][0]["byteStride"] = 4; }, "stride"},
        {"offset past the end of the view", [](nlohmann::json& j) { j["accessors"][1]["byteOffset"] = 36; }, "buffer"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(read_glb(edited(c.edit), error)) << c.what;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
    }
}

// A node graph is a tree only by convention: shared children multiply, so the visits and the
// vertices a file expands to are bounded, and the refusal is quick.
TEST(ModelFile, NodeGraphsThatExpandWithoutLimitAreRefusedQuickly) {
    // 61 nodes each naming the next twice: 2^60 visits.
    auto doubling = edited([](nlohmann::json& j) {
        nlohmann::json nodes = nlohmann::json::array();
        for (int i = 0; i < 61; ++i) nodes.push_back(i < 60 ? nlohmann::json{{"children", {i + 1, i + 1}}} : nlohmann::json{{"mesh", 0}});
        j["nodes"] = nodes;
    });
    std::string error;
    EXPECT_FALSE(read_glb(doubling, error));
    EXPECT_NE(error.find("node visits"), std::string::npos) << error;

    // Few enough visits, but a 64-vertex mesh named 40,000 times over: more vertices than a
    // model may expand to.
    ModelData many;
    many.materials.push_back({"Paint", Vec4(1.0f), Vec3(0.0f)});
    many.primitives.push_back({});
    for (uint32_t i = 0; i < 64; ++i) {
        many.primitives[0].positions.push_back(Vec3(static_cast<float>(i), static_cast<float>(i % 2), 0.0f));
        many.primitives[0].normals.push_back(Vec3(0, 0, 1));
        many.primitives[0].indices.push_back(i < 63 ? i : 0);
    }
    Glb g = split(write_glb(many, "test"));
    g.json["nodes"] = nlohmann::json::array({{{"children", std::vector<int>(40000, 1)}}, {{"mesh", 0}}});
    error.clear();
    EXPECT_FALSE(read_glb(join(g), error));
    EXPECT_NE(error.find("vertices"), std::string::npos) << error;
    // The same mesh named a few times is an ordinary model.
    g.json["nodes"][0]["children"] = std::vector<int>(4, 1);
    error.clear();
    auto four = read_glb(join(g), error);
    ASSERT_TRUE(four) << error;
    EXPECT_EQ(four->primitives.size(), 4u);
}

// Work that grows with the visits without adding vertices: primitives named over and over, and
// attributes that do not match their positions.
TEST(ModelFile, PrimitivesAndMismatchedAttributesAreBoundedToo) {
    // 3000 primitives of one mesh, named by 30 nodes: 90,000 primitives from a small file.
    Glb g = split(write_glb(sample(), "test"));
    const nlohmann::json one = g.json["meshes"][0]["primitives"][0];
    g.json["meshes"][0]["primitives"] = nlohmann::json::array();
    for (int i = 0; i < 3000; ++i) g.json["meshes"][0]["primitives"].push_back(one);
    g.json["nodes"] = nlohmann::json::array({{{"children", std::vector<int>(30, 1)}}, {{"mesh", 0}}});
    std::string error;
    EXPECT_FALSE(read_glb(join(g), error));
    EXPECT_NE(error.find("primitives"), std::string::npos) << error;
    g.json["nodes"][0]["children"] = std::vector<int>(2, 1);
    error.clear();
    auto two = read_glb(join(g), error);
    ASSERT_TRUE(two) << error;
    EXPECT_EQ(two->primitives.size(), 6000u);

    // Normals and coordinates for fewer points than there are positions are left out, as if absent;
    // a scale that flattens the model leaves its normals defined.
    const struct {
        const char* what;
        std::function<void(nlohmann::json&)> edit;
    } cases[] = {
        {"two normals for three positions", [](nlohmann::json& j) { j["accessors"][1]["count"] = 2; }},
        {"one coordinate for three positions", [](nlohmann::json& j) { j["accessors"][2]["count"] = 1; }},
        {"a flattening scale", [](nlohmann::json& j) { j["nodes"][0]["scale"] = {0, 1, 1}; }},
    };
    for (const auto& c : cases) {
        error.clear();
        auto m = read_glb(edited(c.edit), error);
        ASSERT_TRUE(m) << c.what << ": " << error;
        const auto& p = m->primitives.at(0);
        EXPECT_EQ(p.normals.size(), p.positions.size()) << c.what;
        EXPECT_TRUE(p.uvs.empty() || p.uvs.size() == p.positions.size()) << c.what;
        for (const Vec3& n : p.normals)
            EXPECT_TRUE(std::isfinite(n.x) && std::isfinite(n.y) && std::isfinite(n.z)) << c.what;
    }
}

// Transforms that are not finite or far beyond any model's size would make every position NaN
// or infinite; positions in the file that are NaN do the same.
TEST(ModelFile, NonFiniteOrHugeTransformsAndPositionsAreRefused) {
    const struct {
        const char* what;
        std::function<void(nlohmann::json&)> edit;
    } cases[] = {
        {"huge translation", [](nlohmann::json& j) { j["nodes"][0]["translation"] = {1e300, 0, 0}; }},
        {"huge matrix", [](nlohmann::json& j) {
             j["nodes"][0]["matrix"] = {1e9, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
         }},
        {"scales that multiply past the bound", [](nlohmann::json& j) {
             j["nodes"] = nlohmann::json::array({{{"children", {1}}, {"scale", {1e5, 1e5, 1e5}}},
                                                 {{"children", {2}}, {"scale", {1e5, 1e5, 1e5}}},
                                                 {{"mesh", 0}}});
         }},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(read_glb(edited(c.edit), error)) << c.what;
        EXPECT_NE(error.find("transform"), std::string::npos) << c.what << ": " << error;
    }
    ModelData nan = sample();
    nan.primitives[0].positions[1].y = std::numeric_limits<float>::quiet_NaN();
    std::string error;
    EXPECT_FALSE(read_glb(write_glb(nan, "test"), error));
    EXPECT_NE(error.find("not finite"), std::string::npos) << error;
    // An ordinary transform still moves the model.
    auto moved = read_glb(edited([](nlohmann::json& j) { j["nodes"][0]["translation"] = {0, 2, 0}; }), error);
    ASSERT_TRUE(moved) << error;
    EXPECT_EQ(moved->primitives[0].positions[0].y, 2.0f);
}

// A model names its buffers by URI: only files in its own folder are read, as with every asset.
TEST(ModelFile, BufferUrisAreReadOnlyFromTheModelsOwnFolder) {
    const auto root = std::filesystem::temp_directory_path() / ("model_uri_" + std::to_string(::getpid()));
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / "models");
    Glb g = split(write_glb(sample(), "test"));
    const std::vector<uint8_t> bin = g.bin;
    for (const char* name : {"models/mesh.bin", "outside.bin"}) {
        std::ofstream out(root / name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bin.data()), static_cast<long>(bin.size()));
    }
    auto with_uri = [&](const std::string& uri) {
        Glb e = g;
        e.bin.clear();
        e.json["buffers"][0]["uri"] = uri;
        const auto path = root / "models/model.glb";
        std::ofstream out(path, std::ios::binary);
        const auto bytes = join(e);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<long>(bytes.size()));
        out.close();
        std::string error;
        auto model = read_glb_file(path.string(), error);
        return std::make_pair(model.has_value(), error);
    };
    auto [inside, inside_error] = with_uri("mesh.bin");
    EXPECT_TRUE(inside) << inside_error;
    for (const std::string& uri : {std::string("../outside.bin"), (root / "outside.bin").string(), std::string("/etc/passwd"),
                                  std::string("models/../../outside.bin")}) {
        auto [read, error] = with_uri(uri);
        EXPECT_FALSE(read) << uri;
    }
    // From memory there is no folder, so no file at all.
    Glb e = g;
    e.bin.clear();
    e.json["buffers"][0]["uri"] = (root / "models/mesh.bin").string();
    std::string error;
    EXPECT_FALSE(read_glb(join(e), error));
    std::filesystem::remove_all(root);
}

}  // namespace
