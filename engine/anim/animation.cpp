#include "engine/anim/animation.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/runtime/engine.h"
#include "engine/core/log.h"
#include "engine/scene/engine_types.h"

namespace engine {

namespace {

// A fade this close to its target has arrived; float steps would otherwise stop just short.
constexpr float kWeightEpsilon = 1e-4f;

// Room on the stack for one frame's blend; larger figures blend in the component's own scratch.
constexpr size_t kStackBindings = 32;
// Checked against the baked lane count, because each blend needs two weights, from and to, per
// lane.
constexpr size_t kStackChannels = 64;

// Poses by distance to the camera: a limb's swing a few pixels tall reads as smooth at half or a
// quarter of the frame rate.
constexpr float kEveryFrameDistance = 20.0f;
constexpr float kEverySecondFrameDistance = 45.0f;
// A sphere that holds a figure with its limbs out, for whether it may be in the view.
constexpr float kFigureRadius = 2.0f;

}  // namespace

void FieldTraits<AnimationClip>::load(AnimationClip& f, const nlohmann::json& j, LoadContext& ctx) {
    if (!j.is_object() || !j.contains("name") || !j["name"].is_string() || j["name"].get<std::string>().empty())
        ctx.fail("a clip needs {\"name\": text, \"length\": seconds, \"loop\": bool, \"layer\": number}");
    // Starting from a fresh clip means keys left out of the JSON take their defaults rather than
    // values from an earlier load.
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
            // nlohmann keeps 2.0 as a float, so it is refused here although its value is whole.
            if (!v.is_number_integer()) ctx.fail("clip \"layer\" must be a whole number");
            f.layer = v.get<int32_t>();
        } else if (key == "tracks") {
            if (!v.is_array()) ctx.fail("clip \"tracks\" must be a list of tracks");
            f.tracks.resize(v.size());
            for (size_t i = 0; i < v.size(); ++i) load_track(f.tracks[i], v[i], ctx);
        } else if (key.empty() || key[0] != '_') {
            // Keys that begin with an underscore, such as "_note", are passed over so that a scene
            // can carry remarks.
            ctx.fail("unknown clip key \"" + key + "\"");
        }
    }
}

// states_[k] belongs to clips[k]. Resizing keeps the states by index, so a clip inserted or
// removed in the middle leaves later states attached to different clips.
void Animation::sync_states() {
    if (states_.size() != clips.size()) states_.resize(clips.size());
}

// With duplicate names the first clip wins; -1 means no match.
int Animation::find(std::string_view name) const {
    for (size_t i = 0; i < clips.size(); ++i)
        if (clips[i].name == name) return static_cast<int>(i);
    return -1;
}

// Syncs before searching, so an index it returns is valid in states_ as well as in clips.
int Animation::find_or_log(std::string_view name) {
    sync_states();
    const int i = find(name);
    if (i < 0) log_line(fmt::format("Animation: \"{}\" has no clip \"{}\"", object().name(), name));
    return i;
}

void Animation::stop_state(State& s) { s = State{}; }

bool Animation::play() { return play(clip); }

// Stops every clip on the same layer, the named one included, so playing a running clip restarts
// it. Other layers play on. An unknown name returns false before any state is touched.
bool Animation::play(std::string_view name) {
    engine().settle_step(*this);
    const int i = find_or_log(name);
    if (i < 0) return false;
    for (size_t k = 0; k < clips.size(); ++k)
        if (clips[k].layer == clips[static_cast<size_t>(i)].layer) stop_state(states_[k]);
    State& s = states_[static_cast<size_t>(i)];
    s.playing = true;
    // Weight equal to target means update() has no fade to run, and the clip counts in full from
    // the next step.
    s.weight = s.target = 1.0f;
    return true;
}

// Fades the named clip towards 1 and the playing clips of its layer towards 0. A time of zero or
// less would give no usable rate, so it becomes a plain play().
bool Animation::cross_fade(std::string_view name, float seconds) {
    if (seconds <= 0.0f) return play(name);
    engine().settle_step(*this);
    const int i = find_or_log(name);
    if (i < 0) return false;
    // The rate covers a full 0 to 1 change. With 2 seconds it is 0.5 per second, so a clip already
    // at weight 0.5 arrives after 1 second.
    const float rate = 1.0f / seconds;
    const int32_t layer = clips[static_cast<size_t>(i)].layer;
    for (size_t k = 0; k < clips.size(); ++k) {
        State& s = states_[k];
        if (static_cast<int>(k) == i || clips[k].layer != layer || !s.playing) continue;
        s.target = 0.0f;
        s.fade_rate = rate;
    }
    State& s = states_[static_cast<size_t>(i)];
    // Only a stopped clip starts from a fresh state. One still playing or fading out keeps its
    // time and weight and turns back towards 1, which avoids a jump in the pose.
    if (!s.playing) {
        s = State{};
        s.playing = true;
    }
    s.target = 1.0f;
    s.fade_rate = rate;
    return true;
}

// Leaves the transforms as they are; the next update() finds driven bindings without weight and
// returns them to rest.
void Animation::stop() {
    engine().settle_step(*this);
    for (auto& s : states_) stop_state(s);
}

// A name without a clip is ignored and not logged, unlike in play().
void Animation::stop(std::string_view name) {
    engine().settle_step(*this);
    sync_states();
    if (const int i = find(name); i >= 0) stop_state(states_[static_cast<size_t>(i)]);
}

// A const query cannot sync the states, so the bounds check covers a clip added since the last
// sync: it counts as not playing.
bool Animation::is_playing(std::string_view name) const {
    engine().settle_step(*this);
    const int i = find(name);
    return i >= 0 && static_cast<size_t>(i) < states_.size() && states_[static_cast<size_t>(i)].playing;
}

bool Animation::is_playing() const {
    engine().settle_step(*this);
    return std::any_of(states_.begin(), states_.end(), [](const State& s) { return s.playing; });
}

float Animation::weight(std::string_view name) const {
    engine().settle_step(*this);
    const int i = find(name);
    return i >= 0 && static_cast<size_t>(i) < states_.size() ? states_[static_cast<size_t>(i)].weight : 0.0f;
}

float Animation::time(std::string_view name) const {
    engine().settle_step(*this);
    const int i = find(name);
    return i >= 0 && static_cast<size_t>(i) < states_.size() ? static_cast<float>(states_[static_cast<size_t>(i)].time)
                                                             : 0.0f;
}

void Animation::on_enable() {
    if (auto_played_) return;
    // Set before the test, so only the first enable can start the clip; enabling again later does
    // not restart it.
    auto_played_ = true;
    if (play_automatically && !clip.empty()) play();
}

// Reads only what this step leaves alone while it runs: another thread may be running it now.
void Animation::prefetch_step() const {
    __builtin_prefetch(states_.data());
    __builtin_prefetch(clips.data());
    const char* b = reinterpret_cast<const char*>(bindings_.data());
    for (size_t at = 0; at < bindings_.size() * sizeof(Binding); at += 64) __builtin_prefetch(b + at);
}

void Animation::update() {
    if (!bound_ || bound_clips_ != clips.size()) {
        // Binding looks up objects, logs and shares clips: not beside other steps. This frame
        // holds the pose; the next binds in order.
        if (steps_beside()) {
            engine().relayout_steps();
            return;
        }
        sync_states();
        bind_tracks();
    }
    const float dt = engine().time().delta;
    size_t posed = 0;  // clips that drive the pose after this step
    size_t last_posed = 0;
    for (size_t k = 0; k < states_.size(); ++k) {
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
        if (s.playing && s.weight > 0.0f && k < baked_->clips.size() && baked_->clips[k].channel_count > 0) {
            ++posed;
            last_posed = k;
        }
    }
    if (baked_->channel_targets.empty()) return;
    choose_detail();
    if (!pose_due()) return;
    // The limbs each live in their own object: ask for all of them at once, so that the cache
    // misses of a large crowd overlap instead of following one another.
    Targets targets;
    resolve_targets(targets);
    if (posed == 1 && states_[last_posed].weight == 1.0f && clip_is_exclusive(last_posed))
        apply_sole_clip(last_posed, targets);
    else
        apply_tracks(targets);
}

void Animation::choose_detail() {
    const Eye& eye = engine().eye();
    if (!eye.seen) {
        pose_every_ = 1;
        return;
    }
    // Its own object, which a walker of the figure may move: that step runs on this thread, before
    // or after this one (parallel_steps.h), and nothing beside them moves the object's parents.
    const Vec3 at = object().transform().position();
    if (!eye.may_see(at, kFigureRadius)) {
        pose_every_ = 0;
        return;
    }
    const Vec3 to = at - eye.position;
    const float d2 = glm::dot(to, to);
    pose_every_ = d2 < kEveryFrameDistance * kEveryFrameDistance               ? 1
                  : d2 < kEverySecondFrameDistance * kEverySecondFrameDistance ? 2
                                                                               : 4;
}

// Figures at one distance take their turns on different frames, so that a crowd's cost is even
// from frame to frame; one whose pose is older than its rate (back in view) is posed at once.
bool Animation::pose_due() {
    const uint64_t frame = engine().time().frame_count;
    const uint64_t every = pose_every_;
    if (every == 0) return false;
    const bool due = every == 1 || ((frame + turn_) & (every - 1)) == 0 || frame - posed_frame_ > every;
    if (due) posed_frame_ = frame;
    return due;
}

// The index is tested first because the mask has 64 bits and a larger shift is undefined. Later
// clips simply take the blending path.
bool Animation::clip_is_exclusive(size_t k) const { return k < 64 && (exclusive_clips_ >> k & 1u); }

// A set bit means the lookup was done, even if it found null; entries without a bit must not be
// read. The shift of 1u requires kResolvedTargets to be at most 32.
void Animation::resolve_targets(Targets& out) const {
    out.resolved = 0;
    const size_t n = std::min(bindings_.size(), kResolvedTargets);
    for (size_t i = 0; i < n; ++i) {
        if (!bindings_[i].driven) continue;
        GameObject* o = engine().get(bindings_[i].target);
        out.objects[i] = o;
        out.resolved |= 1u << i;
        if (o) __builtin_prefetch(o);  // the line that holds its transform's local values
    }
}

// Falls back to a lookup by id for bindings past the table and for those not driven when it was
// filled, such as limbs a clip starts to move this frame.
GameObject* Animation::target_of(size_t binding, const Targets& targets) const {
    if (binding < kResolvedTargets && (targets.resolved >> binding & 1u)) return targets.objects[binding];
    return engine().get(bindings_[binding].target);
}

void Animation::bind_tracks() {
    bound_ = true;
    // Spread over the frames whatever the figures' sizes: their objects' indices come in steps of
    // the objects each figure has.
    turn_ = static_cast<uint8_t>((object().id().index * 0x9E3779B1u) >> 24);
    bound_clips_ = clips.size();
    baked_ = share_baked_clips(clips);
    bindings_.clear();
    sole_clip_ = -1;
    for (State& s : states_) s.span = 0;  // the spans are the new clips'
    // Each baked target's object, looked up once; two paths that reach one object share its
    // binding. A missing object is logged for every track that names it.
    std::vector<uint32_t> target_binding(baked_->targets.size(), kUnbound);
    for (size_t t = 0; t < baked_->targets.size(); ++t) {
        const BakedClips::Target& wanted = baked_->targets[t];
        GameObject* target = wanted.path.empty() ? &object() : object().find_child(wanted.path);
        if (!target) continue;
        size_t b = 0;
        while (b < bindings_.size() && !(bindings_[b].target == target->id() && bindings_[b].property == wanted.property))
            ++b;
        if (b == bindings_.size()) {
            Binding binding;
            binding.target = target->id();
            binding.property = wanted.property;
            const Transform& tr = target->transform();
            if (wanted.property == TrackProperty::Rotation) {
                const Quat r = tr.local_rotation();
                binding.rest = Vec4(r.x, r.y, r.z, r.w);
            } else {
                binding.rest = Vec4(wanted.property == TrackProperty::Position ? tr.local_position() : tr.local_scale(), 0.0f);
            }
            bindings_.push_back(binding);
        }
        target_binding[t] = static_cast<uint32_t>(b);
    }
    // Usually every target is there and its own: binding t is target t, and the channels can
    // read their bindings from the shared copy.
    bool own_targets = true;
    for (size_t t = 0; t < target_binding.size(); ++t) own_targets = own_targets && target_binding[t] == t;
    channel_bindings_.clear();
    if (!own_targets) channel_bindings_.assign(baked_->channel_targets.size(), kUnbound);
    channel_binding_table_ = own_targets ? baked_->channel_targets.data() : channel_bindings_.data();
    exclusive_clips_ = 0;
    std::vector<uint32_t> seen(bindings_.size(), ~0u);
    for (size_t k = 0; k < baked_->clips.size(); ++k) {
        const BakedClips::Clip& clip = baked_->clips[k];
        bool exclusive = k < 64;
        for (uint32_t c = clip.first_channel; c < clip.first_channel + clip.channel_count; ++c) {
            const uint32_t t = baked_->channel_targets[c];
            const uint32_t b = target_binding[t];
            if (!own_targets) channel_bindings_[c] = b;
            if (b == kUnbound) {
                if (!baked_->targets[t].path.empty())
                    log_line(fmt::format("Animation: \"{}\" clip \"{}\" has no object \"{}\" to animate", object().name(),
                                         clips[k].name, baked_->targets[t].path));
                continue;
            }
            if (seen[b] == k) exclusive = false;
            seen[b] = static_cast<uint32_t>(k);
        }
        if (exclusive) exclusive_clips_ |= uint64_t{1} << k;
    }
    writes_in_parallel_ = drives_its_figure_alone();
    engine().relayout_steps();
}

namespace {
// Searches depth first through all descendants and ends at the first Animation found.
bool animates_below(const GameObject& o) {
    for (const auto& h : o.transform().children()) {
        const GameObject* child = h.get();
        if (!child) continue;
        if (child->get_component<Animation>() || animates_below(*child)) return true;
    }
    return false;
}
}  // namespace

// Whether this animation's pose may be written alongside the others': nothing but it writes its
// limbs in a frame step (no other animation above, beside or below it), and it leaves its own
// object, which the object's other components move, alone.
bool Animation::drives_its_figure_alone() const {
    for (const Binding& b : bindings_)
        if (b.target == object().id()) return false;
    for (const auto& c : object().components())
        if (c.get() != this && component_cast<Animation>(c.get())) return false;
    for (const GameObject* up = object().transform().parent(); up; up = up->transform().parent())
        if (up->get_component<Animation>()) return false;
    return !animates_below(object());
}

// Inlined: the common frame writes several limbs through it. A rotation is stored on the rest
// pose's hemisphere, where a blend puts it (the blend's sums are there already).
[[gnu::always_inline]] inline void Animation::write(const Binding& b, GameObject* target, Vec4 value) {
    if (!target) return;
    Transform& tr = target->transform();
    if (b.property == TrackProperty::Rotation)
        tr.set_local_rotation(quat_from(glm::dot(value, b.rest) < 0.0f ? -value : value));  // normalises
    else if (b.property == TrackProperty::Position)
        tr.set_local_position(Vec3(value));
    else
        tr.set_local_scale(Vec3(value));
}

// Writes one clip's interpolated values straight to its targets. It relies on update() having
// checked that the clip is exclusive and at full weight.
void Animation::apply_sole_clip(size_t k, const Targets& targets) {
    const BakedClips& baked = *baked_;
    State& s = states_[k];
    const BakedClips::Clip& clip = baked.clips[k];
    const uint32_t* channel_binding = channel_binding_table_ + clip.first_channel;
    // If the last clip drove bindings 0 and 1 and this one drives only 1, binding 0 is written
    // back to rest. Both flags are cleared, and the channel loop sets the second again.
    if (sole_clip_ != static_cast<int32_t>(k)) {
        // Another clip, or a blend, drove last frame: what this clip leaves alone goes back to rest.
        for (size_t i = 0; i < bindings_.size(); ++i) {
            Binding& b = bindings_[i];
            if (!b.driven) continue;
            b.driven = false;
            bool by_clip = false;
            for (uint32_t c = 0; c < clip.channel_count && !by_clip; ++c) by_clip = channel_binding[c] == i;
            if (!by_clip) write(b, target_of(i, targets), b.rest);
        }
        sole_clip_ = static_cast<int32_t>(k);
    }
    alignas(16) float stack[kStackChannels * 2];
    float* from_weight = stack;
    if (baked.lanes > kStackChannels) {
        scratch_.resize(baked.lanes * 2);
        from_weight = scratch_.data();
    }
    // One buffer holds both weight lists, each baked.lanes long, which is why it is sized at twice
    // the lanes.
    float* to_weight = from_weight + baked.lanes;
    clip_weights(baked, clip, static_cast<float>(s.time), s.span, from_weight, to_weight);
    // Chosen by s.span after clip_weights() has been given it, so keep this order. The values lie
    // in pairs per channel: from at 2c, to at 2c + 1.
    const Vec4* values = baked.values.data() + baked.spans[clip.first_span + s.span].first_value;
    for (uint32_t c = 0; c < clip.channel_count; ++c) {
        const uint32_t i = channel_binding[c];
        if (i == kUnbound) continue;
        Binding& b = bindings_[i];
        b.driven = true;
        const Vec4 v = blend_values(values[2 * c], values[2 * c + 1], from_weight[c], to_weight[c]);
        write(b, target_of(i, targets), v);
    }
}

// Sums weighted values per binding over all playing clips, then writes each sum with the rest
// pose. Layers have no precedence here: clips on different layers that share a limb are averaged
// by weight.
void Animation::apply_tracks(const Targets& targets) {
    const BakedClips& baked = *baked_;
    const size_t bound = std::min(states_.size(), baked.clips.size());
    // Makes the next single-clip frame release the bindings that this blend drove.
    sole_clip_ = -1;
    const size_t nb = bindings_.size();
    const size_t widest = baked.lanes;
    alignas(16) float stack[kStackBindings * 5 + kStackChannels * 2];
    float* work = stack;
    if (nb > kStackBindings || widest > kStackChannels) {
        // Each binding takes five floats, four for the sum and one for the weight. With 10
        // bindings and 16 lanes the parts begin at 0, 40, 50 and 66 and end at 82.
        scratch_.resize(nb * 5 + widest * 2);
        work = scratch_.data();
    }
    Vec4* sum = reinterpret_cast<Vec4*>(work);
    float* weight = work + nb * 4;
    float* from_weight = weight + nb;
    float* to_weight = from_weight + widest;
    // Neither the stack array nor reused scratch is known to be zero, and both lists are added to
    // below.
    for (size_t b = 0; b < nb; ++b) {
        sum[b] = Vec4(0.0f);
        weight[b] = 0.0f;
    }
    for (size_t k = 0; k < bound; ++k) {
        State& s = states_[k];
        const BakedClips::Clip& clip = baked.clips[k];
        if (!s.playing || s.weight <= 0.0f || clip.channel_count == 0) continue;
        clip_weights(baked, clip, static_cast<float>(s.time), s.span, from_weight, to_weight);
        const Vec4* values = baked.values.data() + baked.spans[clip.first_span + s.span].first_value;
        const uint32_t* channel_binding = channel_binding_table_ + clip.first_channel;
        for (uint32_t c = 0; c < clip.channel_count; ++c) {
            const uint32_t b = channel_binding[c];
            if (b == kUnbound) continue;
            Vec4 v = blend_values(values[2 * c], values[2 * c + 1], from_weight[c], to_weight[c]);
            if (bindings_[b].property == TrackProperty::Rotation && glm::dot(v, bindings_[b].rest) < 0.0f)
                v = -v;  // blend on one hemisphere
            sum[b] += v * s.weight;
            weight[b] += s.weight;
        }
    }
    for (size_t i = 0; i < nb; ++i) {
        Binding& b = bindings_[i];
        // Bindings that no clip drives are left alone, so other code may move them. One that has
        // just lost its last clip passes once more, to be written back to rest.
        if (weight[i] <= 0.0f && !b.driven) continue;
        b.driven = weight[i] > 0.0f;
        // A weight of 0.25 leaves 0.75 for the rest pose; at 1 or more the rest pose has no share.
        const float rest_share = weight[i] < 1.0f ? 1.0f - weight[i] : 0.0f;
        Vec4 v = sum[i] + b.rest * rest_share;
        // Weights of 1 and 0.5 sum to 1.5, so positions and scales are divided by it to give an
        // average. Rotations skip this because write() normalises them.
        if (b.property != TrackProperty::Rotation && weight[i] > 1.0f) v = sum[i] / weight[i];
        write(b, target_of(i, targets), v);
    }
}

void register_anim_types(Registry& r) { r.add<Animation>("Animation"); }

}  // namespace engine
