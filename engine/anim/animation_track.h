#pragma once
// Transform keyframe tracks: a clip's curves for the position, rotation or scale of one object in
// the animated object's subtree, named by its path below that object ("Body/Leg_L"; "" is the
// animated object itself). Values are local: a position in the parent's frame, a rotation as the
// engine's Euler degrees (pitch, yaw, roll), a scale factor per axis. Between two keys a value
// runs straight from one to the other (rotations along the shorter arc); before the first key it
// holds the first, after the last the last.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/math.h"
#include "engine/scene/field_extras.h"

namespace engine {

enum class TrackProperty : uint8_t { Position, Rotation, Scale };

struct TrackPropertyNames {
    static constexpr EnumNames<TrackProperty, 3> kNames{{"position", "rotation", "scale"}};
};

template <>
struct FieldTraits<TrackProperty> : NamedEnumTraits<TrackProperty, TrackPropertyNames> {};

struct AnimationKey {
    float time = 0.0f;  // seconds into the clip
    Vec3 value{0.0f};
    bool operator==(const AnimationKey&) const = default;
};

struct AnimationTrack {
    std::string target;
    TrackProperty property = TrackProperty::Rotation;
    std::vector<AnimationKey> keys;  // ascending times
    bool operator==(const AnimationTrack&) const = default;
};

struct AnimationClip {
    std::string name;
    float length = 1.0f;  // seconds
    bool loop = false;
    int32_t layer = 0;
    std::vector<AnimationTrack> tracks;
    bool operator==(const AnimationClip&) const = default;
};

// A track made ready for playback: one segment per pair of neighbouring keys, holding what a
// frame needs to blend inside it, so that sampling does no search from the first key and no
// inverse trigonometry. Rotations are kept as quaternions and turn along the shorter arc at an
// even rate, as a slerp does.
struct TrackSegment {
    float start = 0.0f;     // clip seconds of the first key
    float inv_span = 0.0f;  // 1 / seconds to the second key; 0 for keys at the same time
    float cot_arc = 0.0f;   // rotations: cos / sin of the arc between the keys
    float inv_sin_arc = 0.0f;  // rotations: 1 / sin of the arc; 0 blends straight (keys nearly equal)
    float arc = 0.0f;       // rotations: the angle between the keys' quaternions, radians
    Vec4 from{0.0f};        // the first key: a position or scale in xyz, or a quaternion (x, y, z, w)
    Vec4 to{0.0f};          // the second key (a rotation on the same hemisphere as `from`)
};

// A baked track: its segments lie in a pool shared by the tracks of one animation, so that a
// frame's samples read one packed array.
struct BakedTrack {
    TrackProperty property = TrackProperty::Rotation;
    float first_time = 0.0f;
    float last_time = 0.0f;
    uint32_t first_segment = 0;  // index into the pool
    uint32_t segment_count = 0;  // at least one; a single key gives from == to
};

// Appends the track's segments to `pool`. A track with no keys reads as zero.
BakedTrack bake_track(const AnimationTrack& track, std::vector<TrackSegment>& pool);

// The value at `time` (clip seconds): a position or scale in xyz, or a quaternion (x, y, z, w).
// `cursor` is the caller's segment index from the last sample (0 to begin with): playback moves
// forward, so the search starts there.
Vec4 sample_baked(const BakedTrack& track, const TrackSegment* pool, float time, uint32_t& cursor);

inline Quat quat_from(Vec4 v) { return Quat(v.w, v.x, v.y, v.z); }

// Scene value: {"target": "Body/Leg_L", "property": "rotation", "keys": [[0, 20, 0, 0], [0.5, -20, 0, 0]]};
// each key is [seconds, x, y, z], in ascending time. Called by the clip loader.
void load_track(AnimationTrack& track, const nlohmann::json& j, LoadContext& ctx);

}  // namespace engine
