#include "desktop/window/scene_renderer.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <filesystem>

#include <fmt/format.h>
#include <glm/gtc/type_ptr.hpp>

#include "desktop/window/gl_program.h"
#include "desktop/window/mesh_gen.h"
#include "desktop/window/scene_shaders.h"
#include "desktop/window/sky_rows.h"
#include "desktop/window/still_frame.h"
#include "desktop/window/submit_cache.h"
#include "desktop/window/terrain_mesh.h"
#include "engine/core/log.h"
#include "engine/render/material.h"
#include "engine/render/terrain.h"

namespace desktop {

namespace {

uint64_t next_serial() {
    static std::atomic<uint64_t> last{0};
    return ++last;
}

// The sun, as the direction its light travels: high, a little from the left and from behind a
// camera that looks along +Z, so the side a chase view sees is lit and shadows fall ahead-right.
const engine::Vec3 kSunDirection = glm::normalize(engine::Vec3(0.35f, -1.0f, 0.55f));
const engine::Vec3 kSunColour(2.1f, 1.98f, 1.8f);        // linear
constexpr float kSkyAmbient = 0.75f;                      // share of the sky colour that lights from above
const engine::Vec3 kGroundAmbient(0.16f, 0.15f, 0.12f);  // linear, light thrown back by the ground
constexpr float kShadowDepthReach = 120.0f;  // casters this far towards the sun still throw shadows
constexpr float kShadowNormalOffset = 0.08f;  // metres; the lit vertex shader's lookup offset
constexpr float kFogStartShare = 0.3f;       // of the view's far distance
constexpr float kFogEndShare = 0.92f;
constexpr int kWantedSamples = 4;
constexpr int kFloatsPerInstance = 20;  // a 4x4 matrix and a colour
// Screen radius in pixels below which a round primitive drops to its next coarser level: a
// distant tree crown or wheel needs no 768 triangles, and every triangle costs the software
// rasteriser's single setup thread time.
// The last, six-sided, strays under a pixel from a circle below its threshold: a pole or a
// bollard down a long street.
constexpr std::array<float, 3> kCoarserBelowPixels = {40.0f, 12.0f, 5.0f};
// Anything smaller on screen than this radius in pixels is not drawn: a few fogged pixels at the
// horizon, but each still costs its triangles' setup.
constexpr float kSmallestPixels = 1.0f;
// A model with a "_Far" version switches to it below this screen radius in pixels.
constexpr const char* kFarModelSuffix = "_Far";
constexpr float kFarModelBelowPixels = 16.0f;
// The land around a level in this many pieces a side, so that the view leaves out those it
// does not see (most of it lies behind or beside the camera).
constexpr size_t kTerrainPiecesPerSide = 4;
// Texels around a moving caster's circle in the shadow map that its rasterised edges may still
// touch.
constexpr int kCasterTexelMargin = 2;
// The share of its widest reach under which a caster's height counts as a flat slab.
constexpr float kFlatCasterRatio = 0.05f;

// The shaders' output curve (`encode` in shaders/lit.frag), for colours the CPU writes directly.
engine::Vec3 encode(engine::Vec3 c) { return glm::max(1.13f * glm::sqrt(c) - 0.13f * c, engine::Vec3(0.0f)); }

// `detail` 0 is the finest; 1 to 3 the coarser levels of the round shapes.
MeshData build(MeshKind kind, int detail) {
    static constexpr int kSegments[4] = {24, 12, 8, 6};
    static constexpr int kSphereRings[4] = {16, 8, 6, 4};
    static constexpr int kCapRings[4] = {8, 4, 3, 2};
    const int d = std::clamp(detail, 0, 3);
    switch (kind) {
        case MeshKind::Box: return make_box();
        case MeshKind::Sphere: return make_sphere(kSegments[d], kSphereRings[d]);
        case MeshKind::Cylinder: return make_cylinder(kSegments[d]);
        case MeshKind::Capsule: return make_capsule(0.5f, kSegments[d], kCapRings[d]);
        case MeshKind::Plane: return make_plane();
        case MeshKind::Quad: return make_quad();
        case MeshKind::Cone: return make_cone(kSegments[d]);
        case MeshKind::Count: break;
    }
    return make_box();
}

// The other kinds are built without a detail argument, so a coarser level of them would be the
// same mesh again.
bool has_coarser_levels(MeshKind kind) {
    return kind == MeshKind::Sphere || kind == MeshKind::Cylinder || kind == MeshKind::Capsule || kind == MeshKind::Cone;
}

// Needs a normal for each position. Vertices are added one for one and in order, which is why the
// indices can be copied unchanged.
MeshData from_model(const engine::ModelPrimitive& p) {
    MeshData m;
    for (size_t i = 0; i < p.positions.size(); ++i) {
        const engine::Vec3 v = p.positions[i], n = p.normals[i];
        // Texture coordinates may be missing or fewer than the positions; the rest get (0, 0).
        const engine::Vec2 uv = i < p.uvs.size() ? p.uvs[i] : engine::Vec2(0.0f);
        m.add_vertex(v.x, v.y, v.z, n.x, n.y, n.z, uv.x, uv.y);
    }
    m.indices = p.indices;
    return m;
}

// Items of one mesh and surface side by side, so that they make one instanced draw.
template <class Queued>
bool by_batch(const Queued* a, const Queued* b) {
    if (a->item.mesh != b->item.mesh) return a->item.mesh < b->item.mesh;
    if (a->item.batch_key != b->item.batch_key) return a->item.batch_key < b->item.batch_key;
    return a->unshadowed < b->unshadowed;
}

// A flat slab (ground, road) shadows nothing but itself: it is left out of the shadow map.
bool flat_caster(const DrawItem& item) {
    const glm::mat3 m(item.world);
    const engine::Vec3 h = 0.5f * (item.mesh->max - item.mesh->min);
    const engine::Vec3 reach = glm::abs(m[0]) * h.x + glm::abs(m[1]) * h.y + glm::abs(m[2]) * h.z;
    return reach.y < kFlatCasterRatio * std::max(reach.x, reach.z);
}

// A still caster drawn into the kept map: the view may turn anywhere while the box is held, so
// every one in the box counts.
template <class Queued>
bool kept_caster(const Queued& q, const Frustum& sun_volume) {
    return !flat_caster(q.item) && sun_volume.may_see(q.bounds);
}

// Terrains with equal values here share one set of meshes, and a changed value leads to a new set.
// A new Terrain field that alters the mesh must be added to this key, or the old mesh would be
// returned for it.
std::string terrain_key(const engine::Terrain& t) {
    return fmt::format("{}|{}|{}|{}|{}|{}|{}", t.flat_size.x, t.flat_size.y, t.extent, t.relief, t.blend, t.seed,
                       t.draw_flat);
}

}  // namespace

SceneRenderer::SceneRenderer() : serial_(next_serial()) {}

SceneRenderer::~SceneRenderer() {
    if (!ready_) return;
    for (auto& m : primitives_) destroy(m);
    for (auto& levels : coarse_)
        for (auto& m : levels) destroy(m);
    for (auto& [name, model] : models_)
        if (model)
            for (auto& part : model->parts) destroy(part.mesh);
    for (auto& [key, pieces] : terrains_)
        for (auto& piece : pieces)
            for (auto& mesh : piece.levels) destroy(mesh);
    textures_.reset();
    glDeleteBuffers(1, &instance_vbo_);
    glDeleteBuffers(1, &line_vbo_);
    glDeleteVertexArrays(1, &line_vao_);
    glDeleteVertexArrays(1, &empty_vao_);
    glDeleteTextures(1, &white_);
    for (ViewTarget& t : view_targets_)
        if (t.fbo) t.release();
    glDeleteFramebuffers(1, &picture_fbo_);
    glDeleteRenderbuffers(1, &picture_colour_);
    for (GLuint p : lit_programs_) glDeleteProgram(p);
    for (GLuint p : {shadow_program_, sky_program_, line_program_}) glDeleteProgram(p);
}

bool SceneRenderer::init(const std::string& assets_dir, std::string& error) {
    assets_dir_ = assets_dir;
    textures_ = std::make_unique<TextureCache>(assets_dir + "/textures");
    for (size_t v = 0; v < kLitVariants; ++v) {
        lit_programs_[v] = link_program(shaders::kLitVertex, shaders::kLitFragment, error, shaders::kMeshInputs,
                                        shaders::kLitVariantDefines[v]);
        if (!lit_programs_[v]) return false;
        auto u = [program = lit_programs_[v]](const char* name) { return glGetUniformLocation(program, name); };
        lit_[v] = {u("u_view_proj"),  u("u_light_vp"),   u("u_uv_scale"),    u("u_scroll"),
                   u("u_albedo"),     u("u_normal_map"), u("u_shadow"),      u("u_shadow_on"),
                   u("u_eye"),        u("u_sun_dir"),    u("u_sun_colour"),  u("u_sky_colour"),
                   u("u_ground_colour"), u("u_fog_colour"), u("u_fog_range"), u("u_emissive"), u("u_shadow_fitted")};
    }
    shadow_program_ = link_program(shaders::kShadowVertex, shaders::kShadowFragment, error, shaders::kMeshInputs);
    sky_program_ = shadow_program_ ? link_program(shaders::kSkyVertex, shaders::kSkyFragment, error) : 0;
    line_program_ = sky_program_ ? link_program(shaders::kWorldLineVertex, shaders::kLineFragment, error) : 0;
    if (!line_program_) return false;
    shadow_light_vp_ = glGetUniformLocation(shadow_program_, "u_light_vp");
    sky_inverse_ = glGetUniformLocation(sky_program_, "u_inverse_view_proj");
    sky_zenith_ = glGetUniformLocation(sky_program_, "u_zenith");
    sky_horizon_ = glGetUniformLocation(sky_program_, "u_horizon");
    sky_sun_ = glGetUniformLocation(sky_program_, "u_sun_dir");
    line_view_proj_ = glGetUniformLocation(line_program_, "u_view_proj");
    line_colour_ = glGetUniformLocation(line_program_, "u_colour");

    glGenBuffers(1, &instance_vbo_);
    for (size_t k = 0; k < primitives_.size(); ++k) {
        const auto kind = static_cast<MeshKind>(k);
        primitives_[k] = upload(build(kind, 0));
        if (!has_coarser_levels(kind)) continue;
        GpuMesh* finer = &primitives_[k];
        static_assert(kCoarserBelowPixels.size() == kCoarseLevels, "one threshold for each coarser level");
        for (size_t level = 0; level < kCoarseLevels; ++level) {
            GpuMesh& coarse = coarse_[k][level];
            coarse = upload(build(kind, static_cast<int>(level) + 1));
            finer->coarser = &coarse;
            finer->coarser_below = kCoarserBelowPixels[level];
            finer = &coarse;
        }
    }

    glGenVertexArrays(1, &empty_vao_);
    glGenVertexArrays(1, &line_vao_);
    glGenBuffers(1, &line_vbo_);
    glBindVertexArray(line_vao_);
    glBindBuffer(GL_ARRAY_BUFFER, line_vbo_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 3 * sizeof(float), nullptr);
    glBindVertexArray(0);

    white_ = make_white_texture();

    if (keep_still_shadows_ && !depth_copy_.init(error)) return false;
    if (!size_shadow_maps()) {
        error = "the shadow map framebuffer is incomplete";
        return false;
    }
    warm_up_kept_shadow();
    GLint max_samples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &max_samples);
    max_samples_ = std::max(0, static_cast<int>(max_samples));
    ready_ = glGetError() == GL_NO_ERROR;
    if (!ready_) error = "OpenGL error while creating the 3D renderer";
    return ready_;
}

// A software GL builds its code for each new kind of draw at the first such draw: a few
// milliseconds of the frame that first copied, slid or mended the kept map in a level. Each kind
// is drawn once here instead, on a texel the first frame draws over.
void SceneRenderer::warm_up_kept_shadow() {
    if (!keep_still_shadows_) return;
    depth_copy_.copy(kept_shadow_, shadow_map_, 0, 0, 1, 1, 1, 0);
    Queued caster{};
    caster.item.mesh = &primitives_[static_cast<size_t>(MeshKind::Box)];
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, 1, 1);
    draw_casters(kept_shadow_, ShadowBox{}, true, {&caster});
    glDisable(GL_SCISSOR_TEST);
}

GpuMesh SceneRenderer::upload(const MeshData& data) const {
    GpuMesh m;
    glGenVertexArrays(1, &m.vao);
    glGenBuffers(1, &m.vbo);
    glGenBuffers(1, &m.ibo);
    glBindVertexArray(m.vao);
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    // Vertex colours are authored in sRGB; the shaders light in linear light.
    std::vector<float> vertices = data.vertices;
    for (size_t v = 0; v < data.vertex_count(); ++v) {
        float* c = vertices.data() + v * MeshData::kFloatsPerVertex + MeshData::kColourOffset;
        const engine::Vec3 linear = to_linear(engine::Vec3(c[0], c[1], c[2]));
        c[0] = linear.r;
        c[1] = linear.g;
        c[2] = linear.b;
    }
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)), vertices.data(),
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(uint32_t)),
                 data.indices.data(), GL_STATIC_DRAW);
    const GLsizei stride = MeshData::kFloatsPerVertex * sizeof(float);
    auto attribute = [stride](GLuint location, GLint count, int offset) {
        glEnableVertexAttribArray(location);
        glVertexAttribPointer(location, count, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(static_cast<uintptr_t>(offset) * sizeof(float)));
    };
    attribute(0, 3, 0);
    attribute(1, 3, MeshData::kNormalOffset);
    attribute(2, 2, MeshData::kUvOffset);
    attribute(3, 3, MeshData::kColourOffset);
    glBindBuffer(GL_ARRAY_BUFFER, instance_vbo_);
    for (GLuint i = 4; i <= 8; ++i) {
        glEnableVertexAttribArray(i);
        glVertexAttribDivisor(i, 1);
    }
    point_instances(m, 0);
    glBindVertexArray(0);
    m.index_count = static_cast<GLsizei>(data.indices.size());
    m.vertex_count = static_cast<GLsizei>(data.vertex_count());
    for (size_t v = 0; v < data.vertex_count(); ++v) {
        const float* p = data.vertices.data() + v * MeshData::kFloatsPerVertex;
        const engine::Vec3 pos(p[0], p[1], p[2]);
        m.min = v == 0 ? pos : glm::min(m.min, pos);
        m.max = v == 0 ? pos : glm::max(m.max, pos);
    }
    return m;
}

void SceneRenderer::destroy(GpuMesh& m) const {
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.ibo);
    glDeleteVertexArrays(1, &m.vao);
    // The reset also drops the `coarser` link. The mesh behind it belongs to another table entry
    // and is destroyed there.
    m = {};
}

// Instanced attributes start at this batch's place in the instance buffer (GL 3.3 and GLES 3
// have no base instance).
void SceneRenderer::point_instances(const GpuMesh&, size_t byte_offset) const {
    // The caller must have bound the mesh's vertex array and the instance buffer. An instance
    // takes 20 floats or 80 bytes: columns at 0, 16, 32 and 48, the colour at 64. A batch that
    // begins at item 10 gets the offset 800.
    const GLsizei stride = kFloatsPerInstance * sizeof(float);
    for (GLuint i = 0; i < 5; ++i)
        glVertexAttribPointer(4 + i, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(byte_offset + i * 4 * sizeof(float)));
}

const GpuModel* SceneRenderer::model(const std::string& name) {
    if (auto it = models_.find(name); it != models_.end()) return it->second.get();
    // The pointer survives the second load below: the map may rehash, but each model is a heap
    // object of its own behind a unique_ptr.
    GpuModel* near = load_model(name);
    // A coarser version beside it ("<name>_Far", the same parts and materials) is drawn once the
    // model is small on screen.
    const std::string far_name = name + kFarModelSuffix;
    if (near && std::filesystem::exists(assets_dir_ + "/models/" + far_name + ".glb")) {
        const GpuModel* far = load_model(far_name);
        // A change of level swaps just the mesh and keeps the surface already chosen for the near
        // part. Part i of both models must therefore use the same material index, or the far model
        // would wear the wrong material.
        bool same_parts = far && far->parts.size() == near->parts.size();
        for (size_t i = 0; same_parts && i < near->parts.size(); ++i)
            same_parts = near->parts[i].material_index == far->parts[i].material_index;
        if (same_parts) {
            for (size_t i = 0; i < near->parts.size(); ++i) {
                // The far model's parts are complete by now and are not added to later, so the
                // addresses of its meshes stay good.
                near->parts[i].mesh.coarser = &far->parts[i].mesh;
                near->parts[i].mesh.coarser_below = kFarModelBelowPixels;
            }
        } else if (far) {
            engine::log_line(fmt::format("renderer: model \"{}\" does not match the parts of \"{}\"; not used", far_name, name));
        }
    }
    return near;
}

GpuModel* SceneRenderer::load_model(const std::string& name) {
    if (auto it = models_.find(name); it != models_.end()) return it->second.get();
    std::string error;
    auto data = engine::read_glb_file(assets_dir_ + "/models/" + name + ".glb", error);
    std::unique_ptr<GpuModel> gpu;
    if (!data) {
        engine::log_line(fmt::format("renderer: model \"{}\" cannot be read ({}); drawn as its primitive", name, error));
    } else {
        gpu = std::make_unique<GpuModel>();
        data->bounds(gpu->min, gpu->max);
        for (const auto& p : data->primitives) {
            // An index out of range falls back to material 0. A negative one counts as out of
            // range too, because the cast to size_t makes it huge.
            const size_t mat = static_cast<size_t>(p.material) < data->materials.size() ? static_cast<size_t>(p.material) : 0;
            gpu->parts.push_back({upload(from_model(p)), static_cast<int>(mat),
                                  data->materials.empty() ? engine::ModelMaterial{} : data->materials[mat]});
        }
    }
    // A failed load is stored as null, so the file is read and the message logged once, and later
    // requests get the null straight away.
    return models_.emplace(name, std::move(gpu)).first->second.get();
}

const std::vector<TerrainPiece>& SceneRenderer::terrain(const engine::Terrain& t) {
    const std::string key = terrain_key(t);
    if (auto it = terrains_.find(key); it != terrains_.end()) return it->second;
    std::vector<TerrainPiece> pieces;
    for (TerrainPieceMeshes& made : make_terrain_levels(t, kTerrainPiecesPerSide)) {
        TerrainPiece& piece = pieces.emplace_back();
        for (size_t level = 0; level < kTerrainLevels; ++level) piece.levels[level] = upload(made.levels[level]);
        piece.errors = std::move(made.errors);
    }
    return terrains_.emplace(key, std::move(pieces)).first->second;
}

void SceneRenderer::submit_terrain(const engine::Terrain& t, DrawItem item) {
    item.terrain = true;
    const engine::Vec3 eye = engine::Vec3(glm::inverse(item.world) * engine::Vec4(view_.eye, 1.0f));
    const float error_pixels = kTerrainErrorPixels * quality_.detail_pixels;
    for (const TerrainPiece& piece : terrain(t)) {
        const size_t level = terrain_level(piece.errors, eye, pixels_per_unit_, error_pixels);
        item.mesh = &piece.levels[level];
        submit(item);
    }
}

const Surface& SceneRenderer::surface(const std::shared_ptr<const engine::Material>& m) {
    // The key is the material's address. KeptSurface holds the shared pointer as well, so the
    // address cannot pass to another material while the entry exists.
    if (auto it = surfaces_.find(m.get()); it != surfaces_.end()) return it->second.surface;
    Surface s;
    // These values are read once, at first use: a later change to them on the same material does
    // not show. The colour is not part of this, as it travels with each DrawItem.
    s.albedo = textures_->colour(m->texture);
    s.normal_map = textures_->data(m->normal_map);
    s.uv_scale = m->uv_scale;
    s.scroll = m->scroll;
    s.translucent = m->translucent();
    return surfaces_.emplace(m.get(), KeptSurface{m, s}).first->second.surface;
}

void SceneRenderer::begin(int width, int height, const FrameView& view) {
    width_ = std::max(width, 1);
    height_ = std::max(height, 1);
    view_ = view;
    // The view is rigid, so the length of the projection's vertical row is its focal factor.
    const engine::Mat4& vp = view.view_projection;
    const float focal = glm::length(engine::Vec3(vp[0][1], vp[1][1], vp[2][1]));
    // In the window's pixels: the quality's own detail factor, not the render scale, decides how
    // soon far versions come, so that the two can be tuned apart.
    pixels_per_unit_ = 0.5f * static_cast<float>(height_) * focal;
    opaque_.clear();
    translucent_.clear();
    lines_.clear();
    still_queue_.clear();
    kept_.begin_frame();
    stats_ = {};
}

void SceneRenderer::submit(const DrawItem& item) {
    if (!item.mesh || item.mesh->index_count == 0) return;
    ++stats_.submitted;
    Queued q{item, world_sphere(item.world, item.mesh->min, item.mesh->max), 0.0f};
    q.depth = glm::length(q.bounds.centre - view_.eye);
    // A lower rung counts everything as smaller: far versions sooner, small scenery dropped nearer.
    const float pixels = screen_radius(q.bounds, q.depth, pixels_per_unit_) / quality_.detail_pixels;
    q.item.mesh = level_of_detail(item.mesh, pixels);
    q.item.colour = engine::Vec4(linear_colours_(engine::Vec3(item.colour)), item.colour.a);
    const bool translucent = item.surface.translucent || item.colour.a < engine::Material::kOpaqueAlpha;
    // Still casters count before small ones are dropped, so that the kept map already holds the
    // shadow of what the view comes nearer to.
    if (keep_still_shadows_ && item.casts_shadow && !translucent && kept_.still(item.source, item.mesh, item.world, q.bounds)) {
        q.still = true;
        still_queue_.push_back(q);
    }
    if (pixels < kSmallestPixels) return;
    if (translucent)
        translucent_.push_back(q);
    else
        opaque_.push_back(q);
}

void SceneRenderer::line(engine::Vec3 from, engine::Vec3 to, engine::Vec4 colour) { lines_.push_back({from, to, colour}); }

// With a kept map both maps have the held box's size, so that one copies into the other.
bool SceneRenderer::size_shadow_maps() {
    const int fitted = quality_.shadow_map_size;
    if (!keep_still_shadows_) return shadow_map_.make(fitted);
    const int held = ShadowHold::held_size(fitted);
    kept_.forget();
    return shadow_map_.make(held) && kept_shadow_.make(held);
}

int SceneRenderer::wanted_samples() const { return quality_.multisample ? std::min(kWantedSamples, max_samples_) : 0; }

void SceneRenderer::set_quality(const QualityStep& step) {
    const bool same_shadow = step.shadow_map_size == quality_.shadow_map_size &&
                             step.shadow_distance == quality_.shadow_distance && step.detail_pixels == quality_.detail_pixels;
    if (same_shadow && step.render_scale == quality_.render_scale && step.multisample == quality_.multisample) return;
    quality_ = step;
    kept_valid_ = picture_kept_ = false;  // the kept picture was drawn at another quality
    // The kept shadow holds casters at this step's levels of detail, in this step's box; a step
    // that changes only the view's samples or size keeps it, and its maps.
    if (same_shadow) return;
    if (ready_ && !size_shadow_maps()) engine::log_line("renderer: the shadow map framebuffer is incomplete at this quality");
}

// The ladder moves between a multisampled rung and a plain one as the frame time hovers about the
// display's interval: each kind keeps its buffers, so that a step costs no new buffers (a few
// tens of megabytes cleared on the frame of the step) while the size stands.
void SceneRenderer::ensure_target() {
    const int w = std::max(1, static_cast<int>(std::lround(static_cast<float>(width_) * quality_.render_scale)));
    const int h = std::max(1, static_cast<int>(std::lround(static_cast<float>(height_) * quality_.render_scale)));
    const int samples = wanted_samples();
    if (target_w_ == w && target_h_ == h && samples_ == samples && msaa_fbo_) return;
    if (!picture_fbo_) {
        glGenFramebuffers(1, &picture_fbo_);
        glGenRenderbuffers(1, &picture_colour_);
    }
    if (target_w_ != w || target_h_ != h) {
        glBindRenderbuffer(GL_RENDERBUFFER, picture_colour_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
        glBindFramebuffer(GL_FRAMEBUFFER, picture_fbo_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, picture_colour_);
    }
    target_w_ = w;
    target_h_ = h;
    samples_ = samples;
    kept_valid_ = picture_kept_ = false;
    ViewTarget& t = view_targets_[samples > 0 ? 1 : 0];
    // The other kind, at another size, would be made anew before its next use: let it go now.
    ViewTarget& other = view_targets_[samples > 0 ? 0 : 1];
    if (other.fbo && (other.w != w || other.h != h)) other.release();
    if (!t.fbo || t.w != w || t.h != h || t.samples != samples) t.make(w, h, samples);
    msaa_fbo_ = t.fbo;
}

void SceneRenderer::ViewTarget::make(int width, int height, int sample_count) {
    if (!fbo) {
        glGenFramebuffers(1, &fbo);
        glGenRenderbuffers(1, &colour);
        glGenRenderbuffers(1, &depth);
    }
    w = width;
    h = height;
    samples = sample_count;
    glBindRenderbuffer(GL_RENDERBUFFER, colour);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, w, h);
    glBindRenderbuffer(GL_RENDERBUFFER, depth);
    // Float depth: the software rasteriser tests and stores it as it computes it, where a 24-bit
    // target costs a conversion and a masked store per sample.
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT32F, w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
}

void SceneRenderer::ViewTarget::release() {
    glDeleteFramebuffers(1, &fbo);
    glDeleteRenderbuffers(1, &colour);
    glDeleteRenderbuffers(1, &depth);
    *this = {};
}

void SceneRenderer::set_surface(const Surface& s, bool unshadowed) {
    // Bit 1 is an albedo texture, 2 a normal map, 4 an item outside the shadow box: a textured
    // item without a normal map that lies outside it uses variant 5.
    const size_t variant = (s.albedo ? 1u : 0u) | (s.normal_map ? 2u : 0u) | (unshadowed ? 4u : 0u);
    // lit_in_use_ must match the program that is really bound. Code that binds another program
    // before lit drawing has to set it accordingly, or the uniforms below would go to the wrong
    // program.
    if (variant != lit_in_use_) {
        glUseProgram(lit_programs_[variant]);
        lit_in_use_ = variant;
    }
    const LitUniforms& lit = lit_[variant];
    glActiveTexture(GL_TEXTURE0);
    // The white texture fills an empty slot, so the texture of the previous surface does not stay
    // bound there.
    glBindTexture(GL_TEXTURE_2D, s.albedo ? s.albedo : white_);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, s.normal_map ? s.normal_map : white_);
    glUniform1f(lit.uv_scale, s.uv_scale);
    // Whole turns of a repeating texture change nothing, and dropping them keeps the offset small
    // enough for float precision in a long session: a scroll of 0.1 at 37 seconds is 3.7 and
    // becomes 0.7.
    const engine::Vec2 offset = glm::fract(s.scroll * view_.seconds);
    glUniform2f(lit.scroll, offset.x, offset.y);
    const engine::Vec3 e = to_linear(s.emissive);
    glUniform3f(lit.emissive, e.x, e.y, e.z);
}

void SceneRenderer::set_frame_uniforms(const LitUniforms& u, const engine::Mat4& light_vp, engine::Vec3 fitted) const {
    const engine::Vec3 zenith = to_linear(view_.sky_zenith), horizon = to_linear(view_.sky_horizon);
    glUniformMatrix4fv(u.view_proj, 1, GL_FALSE, glm::value_ptr(view_.view_projection));
    glUniformMatrix4fv(u.light_vp, 1, GL_FALSE, glm::value_ptr(light_vp));
    glUniform1i(u.albedo, 0);
    glUniform1i(u.normal_map, 1);
    glUniform1i(u.shadow, 2);
    glUniform1i(u.shadow_on, 1);
    glUniform3f(u.shadow_fitted, fitted.x, fitted.y, fitted.z);
    glUniform3f(u.eye, view_.eye.x, view_.eye.y, view_.eye.z);
    glUniform3f(u.sun_dir, kSunDirection.x, kSunDirection.y, kSunDirection.z);
    glUniform3f(u.sun_colour, kSunColour.x, kSunColour.y, kSunColour.z);
    const engine::Vec3 sky = zenith * kSkyAmbient;
    glUniform3f(u.sky_colour, sky.x, sky.y, sky.z);
    glUniform3f(u.ground_colour, kGroundAmbient.x, kGroundAmbient.y, kGroundAmbient.z);
    glUniform3f(u.fog_colour, horizon.x, horizon.y, horizon.z);
    glUniform2f(u.fog_range, kFogStartShare * view_.far, kFogEndShare * view_.far);
}

// Batches (runs of one mesh and surface) go nearest first, so that the depth test rejects the
// pixels of what stands behind before they are shaded; an item counts as far as its centre plus
// its size, so the ground and the terrain, which everything else stands on, come last. The
// order inside a batch stays.
void SceneRenderer::order_near_first(std::vector<const Queued*>& items) {
    // Expects items already sorted by batch; otherwise one mesh and surface would split into
    // several runs and cost more draws.
    batch_order_.clear();
    size_t begin = 0;
    while (begin < items.size()) {
        size_t end = begin + 1;
        // A box 10 away with radius 1 counts as 11, while ground whose centre is 5 away with
        // radius 200 counts as 205 and comes later.
        auto reach = [](const Queued* q) { return q->depth + q->bounds.radius; };
        float nearest = reach(items[begin]);
        while (end < items.size() && items[end]->item.mesh == items[begin]->item.mesh &&
               items[end]->item.batch_key == items[begin]->item.batch_key &&
               items[end]->unshadowed == items[begin]->unshadowed) {
            nearest = std::min(nearest, reach(items[end]));
            ++end;
        }
        batch_order_.push_back({nearest, begin, end});
        begin = end;
    }
    std::stable_sort(batch_order_.begin(), batch_order_.end(),
                     [](const BatchRange& a, const BatchRange& b) { return a.nearest < b.nearest; });
    // The ranges are positions in `items`, so the new order is built in a second list and swapped
    // in afterwards. The swap also lets both lists keep their memory for the next frame.
    reordered_.clear();
    for (const auto& r : batch_order_)
        reordered_.insert(reordered_.end(), items.begin() + static_cast<std::ptrdiff_t>(r.begin),
                          items.begin() + static_cast<std::ptrdiff_t>(r.end));
    items.swap(reordered_);
}

// Consecutive items with the same mesh and surface become one instanced draw.
void SceneRenderer::draw_batches(const std::vector<const Queued*>& items, bool shadow_pass) {
    if (items.empty()) return;
    instances_.resize(items.size() * kFloatsPerInstance);
    for (size_t i = 0; i < items.size(); ++i) {
        float* out = instances_.data() + i * kFloatsPerInstance;
        std::memcpy(out, glm::value_ptr(items[i]->item.world), 16 * sizeof(float));
        std::memcpy(out + 16, glm::value_ptr(items[i]->item.colour), 4 * sizeof(float));
    }
    const size_t bytes = instances_.size() * sizeof(float);
    glBindBuffer(GL_ARRAY_BUFFER, instance_vbo_);
    if (bytes > instance_capacity_) instance_capacity_ = bytes * 2;
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instance_capacity_), nullptr, GL_STREAM_DRAW);  // orphan
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), instances_.data());
    size_t begin = 0;
    while (begin < items.size()) {
        const DrawItem& first = items[begin]->item;
        size_t end = begin + 1;
        while (end < items.size() && items[end]->item.mesh == first.mesh && items[end]->item.batch_key == first.batch_key &&
               items[end]->unshadowed == items[begin]->unshadowed && !first.surface.translucent)
            ++end;
        glBindVertexArray(first.mesh->vao);
        glBindBuffer(GL_ARRAY_BUFFER, instance_vbo_);
        point_instances(*first.mesh, begin * kFloatsPerInstance * sizeof(float));
        if (!shadow_pass) {
            set_surface(first.surface, items[begin]->unshadowed);
            const size_t combo = lit_in_use_ + (drawing_translucent_ ? kLitVariants : 0);
            if (samples_ > 0 && !combo_first_[combo]) combo_first_[combo] = items[begin];
        }
        glDrawElementsInstanced(GL_TRIANGLES, first.mesh->index_count, GL_UNSIGNED_INT, nullptr,
                                static_cast<GLsizei>(end - begin));
        ++stats_.draw_calls;
        count_drawn(first, static_cast<int64_t>(end - begin), shadow_pass);
        begin = end;
    }
}

void SceneRenderer::count_drawn(const DrawItem& first, int64_t instances, bool shadow_pass) {
    const int64_t vertices = first.mesh->vertex_count * instances, triangles = first.mesh->index_count / 3 * instances;
    DrawnCounts& c = stats_.geometry;
    (shadow_pass ? c.shadow : c.view).add(vertices, triangles);
    if (first.terrain && !shadow_pass) c.terrain.add(vertices, triangles);
}

bool SceneRenderer::same_as_kept() const {
    if (!kept_valid_ || !same_view(view_, kept_view_)) return false;
    // The clock is passed on as a flag and not compared outright, so that time passing need not by
    // itself make a frame count as changed.
    const bool seconds_moved = view_.seconds != kept_view_.seconds;
    if (!same_items(opaque_, kept_opaque_, seconds_moved) || !same_items(translucent_, kept_translucent_, seconds_moved))
        return false;
    // Lines are compared exactly and in order; the same lines added in another order count as a
    // change.
    if (lines_.size() != kept_lines_.size()) return false;
    for (size_t i = 0; i < lines_.size(); ++i)
        if (lines_[i].from != kept_lines_[i].from || lines_[i].to != kept_lines_[i].to ||
            lines_[i].colour != kept_lines_[i].colour)
            return false;
    return true;
}

void SceneRenderer::copy_to_window(GLuint from) const {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, from);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    const bool scaled = target_w_ != width_ || target_h_ != height_;
    glBlitFramebuffer(0, 0, target_w_, target_h_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT,
                      scaled ? GL_LINEAR : GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// The samples into the window; through the kept picture when it is to be kept.
void SceneRenderer::resolve(bool keep_picture) {
    // Samples resolve only into a buffer of their own format, and WebGL 2's page has no RGBA8
    // framebuffer of ours: there the picture always comes between.
#ifndef __EMSCRIPTEN__
    const bool scaled = target_w_ != width_ || target_h_ != height_;
    if (!keep_picture && (samples_ == 0 || !scaled)) return copy_to_window(msaa_fbo_);
#else
    (void)keep_picture;
#endif
    glBindFramebuffer(GL_READ_FRAMEBUFFER, msaa_fbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, picture_fbo_);
    glBlitFramebuffer(0, 0, target_w_, target_h_, 0, 0, target_w_, target_h_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    copy_to_window(picture_fbo_);
}

void SceneRenderer::draw_casters(const DepthTarget& target, const ShadowBox& box, bool clear,
                                 const std::vector<const Queued*>& casters) {
    glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer());
    glViewport(0, 0, target.size(), target.size());
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);  // thin parts (mirrors, signs) shadow from either side
    if (clear) glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(2.0f, 4.0f);
    glUseProgram(shadow_program_);
    glUniformMatrix4fv(shadow_light_vp_, 1, GL_FALSE, glm::value_ptr(box.view_projection));
    draw_batches(casters, true);
    glDisable(GL_POLYGON_OFFSET_FILL);
}

// The kept map again: whole, or only where it changed. A slid box first moves the kept texels
// with it; then each part (the strips the slide uncovered, and where casters changed) is cleared
// and drawn with every still caster that reaches it, which leaves it as a whole drawing would.
void SceneRenderer::redraw_kept(const ShadowBox& box, const Frustum& sun_volume) {
    const bool whole = kept_.plan_redraw(box, kCasterTexelMargin, kept_parts_);
    const int size = kept_shadow_.size();
    const int slide_x = whole ? 0 : kept_.slide_x(), slide_y = whole ? 0 : kept_.slide_y();
    redrawn_.clear();
    if (slide_x != 0 || slide_y != 0)
        for (const TexelRect& r : uncovered_texels(size, slide_x, slide_y))
            if (r.x1 > r.x0 && r.y1 > r.y0) redrawn_.push_back(r);
    redrawn_.insert(redrawn_.end(), kept_parts_.rects().begin(), kept_parts_.rects().end());
    kept_casters_.clear();
    if (whole) {
        for (const auto& q : still_queue_)
            if (kept_caster(q, sun_volume)) kept_casters_.push_back(&q);
        std::sort(kept_casters_.begin(), kept_casters_.end(), by_batch<Queued>);
        stats_.shadow.casters += static_cast<int>(kept_casters_.size());
        kept_.drawn();
        draw_casters(kept_shadow_, box, true, kept_casters_);
        stats_.shadow.kept_drawn = true;
        live_is_kept_ = false;
        return;
    }
    // Each caster's texels once: a caster counts if they touch a part, and is drawn into those.
    part_reach_.clear();
    for (const auto& q : still_queue_) {
        if (!kept_caster(q, sun_volume)) continue;
        const TexelRect t = caster_texels(box, q.bounds, kCasterTexelMargin);
        if (std::any_of(redrawn_.begin(), redrawn_.end(), [&t](const TexelRect& r) { return r.overlaps(t); }))
            part_reach_.push_back({&q, t});
    }
    std::sort(part_reach_.begin(), part_reach_.end(),
              [](const CasterTexels& a, const CasterTexels& b) { return by_batch<Queued>(a.caster, b.caster); });
    stats_.shadow.casters += static_cast<int>(part_reach_.size());
    kept_.drawn();
    if (slide_x != 0 || slide_y != 0) {
        // Through the live map, whose texels are all taken from the kept one below.
        depth_copy_.copy(kept_shadow_, shadow_map_, 0, 0, size, size, slide_x, slide_y);
        kept_shadow_.swap(shadow_map_);
        live_is_kept_ = false;
        stats_.shadow.kept_slid = true;
    }
    glEnable(GL_SCISSOR_TEST);
    for (const TexelRect& r : redrawn_) {
        part_casters_.clear();
        for (const CasterTexels& c : part_reach_)
            if (c.texels.overlaps(r)) part_casters_.push_back(c.caster);
        glScissor(r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0);
        draw_casters(kept_shadow_, box, true, part_casters_);
        moved_texels_.add(r);
    }
    glDisable(GL_SCISSOR_TEST);
    stats_.shadow.kept_parts = static_cast<int>(redrawn_.size());
    if (check_kept_shadows_) check_kept(box, sun_volume, slide_x != 0 || slide_y != 0);
}

// The kept map against the whole map drawn anew: exactly inside the parts just drawn; on a slide
// also over the rest, where casters whose level of detail changed since the kept map was drawn
// whole differ too (a few tenths of a per cent of the texels, where a slide that went wrong spoils
// most of them).
void SceneRenderer::check_kept(const ShadowBox& box, const Frustum& sun_volume, bool slid) {
    if (check_shadow_.size() != kept_shadow_.size()) check_shadow_.make(kept_shadow_.size());
    part_casters_.clear();
    for (const auto& q : still_queue_)
        if (kept_caster(q, sun_volume)) part_casters_.push_back(&q);
    std::sort(part_casters_.begin(), part_casters_.end(), by_batch<Queued>);
    draw_casters(check_shadow_, box, true, part_casters_);
    const std::vector<uint32_t> kept = kept_shadow_.read(), whole = check_shadow_.read();
    const auto size = static_cast<size_t>(kept_shadow_.size());
    if (kept.size() != size * size || whole.size() != size * size) return;
    stats_.shadow.wrong_in_parts = 0;
    for (const TexelRect& r : redrawn_)
        for (auto y = static_cast<size_t>(r.y0); y < static_cast<size_t>(r.y1); ++y)
            for (auto x = static_cast<size_t>(r.x0); x < static_cast<size_t>(r.x1); ++x)
                stats_.shadow.wrong_in_parts += kept[y * size + x] != whole[y * size + x];
    if (!slid) return;
    // The slid box's matrix rounds a little differently from the last one's: depths a few units
    // of the last place apart are the same depth.
    constexpr uint32_t kSameDepth = 1u << 20;  // of 2^32 over the box's depth
    stats_.shadow.wrong_after_slide = 0;
    for (size_t i = 0; i < kept.size(); ++i)
        stats_.shadow.wrong_after_slide += (kept[i] > whole[i] ? kept[i] - whole[i] : whole[i] - kept[i]) > kSameDepth;
    stats_.shadow.map_texels = static_cast<long>(kept.size());
}

ShadowBox SceneRenderer::draw_shadow_map(const Frustum& view_volume, GLuint& texture) {
    const ShadowFit fit = fit_shadow(view_.view_projection, view_.near, view_.far, quality_.shadow_distance, kSunDirection,
                                     quality_.shadow_map_size, kShadowDepthReach);
    ShadowBox box = fitted_box(fit, quality_.shadow_map_size);
    if (keep_still_shadows_) box = kept_.place(fit, quality_.shadow_map_size, kSunDirection, kShadowDepthReach);
    const Frustum sun_volume(box.view_projection);
    // The lit shader looks the sun up a little along the normal (kShadowNormalOffset).
    auto outside_sun_box = [&sun_volume](const Queued& q) {
        return !sun_volume.may_see({q.bounds.centre, q.bounds.radius + kShadowNormalOffset});
    };
    for (auto* list : {&opaque_, &translucent_})
        for (auto& q : *list) q.unshadowed = outside_sun_box(q);
    // Two texels: the lit shader's filter reaches a texel and a half from its lookup.
    const float caster_margin = kShadowNormalOffset + 4.0f * box.radius / static_cast<float>(box.map_size);
    casters_.clear();
    for (const auto& q : opaque_) {
        if (!q.item.casts_shadow || q.still || flat_caster(q.item)) continue;
        // Only what the camera sees takes shadows, and nothing below the shadow box (whose lowest
        // corner lies less than two radii under its centre): a caster behind the camera or beside
        // the view, whose shadow cannot fall into it, is left out. The margin covers the lit
        // shader's offset lookup and its filter's neighbouring texels.
        if (!sun_volume.may_see(q.bounds)) continue;
        const BoundingSphere padded{q.bounds.centre, q.bounds.radius + caster_margin};
        const float shadow_length = shadow_reach(padded, kSunDirection, box.floor_y);
        if (view_volume.may_see_swept(padded, kSunDirection, shadow_length)) casters_.push_back(&q);
    }
    std::sort(casters_.begin(), casters_.end(), by_batch<Queued>);
    stats_.shadow.casters = static_cast<int>(casters_.size());
    stats_.shadow.still_casters = static_cast<int>(still_queue_.size());

    texture = shadow_map_.texture();
    if (still_queue_.empty()) {
        draw_casters(shadow_map_, box, true, casters_);
        live_is_kept_ = false;
        return box;
    }
    if (kept_.must_draw()) redraw_kept(box, sun_volume);
    // The live map is the kept one but where the last frame's moving casters wrote: only those
    // texels are copied back, then this frame's moving casters are drawn over it.
    const int size = shadow_map_.size();
    if (!live_is_kept_) {
        depth_copy_.copy(kept_shadow_, shadow_map_, 0, 0, size, size);
        live_is_kept_ = true;
    } else {
        for (const TexelRect& r : moved_texels_.rects()) depth_copy_.copy(kept_shadow_, shadow_map_, r.x0, r.y0, r.x1, r.y1);
    }
    moved_texels_.clear();
    if (casters_.empty()) return box;
    for (const Queued* q : casters_) moved_texels_.add(caster_texels(box, q->bounds, kCasterTexelMargin));
    draw_casters(shadow_map_, box, false, casters_);
    return box;
}

// A software GL builds its code for each kind of draw into each kind of target the first time:
// the frame the ladder first steps from a multisampled rung to a plain one would build again
// every kind the scene draws (tens of milliseconds). A multisampled frame that drew a kind not
// yet drawn into the plain target draws it there too, one item on one pixel, so that the step
// finds its code built.
void SceneRenderer::warm_up_plain_target(bool sky_drawn) {
    uint32_t missing = 0;
    for (size_t combo = 0; combo < combo_first_.size(); ++combo)
        if (combo_first_[combo] && !(plain_warm_ & (1u << combo))) missing |= 1u << combo;
    const uint32_t sky_bit = 1u << combo_first_.size();
    if (sky_drawn && !(plain_warm_ & sky_bit)) missing |= sky_bit;
    if (!missing) return;
    ViewTarget& plain = view_targets_[0];
    if (!plain.fbo || plain.w != target_w_ || plain.h != target_h_ || plain.samples != 0) plain.make(target_w_, target_h_, 0);
    const Stats counted = stats_;
    glBindFramebuffer(GL_FRAMEBUFFER, plain.fbo);
    glViewport(0, 0, target_w_, target_h_);
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, 1, 1);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    for (size_t combo = 0; combo < combo_first_.size(); ++combo) {
        if (!(missing & (1u << combo))) continue;
        const bool translucent = combo >= kLitVariants;
        if (translucent) {
            glDisable(GL_CULL_FACE);
            glEnable(GL_BLEND);
            glDepthMask(GL_FALSE);
        } else {
            glEnable(GL_CULL_FACE);
            glDisable(GL_BLEND);
            glDepthMask(GL_TRUE);
        }
        draw_batches({combo_first_[combo]}, false);
    }
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    if (missing & sky_bit) {
        glDisable(GL_CULL_FACE);
        glDepthFunc(GL_LEQUAL);
        glDepthMask(GL_FALSE);
        glUseProgram(sky_program_);
        glBindVertexArray(empty_vao_);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glDepthFunc(GL_LESS);
        glDepthMask(GL_TRUE);
        lit_in_use_ = kLitVariants;
    }
    glDisable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    plain_warm_ |= missing;
    stats_ = counted;
}

void SceneRenderer::end() {
    if (!ready_) return;
    // Also on frames that show the kept picture, so that a change is not missed.
    kept_.end_frame();
    ensure_target();
    const bool still = reuse_still_ && same_as_kept();
    if (still && picture_kept_) {
        stats_.kept_picture = true;
        copy_to_window(picture_fbo_);
        return;
    }
    const Frustum view_volume(view_.view_projection);
    GLuint shadow_texture = 0;
    const ShadowBox shadow_box = draw_shadow_map(view_volume, shadow_texture);

    const engine::Vec3 zenith = to_linear(view_.sky_zenith), horizon = to_linear(view_.sky_horizon);
    glBindFramebuffer(GL_FRAMEBUFFER, msaa_fbo_);
    glViewport(0, 0, target_w_, target_h_);
    // Below the horizon the sky is its horizon colour: the clear paints it there.
    const engine::Vec3 ground_sky = encode(horizon);
    glClearColor(ground_sky.r, ground_sky.g, ground_sky.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);

    // ---- lit surfaces ----
    // The lit surfaces look the map up in texture space: GL's -1..1 mapped to 0..1.
    const engine::Mat4 to_texture = glm::scale(glm::translate(engine::Mat4(1.0f), engine::Vec3(0.5f)), engine::Vec3(0.5f));
    const engine::Mat4 light_lookup = to_texture * shadow_box.view_projection;
    for (size_t v = 0; v < kLitVariants; ++v) {
        glUseProgram(lit_programs_[v]);
        set_frame_uniforms(lit_[v], light_lookup, shadow_box.fitted);
    }
    lit_in_use_ = kLitVariants - 1;
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_2D, shadow_texture);

    visible_.clear();
    for (const auto& q : opaque_)
        if (view_volume.may_see(q.bounds)) visible_.push_back(&q);
    std::sort(visible_.begin(), visible_.end(), by_batch<Queued>);
    order_near_first(visible_);
    stats_.drawn = static_cast<int>(visible_.size());
    // The engine's frame is left-handed; the mirror into GL's clip space turns every winding.
    glEnable(GL_CULL_FACE);
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    draw_batches(visible_, false);

    // ---- the sky, where nothing opaque stands, above the horizon ----
    const engine::Mat4 inverse_view_projection = glm::inverse(view_.view_projection);
    bool sky_drawn = false;
    if (const int first_row = sky_first_row(inverse_view_projection, target_h_); first_row < target_h_) {
        glDisable(GL_CULL_FACE);
        glDepthFunc(GL_LEQUAL);
        glDepthMask(GL_FALSE);
        glEnable(GL_SCISSOR_TEST);
        glScissor(0, first_row, target_w_, target_h_ - first_row);
        glUseProgram(sky_program_);
        glUniformMatrix4fv(sky_inverse_, 1, GL_FALSE, glm::value_ptr(inverse_view_projection));
        glUniform3f(sky_zenith_, zenith.x, zenith.y, zenith.z);
        glUniform3f(sky_horizon_, horizon.x, horizon.y, horizon.z);
        glUniform3f(sky_sun_, kSunDirection.x, kSunDirection.y, kSunDirection.z);
        glBindVertexArray(empty_vao_);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glDisable(GL_SCISSOR_TEST);
        glDepthFunc(GL_LESS);
        lit_in_use_ = kLitVariants;  // the sky's program is bound
        sky_drawn = true;
    }

    visible_.clear();
    for (const auto& q : translucent_)
        if (view_volume.may_see(q.bounds)) visible_.push_back(&q);
    std::sort(visible_.begin(), visible_.end(), [](const Queued* a, const Queued* b) { return a->depth > b->depth; });
    stats_.drawn += static_cast<int>(visible_.size());
    glDisable(GL_CULL_FACE);  // glass and water are seen from both sides
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    drawing_translucent_ = true;
    draw_batches(visible_, false);
    drawing_translucent_ = false;
    glDepthMask(GL_TRUE);

    if (!lines_.empty()) {
        glUseProgram(line_program_);
        glUniformMatrix4fv(line_view_proj_, 1, GL_FALSE, glm::value_ptr(view_.view_projection));
        glBindVertexArray(line_vao_);
        glBindBuffer(GL_ARRAY_BUFFER, line_vbo_);
        for (const auto& l : lines_) {
            const float data[6] = {l.from.x, l.from.y, l.from.z, l.to.x, l.to.y, l.to.z};
            glBufferData(GL_ARRAY_BUFFER, sizeof data, data, GL_STREAM_DRAW);
            glUniform4f(line_colour_, l.colour.r, l.colour.g, l.colour.b, l.colour.a);
            glDrawArrays(GL_LINES, 0, 2);
        }
    }

    // ---- resolve the samples into the window ----
    resolve(still);
    if (samples_ > 0) warm_up_plain_target(sky_drawn);
    combo_first_ = {};
    // The passes after this one draw over the whole window, not the smaller view.
    glViewport(0, 0, width_, height_);
    picture_kept_ = still;
    // This frame is the one the next is compared with; the swapped-out lists keep their capacity.
    kept_view_ = view_;
    std::swap(opaque_, kept_opaque_);
    std::swap(translucent_, kept_translucent_);
    std::swap(lines_, kept_lines_);
    kept_valid_ = reuse_still_;
    glBindVertexArray(0);
    glDisable(GL_CULL_FACE);
    glFrontFace(GL_CCW);
    glActiveTexture(GL_TEXTURE0);
}

}  // namespace desktop
