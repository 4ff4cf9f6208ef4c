// Transform keyframe tracks: clips that move the objects of their subtree, blended by weight.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/animation.h"
#include "engine/runtime/engine.h"
#include "engine/core/log.h"
#include "tests/engine/scene/scene_fixture.h"

using namespace engine;

namespace {

constexpr float kDt = 1.0f / 60.0f;

AnimationTrack track(std::string target, TrackProperty p, std::vector<AnimationKey> keys) {
    return AnimationTrack{std::move(target), p, std::move(keys)};
}

float pitch_of(const GameObject& o) {
    const float x = o.transform().local_euler_angles().x;
    return x > 180.0f ? x - 360.0f : x;
}

// A figure whose leg swings (Walk) and whose head dips (Graze); the leg rests at pitch 0 and the
// head at height 1.
class TrackTest : public ::testing::Test {
protected:
    void SetUp() override {
        GameObject& o = eng.create_object("Sheep");
        o.set_active(false);
        body = &eng.create_object("Body", &o);
        leg = &eng.create_object("Leg", body);
        head = &eng.create_object("Head", body);
        head->transform().set_local_position(Vec3(0.0f, 1.0f, 0.5f));
        anim = &o.add_component<Animation>();
        AnimationClip walk{"Walk", 1.0f, true, 0, {}};
        walk.tracks.push_back(track("Body/Leg", TrackProperty::Rotation,
                                    {{0.0f, Vec3(0.0f)}, {0.5f, Vec3(30.0f, 0, 0)}, {1.0f, Vec3(-30.0f, 0, 0)}}));
        AnimationClip graze{"Graze", 2.0f, true, 0, {}};
        graze.tracks.push_back(
            track("Body/Head", TrackProperty::Position, {{0.0f, Vec3(0, 0.4f, 0.5f)}, {2.0f, Vec3(0, 0.4f, 0.5f)}}));
        graze.tracks.push_back(track("Body/Head", TrackProperty::Scale, {{0.0f, Vec3(2.0f)}}));
        anim->clips = {walk, graze};
        anim->clip = "Walk";
        o.set_active(true);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) eng.frame(kDt);
    }
    Engine eng;
    GameObject* body = nullptr;
    GameObject* leg = nullptr;
    GameObject* head = nullptr;
    Animation* anim = nullptr;
};

TEST_F(TrackTest, KeysInterpolateAndLoopWithTheClip) {
    struct Case {
        int frames;  // total frames played since the clip began
        float pitch;
    };
    // 15 frames = 0.25 s: halfway to the 30-degree key; 45: halfway back toward -30; 75: the loop
    // has wrapped to 0.25 s again.
    for (const Case c : {Case{15, 15.0f}, Case{30, 30.0f}, Case{45, 0.0f}, Case{75, 15.0f}}) {
        frames(c.frames - static_cast<int>(eng.time().frame_count));
        EXPECT_NEAR(pitch_of(*leg), c.pitch, 0.05f) << "after " << c.frames << " frames";
    }
    EXPECT_FLOAT_EQ(head->transform().local_position().y, 1.0f);  // Graze is not playing
}

TEST_F(TrackTest, CrossFadeBlendsTheClipsAndTheRestPoseFillsTheRemainder) {
    frames(30);  // Walk at 0.5 s: the leg at 30 degrees
    ASSERT_TRUE(anim->cross_fade("Graze", 0.5f));
    frames(15);  // both at weight 0.5; Walk has moved on to 0.75 s (0 degrees)
    EXPECT_NEAR(anim->weight("Walk"), 0.5f, 1e-4);
    EXPECT_NEAR(pitch_of(*leg), 0.0f, 0.05f);
    // The head: half rest (1), half the grazing height (0.4); its scale half of 1 and half of 2.
    EXPECT_NEAR(head->transform().local_position().y, 0.7f, 1e-3);
    EXPECT_NEAR(head->transform().local_scale().x, 1.5f, 1e-3);
    frames(7);  // Walk at 52 frames (0.8667 s: -14 degrees), weight 0.2667
    const float walk_weight = anim->weight("Walk");
    EXPECT_NEAR(pitch_of(*leg), -14.0f * walk_weight, 0.05f);
    frames(20);  // the fade is over: Walk has stopped and the leg is back at rest
    EXPECT_FALSE(anim->is_playing("Walk"));
    EXPECT_NEAR(pitch_of(*leg), 0.0f, 1e-3);
    EXPECT_NEAR(head->transform().local_position().y, 0.4f, 1e-4);
    anim->stop();
    frames(1);
    EXPECT_NEAR(head->transform().local_position().y, 1.0f, 1e-5);
    EXPECT_NEAR(head->transform().local_scale().z, 1.0f, 1e-5);
}

TEST_F(TrackTest, TimeScaleZeroHoldsThePose) {
    frames(15);
    eng.set_time_scale(0.0f);
    frames(30);
    EXPECT_NEAR(pitch_of(*leg), 15.0f, 0.05f);
}

// Baked playback against glm::slerp on the raw keys: the arcs a track can hold, from equal keys
// to nearly a half turn, including pairs on opposite hemispheres (the shorter arc must win).
TEST(BakedTrack, RotationsFollowSlerpAlongTheShorterArc) {
    struct Case {
        const char* what;
        Vec3 from;
        Vec3 to;
    };
    const Case cases[] = {
        {"equal keys", Vec3(10, 20, 0), Vec3(10, 20, 0)},
        {"a leg swing", Vec3(25, 0, 0), Vec3(-25, 0, 0)},
        {"a tiny step", Vec3(0, 0.001f, 0), Vec3(0, 0.002f, 0)},
        {"across the wrap", Vec3(0, 170, 0), Vec3(0, -170, 0)},
        {"nearly a half turn", Vec3(0, 0, 0), Vec3(0, 179.5f, 0)},
        {"all three axes", Vec3(30, 100, -40), Vec3(-60, 250, 80)},
    };
    for (const Case& c : cases) {
        const AnimationTrack raw = track("", TrackProperty::Rotation, {{0.5f, c.from}, {1.5f, c.to}});
        std::vector<TrackSegment> pool(2);  // another track's segments come first
        const BakedTrack baked = bake_track(raw, pool);
        const Quat a = euler_to_quat(c.from);
        const Quat b = euler_to_quat(c.to);
        uint32_t cursor = 0;
        for (float time : {0.0f, 0.5f, 0.6f, 0.75f, 1.0f, 1.3f, 1.4999f, 1.5f, 2.0f}) {
            const float t = clamp01(time - 0.5f);
            Quat want = glm::normalize(glm::slerp(a, b, t));
            Quat got = glm::normalize(quat_from(sample_baked(baked, pool.data(), time, cursor)));
            if (glm::dot(want, got) < 0.0f) got = -got;  // the same rotation
            EXPECT_NEAR(glm::distance(Vec4(want.x, want.y, want.z, want.w), Vec4(got.x, got.y, got.z, got.w)), 0.0f, 2e-6f)
                << c.what << " at " << time;
        }
    }
}

// Playback keeps its place between frames; a loop that wraps (or a time set back) must find its
// segment again from the start, and times outside the keys hold the end keys.
TEST(BakedTrack, PositionsInterpolateWhereverTheTimeJumps) {
    const AnimationTrack raw = track("", TrackProperty::Position,
                                     {{0.0f, Vec3(0, 0, 0)}, {1.0f, Vec3(0, 1, 0)}, {2.0f, Vec3(0, 1, 4)}, {2.0f, Vec3(8, 0, 0)},
                                      {3.0f, Vec3(8, 2, 0)}});
    std::vector<TrackSegment> pool;
    const BakedTrack baked = bake_track(raw, pool);
    struct Case {
        float time;
        Vec3 want;
    };
    uint32_t cursor = 0;
    // In this order: forward, a wrap back to the start, a jump to the end, back into the middle.
    for (const Case c : {Case{0.5f, Vec3(0, 0.5f, 0)}, Case{1.5f, Vec3(0, 1, 2)}, Case{2.5f, Vec3(8, 1, 0)},
                         Case{0.25f, Vec3(0, 0.25f, 0)}, Case{3.5f, Vec3(8, 2, 0)}, Case{1.0f, Vec3(0, 1, 0)},
                         Case{-1.0f, Vec3(0, 0, 0)}, Case{2.75f, Vec3(8, 1.5f, 0)}}) {
        const Vec3 got(sample_baked(baked, pool.data(), c.time, cursor));
        EXPECT_NEAR(glm::distance(got, c.want), 0.0f, 1e-6f) << "at " << c.time;
    }
    const BakedTrack single = bake_track(track("", TrackProperty::Scale, {{0.4f, Vec3(2, 3, 4)}}), pool);
    for (float time : {0.0f, 0.4f, 9.0f}) EXPECT_EQ(Vec3(sample_baked(single, pool.data(), time, cursor)), Vec3(2, 3, 4));
}

TEST(TrackTargets, MissingTargetIsLoggedOnceAndTheOtherTracksStillPlay) {
    auto log = std::make_shared<MemorySink>();
    Log::global().add_sink(log);
    Engine eng;
    GameObject& o = eng.create_object("Pig");
    o.set_active(false);
    GameObject& tail = eng.create_object("Tail", &o);
    auto& anim = o.add_component<Animation>();
    AnimationClip wag{"Wag", 1.0f, true, 0, {}};
    wag.tracks.push_back(track("Ear", TrackProperty::Rotation, {{0.0f, Vec3(0, 40, 0)}}));
    wag.tracks.push_back(track("Tail", TrackProperty::Rotation, {{0.0f, Vec3(0, 40, 0)}}));
    anim.clips = {wag};
    anim.clip = "Wag";
    o.set_active(true);
    for (int i = 0; i < 10; ++i) eng.frame(kDt);
    EXPECT_NEAR(tail.transform().local_euler_angles().y, 40.0f, 1e-3);
    ASSERT_EQ(log->lines().size(), 1u);
    EXPECT_EQ(log->lines()[0], "Animation: \"Pig\" clip \"Wag\" has no object \"Ear\" to animate");
    // A target destroyed later is skipped, not touched.
    eng.destroy(tail);
    for (int i = 0; i < 3; ++i) eng.frame(kDt);
    Log::global().remove_sink(log.get());
}

// A large figure: every limb moves, however many the clip drives, and the one destroyed is left out.
TEST(TrackTargets, EveryLimbOfALargeFigureMoves) {
    constexpr int kLimbs = 40;
    Engine eng;
    GameObject& o = eng.create_object("Centipede");
    o.set_active(false);
    AnimationClip wave{"Wave", 1.0f, true, 0, {}};
    std::vector<GameObject*> limbs;
    for (int i = 0; i < kLimbs; ++i) {
        limbs.push_back(&eng.create_object("Leg" + std::to_string(i), &o));
        wave.tracks.push_back(track("Leg" + std::to_string(i), TrackProperty::Rotation,
                                    {{0.0f, Vec3(0, static_cast<float>(i), 0)}}));
    }
    auto& anim = o.add_component<Animation>();
    anim.clips = {wave};
    anim.clip = "Wave";
    o.set_active(true);
    for (int f = 0; f < 3; ++f) eng.frame(kDt);
    for (int i = 0; i < kLimbs; ++i) EXPECT_NEAR(limbs[i]->transform().local_euler_angles().y, i, 1e-3) << "leg " << i;
    eng.destroy(*limbs[kLimbs - 1]);
    for (int f = 0; f < 3; ++f) eng.frame(kDt);
    EXPECT_NEAR(limbs[kLimbs - 2]->transform().local_euler_angles().y, kLimbs - 2, 1e-3);
}

TEST(TrackScene, TracksComeFromTheFileAndMalformedOnesFailTheLoad) {
    test_support::TempAssets assets;
    assets.scene("Farm", R"({"objects": [{"name": "Hen", "components": [{"type": "Animation", "clip": "Peck",
        "clips": [{"name": "Peck", "length": 1, "loop": true, "tracks": [
            {"target": "Head", "property": "rotation", "keys": [[0, 0, 0, 0], [1, 60, 0, 0]]}]}]}],
        "children": [{"name": "Head"}]}]})");
    struct Bad {
        const char* what;
        const char* track;
    };
    const Bad bad[] = {
        {"descending keys", R"({"target": "Head", "keys": [[1, 0, 0, 0], [0, 1, 0, 0]]})"},
        {"short key", R"({"target": "Head", "keys": [[0, 1, 0]]})"},
        {"unknown property", R"({"target": "Head", "property": "colour", "keys": [[0, 1, 0, 0]]})"},
        {"no keys", R"({"target": "Head"})"},
        {"misspelt key", R"({"traget": "Head", "keys": [[0, 1, 0, 0]]})"},
    };
    for (size_t i = 0; i < std::size(bad); ++i)
        assets.scene("Bad" + std::to_string(i),
                     std::string(R"({"objects": [{"name": "Hen", "components": [{"type": "Animation",
        "clips": [{"name": "Peck", "tracks": [)") + bad[i].track + "]}]}]}]}");
    EngineConfig config;
    config.assets_dir = assets.dir();
    Engine eng(config);
    ASSERT_TRUE(eng.load_scene_now("Farm"));
    for (int i = 0; i < 30; ++i) eng.frame(kDt);
    EXPECT_NEAR(eng.find("Head")->transform().local_euler_angles().x, 30.0f, 0.05f);
    for (size_t i = 0; i < std::size(bad); ++i)
        EXPECT_FALSE(eng.load_scene_now("Bad" + std::to_string(i))) << bad[i].what;
}

}  // namespace

namespace {

// A walking figure with a second, idle clip that it cross-fades to and from, so that a crowd
// of them has sole clips, blends and rests at once.
Animation& walker(Engine& eng, GameObject* parent, int index) {
    GameObject& o = eng.create_object("Walker", parent);
    o.set_active(false);
    GameObject& body = eng.create_object("Body", &o);
    eng.create_object("Leg", &body);
    eng.create_object("Arm", &body);
    auto& anim = o.add_component<Animation>();
    AnimationClip walk{"Walk", 0.9f, true, 0, {}};
    walk.tracks.push_back(track("Body/Leg", TrackProperty::Rotation,
                                {{0.0f, Vec3(25.0f, 0, 0)}, {0.45f, Vec3(-25.0f, 0, 0)}, {0.9f, Vec3(25.0f, 0, 0)}}));
    walk.tracks.push_back(track("Body/Arm", TrackProperty::Rotation,
                                {{0.0f, Vec3(-20.0f, 0, 5)}, {0.45f, Vec3(20.0f, 0, -5)}, {0.9f, Vec3(-20.0f, 0, 5)}}));
    walk.tracks.push_back(track("Body", TrackProperty::Position,
                                {{0.0f, Vec3(0, 1.0f, 0)}, {0.225f, Vec3(0, 1.05f, 0)}, {0.45f, Vec3(0, 1.0f, 0)}}));
    AnimationClip idle{"Idle", 2.0f, true, 0, {}};
    idle.tracks.push_back(
        track("Body/Arm", TrackProperty::Rotation, {{0.0f, Vec3(0, 0, 10.0f)}, {2.0f, Vec3(0, 0, -10.0f)}}));
    anim.clips = {walk, idle};
    anim.clip = index % 3 == 0 ? "Idle" : "Walk";
    o.set_active(true);
    return anim;
}

struct Crowd {
    explicit Crowd(size_t workers) {
        eng.parallel_steps().configure(workers, 0);
        for (int i = 0; i < 300; ++i) anims.push_back(&walker(eng, nullptr, i));
        // Figures inside animated figures write their poses in their own steps.
        for (int i = 0; i < 20; ++i) anims.push_back(&walker(eng, &anims[static_cast<size_t>(i)]->object(), i + 1));
    }
    void run(int frames) {
        for (int f = 0; f < frames; ++f) {
            for (size_t i = 0; i < anims.size(); ++i)
                if ((f + static_cast<int>(i)) % 37 == 0) anims[i]->cross_fade(f % 2 ? "Idle" : "Walk", 0.3f);
            eng.frame(kDt);
        }
    }
    std::vector<float> limbs() const {
        std::vector<float> out;
        for (const Animation* a : anims)
            for (const char* path : {"Body", "Body/Leg", "Body/Arm"}) {
                const Transform& t = a->object().find_child(path)->transform();
                const Quat r = t.local_rotation();
                const Vec3 p = t.local_position();
                out.insert(out.end(), {r.x, r.y, r.z, r.w, p.x, p.y, p.z});
            }
        return out;
    }
    Engine eng;
    std::vector<Animation*> anims;
};

}  // namespace

TEST(TrackCrowd, PosesWrittenOnWorkersEqualTheFrameThreadsBitForBit) {
    Crowd alone(0);
    Crowd shared(3);
    alone.run(150);
    shared.run(150);
    const std::vector<float> a = alone.limbs();
    const std::vector<float> b = shared.limbs();
    ASSERT_EQ(a.size(), b.size());
    size_t differ = 0;
    for (size_t i = 0; i < a.size(); ++i) differ += std::memcmp(&a[i], &b[i], sizeof(float)) != 0;
    EXPECT_EQ(differ, 0u);
    // And the crowd did move: not every leg is at rest.
    size_t bent = 0;
    for (const Animation* x : shared.anims) bent += pitch_of(*x->object().find_child("Body/Leg")) != 0.0f;
    EXPECT_GT(bent, 100u);
}

namespace {
// Reads a limb's pitch in its own frame step, listed after the figure's animation.
struct PitchReader : Component {
    GameObject* limb = nullptr;
    std::vector<float> seen;
    void update() override { seen.push_back(pitch_of(*limb)); }
};
}  // namespace

TEST(TrackCrowd, AFigureOnItsOwnWritesItsPoseAfterTheFrameStepsANestedOneInItsStep) {
    struct Case {
        bool nested;
        int lag;  // frames by which the reader's step trails the pose
    };
    for (const Case c : {Case{false, 1}, Case{true, 0}}) {
        Engine eng;
        GameObject* parent = nullptr;
        if (c.nested) parent = &walker(eng, nullptr, 1).object();
        Animation& anim = walker(eng, parent, 1);
        auto& reader = anim.object().add_component<PitchReader>();
        reader.limb = anim.object().find_child("Body/Leg");
        std::vector<float> after;
        for (int f = 0; f < 10; ++f) {
            eng.frame(kDt);
            after.push_back(pitch_of(*reader.limb));
        }
        for (size_t f = 2; f < after.size(); ++f)
            EXPECT_FLOAT_EQ(reader.seen[f], after[f - static_cast<size_t>(c.lag)]) << (c.nested ? "nested" : "alone");
    }
}

namespace {
// Cross-fades its figure to the idle clip from its own frame step, in its third frame.
struct IdleStarter : Component {
    Animation* anim = nullptr;
    int frames = 0;
    void update() override {
        if (++frames == 3) anim->cross_fade("Idle", 0.3f);
    }
};
}  // namespace

TEST(TrackCrowd, AClipStartedByAFrameStepShowsWhenItWouldInOrder) {
    // A figure on its own steps beside the others, a nested one in order: for a starter listed
    // before the figure and one listed after it, both show the same clip times, weights and pose.
    float final_idle_time[2] = {0.0f, 0.0f};
    for (const bool starter_first : {true, false}) {
        std::vector<float> trace[2];
        for (const bool nested : {true, false}) {
            Engine eng;
            IdleStarter* starter = starter_first ? &eng.create_object("S").add_component<IdleStarter>() : nullptr;
            GameObject* parent = nested ? &walker(eng, nullptr, 1).object() : nullptr;
            Animation& anim = walker(eng, parent, 1);
            if (!starter) starter = &eng.create_object("S").add_component<IdleStarter>();
            starter->anim = &anim;
            const GameObject& arm = *anim.object().find_child("Body/Arm");
            for (int f = 0; f < 12; ++f) {
                eng.frame(kDt);
                trace[nested].insert(trace[nested].end(), {anim.time("Idle"), anim.weight("Idle"), anim.weight("Walk"),
                                                           arm.transform().local_rotation().z});
            }
            EXPECT_EQ(anim.steps_beside(), !nested);
            final_idle_time[starter_first] = anim.time("Idle");
        }
        EXPECT_EQ(trace[0], trace[1]) << (starter_first ? "starter first" : "starter last");
    }
    // A starter before the figure starts the clip one frame step earlier than one after it.
    EXPECT_NEAR(final_idle_time[true] - final_idle_time[false], kDt, 1e-6f);
}

TEST(TrackClips, TwoTracksOnOneLimbBlendInEveryClipOfALargeSet) {
    // Only the first 64 clips are marked as having no shared limb; a clip further down whose two
    // tracks move one limb still blends them, whatever the mark of the clip 64 places before it.
    struct Case {
        size_t clip;
        float x;
    };
    for (const Case c : {Case{1, 2.0f}, Case{65, 1.0f}, Case{2, 1.0f}}) {
        Engine eng;
        GameObject& o = eng.create_object("Figure");
        o.set_active(false);
        eng.create_object("Arm", &o);
        auto& anim = o.add_component<Animation>();
        for (size_t k = 0; k < 66; ++k) {
            AnimationClip clip{"Clip" + std::to_string(k), 1.0f, true, 0, {}};
            clip.tracks.push_back(track("Arm", TrackProperty::Position, {{0.0f, Vec3(2.0f, 0, 0)}}));
            if (k % 2 == 0 || k == 65)  // these move the arm twice: to 0 and to 2, blended to 1
                clip.tracks.push_back(track("Arm", TrackProperty::Position, {{0.0f, Vec3(0.0f)}}));
            anim.clips.push_back(clip);
        }
        anim.play_automatically = false;
        o.set_active(true);
        anim.play("Clip" + std::to_string(c.clip));
        for (int f = 0; f < 3; ++f) eng.frame(kDt);
        EXPECT_FLOAT_EQ(o.find_child("Arm")->transform().local_position().x, c.x) << "clip " << c.clip;
    }
}
