// Clips baked for playback: one time line per clip, cut at every key of every track, must give
// what each track gives on its own, and equal clip lists share one baked copy.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/baked_clips.h"

using namespace engine;

namespace {

// Tracks whose keys fall at different times: a wide swing (past the short series' reach), a
// small sway, a position that starts late, a single key, and a fifth track so that the clip
// fills two lane groups; the position comes first in the file, the rotations are baked first.
AnimationClip mixed_clip() {
    AnimationClip clip{"Walk", 1.2f, true, 0, {}};
    clip.tracks.push_back({"Hip", TrackProperty::Position, {{0.3f, Vec3(0, 1, 0)}, {0.9f, Vec3(0, 1.2f, 0.1f)}}});
    clip.tracks.push_back({"Leg_L", TrackProperty::Rotation,
                           {{0.0f, Vec3(0)}, {0.4f, Vec3(85, 0, 0)}, {0.8f, Vec3(-85, 10, 0)}, {1.2f, Vec3(0)}}});
    clip.tracks.push_back({"Leg_R", TrackProperty::Rotation, {{0.1f, Vec3(0, 0, 5)}, {0.7f, Vec3(20, 0, -5)}}});
    clip.tracks.push_back({"Head", TrackProperty::Rotation, {{0.5f, Vec3(0, 170, 0)}}});
    clip.tracks.push_back({"Tail", TrackProperty::Rotation,
                           {{0.0f, Vec3(0, -170, 0)}, {0.6f, Vec3(0, 170, 0)}, {1.0f, Vec3(0, 170, 0)}}});
    clip.tracks.push_back({"Empty", TrackProperty::Scale, {}});  // no keys: no channel
    return clip;
}

// One span holding nearly a half turn: the full series' range.
AnimationClip turn_clip() {
    AnimationClip clip{"Turn", 1.0f, false, 0, {}};
    clip.tracks.push_back({"Neck", TrackProperty::Rotation, {{0.0f, Vec3(10, 0, 0)}, {1.0f, Vec3(10, 175, 0)}}});
    return clip;
}

float gap(Vec4 a, Vec4 b, bool rotation) {
    if (rotation) {
        a = glm::normalize(a);
        b = glm::normalize(b);
        if (glm::dot(a, b) < 0.0f) b = -b;
    }
    return glm::length(a - b);
}

}  // namespace

TEST(BakedClips, EveryChannelFollowsItsOwnTrackAcrossTheWholeTimeLine) {
    const std::vector<AnimationClip> clips{mixed_clip(), turn_clip()};
    const auto baked = share_baked_clips(clips);
    ASSERT_EQ(baked->clips.size(), 2u);
    ASSERT_EQ(baked->clips[0].channel_count, 5u);
    EXPECT_EQ(baked->targets[baked->channel_targets[4]].path, "Hip") << "rotations come first";

    // Forward through the clip, over every key time and the gaps between, then back to the start
    // as a loop does; past the end every track holds its last key.
    std::vector<float> times;
    for (int i = -2; i <= 140; ++i) times.push_back(static_cast<float>(i) * 0.01f);
    for (float t : {0.4f, 0.0f, 0.3f, 0.1f, 5.0f}) times.push_back(t);
    std::vector<float> from(baked->lanes);
    std::vector<float> to(baked->lanes);
    for (size_t k = 0; k < clips.size(); ++k) {
        const BakedClips::Clip& bc = baked->clips[k];
        uint32_t span = 0;
        for (float time : times) {
            SCOPED_TRACE(clips[k].name + " at " + std::to_string(time));
            clip_weights(*baked, bc, time, span, from.data(), to.data());
            const BakedClips::Span& sp = baked->spans[bc.first_span + span];
            for (uint32_t c = 0; c < bc.channel_count; ++c) {
                const std::string& path = baked->targets[baked->channel_targets[bc.first_channel + c]].path;
                const AnimationTrack* track = nullptr;
                for (const auto& t : clips[k].tracks)
                    if (t.target == path) track = &t;
                ASSERT_NE(track, nullptr);
                std::vector<TrackSegment> pool;
                const BakedTrack alone = bake_track(*track, pool);
                uint32_t cursor = 0;
                const Vec4 expected = sample_baked(alone, pool.data(), time, cursor);
                const Vec4 got = blend_values(baked->values[sp.first_value + 2 * c],
                                              baked->values[sp.first_value + 2 * c + 1], from[c], to[c]);
                EXPECT_LT(gap(got, expected, track->property == TrackProperty::Rotation), 2e-6f) << path;
            }
        }
    }
}

TEST(BakedClips, EqualClipListsShareOneCopyAndADifferentKeyDoesNot) {
    const auto a = share_baked_clips({mixed_clip()});
    const auto b = share_baked_clips({mixed_clip()});
    EXPECT_EQ(a.get(), b.get());
    AnimationClip changed = mixed_clip();
    changed.tracks[1].keys[1].value.x = 84.0f;
    const auto c = share_baked_clips({changed});
    EXPECT_NE(a.get(), c.get());
    AnimationClip longer = mixed_clip();
    longer.length = 1.3f;
    EXPECT_NE(a.get(), share_baked_clips({longer}).get());
}
