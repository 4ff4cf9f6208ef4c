// Model files (.glb) as the renderer reads them, from bytes alone: no folder, so a URI the file
// names is never opened.
#include <cstdint>
#include <string>
#include <vector>

#include <glm/gtc/type_ptr.hpp>

#include "engine/render/model_file.h"
#include "fuzz/fuzz_support.h"

namespace {

bool finite(const float* v, int n) {
    for (int i = 0; i < n; ++i)
        if (!std::isfinite(v[i])) return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    const auto model = engine::read_glb(std::vector<uint8_t>(data, data + size), error);
    if (!model) {
        if (error.empty()) __builtin_trap();  // a refusal says why
        return 0;
    }
    // A model that loads must be drawable as it stands: every index names a vertex, every
    // attribute has one value per vertex, every material exists, no position is NaN.
    size_t vertices = 0, indices = 0;
    for (const auto& p : model->primitives) {
        if (p.material < 0 || static_cast<size_t>(p.material) >= model->materials.size()) __builtin_trap();
        if (p.normals.size() != p.positions.size()) __builtin_trap();
        if (!p.uvs.empty() && p.uvs.size() != p.positions.size()) __builtin_trap();
        if (p.indices.size() % 3 != 0) __builtin_trap();
        for (uint32_t i : p.indices)
            if (i >= p.positions.size()) __builtin_trap();
        for (const auto& v : p.positions)
            if (!finite(glm::value_ptr(v), 3)) __builtin_trap();
        vertices += p.positions.size();
        indices += p.indices.size();
    }
    if (vertices > engine::kMaxModelVertices || indices > engine::kMaxModelIndices) __builtin_trap();
    engine::Vec3 lo, hi;
    model->bounds(lo, hi);
    return 0;
}
