#include "desktop/window/gl_renderer.h"

#include <glm/gtc/type_ptr.hpp>

#include "desktop/window/mesh_gen.h"

namespace desktop {

namespace {

// Light that is not direct still reaches every face, so nothing is ever pitch black.
constexpr float kAmbient = 0.45f;
constexpr float kDiffuse = 0.65f;
constexpr int kUiFloatsPerVertex = 8;  // x, y, u, v, r, g, b, a

const char* const kMeshVertex = R"(#version 330 core
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
uniform mat4 u_mvp;
uniform mat4 u_model;
out vec3 v_normal;
void main() {
    // The inverse transpose keeps normals right under the non-uniform scale of sized primitives.
    v_normal = mat3(transpose(inverse(u_model))) * a_normal;
    gl_Position = u_mvp * vec4(a_position, 1.0);
}
)";

const char* const kMeshFragment = R"(#version 330 core
in vec3 v_normal;
uniform vec4 u_colour;
uniform vec3 u_light;   // direction the light travels, normalised
uniform vec2 u_lighting; // ambient, diffuse
uniform bool u_unlit;
out vec4 o_colour;
void main() {
    if (u_unlit) {
        o_colour = u_colour;
        return;
    }
    vec3 n = normalize(v_normal);
    float lambert = max(dot(n, -u_light), 0.0);
    float shade = u_lighting.x + u_lighting.y * lambert;
    o_colour = vec4(u_colour.rgb * min(shade, 1.0), u_colour.a);
}
)";

const char* const kUiVertex = R"(#version 330 core
layout(location = 0) in vec2 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_colour;
uniform vec2 u_screen;
out vec2 v_uv;
out vec4 v_colour;
void main() {
    v_uv = a_uv;
    v_colour = a_colour;
    vec2 ndc = vec2(a_position.x / u_screen.x * 2.0 - 1.0, 1.0 - a_position.y / u_screen.y * 2.0);
    gl_Position = vec4(ndc, 0.0, 1.0);
}
)";

const char* const kUiFragment = R"(#version 330 core
in vec2 v_uv;
in vec4 v_colour;
uniform sampler2D u_texture;
out vec4 o_colour;
void main() {
    o_colour = v_colour * texture(u_texture, v_uv);
}
)";

GLuint compile(GLenum type, const char* source, std::string& error) {
    GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        char log[1024] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        error = std::string("shader compile failed: ") + log;
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

GLuint link(const char* vertex, const char* fragment, std::string& error) {
    GLuint vs = compile(GL_VERTEX_SHADER, vertex, error);
    if (!vs) return 0;
    GLuint fs = compile(GL_FRAGMENT_SHADER, fragment, error);
    if (!fs) {
        glDeleteShader(vs);
        return 0;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        char log[1024] = {};
        glGetProgramInfoLog(program, sizeof log, nullptr, log);
        error = std::string("shader link failed: ") + log;
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

MeshData build(MeshKind kind) {
    switch (kind) {
        case MeshKind::Box: return make_box();
        case MeshKind::Sphere: return make_sphere();
        case MeshKind::Cylinder: return make_cylinder();
        case MeshKind::Capsule: return make_capsule();
        case MeshKind::Plane: return make_plane();
        case MeshKind::Quad: return make_quad();
        case MeshKind::Count: break;
    }
    return make_box();
}

}  // namespace

GlRenderer::~GlRenderer() {
    if (!ready_) return;
    for (auto& m : meshes_) {
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
        glDeleteVertexArrays(1, &m.vao);
    }
    glDeleteBuffers(1, &line_vbo_);
    glDeleteVertexArrays(1, &line_vao_);
    glDeleteBuffers(1, &ui_vbo_);
    glDeleteVertexArrays(1, &ui_vao_);
    glDeleteTextures(1, &white_texture_);
    glDeleteProgram(mesh_program_);
    glDeleteProgram(ui_program_);
}

bool GlRenderer::init(std::string& error) {
    mesh_program_ = link(kMeshVertex, kMeshFragment, error);
    if (!mesh_program_) return false;
    ui_program_ = link(kUiVertex, kUiFragment, error);
    if (!ui_program_) return false;
    u_mvp_ = glGetUniformLocation(mesh_program_, "u_mvp");
    u_model_ = glGetUniformLocation(mesh_program_, "u_model");
    u_colour_ = glGetUniformLocation(mesh_program_, "u_colour");
    u_light_ = glGetUniformLocation(mesh_program_, "u_light");
    u_lighting_ = glGetUniformLocation(mesh_program_, "u_lighting");
    u_unlit_ = glGetUniformLocation(mesh_program_, "u_unlit");
    u_screen_ = glGetUniformLocation(ui_program_, "u_screen");
    u_texture_ = glGetUniformLocation(ui_program_, "u_texture");

    for (size_t k = 0; k < meshes_.size(); ++k) {
        const MeshData data = build(static_cast<MeshKind>(k));
        GpuMesh& m = meshes_[k];
        glGenVertexArrays(1, &m.vao);
        glGenBuffers(1, &m.vbo);
        glGenBuffers(1, &m.ibo);
        glBindVertexArray(m.vao);
        glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(float)),
                     data.vertices.data(), GL_STATIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(uint32_t)),
                     data.indices.data(), GL_STATIC_DRAW);
        const GLsizei stride = MeshData::kFloatsPerVertex * sizeof(float);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
        m.index_count = static_cast<GLsizei>(data.indices.size());
    }

    glGenVertexArrays(1, &line_vao_);
    glGenBuffers(1, &line_vbo_);
    glBindVertexArray(line_vao_);
    glBindBuffer(GL_ARRAY_BUFFER, line_vbo_);
    {
        const GLsizei stride = MeshData::kFloatsPerVertex * sizeof(float);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
    }

    glGenVertexArrays(1, &ui_vao_);
    glGenBuffers(1, &ui_vbo_);
    glBindVertexArray(ui_vao_);
    glBindBuffer(GL_ARRAY_BUFFER, ui_vbo_);
    glBufferData(GL_ARRAY_BUFFER, 6 * kUiFloatsPerVertex * sizeof(float), nullptr, GL_STREAM_DRAW);
    const GLsizei stride = kUiFloatsPerVertex * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(2 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(4 * sizeof(float)));
    glBindVertexArray(0);

    // Flat colour goes through the same shader as text by sampling a white texel.
    const uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &white_texture_);
    glBindTexture(GL_TEXTURE_2D, white_texture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    ready_ = glGetError() == GL_NO_ERROR;
    if (!ready_) error = "OpenGL error while creating the renderer's buffers";
    return ready_;
}

void GlRenderer::begin_frame(int width, int height, Rgba sky_top, Rgba sky_bottom) {
    width_ = width > 0 ? width : 1;
    height_ = height > 0 ? height : 1;
    glViewport(0, 0, width_, height_);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_TRUE);  // a clear only touches depth while depth writes are on
    glClearColor(sky_bottom.r, sky_bottom.g, sky_bottom.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    begin_ui();
    glDisable(GL_BLEND);
    const float w = static_cast<float>(width_), h = static_cast<float>(height_);
    draw_quad_colours({engine::Vec2(0, 0), engine::Vec2(w, 0), engine::Vec2(w, h), engine::Vec2(0, h)},
                      {sky_top, sky_top, sky_bottom, sky_bottom}, 0, nullptr);
}

void GlRenderer::set_camera(const engine::Mat4& view_projection, engine::Vec3 light_direction) {
    view_projection_ = view_projection;
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(mesh_program_);
    const engine::Vec3 l = glm::length(light_direction) > 0.0f ? glm::normalize(light_direction)
                                                                : engine::Vec3(0, -1, 0);
    glUniform3f(u_light_, l.x, l.y, l.z);
    glUniform2f(u_lighting_, kAmbient, kDiffuse);
    glUniform1i(u_unlit_, 0);
    glDepthMask(GL_TRUE);
}

void GlRenderer::set_depth_write(bool on) { glDepthMask(on ? GL_TRUE : GL_FALSE); }

void GlRenderer::draw_lines(const std::vector<engine::Vec3>& points, Rgba colour) {
    if (points.size() < 2) return;
    line_data_.clear();
    for (const auto& p : points) line_data_.insert(line_data_.end(), {p.x, p.y, p.z, 0.0f, 1.0f, 0.0f});
    glBindVertexArray(line_vao_);
    glBindBuffer(GL_ARRAY_BUFFER, line_vbo_);
    if (line_data_.size() > line_capacity_) {
        line_capacity_ = line_data_.size() * 2;
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(line_capacity_ * sizeof(float)), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(line_data_.size() * sizeof(float)), line_data_.data());
    const engine::Mat4 identity(1.0f);
    glUniformMatrix4fv(u_mvp_, 1, GL_FALSE, glm::value_ptr(view_projection_));
    glUniformMatrix4fv(u_model_, 1, GL_FALSE, glm::value_ptr(identity));
    glUniform4f(u_colour_, colour.r, colour.g, colour.b, colour.a);
    glUniform1i(u_unlit_, 1);
    glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(points.size() & ~size_t{1}));
    glUniform1i(u_unlit_, 0);
}

void GlRenderer::draw_mesh(MeshKind kind, const engine::Mat4& model, Rgba colour) {
    const auto k = static_cast<size_t>(kind);
    if (k >= meshes_.size()) return;
    const engine::Mat4 mvp = view_projection_ * model;
    glUniformMatrix4fv(u_mvp_, 1, GL_FALSE, glm::value_ptr(mvp));
    glUniformMatrix4fv(u_model_, 1, GL_FALSE, glm::value_ptr(model));
    glUniform4f(u_colour_, colour.r, colour.g, colour.b, colour.a);
    glBindVertexArray(meshes_[k].vao);
    glDrawElements(GL_TRIANGLES, meshes_[k].index_count, GL_UNSIGNED_INT, nullptr);
}

void GlRenderer::begin_ui() {
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(ui_program_);
    glUniform2f(u_screen_, static_cast<float>(width_), static_cast<float>(height_));
    glUniform1i(u_texture_, 0);
    glActiveTexture(GL_TEXTURE0);
}

void GlRenderer::draw_ui_vertices(const float* data, GLsizei vertex_count, GLuint texture) {
    glBindTexture(GL_TEXTURE_2D, texture ? texture : white_texture_);
    glBindVertexArray(ui_vao_);
    glBindBuffer(GL_ARRAY_BUFFER, ui_vbo_);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vertex_count) * kUiFloatsPerVertex * sizeof(float),
                    data);
    glDrawArrays(GL_TRIANGLES, 0, vertex_count);
}

void GlRenderer::draw_quad_colours(const std::array<engine::Vec2, 4>& corners, const std::array<Rgba, 4>& colours,
                                   GLuint texture, const std::array<engine::Vec2, 4>* uv) {
    static const std::array<engine::Vec2, 4> kFullUv = {engine::Vec2(0, 0), engine::Vec2(1, 0), engine::Vec2(1, 1),
                                                        engine::Vec2(0, 1)};
    const auto& t = uv ? *uv : kFullUv;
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
