#pragma once
// The 3D picture: the sky, the sun with a shadow map fitted to the view, sky-and-ground ambient
// light, per-pixel lighting, fog into the horizon, 4x multisampling, gamma-correct output;
// textured materials; one instanced draw per mesh and material; view-volume culling; translucent
// surfaces after the opaque ones, back to front. It knows nothing of scenes: the scene pass
// submits draw items each frame. Owns every GL object it creates; needs a current context.
#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "desktop/window/gl.h"

#include "desktop/window/depth_target.h"
#include "desktop/window/drawn_counts.h"
#include "desktop/window/shadow_counts.h"
#include "desktop/window/frustum.h"
#include "desktop/window/quality_ladder.h"
#include "desktop/window/shadow_cache.h"
#include "desktop/window/submit_cache.h"
#include "desktop/window/terrain_levels.h"
#include "desktop/window/texture_cache.h"
#include "engine/math/math.h"
#include "engine/render/model_file.h"

namespace engine {
struct Material;
class Terrain;
}  // namespace engine

namespace desktop {

struct MeshData;

enum class MeshKind : uint8_t { Box, Sphere, Cylinder, Capsule, Plane, Quad, Cone, Count };

struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei index_count = 0, vertex_count = 0;
    engine::Vec3 min{0.0f}, max{0.0f};  // bounds in the mesh's own frame
    // The same shape with fewer triangles, drawn instead when the item's bounding sphere covers
    // fewer than `coarser_below` pixels of radius on screen.
    const GpuMesh* coarser = nullptr;
    float coarser_below = 0.0f;
};

// On-screen radius in pixels of a sphere `depth` metres from the eye (unbounded when the eye is
// inside it), for a view that shows `pixels_per_unit` pixels per metre at one metre.
inline float screen_radius(const BoundingSphere& bounds, float depth, float pixels_per_unit) {
    return depth > bounds.radius ? bounds.radius * pixels_per_unit / depth : std::numeric_limits<float>::max();
}
// The coarsest level of `mesh` that still suits an item of this on-screen radius.
inline const GpuMesh* level_of_detail(const GpuMesh* mesh, float screen_radius) {
    while (mesh->coarser && screen_radius < mesh->coarser_below) mesh = mesh->coarser;
    return mesh;
}

// How a surface is shaded, apart from its colour (which every instance carries).
struct Surface {
    GLuint albedo = 0;      // 0: white
    GLuint normal_map = 0;  // 0: none
    float uv_scale = 0.0f;
    engine::Vec2 scroll{0.0f};
    engine::Vec3 emissive{0.0f};  // sRGB
    bool translucent = false;
};

struct DrawItem {
    const GpuMesh* mesh = nullptr;
    const void* batch_key = nullptr;  // items with the same mesh and key share one surface
    Surface surface;
    engine::Mat4 world{1.0f};
    engine::Vec4 colour{1.0f};  // sRGB tint, alpha
    bool casts_shadow = true;
    // The same number every frame for the same part of the scene (0: none). A caster with a
    // source that keeps its place is drawn into the kept shadow of still scenery.
    uint64_t source = 0;
    bool terrain = false;  // counted apart in the stats
};

// One piece of a terrain's land in each level of detail, finest first (terrain_levels.h).
struct TerrainPiece {
    std::array<GpuMesh, kTerrainLevels> levels;
    TerrainPieceErrors errors;
};

// A model file's meshes, one per material, in the model's own frame.
struct GpuModel {
    struct Part {
        GpuMesh mesh;
        int material_index = 0;  // the renderer's slot that may replace this material
        engine::ModelMaterial material;
    };
    std::vector<Part> parts;
    engine::Vec3 min{0.0f}, max{0.0f};
};

struct FrameView {
    engine::Mat4 view_projection{1.0f};
    engine::Vec3 eye{0.0f};
    float near = 0.3f, far = 1000.0f;
    engine::Vec3 sky_zenith{0.4f, 0.55f, 0.8f};  // sRGB
    engine::Vec3 sky_horizon{0.75f, 0.82f, 0.9f};
    float seconds = 0.0f;  // for moving textures
};

class SceneRenderer {
public:
    SceneRenderer();
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // Compiles the shaders, uploads the primitive meshes and makes the shadow map.
    bool init(const std::string& assets_dir, std::string& error);
    bool ready() const { return ready_; }

    // ---- meshes and surfaces, cached ----
    const GpuMesh& primitive(MeshKind kind) const { return primitives_[static_cast<size_t>(kind)]; }
    // A model by name; null (after one log line) when its file is missing or unreadable. A model
    // once made lasts as long as this renderer, which no other renderer's serial names.
    const GpuModel* model(const std::string& name);
    uint64_t serial() const { return serial_; }
    // A terrain's land in pieces, each drawn (or left out of view) on its own.
    const std::vector<TerrainPiece>& terrain(const engine::Terrain& t);
    // Submits each piece of the land at the coarsest level that looks the same from the eye at
    // this rung (`item` gives the terrain's world, surface and colour). After begin().
    void submit_terrain(const engine::Terrain& t, DrawItem item);
    // The surface of a material of the library (its textures loaded on first use, then kept
    // with the material, so a frame looks nothing up by name).
    const Surface& surface(const std::shared_ptr<const engine::Material>& m);

    // ---- one frame ----
    void begin(int width, int height, const FrameView& view);
    void submit(const DrawItem& item);
    void line(engine::Vec3 from, engine::Vec3 to, engine::Vec4 colour);
    // Draws everything submitted and leaves the picture in the window's framebuffer. A frame
    // that would look the same as the last one shows the picture kept of it instead.
    void end();
    // The rung of the quality ladder the next frames draw at (high until told otherwise).
    void set_quality(const QualityStep& step);
    // False: every frame is drawn anew (to measure the renderer on a still scene).
    void set_reuse_still_frames(bool reuse) { reuse_still_ = reuse; }
    // False: every caster is drawn into the shadow map every frame (to measure the kept shadow of
    // still scenery against it). Set before init.
    void set_keep_still_shadows(bool keep) { keep_still_shadows_ = keep; }
    // True: each redraw of the kept map in part is checked against the whole map drawn anew (the
    // texels that differ are in the stats).
    void set_check_kept_shadows(bool check) { check_kept_shadows_ = check; }

    // What the last frame drew (for the benchmark figures and tests by eye).
    struct Stats {
        int submitted = 0, drawn = 0, draw_calls = 0;
        DrawnCounts geometry;
        ShadowFrame shadow;
        bool kept_picture = false;  // nothing changed: the kept picture was shown
    };
    const Stats& stats() const { return stats_; }

private:
    struct Queued {
        DrawItem item;  // its colour already in linear light, as the shaders take it
        BoundingSphere bounds;
        float depth = 0.0f;
        bool unshadowed = false;  // wholly outside the shadow map's box: lit by the full sun
        bool still = false;       // a caster drawn from the kept map
    };
    struct Line {
        engine::Vec3 from, to;
        engine::Vec4 colour;
    };
    struct LitUniforms {
        GLint view_proj, light_vp, uv_scale, scroll, albedo, normal_map, shadow, shadow_on, eye, sun_dir, sun_colour, sky_colour, ground_colour, fog_colour, fog_range, emissive, shadow_fitted;
    };

    const uint64_t serial_;
    std::string assets_dir_;
    bool ready_ = false;
    std::array<GpuMesh, static_cast<size_t>(MeshKind::Count)> primitives_{};
    // The round primitives' coarser levels of detail, finest first (boxes and flats have none).
    static constexpr size_t kCoarseLevels = 3;
    std::array<std::array<GpuMesh, kCoarseLevels>, static_cast<size_t>(MeshKind::Count)> coarse_{};
    float pixels_per_unit_ = 1.0f;  // on-screen pixels of one metre at one metre from the eye
    std::unordered_map<std::string, std::unique_ptr<GpuModel>> models_;  // null entry: failed once
    std::unordered_map<std::string, std::vector<TerrainPiece>> terrains_;  // by the terrain's fields
    std::unique_ptr<TextureCache> textures_;
    struct KeptSurface {
        std::shared_ptr<const engine::Material> material;  // holds the address the key is
        Surface surface;
    };
    std::unordered_map<const engine::Material*, KeptSurface> surfaces_;

    // The lit program by variant: bit 0 a base colour texture, bit 1 a normal map, bit 2 no
    // shadow lookup.
    static constexpr size_t kLitVariants = 8;
    std::array<GLuint, kLitVariants> lit_programs_{};
    std::array<LitUniforms, kLitVariants> lit_{};
    size_t lit_in_use_ = kLitVariants;  // none bound
    GLuint shadow_program_ = 0, sky_program_ = 0, line_program_ = 0;
    GLint shadow_light_vp_ = -1, sky_inverse_ = -1, sky_zenith_ = -1, sky_horizon_ = -1, sky_sun_ = -1;
    GLint line_view_proj_ = -1, line_colour_ = -1;
    GLuint empty_vao_ = 0, line_vao_ = 0, line_vbo_ = 0;
    GLuint instance_vbo_ = 0;
    size_t instance_capacity_ = 0;  // bytes
    GLuint white_ = 0;
    DepthTarget shadow_map_;
    // The still casters' shadow, drawn again only when they or its box change.
    bool keep_still_shadows_ = true;
    DepthTarget kept_shadow_;
    bool check_kept_shadows_ = false;
    DepthTarget check_shadow_;  // the kept map drawn whole, to check one drawn in part
    DepthCopy depth_copy_;
    bool live_is_kept_ = false;  // the shadow map holds the kept map's depth outside moved_texels_
    DirtyTexels moved_texels_;   // where the last frame's moving casters wrote into the shadow map
    DirtyTexels kept_parts_;     // where casters changed, to be drawn again in the kept map
    std::vector<TexelRect> redrawn_;  // this frame's parts of the kept map drawn again
    KeptShadow kept_;
    std::vector<Queued> still_queue_;  // this frame's still casters, small ones included
    // The 3D view's buffers: plain [0] and multisampled [1]; msaa_fbo_ is the one in use.
    struct ViewTarget {
        GLuint fbo = 0, colour = 0, depth = 0;
        int w = 0, h = 0, samples = 0;
        void make(int width, int height, int sample_count);
        void release();
    };
    // The first item of each lit program and blend drawn this frame (blend: the second half), and
    // those (with the sky, the last bit) already drawn into the plain target.
    std::array<const Queued*, 2 * kLitVariants> combo_first_{};
    uint32_t plain_warm_ = 0;
    bool drawing_translucent_ = false;
    void warm_up_plain_target(bool sky_drawn);
    std::array<ViewTarget, 2> view_targets_{};
    GLuint msaa_fbo_ = 0;
    int target_w_ = 0, target_h_ = 0, samples_ = 0;  // of the buffers in use
    int max_samples_ = 0;                            // what multisampling the GL allows
    QualityStep quality_ = kQualitySteps[kQualityHigh];

    int width_ = 1, height_ = 1;
    FrameView view_;
    std::vector<Queued> opaque_, translucent_;
    std::vector<const Queued*> visible_, casters_, kept_casters_, part_casters_, reordered_;
    struct CasterTexels {
        const Queued* caster;
        TexelRect texels;
    };
    std::vector<CasterTexels> part_reach_;  // the still casters that reach a part of the kept map
    struct BatchRange {
        float nearest;
        size_t begin, end;
    };
    std::vector<BatchRange> batch_order_;
    std::vector<float> instances_;  // reused
    LinearColours linear_colours_;
    std::vector<Line> lines_;
    Stats stats_;

    // The last drawn frame, to tell whether this one looks the same; and its picture, once two
    // frames in a row were the same (a moving scene never pays for the copy).
    bool reuse_still_ = true;
    bool kept_valid_ = false, picture_kept_ = false;
    FrameView kept_view_;
    std::vector<Queued> kept_opaque_, kept_translucent_;
    std::vector<Line> kept_lines_;
    GLuint picture_fbo_ = 0, picture_colour_ = 0;

    GpuModel* load_model(const std::string& name);  // one file, cached; null when unreadable
    GpuMesh upload(const MeshData& data) const;
    void destroy(GpuMesh& m) const;
    void ensure_target();
    int wanted_samples() const;
    bool same_as_kept() const;
    void resolve(bool keep_picture);
    // Scaled up to the window's size when the view is drawn smaller; samples are resolved only
    // from a buffer of the window's size.
    void copy_to_window(GLuint framebuffer) const;
    void draw_batches(const std::vector<const Queued*>& items, bool shadow_pass);
    void count_drawn(const DrawItem& first, int64_t instances, bool shadow_pass);

    void order_near_first(std::vector<const Queued*>& items);
    void point_instances(const GpuMesh& mesh, size_t byte_offset) const;
    void set_surface(const Surface& s, bool unshadowed);
    void set_frame_uniforms(const LitUniforms& u, const engine::Mat4& light_vp, engine::Vec3 fitted) const;
    // The sun's map for this frame, drawn (or copied from the kept map, with the moving casters
    // over it); returns its box and the texture to look it up in.
    ShadowBox draw_shadow_map(const Frustum& view_volume, GLuint& texture);
    void draw_casters(const DepthTarget& target, const ShadowBox& box, bool clear, const std::vector<const Queued*>& casters);
    void redraw_kept(const ShadowBox& box, const Frustum& sun_volume);
    void check_kept(const ShadowBox& box, const Frustum& sun_volume, bool slid);
    void warm_up_kept_shadow();
    bool size_shadow_maps();
};

}  // namespace desktop
