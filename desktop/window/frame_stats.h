#pragma once
// Frame statistics of a window run (--frame-stats): the CPU time of each frame (the main
// thread's: input, the engine's frame and the draw calls; not the wait for the swap, nor a wait
// inside GL for the rasteriser to finish) and the frames per second over the whole run.
// Header-only so that the summary can be checked without a display.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <ctime>
#include <string>
#include <vector>

#include <fmt/format.h>

namespace desktop {

// The calling thread's CPU seconds. Wall time would count a software GL's rasterising threads,
// which the main thread waits for inside GL calls, as the frame's CPU time.
inline double thread_cpu_seconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

class FrameStats {
public:
    // Room for a long run up front, so that recording never allocates in the frame loop.
    static constexpr size_t kReservedFrames = 60 * 60 * 10;

    FrameStats() { cpu_ms_.reserve(kReservedFrames); }

    void add_frame(double cpu_seconds) { cpu_ms_.push_back(cpu_seconds * 1000.0); }
    // Real seconds from the start of the first frame to the end of the last.
    void set_wall_seconds(double s) { wall_seconds_ = s; }
    size_t frames() const { return cpu_ms_.size(); }

    // The p-th percentile (0..100) of the frame CPU times in milliseconds, nearest rank; 0 for
    // no frames.
    double percentile_ms(double p) const {
        if (cpu_ms_.empty()) return 0.0;
        std::vector<double> sorted = cpu_ms_;
        std::sort(sorted.begin(), sorted.end());
        const double rank = std::ceil(p / 100.0 * static_cast<double>(sorted.size()));
        const size_t i = rank < 1.0 ? 0 : static_cast<size_t>(rank) - 1;
        return sorted[std::min(i, sorted.size() - 1)];
    }

    double fps() const { return wall_seconds_ > 0.0 ? static_cast<double>(frames()) / wall_seconds_ : 0.0; }

    // The one line printed at exit: "frames N  cpu p50 X ms  p99 Y ms  fps Z".
    std::string summary() const {
        return fmt::format("frames {}  cpu p50 {:.2f} ms  p99 {:.2f} ms  fps {:.1f}", frames(), percentile_ms(50.0),
                           percentile_ms(99.0), fps());
    }

private:
    std::vector<double> cpu_ms_;
    double wall_seconds_ = 0.0;
};

}  // namespace desktop
