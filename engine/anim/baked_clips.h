#pragma once
// A clip list made ready for playback, shared by every Animation that carries the same clips (a
// crowd spawned from one template plays from one copy, which stays in the cache).
//
// Each clip's time line is cut at every key time of any of its tracks. Inside one such span every
// track runs evenly from one value to the next: a rotation along one great arc (a part of a slerp
// is itself a slerp), a position or scale along a straight line. So a frame finds the span once
// per clip, not once per track, and blends each track with two weights, computed four tracks at a
// time. Before a track's first key it holds that key, after its last key the last.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/animation_track.h"

namespace engine {



struct BakedClips {
    // One animated property, named by its path below the animated object; the Animation that
    // plays the clips looks the objects up.
    struct Target {
        std::string path;
        TrackProperty property = TrackProperty::Rotation;
    };
    // The tracks of one clip that have keys (its rotations first, so that the straight ones share
    // lane groups that need no sines), and the spans of its time line.
    struct Clip {
        uint32_t first_channel = 0;  // into channel_targets
        uint32_t channel_count = 0;
        uint32_t first_span = 0;  // into spans
        uint32_t span_count = 0;  // at least one when the clip has a channel
    };
    struct Span {
        float start = 0.0f;     // clip seconds
        float inv_span = 0.0f;  // 1 / seconds to the next cut; 0 for the last span (it holds)
        uint32_t first_lane_group = 0;  // into lane_groups: ceil(channel_count / 4) of them
        uint32_t first_value = 0;       // into values: from, to for each channel in turn
        uint32_t arc_groups = 0;        // a bit for each of the first 32 lane groups with an arc in it
        bool short_arcs = true;         // no arc beyond kShortArc (arc_series.h): shorter series do
    };
    // The arcs of four channels inside one span, side by side. A lane that blends straight (a
    // position, a scale, or two rotations too close for the sine of their arc) has every bit of
    // `straight` set.
    struct alignas(16) LaneGroup {
        float arc[4];
        float cot_arc[4];
        float inv_sin_arc[4];
        uint32_t straight[4];
    };

    std::vector<AnimationClip> source;  // what was baked: the key the copies are shared by
    std::vector<Target> targets;
    std::vector<Clip> clips;
    std::vector<uint32_t> channel_targets;  // the target of each channel
    std::vector<Span> spans;
    std::vector<LaneGroup> lane_groups;
    std::vector<Vec4> values;  // a position or scale in xyz, or a quaternion (x, y, z, w)
    uint32_t lanes = 0;        // the most channels of any clip, rounded up to four
};

// The baked form of `clips`, shared with every other caller that passed equal clips while the
// earlier copy is still in use.
std::shared_ptr<const BakedClips> share_baked_clips(const std::vector<AnimationClip>& clips);

// Blend weights of a clip's channels at `time`, for values[first_value + 2c] (from) and
// values[first_value + 2c + 1] (to): value = from * from_weight[c] + to * to_weight[c].
// `span` is the caller's span index from the last call (0 to begin with). Both outputs hold
// room for the channel count rounded up to four.
void clip_weights(const BakedClips& baked, const BakedClips::Clip& clip, float time, uint32_t& span,
                  float* from_weight, float* to_weight);

// from * a + to * b, four lanes at once.
inline Vec4 blend_values(const Vec4& from, const Vec4& to, float a, float b) {
    using F4 = float __attribute__((vector_size(16)));
    F4 f;
    F4 t;
    __builtin_memcpy(&f, &from, sizeof f);
    __builtin_memcpy(&t, &to, sizeof t);
    const F4 v = f * a + t * b;
    Vec4 out;
    __builtin_memcpy(&out, &v, sizeof out);
    return out;
}

}  // namespace engine
