// Poses by distance to the main camera: far figures are posed less often and those out of the
// view not at all, while their clips keep time with the near ones, also while the frame's steps
// run on the worker threads beside walkers that move the figures.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/anim/animation.h"
#include "engine/render/camera.h"
#include "engine/runtime/engine.h"

using namespace engine;

namespace {

constexpr float kDt = 1.0f / 60.0f;
constexpr int kFrames = 48;

struct Figure {
    GameObject* leg = nullptr;
    Animation* anim = nullptr;
};

// Moves its figure a little each frame in its own step, as a walker does: beside the figures'
// animations, which read where it stands.
struct Stroller : Component {
    void update() override { transform().set_position(transform().position() + Vec3(0.001f, 0.0f, 0.0f)); }
    StepWrites parallel_writes() const override { return StepWrites::OwnObject; }
};

// A figure whose leg swings on a one-second loop, standing at `at`.
Figure figure(Engine& eng, const std::string& name, Vec3 at, bool strolls = false) {
    GameObject& o = eng.create_object(name);
    o.set_active(false);
    o.transform().set_position(at);
    Figure f;
    f.leg = &eng.create_object("Leg", &o);
    f.anim = &o.add_component<Animation>();
    if (strolls) o.add_component<Stroller>();
    AnimationClip walk{"Walk", 1.0f, true, 0, {}};
    walk.tracks.push_back(AnimationTrack{
        "Leg", TrackProperty::Rotation, {{0.0f, Vec3(0.0f)}, {0.5f, Vec3(30.0f, 0, 0)}, {1.0f, Vec3(-30.0f, 0, 0)}}});
    f.anim->clips = {walk};
    f.anim->clip = "Walk";
    o.set_active(true);
    return f;
}

Quat pose(const Figure& f) { return f.leg->transform().local_rotation(); }

bool same(Quat a, Quat b) { return std::fabs(std::fabs(glm::dot(a, b)) - 1.0f) < 1e-6f; }

// Run on the frame's thread alone, and with every frame's steps out to the workers while walkers
// move the figures beside their animations.
class AnimationDetail : public ::testing::TestWithParam<bool> {};

TEST_P(AnimationDetail, FarFiguresArePosedLessOftenAndHiddenOnesNotAtAllButKeepTheirClipsInStep) {
    const bool shared = GetParam();
    Engine eng;
    eng.parallel_steps().configure(shared ? 3 : 0, 0);
    GameObject& eye = eng.create_object("Main Camera");
    eye.add_component<Camera>();  // at the origin, looking along +Z
    const Figure near = figure(eng, "Near", Vec3(0, 0, 1), shared);  // in view whichever way the camera turns
    struct Case {
        const char* name;
        Vec3 at;
        int least_poses, most_poses;  // of kFrames frames
    };
    const std::vector<Case> cases = {
        {"Middle", Vec3(0, 0, 30), kFrames / 2 - 1, kFrames / 2 + 1},
        {"Far", Vec3(0, 0, 120), kFrames / 4 - 1, kFrames / 4 + 1},
        {"Behind", Vec3(0, 0, -10), 0, 0},
        {"Beside", Vec3(60, 0, 0), 0, 0},
    };
    std::vector<Figure> figures;
    for (const Case& c : cases) figures.push_back(figure(eng, c.name, Vec3(c.at), shared));
    for (int i = 0; i < 3; ++i) eng.frame(kDt);  // bound and posed once wherever they stand
    EXPECT_TRUE(near.anim->steps_beside());

    int near_poses = 0;
    std::vector<int> poses(cases.size(), 0);
    for (int frame = 0; frame < kFrames; ++frame) {
        const Quat near_before = pose(near);
        std::vector<Quat> before;
        for (const Figure& f : figures) before.push_back(pose(f));
        eng.frame(kDt);
        near_poses += same(near_before, pose(near)) ? 0 : 1;
        for (size_t k = 0; k < figures.size(); ++k) poses[k] += same(before[k], pose(figures[k])) ? 0 : 1;
    }
    EXPECT_EQ(near_poses, kFrames);
    for (size_t k = 0; k < cases.size(); ++k) {
        SCOPED_TRACE(cases[k].name);
        EXPECT_GE(poses[k], cases[k].least_poses);
        EXPECT_LE(poses[k], cases[k].most_poses);
        EXPECT_FLOAT_EQ(figures[k].anim->time("Walk"), near.anim->time("Walk"));
    }

    // Turned to face the ones behind it, the camera finds them where the near figure's clip is
    // now, with no catching up over the following frames.
    eye.transform().look_at(Vec3(0, 0, -1));
    eng.frame(kDt);
    const Figure& behind = figures[2];
    EXPECT_TRUE(same(pose(behind), pose(near)));
}

INSTANTIATE_TEST_SUITE_P(Steps, AnimationDetail, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Shared" : "OnOneThread"; });

TEST(AnimationDetailNoCamera, EveryFigureIsPosedEveryFrame) {
    Engine eng;
    const Figure far = figure(eng, "Far", Vec3(0, 0, 500));
    eng.frame(kDt);
    for (int frame = 0; frame < 8; ++frame) {
        const Quat before = pose(far);
        eng.frame(kDt);
        EXPECT_FALSE(same(before, pose(far))) << "frame " << frame;
    }
}

}  // namespace
