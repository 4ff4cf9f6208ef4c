/*
 * Keeps a square depth texture with its framebuffer, and copies one such texture into another by
 * drawing with a small program. DepthTarget::make() creates the GL names once and gives the
 * texture new storage on each call. DepthCopy::init() has to succeed before copy() does anything,
 * and copy() needs both targets made at the same size. The copy reads through its own sampler
 * object, so the comparing lookup set up in make() stays as it is for other users of the texture.
 */
#include "desktop/window/depth_target.h"

#include <algorithm>
#include <cstdlib>

#include "desktop/window/gl_program.h"
#include "desktop/window/scene_shaders.h"

namespace desktop {

DepthTarget::~DepthTarget() {
    if (texture_) glDeleteTextures(1, &texture_);
    if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
}

bool DepthTarget::make(int size) {
    size_ = std::max(size, 1);
    // These parameters belong to the texture object and outlast new storage, so a later make()
    // with another size skips them.
    if (!texture_) {
        glGenTextures(1, &texture_);
        glBindTexture(GL_TEXTURE_2D, texture_);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // A lookup now yields the result of "reference <= stored depth" instead of the depth, and
        // linear filtering can blend neighbouring results.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    }
    glBindTexture(GL_TEXTURE_2D, texture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size_, size_, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    if (!framebuffer_) glGenFramebuffers(1, &framebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture_, 0);
    // There is no colour attachment, and desktop GL 3.3 calls a framebuffer incomplete if its draw
    // or read buffer names a missing one.
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return complete;
}

std::vector<uint32_t> DepthTarget::read() const {
    std::vector<uint32_t> texels;
#ifndef __EMSCRIPTEN__
    if (!framebuffer_) return texels;
    texels.resize(static_cast<size_t>(size_) * static_cast<size_t>(size_));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
    // Texels are 4 bytes wide, so this alignment adds no padding and the rows fill the vector
    // exactly.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, size_, size_, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, texels.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
#endif
    return texels;
}

namespace {
// The unit the copy reads from, apart from those the lit surfaces use.
constexpr GLuint kCopyUnit = 3;
}  // namespace

DepthCopy::~DepthCopy() {
    if (program_) glDeleteProgram(program_);
    if (sampler_) glDeleteSamplers(1, &sampler_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
}

bool DepthCopy::init(std::string& error) {
    program_ = link_program(shaders::kDepthCopyVertex, shaders::kDepthCopyFragment, error);
    // A zero program_ also makes copy() return at once.
    if (!program_) return false;
    glUseProgram(program_);
    glUniform1i(glGetUniformLocation(program_, "u_depth"), static_cast<GLint>(kCopyUnit));
    offset_ = glGetUniformLocation(program_, "u_offset");
    // The texture compares on lookup for the lit surfaces; the copy reads the depth itself.
    glGenSamplers(1, &sampler_);
    glSamplerParameteri(sampler_, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glSamplerParameteri(sampler_, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // A bound sampler object overrides the texture's own parameters, which turns the comparison
    // off for this unit alone.
    glSamplerParameteri(sampler_, GL_TEXTURE_COMPARE_MODE, GL_NONE);
    // No attributes are set in it, but a core profile refuses to draw without a vertex array
    // bound.
    glGenVertexArrays(1, &vao_);
    return true;
}

void DepthCopy::copy(const DepthTarget& from, const DepthTarget& to, int x0, int y0, int x1, int y1, int dx, int dy) const {
    if (!program_ || from.size() != to.size() || !from.texture() || !to.framebuffer()) return;
    // A shift of a whole side or more leaves no overlap. Returning here also keeps each lower
    // bound below its upper one, as std::clamp requires.
    if (std::abs(dx) >= to.size() || std::abs(dy) >= to.size()) return;
    // Only where the source texel exists: a fetch outside the texture reads anything.
    x0 = std::clamp(x0, std::max(0, -dx), std::min(to.size(), to.size() - dx));
    // With size 1024, dy = 100 limits the rows to 0..924 and dy = -100 to 100..1024.
    y0 = std::clamp(y0, std::max(0, -dy), std::min(to.size(), to.size() - dy));
    x1 = std::clamp(x1, std::max(0, -dx), std::min(to.size(), to.size() - dx));
    y1 = std::clamp(y1, std::max(0, -dy), std::min(to.size(), to.size() - dy));
    if (x1 <= x0 || y1 <= y0) return;
    glBindFramebuffer(GL_FRAMEBUFFER, to.framebuffer());
    glViewport(0, 0, to.size(), to.size());
    glEnable(GL_SCISSOR_TEST);
    glScissor(x0, y0, x1 - x0, y1 - y0);
    glDisable(GL_CULL_FACE);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glEnable(GL_DEPTH_TEST);
    // GL writes depth only while the depth test is enabled, so the test stays on and passes
    // everything.
    glDepthFunc(GL_ALWAYS);
    glDepthMask(GL_TRUE);
    glUseProgram(program_);
    glUniform2i(offset_, dx, dy);
    glActiveTexture(GL_TEXTURE0 + kCopyUnit);
    glBindTexture(GL_TEXTURE_2D, from.texture());
    glBindSampler(kCopyUnit, sampler_);
    glBindVertexArray(vao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    // Left bound, the sampler would override the parameters of whatever texture is put on this
    // unit next.
    glBindSampler(kCopyUnit, 0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(0);
    glDisable(GL_SCISSOR_TEST);
    glDepthFunc(GL_LESS);
}

}  // namespace desktop
