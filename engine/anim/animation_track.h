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
};

struct AnimationTrack {
    std::string target;
    TrackProperty property = TrackProperty::Rotation;
    std::vector<AnimationKey> keys;  // ascending times
};

// The track's value at `time` (clip seconds) as a vector: rotations come back in Euler degrees.
// No keys: zero.
Vec3 sample_track(const AnimationTrack& track, float time);
// The same for a rotation track, as a quaternion; `key_rotations` holds each key's value turned
// into a quaternion once (same order as the keys), so that a frame blends without trigonometry.
Quat sample_rotation(const AnimationTrack& track, const std::vector<Quat>& key_rotations, float time);

// Scene value: {"target": "Body/Leg_L", "property": "rotation", "keys": [[0, 20, 0, 0], [0.5, -20, 0, 0]]};
// each key is [seconds, x, y, z], in ascending time. Called by the clip loader.
void load_track(AnimationTrack& track, const nlohmann::json& j, LoadContext& ctx);

}  // namespace engine
