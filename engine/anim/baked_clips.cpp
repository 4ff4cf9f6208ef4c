/*
 * Turns a list of clips into packed tables for playback and computes the per-channel blend weights
 * a frame needs from them. share_baked_clips hashes the list, looks for a live copy with equal
 * contents and bakes one only when there is none. Baking samples the tracks at the cut times and
 * stores each span's end values, arc constants and straight masks. clip_weights then reads those
 * tables without changing them; the playback position lives in the caller's span index, so one
 * baked copy can serve many players.
 */
#include "engine/anim/baked_clips.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <mutex>
#include <unordered_map>

#include "engine/anim/arc_series.h"
#include "engine/compat/bit_cast.h"

namespace engine {

namespace {

// Rotations this close (cosine of the arc) blend straight: the sine of the arc would be too small
// to divide by. The same threshold as glm::slerp's.
constexpr float kStraightCos = 1.0f - std::numeric_limits<float>::epsilon();

// ---- baking

size_t hash_clips(const std::vector<AnimationClip>& clips) {
    // The hash only picks a bucket and equality is checked afterwards, so a collision costs a
    // comparison and never returns the wrong clips. Floats go in by bit pattern: 0.0 and -0.0
    // compare equal but hash apart, which at worst gives a second copy.
    size_t h = clips.size();
    auto mix = [&h](size_t v) { h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2); };
    auto mix_float = [&mix](float f) { mix(engine::bit_cast<uint32_t>(f)); };
    for (const auto& c : clips) {
        mix(std::hash<std::string>{}(c.name));
        mix_float(c.length);
        // The loop flag takes bit 0 and the layer is shifted past it, so neither overwrites the
        // other.
        mix(static_cast<size_t>(c.loop) | (static_cast<size_t>(static_cast<uint32_t>(c.layer)) << 1));
        for (const auto& t : c.tracks) {
            mix(std::hash<std::string>{}(t.target));
            mix(static_cast<size_t>(t.property));
            for (const auto& k : t.keys) {
                mix_float(k.time);
                mix_float(k.value.x);
                mix_float(k.value.y);
                mix_float(k.value.z);
            }
        }
    }
    return h;
}

// Returns the index of the path and property pair, adding it on first use. Clips that drive the
// same property of the same object thus share one target index.
uint32_t intern_target(BakedClips& b, const AnimationTrack& track) {
    for (uint32_t i = 0; i < b.targets.size(); ++i)
        if (b.targets[i].path == track.target && b.targets[i].property == track.property) return i;
    b.targets.push_back({track.target, track.property});
    return static_cast<uint32_t>(b.targets.size() - 1);
}

void bake_clip(BakedClips& b, const AnimationClip& clip) {
    BakedClips::Clip out;
    out.first_channel = static_cast<uint32_t>(b.channel_targets.size());
    out.first_span = static_cast<uint32_t>(b.spans.size());
    std::vector<TrackSegment> pool;
    std::vector<BakedTrack> tracks;
    std::vector<float> cuts;
    for (const bool rotations : {true, false}) {
        for (const AnimationTrack& track : clip.tracks) {
            // Tracks without keys get no channel, so a channel number is not an index into
            // clip.tracks.
            if (track.keys.empty() || (track.property == TrackProperty::Rotation) != rotations) continue;
            b.channel_targets.push_back(intern_target(b, track));
            tracks.push_back(bake_track(track, pool));
            for (const auto& k : track.keys) cuts.push_back(k.time);
        }
    }
    out.channel_count = static_cast<uint32_t>(tracks.size());
    // Rounds up to whole groups of four: 5 channels need 8 lanes.
    b.lanes = std::max(b.lanes, (out.channel_count + 3) & ~3u);
    if (tracks.empty()) {
        // A clip without channels still gets its entry, which keeps baked clip indices equal to
        // those of the source list.
        b.clips.push_back(out);
        return;
    }
    std::sort(cuts.begin(), cuts.end());
    // Tracks keyed at 0, 1 and at 0, 0.5, 1 give the cuts 0, 0.5, 1 and so three spans, the last
    // one holding. Removing duplicates also keeps the division for inv_span away from zero.
    cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
    const uint32_t groups = (out.channel_count + 3) / 4;
    // One cursor per track, since each finds its own segment. The cuts are visited in ascending
    // order, so the cursors only have to move forward.
    std::vector<uint32_t> cursors(tracks.size(), 0);
    auto sample = [&](size_t c, float time) { return sample_baked(tracks[c], pool.data(), time, cursors[c]); };
    for (size_t i = 0; i < cuts.size(); ++i) {
        const bool last = i + 1 == cuts.size();
        BakedClips::Span span;
        span.start = cuts[i];
        span.inv_span = last ? 0.0f : 1.0f / (cuts[i + 1] - cuts[i]);
        span.first_lane_group = static_cast<uint32_t>(b.lane_groups.size());
        span.first_value = static_cast<uint32_t>(b.values.size());
        b.lane_groups.resize(b.lane_groups.size() + groups, BakedClips::LaneGroup{});
        for (size_t c = 0; c < tracks.size(); ++c) {
            const Vec4 from = sample(c, cuts[i]);
            Vec4 to = last ? from : sample(c, cuts[i + 1]);
            BakedClips::LaneGroup& g = b.lane_groups[span.first_lane_group + c / 4];
            const size_t lane = c % 4;
            // Straight is the default; only a rotation with a usable arc clears the mask below.
            g.straight[lane] = ~0u;
            if (tracks[c].property == TrackProperty::Rotation) {
                // A key inside the span's track segment may come back with the other sign: the
                // part of the arc between the two cuts is the shorter one.
                float cos_arc = glm::dot(from, to);
                if (cos_arc < 0.0f) {
                    // A quaternion and its negation are the same rotation, so flipping the sign
                    // changes the path and not the end pose.
                    to = -to;
                    cos_arc = -cos_arc;
                }
                // A dot product that rounding pushes above 1 also stays on the straight path, so
                // acos never receives it.
                if (cos_arc <= kStraightCos) {
                    g.arc[lane] = std::acos(cos_arc);
                    const float sin_arc = std::sin(g.arc[lane]);
                    g.inv_sin_arc[lane] = 1.0f / sin_arc;
                    g.cot_arc[lane] = cos_arc / sin_arc;
                    g.straight[lane] = 0u;
                    // Groups from the 33rd on have no bit here; clip_weights always runs the full
                    // arc calculation for them.
                    if (c / 4 < 32) span.arc_groups |= 1u << (c / 4);
                    if (g.arc[lane] > kShortArc) span.short_arcs = false;
                }
            }
            b.values.push_back(from);
            b.values.push_back(to);
        }
        b.spans.push_back(span);
    }
    out.span_count = static_cast<uint32_t>(cuts.size());
    b.clips.push_back(out);
}

std::shared_ptr<BakedClips> bake(const std::vector<AnimationClip>& clips) {
    auto b = std::make_shared<BakedClips>();
    b->source = clips;
    for (const auto& clip : clips) bake_clip(*b, clip);
    return b;
}

// ---- weights

using F4 = float __attribute__((vector_size(16)));
using U4 = uint32_t __attribute__((vector_size(16)));

F4 splat(float v) { return F4{v, v, v, v}; }

F4 load(const float* p) {
    F4 v;
    __builtin_memcpy(&v, p, sizeof v);
    return v;
}

}  // namespace

std::shared_ptr<const BakedClips> share_baked_clips(const std::vector<AnimationClip>& clips) {
    // Engines on several threads (tests) may bake at once; a bake is rare, so one lock does.
    static std::mutex mutex;
    // Weak pointers let a copy be freed with its last user; the table itself keeps none alive.
    static std::unordered_map<size_t, std::vector<std::weak_ptr<const BakedClips>>> shared;
    const size_t key = hash_clips(clips);
    std::lock_guard lock(mutex);
    auto& bucket = shared[key];
    std::erase_if(bucket, [](const auto& w) { return w.expired(); });
    for (const auto& w : bucket)
        if (auto b = w.lock(); b && b->source == clips) return b;
    // Baking happens under the lock, so two threads asking for equal clips cannot both bake them.
    std::shared_ptr<const BakedClips> b = bake(clips);
    bucket.push_back(b);
    return b;
}

// The clip must have at least one channel, because a span is read unconditionally. Weights are
// written four at a time, including lanes past the last channel.
void clip_weights(const BakedClips& baked, const BakedClips::Clip& clip, float time, uint32_t& span,
                  float* from_weight, float* to_weight) {
    const BakedClips::Span* spans = baked.spans.data() + clip.first_span;
    // Resumes from the caller's span, or restarts at 0 when time has moved back before it, as
    // after a loop. With starts 0, 0.5, 1 and span 1, time 0.75 stays at 1 and time 0.1 goes back
    // to 0.
    uint32_t i = span < clip.span_count && spans[span].start <= time ? span : 0;
    while (i + 1 < clip.span_count && spans[i + 1].start <= time) ++i;
    span = i;
    const BakedClips::Span& sp = spans[i];
    // With start 0.5 and inv_span 2, time 0.75 gives 0.5. The clamp holds the first value before
    // the first cut, and the last span's zero inv_span keeps t at 0.
    const float t = std::clamp((time - sp.start) * sp.inv_span, 0.0f, 1.0f);
    const F4 tv = splat(t);
    const F4 one_minus = splat(1.0f - t);
    const BakedClips::LaneGroup* groups = baked.lane_groups.data() + sp.first_lane_group;
    for (uint32_t g = 0; g * 4 < clip.channel_count; ++g) {
        if (g < 32 && !(sp.arc_groups >> g & 1u)) {  // straight lanes only
            __builtin_memcpy(from_weight + 4 * g, &one_minus, sizeof one_minus);
            __builtin_memcpy(to_weight + 4 * g, &tv, sizeof tv);
            continue;
        }
        const BakedClips::LaneGroup& lanes = groups[g];
        F4 s;
        F4 c;
        if (sp.short_arcs)
            sin_cos_short_arc(tv * load(lanes.arc), s, c);
        else
            sin_cos_quarter_turn(tv * load(lanes.arc), s, c);
        // sin((1 - t) arc) / sin(arc) = cos(t arc) - sin(t arc) cot(arc)
        const F4 arc_from = c - s * load(lanes.cot_arc);
        const F4 arc_to = s * load(lanes.inv_sin_arc);
        U4 straight;
        __builtin_memcpy(&straight, lanes.straight, sizeof straight);
        // The vector casts reinterpret bits rather than convert numbers, so each all-ones or
        // all-zeros mask picks one whole float per lane without branching.
        const U4 from = (straight & (U4)one_minus) | (~straight & (U4)arc_from);
        const U4 to = (straight & (U4)tv) | (~straight & (U4)arc_to);
        __builtin_memcpy(from_weight + 4 * g, &from, sizeof from);
        __builtin_memcpy(to_weight + 4 * g, &to, sizeof to);
    }
}

}  // namespace engine
