#pragma once
// A square depth texture with a framebuffer that draws into it, in the format the sun's shadow
// map is sampled in (24-bit depth, compared on lookup, filtered). Two of the same size copy into
// each other with one blit, which OpenGL 3.3 and WebGL 2 both allow for matching depth formats.
// Owns its GL objects; needs a current context.
#include "desktop/window/gl.h"

namespace desktop {

class DepthTarget {
public:
    DepthTarget() = default;
    ~DepthTarget();
    DepthTarget(const DepthTarget&) = delete;
    DepthTarget& operator=(const DepthTarget&) = delete;

    // Makes (or remakes) the texture `size` texels a side; its contents are undefined until drawn.
    // False when the framebuffer is incomplete.
    bool make(int size);
    int size() const { return size_; }
    GLuint texture() const { return texture_; }
    GLuint framebuffer() const { return framebuffer_; }
    // This target's depth into `to`, texel for texel; nothing when the sizes differ.
    void copy_to(const DepthTarget& to) const;

private:
    GLuint texture_ = 0, framebuffer_ = 0;
    int size_ = 0;
};

}  // namespace desktop
