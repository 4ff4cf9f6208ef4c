/*
 * Draws 2D shapes and world-space lines, gathering the 2D ones into batches. The quad, rectangle
 * and triangle calls all end in draw_ui_vertices(), which appends to a pending list; end_ui()
 * uploads and draws that list. begin_ui() must come before the shapes, since end_ui() draws with
 * whatever program and blend state are current. For that reason begin_frame(), draw_lines() and
 * begin_ui() flush first and change state afterwards, and shapes that follow draw_lines() need a
 * new begin_ui(). Call end_ui() after the last shape, or the batch waits for the next flush.
 */
#include "desktop/window/gl_renderer.h"

#include <glm/gtc/type_ptr.hpp>

#include "desktop/window/gl_program.h"
#include "desktop/window/scene_shaders.h"
#include "desktop/window/texture_cache.h"

namespace desktop {

namespace {

constexpr int kUiFloatsPerVertex = 8;  // x, y, u, v, r, g, b, a

}  // namespace

GlRenderer::~GlRenderer() {
    if (!ready_) return;
    glDeleteBuffers(1, &ui_vbo_);
    glDeleteVertexArrays(1, &ui_vao_);
    glDeleteTextures(1, &white_texture_);
    glDeleteProgram(ui_program_);
    glDeleteBuffers(1, &line_vbo_);
    glDeleteVertexArrays(1, &line_vao_);
    glDeleteProgram(line_program_);
}

bool GlRenderer::init(std::string& error) {
    ui_program_ = link_program(shaders::kUiVertex, shaders::kUiFragment, error);
    if (!ui_program_) return false;
    u_screen_ = glGetUniformLocation(ui_program_, "u_screen");
    u_texture_ = glGetUniformLocation(ui_program_, "u_texture");
    line_program_ = link_program(shaders::kUiLineVertex, shaders::kLineFragment, error);
    if (!line_program_) return false;
    u_line_view_ = glGetUniformLocation(line_program_, "u_view");
    u_line_colour_ = glGetUniformLocation(line_program_, "u_colour");
    glGenVertexArrays(1, &line_vao_);
    glGenBuffers(1, &line_vbo_);
    glBindVertexArray(line_vao_);
    // The vertex array records the buffer bound when glVertexAttribPointer runs, so the buffer has
    // to be bound before the attribute is described.
    glBindBuffer(GL_ARRAY_BUFFER, line_vbo_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(engine::Vec3), nullptr);

    glGenVertexArrays(1, &ui_vao_);
    glGenBuffers(1, &ui_vbo_);
    glBindVertexArray(ui_vao_);
    glBindBuffer(GL_ARRAY_BUFFER, ui_vbo_);
    // Room for one quad to begin with: 6 vertices of 8 floats, 192 bytes. end_ui() enlarges it
    // when a batch needs more.
    ui_capacity_ = 6 * kUiFloatsPerVertex * sizeof(float);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(ui_capacity_), nullptr, GL_STREAM_DRAW);
    const GLsizei stride = kUiFloatsPerVertex * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    // Offsets follow the vertex layout: position at byte 0, texture coordinates at 8, colour at
    // 16, with 32 bytes from one vertex to the next.
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(2 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(4 * sizeof(float)));
    glBindVertexArray(0);

    // Flat colour goes through the same shader as text by sampling a white texel.
    white_texture_ = make_white_texture();

    // GL keeps an error until it is read, so one raised before init() counts here too.
    ready_ = glGetError() == GL_NO_ERROR;
    if (!ready_) error = "OpenGL error while creating the renderer's buffers";
    return ready_;
}

void GlRenderer::begin_frame(int width, int height) {
    // Shapes still pending belong to the previous frame and are drawn before its framebuffer and
    // viewport are replaced.
    end_ui();
    // A size of zero or less, as a minimised window may report, becomes 1; begin_ui() passes the
    // same values to the shader.
    width_ = width > 0 ? width : 1;
    height_ = height > 0 ? height : 1;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width_, height_);
}

void GlRenderer::draw_lines(const std::vector<engine::Vec3>& points, Rgba colour) {
    if (points.size() < 2) return;
    // Flushing before the program changes draws waiting shapes with the UI program and keeps them
    // beneath these lines.
    end_ui();
    // Without the depth test the lines show through the scene in front of them.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(line_program_);
    glUniformMatrix4fv(u_line_view_, 1, GL_FALSE, glm::value_ptr(world_view_));
    glUniform4f(u_line_colour_, colour.r, colour.g, colour.b, colour.a);
    glBindVertexArray(line_vao_);
    glBindBuffer(GL_ARRAY_BUFFER, line_vbo_);
    const size_t bytes = points.size() * sizeof(engine::Vec3);
    // Grows to twice the need, so a slowly lengthening list does not reallocate on each call: 1200
    // bytes asked of a smaller buffer make it 2400.
    if (bytes > line_capacity_) {
        line_capacity_ = bytes * 2;
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(line_capacity_), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), points.data());
    // GL_LINES takes points in pairs; clearing the lowest bit drops an unpaired last one, so 5
    // points draw as 4.
    glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(points.size() & ~size_t{1}));
    glBindVertexArray(0);
}

void GlRenderer::begin_ui() {
    end_ui();
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(ui_program_);
    glUniform2f(u_screen_, static_cast<float>(width_), static_cast<float>(height_));
    glUniform1i(u_texture_, 0);
    glActiveTexture(GL_TEXTURE0);
}

// Quads and triangles gather into one draw per run of the same texture: a HUD and a minimap are
// hundreds of small shapes, and each draw call costs a software GL as much as a thousand pixels.
void GlRenderer::draw_ui_vertices(const float* data, GLsizei vertex_count, GLuint texture) {
    // Texture 0 means flat colour. Swapping in the white texel here lets untextured shapes share a
    // batch with each other.
    const GLuint t = texture ? texture : white_texture_;
    // A change of texture draws the batch so far, which keeps shapes in call order. With nothing
    // pending, end_ui() returns at once.
    if (t != pending_texture_) end_ui();
    pending_texture_ = t;
    pending_.insert(pending_.end(), data, data + static_cast<size_t>(vertex_count) * kUiFloatsPerVertex);
}

void GlRenderer::end_ui() {
    // Makes a flush with nothing waiting free of GL calls, so callers need not check first.
    if (pending_.empty()) return;
    glBindTexture(GL_TEXTURE_2D, pending_texture_);
    glBindVertexArray(ui_vao_);
    glBindBuffer(GL_ARRAY_BUFFER, ui_vbo_);
    const size_t bytes = pending_.size() * sizeof(float);
    if (bytes > ui_capacity_) ui_capacity_ = bytes * 2;
    // Fresh storage on each flush lets the driver leave the old block to draws still reading it
    // instead of waiting for them.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(ui_capacity_), nullptr, GL_STREAM_DRAW);  // orphan
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), pending_.data());
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(pending_.size() / kUiFloatsPerVertex));
    // clear() keeps the vector's memory for the next batch.
    pending_.clear();
    pending_texture_ = 0;
}

void GlRenderer::draw_quad_colours(const std::array<engine::Vec2, 4>& corners, const std::array<Rgba, 4>& colours,
                                   GLuint texture, const std::array<engine::Vec2, 4>* uv) {
    static const std::array<engine::Vec2, 4> kFullUv = {engine::Vec2(0, 0), engine::Vec2(1, 0), engine::Vec2(1, 1),
                                                        engine::Vec2(0, 1)};
    // Without coordinates the whole texture is used, its (0, 0) at the first corner, which
    // draw_rect() puts at (x, y).
    const auto& t = uv ? *uv : kFullUv;
    // Two triangles share the diagonal from corner 0 to corner 2, so the corners must be given in
    // order around the quad.
    static constexpr int kOrder[6] = {0, 1, 2, 0, 2, 3};
    float v[6 * kUiFloatsPerVertex];
    for (int i = 0; i < 6; ++i) {
        const int c = kOrder[i];
        float* out = v + i * kUiFloatsPerVertex;
        out[0] = corners[c].x;
        out[1] = corners[c].y;
        out[2] = t[c].x;
        out[3] = t[c].y;
        out[4] = colours[c].r;
        out[5] = colours[c].g;
        out[6] = colours[c].b;
        out[7] = colours[c].a;
    }
    draw_ui_vertices(v, 6, texture);
}

void GlRenderer::draw_quad(const std::array<engine::Vec2, 4>& corners, Rgba colour, GLuint texture,
                           const std::array<engine::Vec2, 4>* uv) {
    draw_quad_colours(corners, {colour, colour, colour, colour}, texture, uv);
}

void GlRenderer::draw_rect(float x, float y, float w, float h, Rgba colour, GLuint texture) {
    draw_quad({engine::Vec2(x, y), engine::Vec2(x + w, y), engine::Vec2(x + w, y + h), engine::Vec2(x, y + h)}, colour,
              texture);
}

void GlRenderer::draw_triangle(engine::Vec2 a, engine::Vec2 b, engine::Vec2 c, Rgba colour) {
    float v[3 * kUiFloatsPerVertex];
    const engine::Vec2 p[3] = {a, b, c};
    for (int i = 0; i < 3; ++i) {
        float* out = v + i * kUiFloatsPerVertex;
        out[0] = p[i].x;
        out[1] = p[i].y;
        // Any point of the white texel gives the same colour, so all three vertices use its
        // middle.
        out[2] = 0.5f;
        out[3] = 0.5f;
        out[4] = colour.r;
        out[5] = colour.g;
        out[6] = colour.b;
        out[7] = colour.a;
    }
    draw_ui_vertices(v, 3, 0);
}

}  // namespace desktop
