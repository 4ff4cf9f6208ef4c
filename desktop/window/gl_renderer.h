#pragma once
// The OpenGL 3.3 core drawing layer of the window's 2D passes: flat or textured quads in pixel
// coordinates, drawn over the 3D picture (scene_renderer.h). It knows nothing of scenes; the
// passes feed it. Owns every GL object it creates; needs a current context for its whole life.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "desktop/window/gl.h"

#include "engine/math/math.h"

namespace desktop {

struct Rgba {
    float r = 1, g = 1, b = 1, a = 1;
};

class GlRenderer {
public:
    GlRenderer() = default;
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // Compiles the shader and creates the buffers. False with `error` set on failure.
    bool init(std::string& error);

    // The window's drawable size for this frame; the 2D passes draw into the window itself.
    void begin_frame(int width, int height);

    // ---- world-space overlays (debug drawing), over the finished 3D picture ----
    // The view the 3D pass drew with; the scene pass hands it over each frame.
    void set_world_view(const engine::Mat4& view_projection) { world_view_ = view_projection; }
    // Unlit line segments in world space: points pairwise.
    void draw_lines(const std::vector<engine::Vec3>& points, Rgba colour);

    // ---- UI pass (pixels, origin top-left) ----
    void begin_ui();
    // A quad given by its four corners in order (top-left, top-right, bottom-right, bottom-left),
    // tinted by colour; texture 0 draws flat colour. uv spans the texture's corners likewise.
    void draw_quad(const std::array<engine::Vec2, 4>& corners, Rgba colour, GLuint texture = 0,
                   const std::array<engine::Vec2, 4>* uv = nullptr);
    void draw_rect(float x, float y, float w, float h, Rgba colour, GLuint texture = 0);
    // A filled polygon fan in pixels (the minimap's markers).
    void draw_triangle(engine::Vec2 a, engine::Vec2 b, engine::Vec2 c, Rgba colour);
    // Draws what the UI calls above have gathered; before anything else reads or draws over the
    // window (the next pass, a screenshot, the swap).
    void end_ui();

    int width() const { return width_; }
    int height() const { return height_; }

private:
    GLuint ui_program_ = 0;
    GLint u_screen_ = -1, u_texture_ = -1;
    GLuint ui_vao_ = 0, ui_vbo_ = 0;
    GLuint white_texture_ = 0;
    std::vector<float> pending_;  // UI vertices not drawn yet, all with pending_texture_
    GLuint pending_texture_ = 0;
    size_t ui_capacity_ = 0;  // bytes the UI buffer holds
    GLuint line_program_ = 0;
    GLint u_line_view_ = -1, u_line_colour_ = -1;
    GLuint line_vao_ = 0, line_vbo_ = 0;
    size_t line_capacity_ = 0;  // bytes the line buffer holds
    engine::Mat4 world_view_{1.0f};
    int width_ = 1, height_ = 1;
    bool ready_ = false;

    void draw_ui_vertices(const float* data, GLsizei vertex_count, GLuint texture);
    void draw_quad_colours(const std::array<engine::Vec2, 4>& corners, const std::array<Rgba, 4>& colours,
                           GLuint texture, const std::array<engine::Vec2, 4>* uv);
};

}  // namespace desktop
