#include "engine/anim/animation.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/scene/engine_types.h"

namespace engine {

namespace {

// A fade this close to its target has arrived; float steps would otherwise stop just short.
constexpr float kWeightEpsilon = 1e-4f;

}  // namespace

void FieldTraits<AnimationClip>::load(AnimationClip& f, const nlohmann::json& j, LoadContext& ctx) {
    if (!j.is_object() || !j.contains("name") || !j["name"].is_string() || j["name"].get<std::string>().empty())
        ctx.fail("a clip needs {\"name\": text, \"length\": seconds, \"loop\": bool, \"layer\": number}");
    f = AnimationClip{};
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& key = it.key();
        const auto& v = it.value();
        if (key == "name") {
            f.name = v.get<std::string>();
        } else if (key == "length") {
            if (!v.is_number() || v.get<float>() < 0.0f) ctx.fail("clip \"length\" must be seconds, 0 or more");
            f.length = v.get<float>();
        } else if (key == "loop") {
            if (!v.is_boolean()) ctx.fail("clip \"loop\" must be true or false");
            f.loop = v.get<bool>();
        } else if (key == "layer") {
            if (!v.is_number_integer()) ctx.fail("clip \"layer\" must be a whole number");
            f.layer = v.get<int32_t>();
        } else if (key == "tracks") {
            if (!v.is_array()) ctx.fail("clip \"tracks\" must be a list of tracks");
            f.tracks.resize(v.size());
            for (size_t i = 0; i < v.size(); ++i) load_track(f.tracks[i], v[i], ctx);
        } else if (key.empty() || key[0] != '_') {
            ctx.fail("unknown clip key \"" + key + "\"");
        }
    }
}

void Animation::sync_states() {
    if (states_.size() != clips.size()) states_.resize(clips.size());
}

int Animation::find(std::string_view name) const {
    for (size_t i = 0; i < clips.size(); ++i)
        if (clips[i].name == name) return static_cast<int>(i);
    return -1;
}

int Animation::find_or_log(std::string_view name) {
    sync_states();
    const int i = find(name);
    if (i < 0) log_line(fmt::format("Animation: \"{}\" has no clip \"{}\"", object().name(), name));
    return i;
}

void Animation::stop_state(State& s) { s = State{}; }

bool Animation::play() { return play(clip); }

bool Animation::play(std::string_view name) {
    const int i = find_or_log(name);
    if (i < 0) return false;
    for (size_t k = 0; k < clips.size(); ++k)
        if (clips[k].layer == clips[static_cast<size_t>(i)].layer) stop_state(states_[k]);
    State& s = states_[static_cast<size_t>(i)];
    s.playing = true;
    s.weight = s.target = 1.0f;
    return true;
}

bool Animation::cross_fade(std::string_view name, float seconds) {
    if (seconds <= 0.0f) return play(name);
    const int i = find_or_log(name);
    if (i < 0) return false;
    const float rate = 1.0f / seconds;
    const int32_t layer = clips[static_cast<size_t>(i)].layer;
    for (size_t k = 0; k < clips.size(); ++k) {
        State& s = states_[k];
        if (static_cast<int>(k) == i || clips[k].layer != layer || !s.playing) continue;
        s.target = 0.0f;
        s.fade_rate = rate;
    }
    State& s = states_[static_cast<size_t>(i)];
    if (!s.playing) {
        s = State{};
        s.playing = true;
    }
    s.target = 1.0f;
    s.fade_rate = rate;
    return true;
}

void Animation::stop() {
    for (auto& s : states_) stop_state(s);
}

void Animation::stop(std::string_view name) {
    sync_states();
    if (const int i = find(name); i >= 0) stop_state(states_[static_cast<size_t>(i)]);
}

bool Animation::is_playing(std::string_view name) const {
    const int i = find(name);
    return i >= 0 && static_cast<size_t>(i) < states_.size() && states_[static_cast<size_t>(i)].playing;
}

bool Animation::is_playing() const {
    return std::any_of(states_.begin(), states_.end(), [](const State& s) { return s.playing; });
}

float Animation::weight(std::string_view name) const {
    const int i = find(name);
    return i >= 0 && static_cast<size_t>(i) < states_.size() ? states_[static_cast<size_t>(i)].weight : 0.0f;
}

float Animation::time(std::string_view name) const {
    const int i = find(name);
    return i >= 0 && static_cast<size_t>(i) < states_.size() ? static_cast<float>(states_[static_cast<size_t>(i)].time)
                                                             : 0.0f;
}

void Animation::on_enable() {
    if (auto_played_) return;
    auto_played_ = true;
    if (play_automatically && !clip.empty()) play();
}

void Animation::update() {
    // The frame reads several arrays and writes limbs that each live in their own object: ask for
    // all of it at once, so that the cache misses of a large crowd overlap instead of following
    // one another. The limbs are looked up again where they are written.
    __builtin_prefetch(states_.data());
    __builtin_prefetch(clips.data());
    __builtin_prefetch(clip_channels_.data());
    __builtin_prefetch(channels_.data());
    __builtin_prefetch(segments_.data());
    Targets targets;
    resolve_targets(targets);
    sync_states();
    const float dt = engine().time().delta;
    for (size_t k = 0; k < clips.size(); ++k) {
        State& s = states_[k];
        if (!s.playing) continue;
        const double length = clips[k].length;
        s.time += dt;
        if (s.time >= length) {
            if (!clips[k].loop) {
                stop_state(s);
                continue;
            }
            s.time = length > 0.0 ? std::fmod(s.time, length) : 0.0;
        }
        if (s.weight != s.target) {
            const float step = s.fade_rate * dt;
            s.weight = s.target > s.weight ? std::min(s.target, s.weight + step) : std::max(s.target, s.weight - step);
            if (std::fabs(s.weight - s.target) < kWeightEpsilon) s.weight = s.target;
            if (s.weight <= 0.0f && s.target <= 0.0f) stop_state(s);
        }
    }
    if (!bound_ || bound_clips_ != clips.size()) {
        bind_tracks();
        resolve_targets(targets);
    }
    if (!channels_.empty()) apply_tracks(targets);
}

void Animation::resolve_targets(Targets& out) const {
    const size_t n = std::min(bindings_.size(), kResolvedTargets);
    for (size_t i = 0; i < n; ++i) {
        GameObject* o = engine().get(bindings_[i].target.id());
        out[i] = o;
        if (o) {
            __builtin_prefetch(&o->transform());
            __builtin_prefetch(reinterpret_cast<const char*>(&o->transform()) + sizeof(Transform) - 1);
        }
    }
}

void Animation::bind_tracks() {
    bound_ = true;
    bound_clips_ = clips.size();
    bindings_.clear();
    channels_.clear();
    segments_.clear();
    clip_channels_.assign(1, 0u);
    for (size_t c = 0; c < clips.size(); ++c) {
        for (size_t t = 0; t < clips[c].tracks.size(); ++t) {
            const AnimationTrack& track = clips[c].tracks[t];
            if (track.keys.empty()) continue;
            GameObject* target = track.target.empty() ? &object() : object().find_child(track.target);
            if (!target) {
                log_line(fmt::format("Animation: \"{}\" clip \"{}\" has no object \"{}\" to animate", object().name(),
                                     clips[c].name, track.target));
                continue;
            }
            size_t b = 0;
            while (b < bindings_.size() && !(bindings_[b].target == target->handle() && bindings_[b].property == track.property))
                ++b;
            if (b == bindings_.size()) {
                Binding binding;
                binding.target = target->handle();
                binding.property = track.property;
                const Transform& tr = target->transform();
                if (track.property == TrackProperty::Rotation) {
                    const Quat r = tr.local_rotation();
                    binding.rest = Vec4(r.x, r.y, r.z, r.w);
                } else {
                    binding.rest = Vec4(track.property == TrackProperty::Position ? tr.local_position() : tr.local_scale(), 0.0f);
                }
                bindings_.push_back(binding);
            }
            Channel ch;
            ch.binding = static_cast<uint32_t>(b);
            ch.track = bake_track(track, segments_);
            channels_.push_back(std::move(ch));
        }
        clip_channels_.push_back(static_cast<uint32_t>(channels_.size()));
    }
}

void Animation::apply_tracks(const Targets& targets) {
    for (auto& b : bindings_) {
        b.sum = Vec4(0.0f);
        b.weight = 0.0f;
    }
    const size_t bound = clip_channels_.empty() ? 0 : std::min(states_.size(), clip_channels_.size() - 1);
    for (size_t k = 0; k < bound; ++k) {
        const State& s = states_[k];
        if (!s.playing || s.weight <= 0.0f) continue;
        const float time = static_cast<float>(s.time);
        for (uint32_t c = clip_channels_[k]; c < clip_channels_[k + 1]; ++c) {
            Channel& ch = channels_[c];
            Binding& b = bindings_[ch.binding];
            Vec4 v = sample_baked(ch.track, segments_.data(), time, ch.cursor);
            if (b.property == TrackProperty::Rotation && glm::dot(v, b.rest) < 0.0f) v = -v;  // blend on one hemisphere
            b.sum += v * s.weight;
            b.weight += s.weight;
        }
    }
    for (size_t i = 0; i < bindings_.size(); ++i) {
        Binding& b = bindings_[i];
        if (b.weight <= 0.0f && !b.driven) continue;
        GameObject* target = i < kResolvedTargets ? targets[i] : engine().get(b.target.id());
        if (!target) continue;
        Transform& tr = target->transform();
        b.driven = b.weight > 0.0f;
        const float rest_share = b.weight < 1.0f ? 1.0f - b.weight : 0.0f;
        if (b.property == TrackProperty::Rotation) {
            tr.set_local_rotation(quat_from(b.sum + b.rest * rest_share));  // normalises
        } else {
            const Vec3 v = b.weight > 1.0f ? Vec3(b.sum) / b.weight : Vec3(b.sum + b.rest * rest_share);
            if (b.property == TrackProperty::Position)
                tr.set_local_position(v);
            else
                tr.set_local_scale(v);
        }
    }
}

void register_anim_types(Registry& r) { r.add<Animation>("Animation"); }

}  // namespace engine
