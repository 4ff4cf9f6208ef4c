#pragma once
// Animation: clip-based animation state. Each clip has a length in seconds, a loop flag and a
// layer; a clip plays by itself with a weight from 0 to 1 (what a renderer would blend by).
// Time runs on scaled game time, advanced in the component's frame step, so a disabled
// component or a time scale of 0 holds every clip where it is.
//
//   play(name)              starts the clip from the beginning at full weight and stops the
//                           other clips of its layer;
//   cross_fade(name, s)     fades the clip in (from the beginning unless it is already playing)
//                           and the other playing clips of its layer out over s seconds; a clip
//                           whose weight reaches 0 stops;
//   stop(name) / stop()     stops one clip / all of them.
// A clip that does not loop stops once its length has passed. With play_automatically the
// default clip (`clip`) plays when the component is first enabled.
//
// A clip may carry transform tracks (animation_track.h) that move objects of this object's
// subtree: legs swing, a head dips. After the clip times advance, each animated property is set
// to the blend of the playing clips that drive it, by their weights; where the weights add up to
// less than 1 the rest pose fills the remainder (the pose the object had when the tracks were
// first bound, at the component's first frame step), so a clip that fades out brings its limbs
// back to rest, and a property that no playing clip drives is put back at rest once. Targets are
// looked up once; a missing one gives one log line and its track is skipped. A steady frame
// allocates nothing.
//
// An animation that alone drives its figure's limbs steps beside the others once every ordered
// frame step has run (parallel_steps.h), so that a crowd's figures move side by side. Such an
// animation drives only objects below its own, and no other animation sits above or below it when
// its tracks are bound. What other components call on it first brings its step forward when their
// own place in the order comes after its place, so that they find it as if it stepped in order: a
// clip started by a later frame step shows from the next frame, one started by an earlier frame
// step from this one. A later frame step that reads a limb finds last frame's pose; Routines
// and rendering see this frame's.
//
// Away from the main camera the pose is written less often: every frame near it, every second
// frame further out, every fourth far away, and not at all while the figure is out of the view
// (render/eye.h). The clip times and weights advance every frame all the same, so a figure seen
// again, or come near, takes up its clips where they would be, with no jump. Without a main camera
// every pose is written every frame. The distance is taken in the step itself, also while the
// steps are out to the worker threads: a walker that moves the figure steps on the same thread,
// just before or after it.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/animation_track.h"
#include "engine/anim/baked_clips.h"
#include "engine/core/component.h"
#include "engine/scene/registry.h"

namespace engine {

// Scene value: {"name": "Intro", "length": 1.5, "loop": false, "layer": 0, "tracks": [...]}; only
// the name is required.
template <>
struct FieldTraits<AnimationClip> : ScalarTraitsBase<AnimationClip> {
    static void load(AnimationClip& f, const nlohmann::json& j, LoadContext& ctx);
    static std::optional<ScriptValue> value(const AnimationClip& f, int) { return ScriptValue(f.name); }
    static bool parse(AnimationClip&, std::string_view, int, Engine&, std::string& err) {
        err = "animation clips cannot be set from a script";
        return false;
    }
};

class Animation : public Component {
    // The frame step's own data comes first, next to the component's, so that a crowd's step
    // finds it on the lines asked for ahead of it; what only binding and the blend's rare paths
    // read comes after the public fields.
    struct State {
        bool playing = false;
        uint32_t span = 0;  // where the last sample was, in the clip's time line
        double time = 0.0;  // summed a frame at a time: double keeps clip ends on the frame
        float weight = 0.0f;
        float target = 0.0f;
        float fade_rate = 0.0f;  // weight per second while fading
    };
    // One animated property of one object, shared by every clip that drives it.
    struct Binding {
        Vec4 rest{0.0f};  // a position or scale in xyz, or a quaternion (x, y, z, w)
        SlotId target;
        TrackProperty property = TrackProperty::Rotation;
        bool driven = false;  // a clip set it last frame
    };
    std::shared_ptr<const BakedClips> baked_;  // shared with every animation of the same clips
    std::vector<State> states_;  // one per clip, same order
    std::vector<Binding> bindings_;
    const uint32_t* channel_binding_table_ = nullptr;  // channel_bindings_ or the baked targets
    uint64_t exclusive_clips_ = 0;  // bit k: no two channels of clip k drive one binding
    uint64_t posed_frame_ = 0;
    size_t bound_clips_ = 0;
    int32_t sole_clip_ = -1;  // the clip that alone drove every binding last frame, if one did
    uint8_t pose_every_ = 1;  // frames between poses; 0 while out of the view
    uint8_t turn_ = 0;        // which of those frames are its own
    bool bound_ = false;
    bool writes_in_parallel_ = false;
    bool auto_played_ = false;

public:
    Animation() {
        prefetches_ = true;
    }
    std::vector<AnimationClip> clips;
    std::string clip;  // the default clip
    bool play_automatically = true;

    // False (one log line) for a name that is not one of `clips`.
    bool play();
    bool play(std::string_view name);
    bool cross_fade(std::string_view name, float seconds);
    void stop();
    void stop(std::string_view name);

    bool is_playing(std::string_view name) const;
    bool is_playing() const;  // any clip
    float weight(std::string_view name) const;
    float time(std::string_view name) const;  // seconds into the clip

    // A script compares an animation by whether any clip plays (1) or none (0).
    std::optional<ScriptValue> script_value() const override { return ScriptValue(is_playing() ? 1.0 : 0.0); }

    static void describe(TypeInfo<Animation>& t) {
        t.field("clips", &Animation::clips)
            .field("clip", &Animation::clip)
            .field("play_automatically", &Animation::play_automatically);
    }

protected:
    void on_enable() override;
    void update() override;
    void prefetch_step() const override;
    StepWrites parallel_writes() const override {
        return bound_ && writes_in_parallel_ && bound_clips_ == clips.size() ? StepWrites::Below : StepWrites::Ordered;
    }

private:
    static constexpr uint32_t kUnbound = 0xffffffffu;
    std::vector<uint32_t> channel_bindings_;  // each baked channel's binding (or kUnbound), when
                                              // they are not the baked targets themselves
    std::vector<float> scratch_;  // the blend's working space when a figure outgrows the stack's

    void choose_detail();
    bool pose_due();
    int find(std::string_view name) const;
    int find_or_log(std::string_view name);
    void sync_states();
    void stop_state(State& s);
    // The objects of the bindings driven last frame, looked up at the start of a frame step
    // (nothing until its end can destroy them), so that the misses overlap with the step's work;
    // the others, and bindings past this many, are looked up where they are written.
    static constexpr size_t kResolvedTargets = 16;
    struct Targets {
        GameObject* objects[kResolvedTargets];
        uint32_t resolved = 0;  // a bit per entry of objects
    };
    void resolve_targets(Targets& out) const;
    GameObject* target_of(size_t binding, const Targets& targets) const;
    void bind_tracks();
    bool drives_its_figure_alone() const;
    // exclusive_clips_ read safely: clips from the 65th on are never counted exclusive.
    bool clip_is_exclusive(size_t k) const;
    void apply_tracks(const Targets& targets);
    // The common frame: one clip at full weight drives its own bindings and nothing else.
    void apply_sole_clip(size_t clip, const Targets& targets);
    void write(const Binding& b, GameObject* target, Vec4 value);
};

}  // namespace engine
