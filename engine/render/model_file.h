#pragma once
// Models as data: meshes grouped by material, as read from and written to glTF 2.0 binary files
// (assets/models/NAME.glb). The reader flattens the file's node tree into the model's own frame
// (metres, +Y up, +Z forward) and keeps each material's name, base colour, emission and
// transparency; textures inside a model file are not used (materials.json textures are). The
// writer produces one node and one mesh with a primitive per material, byte for byte the same
// for the same data, so generated files can be checked against their generator.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/math/math.h"

namespace engine {

struct ModelMaterial {
    std::string name;
    Vec4 color{1.0f};     // base colour factor; alpha below 1 is translucent
    Vec3 emissive{0.0f};  // light the surface gives off by itself (lamps, lights)
};

struct ModelPrimitive {
    int material = 0;  // index into ModelData::materials
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;  // one per position
    std::vector<Vec2> uvs;      // one per position, or none
    std::vector<uint32_t> indices;  // triangles
};

struct ModelData {
    std::vector<ModelMaterial> materials;
    std::vector<ModelPrimitive> primitives;

    // The axis-aligned box around every position; a zero box for an empty model.
    void bounds(Vec3& min, Vec3& max) const;
};

// What one model file may be and expand to. Beyond these a file is refused with a reason: a few
// kilobytes of nodes that name one another many times over would otherwise take minutes and
// gigabytes. The committed models are far inside them (the largest, a truck, has a few thousand
// vertices in one node).
constexpr size_t kMaxModelFileBytes = size_t{64} << 20;
constexpr size_t kMaxModelNodeVisits = 65536;
constexpr size_t kMaxModelPrimitives = 65536;
constexpr size_t kMaxModelVertices = size_t{1} << 21;
constexpr size_t kMaxModelIndices = 3 * kMaxModelVertices;

// Reads a .glb file; nullopt with `error` set when the file is missing, not glTF or holds a
// mesh this reader cannot use (an index past the vertices, a missing position, an accessor
// outside its buffer, a transform that is not finite, more than the limits above). Never throws.
// Buffers and images the file names by URI are read only from the file's own folder.
std::optional<ModelData> read_glb_file(const std::string& path, std::string& error);
// The same from bytes; a URI is read only inside `folder`, and with no folder not at all.
std::optional<ModelData> read_glb(const std::vector<uint8_t>& bytes, std::string& error,
                                  const std::string& folder = {});
// The .glb bytes of a model; `generator` names the tool in the file's asset block.
std::vector<uint8_t> write_glb(const ModelData& model, const std::string& generator);

}  // namespace engine
