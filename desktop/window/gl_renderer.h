#pragma once
// The OpenGL 3.3 core drawing layer of the window: lit primitive meshes for the 3D pass and
// flat or textured quads in pixel coordinates for the UI pass. It knows nothing of scenes;
// the passes feed it. Owns every GL object it creates; needs a current context for its
// whole life.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <epoxy/gl.h>

#include "engine/math/math.h"

namespace desktop {

enum class MeshKind : uint8_t { Box, Sphere, Cylinder, Capsule, Plane, Quad, Count };

struct Rgba {
    float r = 1, g = 1, b = 1, a = 1;
};

class GlRenderer {
public:
    GlRenderer() = default;
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // Compiles the shaders and uploads the primitive meshes. False with `error` set on failure.
    bool init(std::string& error);

    // Starts a frame of the given drawable size: clears depth and paints the sky gradient.
    void begin_frame(int width, int height, Rgba sky_top, Rgba sky_bottom);

    // ---- 3D pass ----
    void set_camera(const engine::Mat4& view_projection, engine::Vec3 light_direction);
    void draw_mesh(MeshKind kind, const engine::Mat4& model, Rgba colour);
    // Unlit line segments in world space: points pairwise (debug drawing).
    void draw_lines(const std::vector<engine::Vec3>& points, Rgba colour);
    // Translucent meshes are drawn after the opaque ones, without writing depth.
    void set_depth_write(bool on);

    // ---- UI pass (pixels, origin top-left) ----
    void begin_ui();
    // A quad given by its four corners in order (top-left, top-right, bottom-right, bottom-left),
    // tinted by colour; texture 0 draws flat colour. uv spans the texture's corners likewise.
    void draw_quad(const std::array<engine::Vec2, 4>& corners, Rgba colour, GLuint texture = 0,
                   const std::array<engine::Vec2, 4>* uv = nullptr);
    void draw_rect(float x, float y, float w, float h, Rgba colour, GLuint texture = 0);
    // A filled polygon fan in pixels (the minimap's markers).
    void draw_triangle(engine::Vec2 a, engine::Vec2 b, engine::Vec2 c, Rgba colour);

    int width() const { return width_; }
    int height() const { return height_; }

private:
    struct GpuMesh {
        GLuint vao = 0, vbo = 0, ibo = 0;
        GLsizei index_count = 0;
    };
    std::array<GpuMesh, static_cast<size_t>(MeshKind::Count)> meshes_{};
    GLuint mesh_program_ = 0;
    GLint u_mvp_ = -1, u_model_ = -1, u_colour_ = -1, u_light_ = -1, u_lighting_ = -1, u_unlit_ = -1;
    GLuint line_vao_ = 0, line_vbo_ = 0;
    size_t line_capacity_ = 0;      // floats the line buffer holds
    std::vector<float> line_data_;  // reused
    GLuint ui_program_ = 0;
    GLint u_screen_ = -1, u_texture_ = -1;
    GLuint ui_vao_ = 0, ui_vbo_ = 0;
    GLuint white_texture_ = 0;
    engine::Mat4 view_projection_{1.0f};
    int width_ = 1, height_ = 1;
    bool ready_ = false;

    void draw_ui_vertices(const float* data, GLsizei vertex_count, GLuint texture);
    void draw_quad_colours(const std::array<engine::Vec2, 4>& corners, const std::array<Rgba, 4>& colours,
                           GLuint texture, const std::array<engine::Vec2, 4>* uv);
};

}  // namespace desktop
