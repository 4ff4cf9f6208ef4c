// Every model the levels scatter has a far version the renderer can use in its place: the same
// parts with the same materials (else the renderer logs a line and keeps drawing the near one),
// fewer triangles, and the same size.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "engine/render/model_file.h"

namespace {

namespace fs = std::filesystem;

const fs::path kAssets = fs::path(HAULER_SOURCE_DIR) / "assets";

// The models the level scene names: the scenery its generator places by the hundred.
std::set<std::string> level_scenery() {
    std::ifstream in(kAssets / "scenes" / "PlayArea.json");
    std::stringstream text;
    text << in.rdbuf();
    const std::string s = text.str();
    std::set<std::string> names;
    const std::regex model("\"model\": \"([A-Za-z0-9_]+)\"");
    for (auto it = std::sregex_iterator(s.begin(), s.end(), model); it != std::sregex_iterator(); ++it)
        names.insert((*it)[1].str());
    return names;
}

size_t triangles(const engine::ModelData& m) {
    size_t n = 0;
    for (const auto& p : m.primitives) n += p.indices.size() / 3;
    return n;
}

TEST(FarModels, EveryLevelSceneryModelHasAFarVersionOfTheSamePartsAndSize) {
    const std::set<std::string> scenery = level_scenery();
    ASSERT_GE(scenery.size(), 8u);
    for (const std::string& name : scenery) {
        SCOPED_TRACE(name);
        std::string error;
        const auto near = engine::read_glb_file((kAssets / "models" / (name + ".glb")).string(), error);
        ASSERT_TRUE(near) << error;
        const auto far = engine::read_glb_file((kAssets / "models" / (name + "_Far.glb")).string(), error);
        ASSERT_TRUE(far) << error;
        ASSERT_EQ(far->primitives.size(), near->primitives.size());
        for (size_t i = 0; i < near->primitives.size(); ++i)
            EXPECT_EQ(far->primitives[i].material, near->primitives[i].material) << "part " << i;
        EXPECT_LT(triangles(*far), triangles(*near));
        engine::Vec3 near_min, near_max, far_min, far_max;
        near->bounds(near_min, near_max);
        far->bounds(far_min, far_max);
        const float size = glm::length(near_max - near_min);
        EXPECT_LT(glm::length(far_min - near_min), 0.1f * size);
        EXPECT_LT(glm::length(far_max - near_max), 0.1f * size);
    }
}

}  // namespace
