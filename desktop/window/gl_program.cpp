/*
 * Builds a GL program from two shader bodies, putting the version and precision text in front of
 * each. link_program() compiles the vertex stage, then the fragment stage, then links; the first
 * failure puts GL's log in the error string and returns 0, with the objects made so far deleted.
 */
#include "desktop/window/gl_program.h"

#include "desktop/window/scene_shaders.h"

namespace desktop {

namespace {

// WebGL 2 speaks GLSL ES 3.00; the shader bodies compile as both.
#ifdef __EMSCRIPTEN__
constexpr const char* kVersion = shaders::kEsVersion;
#else
constexpr const char* kVersion = shaders::kDesktopVersion;
#endif
constexpr const char* kPrecision = shaders::kPrecision;

GLuint compile(GLenum type, const char* prefix, const char* body, std::string& error) {
    GLuint shader = glCreateShader(type);
    // The order matters: GLSL wants the version line before anything else, and the prefix has to
    // precede the body that uses its declarations or defines.
    const char* parts[4] = {kVersion, kPrecision, prefix, body};
    glShaderSource(shader, 4, parts, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        char log[2048] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        error = std::string("shader compile failed: ") + log;
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

GLuint link_program(const char* vertex_body, const char* fragment_body, std::string& error, const char* vertex_prefix,
                    const char* fragment_prefix) {
    GLuint vs = compile(GL_VERTEX_SHADER, vertex_prefix, vertex_body, error);
    if (!vs) return 0;
    GLuint fs = compile(GL_FRAGMENT_SHADER, fragment_prefix, fragment_body, error);
    if (!fs) {
        glDeleteShader(vs);
        return 0;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // An attached shader is only marked here; GL frees it together with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        // A longer log is cut to fit, still null-terminated.
        char log[2048] = {};
        glGetProgramInfoLog(program, sizeof log, nullptr, log);
        error = std::string("shader link failed: ") + log;
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

}  // namespace desktop
