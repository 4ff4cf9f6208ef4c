#include "engine/render/model_file.h"

#include <cmath>
#include <cstring>
#include <exception>
#include <filesystem>
#include <utility>
#include <fstream>
#include <iterator>
#include <sstream>

#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <tiny_gltf.h>

namespace engine {

namespace {

// glTF is right-handed with +X to the model's left; the engine's frame has +X to the right. The
// one mirror between them also turns the triangles' winding.
void mirror_x(ModelPrimitive& p) {
    for (auto& v : p.positions) v.x = -v.x;
    for (auto& v : p.normals) v.x = -v.x;
    // Swapping the last two corners turns triangle (0, 1, 2) into (0, 2, 1). Without it the
    // negated X would leave the triangles facing the other way.
    for (size_t i = 0; i + 2 < p.indices.size(); i += 3) std::swap(p.indices[i + 1], p.indices[i + 2]);
}

// A model's buffers and images may name files beside it, never anywhere else: a URI is the file's
// word, like every other asset path. With no folder (bytes from memory) no file is opened at all.
struct ModelFolder {
    std::filesystem::path root;  // canonical; empty: none
};

bool confined_path(const std::string& path, void* user, std::filesystem::path& resolved) {
    const auto* folder = static_cast<const ModelFolder*>(user);
    if (!folder || folder->root.empty() || path.empty()) return false;
    std::error_code ec;
    resolved = std::filesystem::weakly_canonical(std::filesystem::absolute(path, ec), ec);
    if (ec) return false;
    const auto rel = resolved.lexically_relative(folder->root);
    return !rel.empty() && *rel.begin() != ".." && rel != ".";
}

bool confined_exists(const std::string& path, void* user) {
    std::filesystem::path resolved;
    std::error_code ec;
    return confined_path(path, user, resolved) && std::filesystem::is_regular_file(resolved, ec);
}

// No expansion of "~" or variables: the path is what the file says.
std::string keep_path(const std::string& path, void*) { return path; }

bool confined_read(std::vector<unsigned char>* out, std::string* err, const std::string& path, void* user) {
    std::filesystem::path resolved;
    std::error_code ec;
    if (!confined_path(path, user, resolved)) {
        if (err) *err = "outside the model's folder";
        return false;
    }
    const auto size = std::filesystem::file_size(resolved, ec);
    if (ec || size > kMaxModelFileBytes) {
        if (err) *err = ec ? "cannot be read" : "larger than a model may be";
        return false;
    }
    std::ifstream in(resolved, std::ios::binary);
    if (!in) {
        if (err) *err = "cannot be read";
        return false;
    }
    out->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

bool refuse_write(std::string* err, const std::string&, const std::vector<unsigned char>&, void*) {
    if (err) *err = "the model reader writes no files";
    return false;
}

// Images are never read from a model file: the loader is told they are fine as they stand.
bool skip_image(tinygltf::Image*, const int, std::string*, std::string*, int, int, const unsigned char*, int, void*) {
    return true;
}

// Every offset, stride and count in a file is the file's word, not a fact: sums and products of
// them are checked, since a wrapped sum passes any bounds test.
bool add_checked(size_t a, size_t b, size_t& out) { return !__builtin_add_overflow(a, b, &out); }
bool mul_checked(size_t a, size_t b, size_t& out) { return !__builtin_mul_overflow(a, b, &out); }

// Where an accessor's elements start in its buffer, each `stride` bytes apart; nullptr with
// `error` set unless all `count` elements lie inside both the buffer view and the buffer.
const uint8_t* accessor_data(const tinygltf::Model& m, const tinygltf::Accessor& a, size_t element_size, size_t& stride,
                             std::string& error) {
    if (a.bufferView < 0 || a.bufferView >= static_cast<int>(m.bufferViews.size())) {
        error = "an accessor has no buffer view";
        return nullptr;
    }
    const auto& view = m.bufferViews[static_cast<size_t>(a.bufferView)];
    if (view.buffer < 0 || view.buffer >= static_cast<int>(m.buffers.size())) {
        error = "a buffer view has no buffer";
        return nullptr;
    }
    const auto& buffer = m.buffers[static_cast<size_t>(view.buffer)].data;
    stride = view.byteStride ? view.byteStride : element_size;
    if (stride < element_size) {
        error = "a buffer view's stride is smaller than its elements";
        return nullptr;
    }
    size_t view_end = 0, span = 0, accessor_end = 0;
    if (!add_checked(view.byteOffset, view.byteLength, view_end) || view_end > buffer.size()) {
        error = "a buffer view reaches past its buffer";
        return nullptr;
    }
    // The last element starts stride * (count - 1) bytes in and must end inside the view.
    if (a.count > 0 && (!mul_checked(stride, a.count - 1, span) || !add_checked(span, element_size, span) ||
                        !add_checked(a.byteOffset, span, accessor_end) || accessor_end > view.byteLength)) {
        error = "an accessor reaches past its buffer view";
        return nullptr;
    }
    static const uint8_t kNothing = 0;  // a valid pointer for an empty accessor on an empty buffer
    if (a.count == 0) return buffer.empty() ? &kNothing : buffer.data();
    return buffer.data() + view.byteOffset + a.byteOffset;
}

// Copies an attribute of N floats per element into `out`, replacing its contents. Normalised
// integer encodings are refused, not converted. V must store its N floats contiguously, since each
// element is filled by a raw copy.
template <class V, int N>
bool read_floats(const tinygltf::Model& m, int index, std::vector<V>& out, std::string& error) {
    if (index < 0 || index >= static_cast<int>(m.accessors.size())) {
        error = "an attribute names no accessor";
        return false;
    }
    const auto& a = m.accessors[static_cast<size_t>(index)];
    if (a.componentType != TINYGLTF_COMPONENT_TYPE_FLOAT || tinygltf::GetNumComponentsInType(a.type) != N) {
        error = "an attribute is not of float vectors";
        return false;
    }
    size_t stride = 0;
    const uint8_t* p = accessor_data(m, a, sizeof(float) * N, stride, error);
    if (!p) return false;
    out.resize(a.count);
    // Stepping by the stride picks one attribute out of interleaved vertices, and memcpy avoids
    // reading floats through a pointer that may be misaligned.
    for (size_t i = 0; i < a.count; ++i) std::memcpy(glm::value_ptr(out[i]), p + i * stride, sizeof(float) * N);
    return true;
}

// Widens 8, 16 or 32 bit indices to 32 bits. `index` is used unchecked, so the caller must have
// tested it against the accessor list. Whether the values fit the vertex count is also left to the
// caller.
bool read_indices(const tinygltf::Model& m, int index, std::vector<uint32_t>& out, std::string& error) {
    const auto& a = m.accessors[static_cast<size_t>(index)];
    size_t size = 0;
    switch (a.componentType) {
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: size = 1; break;
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: size = 2; break;
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: size = 4; break;
        default: error = "indices of an unknown type"; return false;
    }
    size_t stride = 0;
    const uint8_t* p = accessor_data(m, a, size, stride, error);
    if (!p) return false;
    out.resize(a.count);
    for (size_t i = 0; i < a.count; ++i) {
        const uint8_t* e = p + i * stride;
        if (size == 1) out[i] = e[0];
        else if (size == 2) {
            uint16_t v;
            std::memcpy(&v, e, 2);
            out[i] = v;
        } else std::memcpy(&out[i], e, 4);
    }
    return true;
}

// A model is metres around its origin: a node's numbers beyond this, or not finite, are a broken
// or hostile file, and would make positions infinite or NaN.
constexpr double kMaxTransformValue = 1e6;

bool transform_values_sound(const tinygltf::Node& n) {
    for (const auto* values : {&n.matrix, &n.translation, &n.rotation, &n.scale})
        for (double v : *values)
            if (!std::isfinite(v) || std::fabs(v) > kMaxTransformValue) return false;
    return true;
}

bool matrix_sound(const Mat4& m) {
    const float* v = glm::value_ptr(m);
    for (int i = 0; i < 16; ++i)
        if (!std::isfinite(v[i]) || std::fabs(v[i]) > static_cast<float>(kMaxTransformValue)) return false;
    return true;
}

// Gives a node's transform relative to its parent. A full matrix wins over separate parts;
// otherwise the missing parts count as identity, and the product translation * rotation * scale
// applies the scale to a vertex first.
Mat4 node_matrix(const tinygltf::Node& n) {
    if (n.matrix.size() == 16) {
        Mat4 m;
        // Both glTF and glm store matrices column by column, so the sixteen numbers copy across in
        // order.
        for (int i = 0; i < 16; ++i) glm::value_ptr(m)[i] = static_cast<float>(n.matrix[static_cast<size_t>(i)]);
        return m;
    }
    Mat4 m(1.0f);
    if (n.translation.size() == 3)
        m = glm::translate(m, Vec3(static_cast<float>(n.translation[0]), static_cast<float>(n.translation[1]),
                                   static_cast<float>(n.translation[2])));
    // glTF stores a quaternion as x, y, z, w, while the constructor takes w first, hence element 3
    // in front.
    if (n.rotation.size() == 4)
        m *= glm::mat4_cast(Quat(static_cast<float>(n.rotation[3]), static_cast<float>(n.rotation[0]),
                                 static_cast<float>(n.rotation[1]), static_cast<float>(n.rotation[2])));
    if (n.scale.size() == 3)
        m = glm::scale(m, Vec3(static_cast<float>(n.scale[0]), static_cast<float>(n.scale[1]),
                               static_cast<float>(n.scale[2])));
    return m;
}

struct Flattener {
    const tinygltf::Model& in;
    ModelData& out;
    std::string& error;
    int depth = 0;
    size_t visits = 0;
    size_t primitives = 0;
    size_t vertices = 0;
    size_t indices = 0;

    bool node(int index, const Mat4& parent) {
        // A cycle or an absurd depth is a broken file, not a reason to overflow the stack.
        if (index < 0 || index >= static_cast<int>(in.nodes.size()) || depth > 64) {
            error = "a node reference is out of range or the node tree is too deep";
            return false;
        }
        // Nodes that name the same child more than once multiply: a few dozen of them make more
        // visits than the universe has time for.
        if (++visits > kMaxModelNodeVisits) {
            error = "the node graph makes more than " + std::to_string(kMaxModelNodeVisits) + " node visits";
            return false;
        }
        const auto& n = in.nodes[static_cast<size_t>(index)];
        if (!transform_values_sound(n)) {
            error = "a node's transform is not finite or too large";
            return false;
        }
        const Mat4 world = parent * node_matrix(n);
        if (!matrix_sound(world)) {
            error = "a node's transform is not finite or too large";
            return false;
        }
        if (n.mesh >= 0 && !mesh(n.mesh, world)) return false;
        ++depth;
        for (int child : n.children)
            if (!node(child, world)) return false;
        --depth;
        return true;
    }

    bool mesh(int index, const Mat4& world) {
        if (index >= static_cast<int>(in.meshes.size())) {
            error = "a node names no mesh";
            return false;
        }
        const glm::mat3 normal_matrix = glm::transpose(glm::inverse(glm::mat3(world)));
        for (const auto& p : in.meshes[static_cast<size_t>(index)].primitives) {
            // Empty primitives cost nothing each, but a mesh of a million named at every visit
            // would still take minutes.
            if (++primitives > kMaxModelPrimitives) {
                error = "the model expands to more than " + std::to_string(kMaxModelPrimitives) + " primitives";
                return false;
            }
            if (p.mode != TINYGLTF_MODE_TRIANGLES && p.mode != -1) continue;
            ModelPrimitive prim;
            prim.material = p.material >= 0 && p.material < static_cast<int>(out.materials.size()) ? p.material : 0;
            auto pos = p.attributes.find("POSITION");
            if (pos == p.attributes.end()) {
                error = "a primitive has no positions";
                return false;
            }
            // What this primitive adds is known from its accessors' counts before anything is read.
            if (!within_budget(pos->second, p.indices)) return false;
            if (!read_floats<Vec3, 3>(in, pos->second, prim.positions, error)) return false;
            // Normals or coordinates that do not match the positions one for one are dropped
            // below anyway; left unread, a large one cannot cost its size again at every visit.
            if (auto nrm = p.attributes.find("NORMAL"); nrm != p.attributes.end() && matches(nrm->second, prim)) {
                if (!read_floats<Vec3, 3>(in, nrm->second, prim.normals, error)) return false;
            }
            if (auto uv = p.attributes.find("TEXCOORD_0"); uv != p.attributes.end() && matches(uv->second, prim)) {
                if (!read_floats<Vec2, 2>(in, uv->second, prim.uvs, error)) return false;
            }
            if (p.indices >= 0 && p.indices < static_cast<int>(in.accessors.size())) {
                if (!read_indices(in, p.indices, prim.indices, error)) return false;
            } else {
                for (uint32_t i = 0; i < prim.positions.size(); ++i) prim.indices.push_back(i);
            }
            const size_t n = prim.positions.size();
            if (prim.normals.size() != n) prim.normals.assign(n, Vec3(0, 1, 0));
            if (!prim.uvs.empty() && prim.uvs.size() != n) prim.uvs.clear();
            prim.indices.resize(prim.indices.size() / 3 * 3);
            for (uint32_t i : prim.indices)
                if (i >= n) {
                    error = "an index points past the vertices";
                    return false;
                }
            for (auto& v : prim.positions) {
                v = Vec3(world * Vec4(v, 1.0f));
                if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) {
                    error = "a position is not finite";
                    return false;
                }
            }
            // A flattening scale has no inverse: its normals come out infinite or NaN, and light
            // on them would too.
            for (auto& v : prim.normals) {
                const Vec3 t = normal_matrix * v;
                const float length = glm::length(t);
                v = std::isfinite(length) && length > 0.0f ? glm::normalize(t) : Vec3(0, 1, 0);
            }
            mirror_x(prim);
            out.primitives.push_back(std::move(prim));
        }
        return true;
    }

    // An attribute to read beside the positions: one value per position, or an accessor that does
    // not exist, which the read then refuses with its reason.
    bool matches(int index, const ModelPrimitive& prim) const {
        return index < 0 || index >= static_cast<int>(in.accessors.size()) || accessor_count(index) == prim.positions.size();
    }

    size_t accessor_count(int index) const {
        return index >= 0 && index < static_cast<int>(in.accessors.size()) ? in.accessors[static_cast<size_t>(index)].count
                                                                            : 0;
    }

    // One mesh named many times over expands to its vertices as many times.
    bool within_budget(int positions, int index_accessor) {
        const size_t n = accessor_count(positions);
        const size_t k = index_accessor >= 0 && index_accessor < static_cast<int>(in.accessors.size())
                             ? accessor_count(index_accessor)
                             : n;
        if (n > kMaxModelVertices - vertices || k > kMaxModelIndices - indices) {
            error = "the model expands to more than " + std::to_string(kMaxModelVertices) + " vertices or " +
                    std::to_string(kMaxModelIndices) + " indices";
            return false;
        }
        vertices += n;
        indices += k;
        return true;
    }
};

std::optional<ModelData> convert(const tinygltf::Model& in, std::string& error) {
    ModelData out;
    for (const auto& m : in.materials) {
        ModelMaterial mat;
        mat.name = m.name;
        const auto& c = m.pbrMetallicRoughness.baseColorFactor;
        if (c.size() == 4)
            mat.color = Vec4(static_cast<float>(c[0]), static_cast<float>(c[1]), static_cast<float>(c[2]),
                             static_cast<float>(c[3]));
        if (m.emissiveFactor.size() == 3)
            mat.emissive = Vec3(static_cast<float>(m.emissiveFactor[0]), static_cast<float>(m.emissiveFactor[1]),
                                static_cast<float>(m.emissiveFactor[2]));
        // Alpha counts only in BLEND mode. An opaque or masked material with alpha 0.5 is stored
        // with 1, so it does not turn translucent.
        if (m.alphaMode != "BLEND") mat.color.a = 1.0f;
        out.materials.push_back(std::move(mat));
    }
    if (out.materials.empty()) out.materials.push_back({});
    Flattener f{in, out, error};
    // An unset default scene is negative and selects scene 0. If the chosen scene does not exist,
    // each mesh is taken once, untransformed.
    const int scene = in.defaultScene >= 0 ? in.defaultScene : 0;
    if (scene < static_cast<int>(in.scenes.size())) {
        for (int n : in.scenes[static_cast<size_t>(scene)].nodes)
            if (!f.node(n, Mat4(1.0f))) return std::nullopt;
    } else {
        for (size_t i = 0; i < in.meshes.size(); ++i)
            if (!f.mesh(static_cast<int>(i), Mat4(1.0f))) return std::nullopt;
    }
    return out;
}

// Appends raw bytes padded to four, as glTF buffer views must start aligned.
size_t append(std::vector<unsigned char>& buffer, const void* data, size_t bytes) {
    // Taken before the insert, so it is where the new data begins. It is a multiple of four
    // because each earlier append padded the end: 6 bytes grow to 8.
    const size_t offset = buffer.size();
    const auto* p = static_cast<const unsigned char*>(data);
    buffer.insert(buffer.end(), p, p + bytes);
    while (buffer.size() % 4) buffer.push_back(0);
    return offset;
}

// Describes one array already placed in the buffer, giving it a view of its own, and returns the
// accessor's index. Buffer 0 is named here although write_glb() adds it to the model only at the
// end.
int add_accessor(tinygltf::Model& m, size_t offset, size_t bytes, int target, int component, int type, size_t count) {
    tinygltf::BufferView view;
    view.buffer = 0;
    view.byteOffset = offset;
    view.byteLength = bytes;
    view.target = target;
    m.bufferViews.push_back(view);
    tinygltf::Accessor a;
    a.bufferView = static_cast<int>(m.bufferViews.size() - 1);
    a.componentType = component;
    a.type = type;
    a.count = count;
    m.accessors.push_back(a);
    return static_cast<int>(m.accessors.size() - 1);
}

// Rounds to four decimals as a double: 0.2f widens to about 0.200000003 and comes back as 0.2.
double tidy(float v) {
    // Colours written as short decimals keep the JSON readable and stable.
    return std::round(static_cast<double>(v) * 10000.0) / 10000.0;
}

}  // namespace

void ModelData::bounds(Vec3& min, Vec3& max) const {
    bool any = false;
    min = max = Vec3(0.0f);
    for (const auto& p : primitives)
        for (const auto& v : p.positions) {
            // The first vertex replaces the zero box instead of extending it; otherwise a model
            // lying wholly away from the origin would get a box stretched to reach it.
            min = any ? glm::min(min, v) : v;
            max = any ? glm::max(max, v) : v;
            any = true;
        }
}

std::optional<ModelData> read_glb(const std::vector<uint8_t>& bytes, std::string& error, const std::string& folder) {
    if (bytes.size() > kMaxModelFileBytes) {
        error = "the model file is larger than " + std::to_string(kMaxModelFileBytes) + " bytes";
        return std::nullopt;
    }
    // The loader's own exceptions (a length it cannot allocate, say) are this file's fault, and
    // must not end the game that draws it.
    try {
        tinygltf::TinyGLTF loader;
        loader.SetImageLoader(skip_image, nullptr);
        ModelFolder confined;
        if (!folder.empty()) {
            std::error_code ec;
            confined.root = std::filesystem::weakly_canonical(std::filesystem::absolute(folder, ec), ec);
            if (ec) confined.root.clear();
        }
        loader.SetFsCallbacks({confined_exists, keep_path, confined_read, refuse_write, &confined});
        tinygltf::Model model;
        std::string err, warn;
        if (!loader.LoadBinaryFromMemory(&model, &err, &warn, bytes.data(), static_cast<unsigned int>(bytes.size()),
                                         folder)) {
            error = err.empty() ? "not a glTF binary file" : err;
            while (!error.empty() && error.back() == '\n') error.pop_back();
            return std::nullopt;
        }
        return convert(model, error);
    } catch (const std::exception& e) {
        error = std::string("the model cannot be read: ") + e.what();
        return std::nullopt;
    }
}

std::optional<ModelData> read_glb_file(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + " not found";
        return std::nullopt;
    }
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (!ec && size > kMaxModelFileBytes) {
        error = path + ": the model file is larger than " + std::to_string(kMaxModelFileBytes) + " bytes";
        return std::nullopt;
    }
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto model = read_glb(bytes, error, std::filesystem::path(path).parent_path().string());
    if (!model) error = path + ": " + error;
    return model;
}

std::vector<uint8_t> write_glb(const ModelData& data, const std::string& generator) {
    tinygltf::Model m;
    m.asset.version = "2.0";
    m.asset.generator = generator;
    std::vector<unsigned char> buffer;
    tinygltf::Mesh mesh;
    for (const auto& mat : data.materials) {
        tinygltf::Material out;
        out.name = mat.name;
        out.pbrMetallicRoughness.baseColorFactor = {tidy(mat.color.r), tidy(mat.color.g), tidy(mat.color.b),
                                                    tidy(mat.color.a)};
        // Written explicitly because glTF treats a missing metallic factor as 1, fully metal.
        out.pbrMetallicRoughness.metallicFactor = 0.0;
        out.pbrMetallicRoughness.roughnessFactor = 0.8;
        out.emissiveFactor = {tidy(mat.emissive.r), tidy(mat.emissive.g), tidy(mat.emissive.b)};
        // The counterpart of the reader's alpha rule: without BLEND, reading the file back would
        // force alpha to 1.
        if (mat.color.a < 1.0f) out.alphaMode = "BLEND";
        m.materials.push_back(out);
    }
    for (const auto& source : data.primitives) {
        // Also guards the `positions[0]` access below. Materials keep their indices, since only
        // the primitive is left out.
        if (source.positions.empty() || source.indices.empty()) continue;
        // A copy, because the mirror works in place and the caller's data must stay in the
        // engine's frame.
        ModelPrimitive p = source;
        mirror_x(p);
        if (p.normals.size() != p.positions.size()) p.normals.assign(p.positions.size(), Vec3(0, 1, 0));
        tinygltf::Primitive prim;
        prim.material = p.material;
        prim.mode = TINYGLTF_MODE_TRIANGLES;
        const size_t n = p.positions.size();
        // glTF requires minimum and maximum on the position accessor. They are taken after the
        // mirror, so they match the bytes written.
        Vec3 lo = p.positions[0], hi = p.positions[0];
        for (const auto& v : p.positions) {
            lo = glm::min(lo, v);
            hi = glm::max(hi, v);
        }
        size_t off = append(buffer, p.positions.data(), n * sizeof(Vec3));
        const int pos = add_accessor(m, off, n * sizeof(Vec3), TINYGLTF_TARGET_ARRAY_BUFFER,
                                     TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC3, n);
        m.accessors[static_cast<size_t>(pos)].minValues = {lo.x, lo.y, lo.z};
        m.accessors[static_cast<size_t>(pos)].maxValues = {hi.x, hi.y, hi.z};
        prim.attributes["POSITION"] = pos;
        off = append(buffer, p.normals.data(), n * sizeof(Vec3));
        prim.attributes["NORMAL"] = add_accessor(m, off, n * sizeof(Vec3), TINYGLTF_TARGET_ARRAY_BUFFER,
                                                 TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC3, n);
        if (p.uvs.size() == n) {
            off = append(buffer, p.uvs.data(), n * sizeof(Vec2));
            prim.attributes["TEXCOORD_0"] = add_accessor(m, off, n * sizeof(Vec2), TINYGLTF_TARGET_ARRAY_BUFFER,
                                                         TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC2, n);
        }
        off = append(buffer, p.indices.data(), p.indices.size() * sizeof(uint32_t));
        prim.indices = add_accessor(m, off, p.indices.size() * sizeof(uint32_t), TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER,
                                    TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT, TINYGLTF_TYPE_SCALAR, p.indices.size());
        mesh.primitives.push_back(prim);
    }
    m.meshes.push_back(mesh);
    tinygltf::Node node;
    node.mesh = 0;
    m.nodes.push_back(node);
    tinygltf::Scene scene;
    scene.nodes = {0};
    m.scenes.push_back(scene);
    m.defaultScene = 0;
    tinygltf::Buffer b;
    // Moved in only now, when no more data will be appended; the views hold offsets, so growth of
    // the vector along the way did not matter.
    b.data = std::move(buffer);
    m.buffers.push_back(std::move(b));

    tinygltf::TinyGLTF writer;
    std::ostringstream out;
    // The flags turn pretty printing off and the binary container on.
    writer.WriteGltfSceneToStream(&m, out, false, true);
    const std::string s = out.str();
    return std::vector<uint8_t>(s.begin(), s.end());
}

}  // namespace engine
