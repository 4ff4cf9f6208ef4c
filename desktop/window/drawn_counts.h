#pragma once
// What the 3D view sent to GL in a frame, every instance counted: the vertices the vertex stage
// runs and the triangles it sets up and bins. On a software GL that work is the main thread's,
// so these counts say what a frame costs there without the machine's load in them.
// Header-only so that the summary can be checked without a display.
#include <cstdint>
#include <string>

#include <fmt/format.h>

namespace desktop {

struct DrawnGeometry {
    int64_t vertices = 0, triangles = 0;
    void add(int64_t v, int64_t t) {
        vertices += v;
        triangles += t;
    }
};

// One frame's: the view (the terrain's share of it counted apart as well) and the shadow map.
struct DrawnCounts {
    DrawnGeometry view, terrain, shadow;
};

// The mean over the frames that drew the view anew (a kept picture draws nothing).
class DrawnAverage {
public:
    void add_frame(const DrawnCounts& c) {
        ++frames_;
        sum_.view.add(c.view.vertices, c.view.triangles);
        sum_.terrain.add(c.terrain.vertices, c.terrain.triangles);
        sum_.shadow.add(c.shadow.vertices, c.shadow.triangles);
        last_ = c;
    }
    int64_t frames() const { return frames_; }
    DrawnCounts mean() const {
        if (frames_ == 0) return {};
        auto per_frame = [this](const DrawnGeometry& g) { return DrawnGeometry{g.vertices / frames_, g.triangles / frames_}; };
        return {per_frame(sum_.view), per_frame(sum_.terrain), per_frame(sum_.shadow)};
    }
    const DrawnCounts& last() const { return last_; }

    // "drawn per frame (mean of N): view V vertices T triangles, terrain v / t, shadow v / t"
    // and the same for the last frame, on a second line.
    std::string summary() const {
        return line(fmt::format("drawn per frame (mean of {})", frames_), mean()) + "\n" + line("drawn in the last frame", last_);
    }

private:
    int64_t frames_ = 0;
    DrawnCounts sum_, last_;

    static std::string line(const std::string& what, const DrawnCounts& c) {
        return fmt::format("{}: view {} vertices {} triangles, terrain {} / {}, shadow {} / {}", what, c.view.vertices,
                           c.view.triangles, c.terrain.vertices, c.terrain.triangles, c.shadow.vertices,
                           c.shadow.triangles);
    }
};

}  // namespace desktop
