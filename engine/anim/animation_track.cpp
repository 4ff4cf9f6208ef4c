/*
 * Turns a track's keys into segments whose divisions and trigonometry are done ahead, and reads a
 * value back from them at a given time. load_track accepts keys only in ascending time, and
 * bake_track relies on that order when it takes the first and last key as the track's range.
 * sample_baked answers times outside that range directly, and otherwise finds the segment around
 * the time and blends across it. The segment pool and the cursor belong to the caller, so sampling
 * keeps no state here.
 */
#include "engine/anim/animation_track.h"

#include <cmath>
#include <limits>
#include <string>

#include "engine/anim/arc_series.h"

namespace engine {

namespace {

// Keys whose quaternions are this close (cosine of the arc) blend straight: the sine of the arc
// would be too small to divide by. The same threshold as glm::slerp's.
constexpr float kStraightCos = 1.0f - std::numeric_limits<float>::epsilon();

Vec4 as_vec4(Quat q) { return Vec4(q.x, q.y, q.z, q.w); }

}  // namespace

BakedTrack bake_track(const AnimationTrack& track, std::vector<TrackSegment>& pool) {
    BakedTrack baked;
    baked.property = track.property;
    baked.first_segment = static_cast<uint32_t>(pool.size());
    // The zero segment, with both times left at 0, makes the sampler return a zero vector from its
    // range tests at every time.
    if (track.keys.empty()) {
        pool.push_back(TrackSegment{});
        baked.segment_count = 1;
        return baked;
    }
    const bool rotation = track.property == TrackProperty::Rotation;
    auto value_of = [&](const AnimationKey& k) { return rotation ? as_vec4(euler_to_quat(k.value)) : Vec4(k.value, 0.0f); };
    baked.first_time = track.keys.front().time;
    baked.last_time = track.keys.back().time;
    // First and last time are equal here, so the sampler's range tests return the value and no
    // blend is reached.
    if (track.keys.size() == 1) {
        TrackSegment only;
        only.start = baked.first_time;
        only.from = only.to = value_of(track.keys.front());
        pool.push_back(only);
        baked.segment_count = 1;
        return baked;
    }
    Vec4 next = value_of(track.keys.front());
    for (size_t i = 0; i + 1 < track.keys.size(); ++i) {
        TrackSegment seg;
        seg.start = track.keys[i].time;
        const float span = track.keys[i + 1].time - seg.start;
        seg.inv_span = span > 0.0f ? 1.0f / span : 0.0f;
        seg.from = next;
        next = value_of(track.keys[i + 1]);
        seg.to = next;
        if (rotation) {
            float cos_arc = glm::dot(seg.from, seg.to);
            // A quaternion and its negative are the same rotation. Only this segment's copy is
            // flipped: `next` keeps its sign, so the following segment starts from the key as
            // converted, and a sampled quaternion may change sign at a key.
            if (cos_arc < 0.0f) {  // the shorter arc
                seg.to = -seg.to;
                cos_arc = -cos_arc;
            }
            if (cos_arc <= kStraightCos) {
                // A dot product of -0.5 becomes a cosine of 0.5 after the flip: arc 1.047,
                // inv_sin_arc 1.155, cot_arc 0.577. The cosine is never negative here, which keeps
                // the arc within the range of sin_cos_quarter_turn.
                seg.arc = std::acos(cos_arc);
                const float sin_arc = std::sin(seg.arc);
                seg.inv_sin_arc = 1.0f / sin_arc;
                seg.cot_arc = cos_arc / sin_arc;
            }
        }
        pool.push_back(seg);
    }
    baked.segment_count = static_cast<uint32_t>(pool.size()) - baked.first_segment;
    return baked;
}

Vec4 sample_baked(const BakedTrack& track, const TrackSegment* pool, float time, uint32_t& cursor) {
    const TrackSegment* segs = pool + track.first_segment;
    const uint32_t n = track.segment_count;
    if (time <= track.first_time) {
        cursor = 0;
        return segs[0].from;
    }
    if (time >= track.last_time) return segs[n - 1].to;
    // A cursor whose segment starts after `time` (a loop wrapped, or the clip restarted) sends the
    // search back to segment 0, which starts before any time that gets here.
    uint32_t i = cursor < n && segs[cursor].start <= time ? cursor : 0;
    while (i + 1 < n && segs[i + 1].start <= time) ++i;
    cursor = i;
    const TrackSegment& seg = segs[i];
    const float t = seg.inv_span > 0.0f ? (time - seg.start) * seg.inv_span : 1.0f;
    if (t <= 0.0f) return seg.from;
    if (track.property != TrackProperty::Rotation || seg.inv_sin_arc == 0.0f) return seg.from + (seg.to - seg.from) * t;
    float s;
    float c;
    // Halfway along an arc of 1.047, s is 0.5 and c is 0.866, so both keys get the weight 0.577.
    sin_cos_quarter_turn(t * seg.arc, s, c);
    // sin((1 - t) arc) / sin(arc) = cos(t arc) - sin(t arc) cot(arc)
    return seg.from * (c - s * seg.cot_arc) + seg.to * (s * seg.inv_sin_arc);
}

void load_track(AnimationTrack& track, const nlohmann::json& j, LoadContext& ctx) {
    const char* form = "a track needs {\"target\": path, \"property\": \"position\"|\"rotation\"|\"scale\", "
                       "\"keys\": [[seconds, x, y, z], ...]}";
    if (!j.is_object() || !j.contains("keys")) ctx.fail(form);
    // A field the scene leaves out keeps its default: a rotation of the animated object itself.
    track = AnimationTrack{};
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& key = it.key();
        const auto& v = it.value();
        if (key == "target") {
            if (!v.is_string()) ctx.fail("track \"target\" must be a path of names");
            track.target = v.get<std::string>();
        } else if (key == "property") {
            FieldTraits<TrackProperty>::load(track.property, v, ctx);
        } else if (key == "keys") {
            if (!v.is_array() || v.empty()) ctx.fail("track \"keys\" must be a list of [seconds, x, y, z]");
            for (const auto& k : v) {
                if (!k.is_array() || k.size() != 4) ctx.fail("a key is [seconds, x, y, z]");
                for (const auto& n : k)
                    if (!n.is_number()) ctx.fail("a key is [seconds, x, y, z]");
                AnimationKey key_value{k[0].get<float>(), Vec3(k[1].get<float>(), k[2].get<float>(), k[3].get<float>())};
                if (key_value.time < 0.0f) ctx.fail("a key's time must be 0 or more");
                // Equal times pass; bake_track gives such a pair an inv_span of 0 instead of
                // dividing by zero.
                if (!track.keys.empty() && key_value.time < track.keys.back().time)
                    ctx.fail("track keys must be in ascending time");
                track.keys.push_back(key_value);
            }
        } else if (key.empty() || key[0] != '_') {
            // Names that start with an underscore are skipped without an error.
            ctx.fail("unknown track key \"" + key + "\"");
        }
    }
}

}  // namespace engine
