#pragma once
// A square depth texture with a framebuffer that draws into it, in the format the sun's shadow
// map is sampled in (24-bit depth, compared on lookup, filtered), and the copy of one into
// another of the same size. Owns its GL objects; needs a current context.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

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
    void swap(DepthTarget& other) {
        std::swap(texture_, other.texture_);
        std::swap(framebuffer_, other.framebuffer_);
        std::swap(size_, other.size_);
    }
    // Every texel's depth, row by row from the bottom (to check one map against another). Empty
    // where the GL cannot read depth back (WebGL 2).
    std::vector<uint32_t> read() const;

private:
    GLuint texture_ = 0, framebuffer_ = 0;
    int size_ = 0;
};

// Copies a depth target into another of its size by drawing: a blit would do, but a software GL
// copies depth blits on the calling thread, where a draw leaves the texels to its rasterising
// threads.
class DepthCopy {
public:
    DepthCopy() = default;
    ~DepthCopy();
    DepthCopy(const DepthCopy&) = delete;
    DepthCopy& operator=(const DepthCopy&) = delete;

    bool init(std::string& error);
    // `from`'s depth into `to`, texel for texel, within [x0, x1) by [y0, y1) (clipped to the
    // targets); nothing when the sizes differ. Texel (x, y) of `to` takes texel (x + dx, y + dy)
    // of `from`; where that lies outside `from`, `to` is left as it was. Leaves `to`'s
    // framebuffer bound, its viewport set and the depth test on (less, writing).
    void copy(const DepthTarget& from, const DepthTarget& to, int x0, int y0, int x1, int y1, int dx = 0, int dy = 0) const;

private:
    GLuint program_ = 0, sampler_ = 0, vao_ = 0;
    GLint offset_ = -1;
};

}  // namespace desktop
