#pragma once
// The 3D view's quality in steps, and the ladder that picks one from the frame times the window
// measures: it steps down, one rung at a time, while frames miss the display's interval, and back
// up once frames leave clear room. A rung that was just left for being too slow waits longer
// each time before it is tried again, so a GPU at the edge does not flicker between two rungs.
// Header-only and fed frame times, not a clock, so that the stepping is tested without a display.
#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace desktop {

// What one rung draws with. The interface is always drawn at the window's full resolution.
struct QualityStep {
    const char* name;
    float render_scale;     // share of the window's size the 3D view is drawn at, then scaled up
    bool multisample;       // 4x multisampling of the 3D view
    int shadow_map_size;    // texels a side
    float shadow_distance;  // metres of the view that get shadows
    // Multiplies the screen radii at which models switch to their far versions and small things
    // are left out: far versions come sooner and distant small scenery drops out earlier.
    float detail_pixels;
};

// Finest first. The first rungs cost the least to look at: multisampling goes before the
// picture gets softer; the shadows shrink to the truck's surroundings before the view is drawn
// at half size.
inline constexpr std::array<QualityStep, 6> kQualitySteps{{
    {"high", 1.0f, true, 1536, 50.0f, 1.0f},
    {"high-nomsaa", 1.0f, false, 1536, 50.0f, 1.0f},
    {"medium-high", 0.85f, false, 1024, 40.0f, 1.25f},
    {"medium", 0.75f, false, 1024, 32.0f, 1.5f},
    {"medium-low", 0.62f, false, 768, 26.0f, 2.0f},
    {"low", 0.5f, false, 512, 20.0f, 2.5f},
}};
inline constexpr size_t kQualityHigh = 0;
inline constexpr size_t kQualityMedium = 3;
inline constexpr size_t kQualityLow = kQualitySteps.size() - 1;

// `--quality`: a rung by its name (high, medium and low are the ones a player needs; the rungs
// between them are there to compare), or none for the ladder (auto). Unknown names are refused
// by the command line before they get here.
inline std::optional<size_t> fixed_quality(std::string_view name) {
    for (size_t i = 0; i < kQualitySteps.size(); ++i)
        if (name == kQualitySteps[i].name) return i;
    return std::nullopt;
}

// What `--quality` takes: auto, then every rung finest first.
inline std::vector<std::string> quality_choices() {
    std::vector<std::string> names{"auto"};
    for (const QualityStep& s : kQualitySteps) names.emplace_back(s.name);
    return names;
}

class QualityLadder {
public:
    // Frames measured before each decision (about half a second at 60 fps).
    static constexpr size_t kWindowFrames = 30;
    // Frames not measured after a change: buffers are remade and the first frames of a new size
    // are not its cost.
    static constexpr int kSettleFrames = 10;
    // Down when the median frame misses the interval by this share; up when even the slow tenth
    // of the frames leaves this share of it free. The gap between the two is the hysteresis.
    // Where the swap may wait for the display, a frame that holds the rate reads as the whole
    // interval, so only a clear miss counts; uncapped, a frame's time is its work alone and the
    // rate is held only with a little to spare.
    static constexpr double kDownOver = 1.08;
    static constexpr double kDownOverUncapped = 0.95;
    static constexpr double kUpUnder = 0.72;
    // Windows in a row with room before stepping up; doubled each time a step up had to be
    // taken back soon, up to the limit (about a minute).
    static constexpr int kUpWindows = 3;
    static constexpr int kUpWindowsLimit = 96;
    // A step down within this many windows of a step up counts as that step up failing.
    static constexpr int kFailedUpWindows = 8;

    // `interval` is the display's frame time in seconds; `fixed` pins one rung (no stepping);
    // `swap_may_wait` is false when the swap never waits for the display (vsync off).
    explicit QualityLadder(double interval, std::optional<size_t> fixed = std::nullopt, bool swap_may_wait = true)
        : interval_(interval > 0.0 ? interval : 1.0 / 60.0), down_over_(swap_may_wait ? kDownOver : kDownOverUncapped),
          fixed_(fixed.has_value()),
          step_(fixed ? std::min(*fixed, kQualityLow) : kQualityHigh) {}

    size_t step() const { return step_; }
    const QualityStep& current() const { return kQualitySteps[step_]; }
    bool automatic() const { return !fixed_; }
    int changes() const { return changes_; }
    size_t lowest_used() const { return lowest_; }
    // The median frame time of the last measured window, in seconds (0 before the first).
    double last_median() const { return median_; }

    // One frame's time in seconds (its work: the wait that caps the frame rate left out).
    // True when the rung changed.
    bool add_frame(double seconds) {
        if (settle_ > 0) {
            --settle_;
            return false;
        }
        window_[count_++] = seconds;
        if (count_ < kWindowFrames) return false;
        count_ = 0;
        ++windows_since_up_;
        std::array<double, kWindowFrames> sorted = window_;
        std::sort(sorted.begin(), sorted.end());
        const double median = median_ = sorted[kWindowFrames / 2];
        const double slow_tenth = sorted[kWindowFrames - kWindowFrames / 10];
        if (fixed_) return false;  // measured for the debug view, never stepped
        if (median > interval_ * down_over_ && step_ < kQualityLow) {
            if (stepped_up_ && windows_since_up_ <= kFailedUpWindows)
                up_windows_needed_ = std::min(up_windows_needed_ * 2, kUpWindowsLimit);
            stepped_up_ = false;
            return change(step_ + 1);
        }
        if (slow_tenth < interval_ * kUpUnder && step_ > kQualityHigh) {
            if (++room_windows_ >= up_windows_needed_) {
                windows_since_up_ = 0;
                stepped_up_ = true;
                return change(step_ - 1);
            }
        } else {
            room_windows_ = 0;
        }
        return false;
    }

    // "auto: medium (3 changes, lowest medium-low)" or "high (fixed)".
    std::string describe() const {
        if (fixed_) return std::string(current().name) + " (fixed)";
        return std::string("auto: ") + current().name + " (" + std::to_string(changes_) + " changes, lowest " +
               kQualitySteps[lowest_].name + ")";
    }

private:
    double interval_;
    double down_over_;
    bool fixed_;
    size_t step_;
    size_t lowest_ = step_;
    std::array<double, kWindowFrames> window_{};
    size_t count_ = 0;
    int settle_ = 0;
    int room_windows_ = 0;
    int up_windows_needed_ = kUpWindows;
    int windows_since_up_ = 0;
    bool stepped_up_ = false;
    int changes_ = 0;
    double median_ = 0.0;

    bool change(size_t to) {
        step_ = to;
        lowest_ = std::max(lowest_, step_);
        ++changes_;
        count_ = 0;
        room_windows_ = 0;
        settle_ = kSettleFrames;
        return true;
    }
};

}  // namespace desktop
