// The ceiling that this machine's GL sets for any scene the window draws: frames per second of
// frames that hold next to nothing, at the window's size and with the scene pass's own targets
// (4x multisampled RGBA8 colour and 32-bit float depth, resolved by a blit). A scene's figure is
// only worth chasing up to these. All three run in one process, one after the other, so that
// their ratios hold whatever the machine's load.
//
//   xvfb-run -a -s "-screen 0 1280x720x24" ./build/ci/hauler_gl_floor [frames]
#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kSamples = 4;

enum class Frame { Plain, EmptyMultisampled, OneFlatTriangle };

GLuint compile(GLenum kind, const char* source) {
    const GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    return shader;
}

// One triangle that covers the whole window, in one flat colour: the least a sky or a ground
// can cost.
GLuint flat_program() {
    const GLuint program = glCreateProgram();
    glAttachShader(program, compile(GL_VERTEX_SHADER,
                                    "#version 330 core\n"
                                    "void main() {\n"
                                    "  vec2 v = vec2(float((gl_VertexID & 1) * 4 - 1), float((gl_VertexID & 2) * 2 - 1));\n"
                                    "  gl_Position = vec4(v, 0.5, 1.0);\n"
                                    "}\n"));
    glAttachShader(program, compile(GL_FRAGMENT_SHADER,
                                    "#version 330 core\n"
                                    "out vec4 colour;\n"
                                    "void main() { colour = vec4(0.4, 0.6, 0.9, 1.0); }\n"));
    glLinkProgram(program);
    return program;
}

double frames_per_second(SDL_Window* window, GLuint target, Frame kind, int frames) {
    const auto begin = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
        }
        glBindFramebuffer(GL_FRAMEBUFFER, kind == Frame::Plain ? 0 : target);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        if (kind == Frame::OneFlatTriangle) glDrawArrays(GL_TRIANGLES, 0, 3);
        if (kind != Frame::Plain) {
            glBindFramebuffer(GL_READ_FRAMEBUFFER, target);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
            glBlitFramebuffer(0, 0, kWidth, kHeight, 0, 0, kWidth, kHeight, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        }
        SDL_GL_SwapWindow(window);
    }
    glFinish();
    return frames / std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
}

}  // namespace

int main(int argc, char** argv) {
    const int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 600;
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "no display: %s\n", SDL_GetError());
        return 1;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_Window* window = SDL_CreateWindow("GL floor", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, kWidth, kHeight,
                                          SDL_WINDOW_OPENGL);
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!context) {
        std::fprintf(stderr, "no OpenGL 3.3 context: %s\n", SDL_GetError());
        return 1;
    }
    SDL_GL_SetSwapInterval(0);

    GLuint target = 0;
    GLuint buffers[2] = {0, 0};
    glGenFramebuffers(1, &target);
    glGenRenderbuffers(2, buffers);
    glBindRenderbuffer(GL_RENDERBUFFER, buffers[0]);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, kSamples, GL_RGBA8, kWidth, kHeight);
    glBindRenderbuffer(GL_RENDERBUFFER, buffers[1]);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, kSamples, GL_DEPTH_COMPONENT32F, kWidth, kHeight);
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, buffers[0]);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, buffers[1]);
    GLuint vertex_array = 0;
    glGenVertexArrays(1, &vertex_array);
    glBindVertexArray(vertex_array);
    glUseProgram(flat_program());
    glEnable(GL_DEPTH_TEST);
    glClearColor(0.2f, 0.3f, 0.4f, 1.0f);

    std::printf("%s, %dx%d, %d frames each\n", reinterpret_cast<const char*>(glGetString(GL_RENDERER)), kWidth,
                kHeight, frames);
    std::printf("plain frame (clear, swap)                             fps %.1f\n",
                frames_per_second(window, target, Frame::Plain, frames));
    std::printf("empty %dx multisampled frame (clear, resolve, swap)   fps %.1f\n", kSamples,
                frames_per_second(window, target, Frame::EmptyMultisampled, frames));
    std::printf("  the same, plus one flat triangle over the window   fps %.1f\n",
                frames_per_second(window, target, Frame::OneFlatTriangle, frames));
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
