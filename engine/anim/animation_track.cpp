#include "engine/anim/animation_track.h"

#include <string>

namespace engine {

namespace {

// The segment that holds `time`: keys[i] .. keys[i + 1], with the fraction between them.
// Fewer than two keys, or a time outside them, gives the nearest key and a fraction of 0.
struct Segment {
    size_t i = 0;
    float t = 0.0f;
};

Segment find_segment(const std::vector<AnimationKey>& keys, float time) {
    if (keys.size() < 2 || time <= keys.front().time) return {0, 0.0f};
    if (time >= keys.back().time) return {keys.size() - 1, 0.0f};
    size_t i = 0;
    while (i + 2 < keys.size() && keys[i + 1].time <= time) ++i;
    const float span = keys[i + 1].time - keys[i].time;
    return {i, span > 0.0f ? (time - keys[i].time) / span : 1.0f};
}

}  // namespace

Vec3 sample_track(const AnimationTrack& track, float time) {
    if (track.keys.empty()) return Vec3(0.0f);
    const Segment s = find_segment(track.keys, time);
    if (s.t <= 0.0f) return track.keys[s.i].value;
    return track.keys[s.i].value + (track.keys[s.i + 1].value - track.keys[s.i].value) * s.t;
}

Quat sample_rotation(const AnimationTrack& track, const std::vector<Quat>& key_rotations, float time) {
    if (key_rotations.empty() || key_rotations.size() != track.keys.size()) return Quat(1.0f, 0.0f, 0.0f, 0.0f);
    const Segment s = find_segment(track.keys, time);
    if (s.t <= 0.0f) return key_rotations[s.i];
    return glm::slerp(key_rotations[s.i], key_rotations[s.i + 1], s.t);  // takes the shorter arc
}

void load_track(AnimationTrack& track, const nlohmann::json& j, LoadContext& ctx) {
    const char* form = "a track needs {\"target\": path, \"property\": \"position\"|\"rotation\"|\"scale\", "
                       "\"keys\": [[seconds, x, y, z], ...]}";
    if (!j.is_object() || !j.contains("keys")) ctx.fail(form);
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
                if (!track.keys.empty() && key_value.time < track.keys.back().time)
                    ctx.fail("track keys must be in ascending time");
                track.keys.push_back(key_value);
            }
        } else if (key.empty() || key[0] != '_') {
            ctx.fail("unknown track key \"" + key + "\"");
        }
    }
}

}  // namespace engine
