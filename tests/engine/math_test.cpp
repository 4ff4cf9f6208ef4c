/*
 * Checks rotation and angle helpers against answers reached another way: single-axis matrices
 * written out here, double-precision quaternions, literal tables and glm's own normalize. The
 * rotation tables run as parameterized tests, while the scalar tables and grid sweeps loop inside
 * one test with a trace naming the current input. Comparisons go through a few shared helpers that
 * treat angles as points on a circle and a quaternion and its negative as one rotation. Those
 * helpers hide some differences on purpose, so range, sign or bit pattern is asserted separately
 * where it matters.
 */
#include "engine/math/math.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>
#include <ostream>
#include <string>
#include <vector>

namespace engine {
namespace {

// Tolerances: directions are compared component by component, angles in degrees.
constexpr float kVecTol = 1e-5f;
// Applied to the gap around the circle, so a reading of 359.9995 still matches an expected 0.
constexpr float kAngleTol = 1e-3f;
// The default for same_rotation. Callers pass 0.0 where the result must have no measurable gap,
// and 1e-2 where rounding has built up over many turns.
constexpr double kRotationTolDeg = 1e-3;
// Kept in double so that the expected values add next to no rounding of their own to the float
// results being judged.
constexpr double kRadPerDeg = std::numbers::pi / 180.0;

// X is right, Y is up and Z is forward; case names such as yaw90_forward_to_right and the signs in
// the tables depend on that reading.
const Vec3 kX(1, 0, 0);
const Vec3 kY(0, 1, 0);
const Vec3 kZ(0, 0, 1);

// ---- Oracles written independently of the code under test ----

// Single-axis rotations written out as matrices, right-handed.
Vec3 rot_x(double deg, Vec3 v) {
    // At 90 degrees c is 0 and s is 1, so (0, 0, 1) becomes (0, -1, 0): a positive pitch puts the
    // nose down.
    const double c = std::cos(deg * kRadPerDeg), s = std::sin(deg * kRadPerDeg);
    return Vec3(v.x, c * v.y - s * v.z, s * v.y + c * v.z);
}
Vec3 rot_y(double deg, Vec3 v) {
    // The minus sign sits in the z row, unlike in the other two, because the right-handed cycle
    // runs from z to x. At 90 degrees (0, 0, 1) becomes (1, 0, 0), so a positive yaw turns to the
    // right.
    const double c = std::cos(deg * kRadPerDeg), s = std::sin(deg * kRadPerDeg);
    return Vec3(c * v.x + s * v.z, v.y, -s * v.x + c * v.z);
}
Vec3 rot_z(double deg, Vec3 v) {
    // At 90 degrees (1, 0, 0) becomes (0, 1, 0), so a positive roll lifts the right side.
    const double c = std::cos(deg * kRadPerDeg), s = std::sin(deg * kRadPerDeg);
    return Vec3(c * v.x - s * v.y, s * v.x + c * v.y, v.z);
}

// The angle in degrees of the rotation that takes a onto b; q and -q are the same rotation.
double rotation_gap_deg(Quat a, Quat b) {
    // The conjugate undoes a, leaving just the turn from a to b. Both are normalized in double
    // first, so a length slightly off one does not show up as an angle.
    const glm::dquat d = glm::conjugate(glm::normalize(glm::dquat(a))) * glm::normalize(glm::dquat(b));
    // The vector part's length is the sine of half the angle and w its cosine. For a 90 degree gap
    // both are 0.7071, atan2 gives 45 and doubling gives 90. An acos of w alone would lose small
    // angles, since the cosine is flat near one. Taking |w| folds q and -q together and keeps the
    // result within 0 to 180.
    const double v = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    return 2.0 * std::atan2(v, std::fabs(d.w)) / kRadPerDeg;
}

// Distance between two angles on the circle, degrees in [0, 180].
double circular_gap(double a, double b) { return std::fabs(std::remainder(a - b, 360.0)); }

::testing::AssertionResult vec_near(Vec3 actual, Vec3 expected, float tol = kVecTol) {
    const Vec3 d = actual - expected;
    // A NaN component fails these comparisons, so it ends in the failure branch instead of
    // slipping through as near.
    if (std::fabs(d.x) <= tol && std::fabs(d.y) <= tol && std::fabs(d.z) <= tol) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "got (" << actual.x << ", " << actual.y << ", " << actual.z
                                         << "), expected (" << expected.x << ", " << expected.y << ", "
                                         << expected.z << ")";
}

::testing::AssertionResult euler_near(Vec3 actual, Vec3 expected, double tol = kAngleTol) {
    // Since whole turns are ignored here, -10 and 350 count as equal. Tests that care which of
    // them is reported must also call in_report_range.
    if (circular_gap(actual.x, expected.x) <= tol && circular_gap(actual.y, expected.y) <= tol &&
        circular_gap(actual.z, expected.z) <= tol) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "read (" << actual.x << ", " << actual.y << ", " << actual.z
                                         << "), expected (" << expected.x << ", " << expected.y << ", "
                                         << expected.z << ")";
}

::testing::AssertionResult same_rotation(Quat actual, Quat expected, double tol_deg = kRotationTolDeg) {
    // The sign of either quaternion does not matter here; compare components directly where it
    // must.
    const double gap = rotation_gap_deg(actual, expected);
    if (gap <= tol_deg) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "rotations differ by " << gap << " degrees";
}

// Half-open: 0 is allowed and 360 is not. A reading that rounds up to 360 fails here although
// circular_gap would call it equal to 0.
bool in_report_range(float deg) { return deg >= 0.0f && deg < 360.0f; }

std::string vec_text(Vec3 v) {
    return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + ")";
}

// ---- Euler convention: what each angle does to the basis ----

struct BasisCase {
    // Also becomes the test's name through the generator lambda, so it must be unique in its table
    // and use letters, digits and underscores.
    const char* name;
    // Degrees, with pitch in x, yaw in y and roll in z.
    Vec3 euler;
    Vec3 in;
    Vec3 out;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// the struct. Without it a failing case would be printed as raw bytes.
void PrintTo(const BasisCase& c, std::ostream* os) { *os << c.name; }


class EulerBasis : public ::testing::TestWithParam<BasisCase> {};

TEST_P(EulerBasis, TurnsBasisVector) {
    const BasisCase& c = GetParam();
    // Probing one vector per case pins down the sign and the order of the turns. With pitch 90 and
    // yaw 90, Y goes to Z by the pitch and then to X by the yaw; yaw first would leave Y in place
    // and end at Z.
    EXPECT_TRUE(vec_near(euler_to_quat(c.euler) * c.in, c.out));
}

// The last three cases tell the order apart: applying the three turns in any other order moves
// the probed vector somewhere else.
INSTANTIATE_TEST_SUITE_P(
    Math, EulerBasis,
    ::testing::Values(BasisCase{"yaw90_forward_to_right", {0, 90, 0}, kZ, kX},
                      BasisCase{"yaw90_right_to_back", {0, 90, 0}, kX, -kZ},
                      BasisCase{"yaw_minus90_forward_to_left", {0, -90, 0}, kZ, -kX},
                      BasisCase{"yaw180_forward_to_back", {0, 180, 0}, kZ, -kZ},
                      BasisCase{"pitch90_nose_down", {90, 0, 0}, kZ, -kY},
                      BasisCase{"pitch90_up_to_forward", {90, 0, 0}, kY, kZ},
                      BasisCase{"pitch_minus90_nose_up", {-90, 0, 0}, kZ, kY},
                      BasisCase{"roll90_right_to_up", {0, 0, 90}, kX, kY},
                      BasisCase{"roll90_up_to_left", {0, 0, 90}, kY, -kX},
                      BasisCase{"pitch_before_yaw", {90, 90, 0}, kY, kX},
                      BasisCase{"roll_before_yaw", {0, 90, 90}, kX, kY},
                      BasisCase{"roll_before_pitch", {90, 0, 90}, kX, kZ}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Math, EulerToQuatIsRollThenPitchThenYaw) {
    // Mixes ordinary angles with pitches past 90, negative angles and several whole turns, so the
    // conversion may not rely on its input being wrapped.
    const std::vector<Vec3> angles = {{30, 40, 50},    {-75, 200, 15},  {123, -45, 300},
                                      {10.5f, 0.25f, -89}, {-170, 359, 181}, {720, -1080, 45}};
    const std::vector<Vec3> probes = {kX, kY, kZ, {1, 2, 3}, {-0.5f, 0.25f, 4}};
    for (Vec3 e : angles) {
        SCOPED_TRACE("euler " + vec_text(e));
        const Quat q = euler_to_quat(e);
        EXPECT_NEAR(glm::length(q), 1.0f, 1e-6f);
        for (Vec3 v : probes) {
            // The innermost call acts first: roll, then pitch, then yaw. The tolerance is wider
            // than the default because the probes are up to about 4 long and rounding grows with
            // length.
            EXPECT_TRUE(vec_near(q * v, rot_y(e.y, rot_x(e.x, rot_z(e.z, v))), 1e-4f));
        }
    }
}

// ---- Reading Euler angles back ----

struct ReadBackCase {
    const char* name;
    Vec3 euler_in;
    // The canonical reading: each angle in [0, 360), pitch outside the open span from 90 to 270,
    // and roll 0 when the pitch is exactly at a pole.
    Vec3 expected;
};
void PrintTo(const ReadBackCase& c, std::ostream* os) { *os << c.name; }


class EulerReadBack : public ::testing::TestWithParam<ReadBackCase> {};

TEST_P(EulerReadBack, ReportsFoldedAngles) {
    const ReadBackCase& c = GetParam();
    const Quat q = euler_to_quat(c.euler_in);
    const Vec3 r = quat_to_euler(q);
    // Three separate questions: the expected angles modulo whole turns, the reported range, and
    // whether the angles rebuild the original rotation. The first alone would accept -10 where 350
    // is required.
    EXPECT_TRUE(euler_near(r, c.expected));
    EXPECT_TRUE(in_report_range(r.x) && in_report_range(r.y) && in_report_range(r.z)) << vec_text(r);
    EXPECT_TRUE(same_rotation(euler_to_quat(r), q));
}

// A pitch past the vertical folds to 180 minus itself with yaw and roll turned by 180, so (110,
// 30, 20) reads (70, 210, 200). At a pole yaw and roll share one axis and just their combination
// survives: looking down it is yaw minus roll, so (90, 30, 20) reads (90, 10, 0); looking up it is
// the sum, so (-90, 30, 20) reads (270, 50, 0). The cases at 89.9 and 89.99 keep the pole handling
// from reaching too far out.
INSTANTIATE_TEST_SUITE_P(
    Math, EulerReadBack,
    ::testing::Values(ReadBackCase{"zero", {0, 0, 0}, {0, 0, 0}},
                      ReadBackCase{"pitch_minus10_reads_350", {-10, 0, 0}, {350, 0, 0}},
                      ReadBackCase{"pitch80_reads_80", {80, 0, 0}, {80, 0, 0}},
                      ReadBackCase{"pitch100_folds_to_80_turned_round", {100, 0, 0}, {80, 180, 180}},
                      ReadBackCase{"pitch_minus100_folds_to_280", {-100, 0, 0}, {280, 180, 180}},
                      ReadBackCase{"pitch180_is_yaw_and_roll_half_turns", {180, 0, 0}, {0, 180, 180}},
                      ReadBackCase{"pitch260_reads_280", {260, 0, 0}, {280, 180, 180}},
                      ReadBackCase{"yaw_minus90_reads_270", {0, -90, 0}, {0, 270, 0}},
                      ReadBackCase{"yaw450_reads_90", {0, 450, 0}, {0, 90, 0}},
                      ReadBackCase{"roll_minus45_reads_315", {0, 0, -45}, {0, 0, 315}},
                      ReadBackCase{"whole_turns_read_zero", {360, 720, -360}, {0, 0, 0}},
                      ReadBackCase{"general", {30, 40, 50}, {30, 40, 50}},
                      ReadBackCase{"general_negative", {-30, 200, -70}, {330, 200, 290}},
                      ReadBackCase{"pitch110_with_yaw_and_roll", {110, 30, 20}, {70, 210, 200}},
                      ReadBackCase{"near_pole_not_snapped", {89.9f, 30, 20}, {89.9f, 30, 20}},
                      ReadBackCase{"near_pole_down_precise", {89.99f, 0, 0}, {89.99f, 0, 0}},
                      ReadBackCase{"near_pole_up_precise", {-89.99f, 0, 0}, {270.01f, 0, 0}},
                      ReadBackCase{"gimbal_down_plain_yaw", {90, 30, 0}, {90, 30, 0}},
                      ReadBackCase{"gimbal_down_roll_goes_into_yaw", {90, 30, 20}, {90, 10, 0}},
                      ReadBackCase{"gimbal_up_roll_goes_into_yaw", {-90, 30, 20}, {270, 50, 0}},
                      ReadBackCase{"gimbal_down_negative_result_wraps", {90, 0, 40}, {90, 320, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Math, QuatToEulerGivesZeroForZeroQuaternion) {
    // A zero quaternion describes no rotation; a division by its length would give NaN, which
    // euler_near rejects.
    EXPECT_TRUE(euler_near(quat_to_euler(Quat(0, 0, 0, 0)), Vec3(0.0f)));
}

TEST(Math, QuatToEulerIgnoresScaleAndSign) {
    const Quat q = euler_to_quat({25, 130, -60});
    // The unit reading is the reference: neither the negated nor the three times longer quaternion
    // may change it.
    const Vec3 r = quat_to_euler(q);
    EXPECT_TRUE(euler_near(quat_to_euler(-q), r));
    EXPECT_TRUE(euler_near(quat_to_euler(q * 3.0f), r));
}

// Turns about the vertical alone take a short way through both conversions; they must agree with
// the general reading of the same rotation nudged off the vertical by a hair, and with a plain yaw
// built by hand, for every quadrant, both signs of the quaternion and the half turn.
TEST(Math, YawOnlyTurnsAgreeWithTheGeneralConversions) {
    // The values crowd around 0, 180 and 360, where the half-angle's sine or cosine passes through
    // zero and a wrong quadrant or wrap would show.
    for (float yaw : {0.0f, 0.001f, 45.0f, 90.0f, 179.99f, 180.0f, 180.01f, 270.0f, 359.999f, -30.0f, 725.5f}) {
        SCOPED_TRACE("yaw " + std::to_string(yaw));
        // Whole turns come off before halving, so 725.5 becomes 5.5 and the half-angle 2.75
        // degrees. Dropping a turn can flip the quaternion's sign, which rotation_gap_deg ignores.
        const double half = std::fmod(static_cast<double>(yaw), 360.0) * kRadPerDeg / 2.0;
        const Quat by_hand(static_cast<float>(std::cos(half)), 0.0f, static_cast<float>(std::sin(half)), 0.0f);
        const Quat q = euler_to_quat(Vec3(0.0f, yaw, 0.0f));
        EXPECT_LT(rotation_gap_deg(q, by_hand), 1e-4);
        for (const Quat& r : {q, -q}) {
            const Vec3 read = quat_to_euler(r);
            // 1e-30 is a nonzero float, so x and z no longer vanish, yet it is far too small to
            // move the angles being compared.
            const Vec3 general = quat_to_euler(Quat(r.w, 1e-30f, r.y, -1e-30f));
            // Pitch and roll must be exactly zero here, not merely close.
            EXPECT_EQ(read.x, 0.0f);
            EXPECT_EQ(read.z, 0.0f);
            EXPECT_LT(circular_gap(read.y, general.y), 1e-4) << vec_text(read) << " vs " << vec_text(general);
            EXPECT_LT(circular_gap(read.y, yaw), 1e-3);
        }
    }
}

// Facing along the ground takes a short cut; it must be the rotation the general frame builds,
// on both of quat_cast's branches (the heading's cosine either side of 0) and at the axes.
TEST(Math, LevelLookRotationAgreesWithTheGeneralFrame) {
    // 7.5 is exact in binary, so the running sum has no drift and the headings land precisely on
    // -180, -90, 0, 90 and 180.
    for (float deg = -180.0f; deg <= 180.0f; deg += 7.5f) {
        // Direction length must not influence the result, whether short, unit or long.
        for (float len : {1.0f, 0.013f, 250.0f}) {
            const double rad = deg * kRadPerDeg;
            const Vec3 dir(static_cast<float>(std::sin(rad)) * len, 0.0f, static_cast<float>(std::cos(rad)) * len);
            SCOPED_TRACE("heading " + std::to_string(deg) + " length " + std::to_string(len));
            const Quat level = look_rotation(dir);
            // The tiny y makes the direction not quite level without changing its heading at float
            // precision.
            const Quat general = look_rotation(Vec3(dir.x, 1e-30f, dir.z));
            // Components are compared one by one, so the two ways must also agree on the
            // quaternion's sign, which rotation_gap_deg would not notice.
            EXPECT_NEAR(level.w, general.w, 2e-7f);
            EXPECT_NEAR(level.x, general.x, 2e-7f);
            EXPECT_NEAR(level.y, general.y, 2e-7f);
            EXPECT_NEAR(level.z, general.z, 2e-7f);
            // Both quaternions could be wrong in the same way, so the level one is also checked
            // against the input direction itself.
            const Vec3 f = forward(level);
            EXPECT_NEAR(f.x, dir.x / len, 1e-6f);
            EXPECT_NEAR(f.y, 0.0f, 1e-6f);
            EXPECT_NEAR(f.z, dir.z / len, 1e-6f);
        }
    }
}

// The short cut for quaternions of unit length must store what glm::normalize would, to the bit,
// for unit ones, nearly unit ones either side, and those it must not divide by.
template <class Q>
void expect_normalized_as_glm(const Q& q) {
    const Q mine = normalized(q);
    const Q glms = glm::normalize(q);
    // Comparing bytes tells 0.0 from -0.0 and lets a NaN match an identical NaN; operator== would
    // do the opposite in both cases.
    EXPECT_EQ(std::memcmp(&mine, &glms, sizeof mine), 0) << q.w << " " << q.x << " " << q.y << " " << q.z;
}

TEST(Math, NormalizedIsGlmNormalizeBitForBit) {
    // 0.37 has no exact float form, so the sweep yields many different roundings of unit length
    // rather than a few tidy ones.
    for (float deg = -360.0f; deg <= 360.0f; deg += 0.37f) {
        const Quat unit = euler_to_quat(Vec3(deg * 0.25f, deg, -deg * 0.5f));
        // The factors 1 ± 3e-7 lie a few float steps from one, close enough to tempt a shortcut
        // that skips the division; 2.5 is plainly not unit.
        for (const Quat& q : {unit, -unit, unit * (1.0f + 3e-7f), unit * (1.0f - 3e-7f), unit * 2.5f})
            expect_normalized_as_glm(q);
        // Widened from float, the quaternion is unit just to float precision, which in double can
        // be visibly off one. The next line shifts it by a few double steps more.
        expect_normalized_as_glm(glm::dquat(unit));
        expect_normalized_as_glm(glm::dquat(unit) * (1.0 + 1e-15));
    }
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Covers signed zeros, a zero length and NaN. 1e-30 squares to zero in float, so its computed
    // length is zero although the quaternion is not.
    for (const Quat& q : {Quat(1, 0, 0, 0), Quat(-0.0f, 1, -0.0f, 0), Quat(0, 0, 0, 0), Quat(nan, 0, 0, 0), Quat(1e-30f, 0, 0, 0)})
        expect_normalized_as_glm(q);
}

// Over a grid that crosses the poles, whole turns and the fold: the reading is in range, never
// reports a pitch strictly between 90 and 270, describes the same rotation, and reads back as
// itself (the reading is the one canonical form of its rotation).
TEST(Math, EulerRoundTripOverGrid) {
    // Counts the readings at a pole, so that a later change of step or range cannot quietly leave
    // the pole checks unexercised.
    int gimbal_cases = 0;
    // Offset 0 puts grid points exactly on pitch ±90; offset 0.37 moves the whole grid off the
    // poles and the multiples of 90.
    for (float offset : {0.0f, 0.37f}) {
        for (int p = -180; p <= 180; p += 15) {
            for (int y = -360; y <= 360; y += 45) {
                for (int rl = -180; rl <= 180; rl += 30) {
                    const Vec3 e(p + offset, y + offset, rl + offset);
                    SCOPED_TRACE("euler " + vec_text(e));
                    const Quat q = euler_to_quat(e);
                    const Vec3 r = quat_to_euler(q);
                    // Fatal assertions stop at the first bad triple; with 11050 of them, a single
                    // mistake could otherwise flood the output.
                    ASSERT_TRUE(in_report_range(r.x) && in_report_range(r.y) && in_report_range(r.z)) << vec_text(r);
                    // A pitch of 105 has to come back as 75 with yaw and roll turned by 180, never
                    // as 105.
                    ASSERT_FALSE(r.x > 90.0f && r.x < 270.0f) << vec_text(r);
                    ASSERT_TRUE(same_rotation(euler_to_quat(r), q));
                    const bool at_pole = circular_gap(r.x, 90) < 1e-3 || circular_gap(r.x, 270) < 1e-3;
                    if (at_pole) {
                        ++gimbal_cases;
                        // Without a fixed roll at the pole, endless yaw and roll pairs would
                        // describe the same rotation and the reading would not be unique.
                        ASSERT_EQ(r.z, 0.0f) << vec_text(r);
                    }
                    // For example (105, 0, 0) reads (75, 180, 180), and converting that again must
                    // return the same three angles.
                    ASSERT_TRUE(euler_near(quat_to_euler(euler_to_quat(r)), r)) << "first reading " << vec_text(r);
                }
            }
        }
    }
    EXPECT_GT(gimbal_cases, 0) << "the grid is meant to cross the poles";
}

// Turning about the own X axis a degree at a time walks the reading up to 90 and back down,
// with yaw and roll flipping to 180 once the nose passes straight down.
TEST(Math, OwnPitchTurnsReadFolded) {
    // The constructor takes w first, so this is the identity.
    Quat q(1, 0, 0, 0);
    for (int step = 1; step <= 120; ++step) {
        // Each turn starts from the previous result, so rounding from up to 120 turns has to stay
        // within the angle tolerance.
        q = rotate_about_own_axis(q, kX, 1.0f);
        const Vec3 r = quat_to_euler(q);
        SCOPED_TRACE("step " + std::to_string(step) + " read " + vec_text(r));
        if (step < 90) {
            ASSERT_TRUE(euler_near(r, Vec3(step, 0, 0)));
        } else if (step > 90) {
            // Step 100 reads (80, 180, 180).
            ASSERT_TRUE(euler_near(r, Vec3(180 - step, 180, 180)));
        } else {
            // At step 90 rounding decides on which side of the pole the rotation lies, so yaw and
            // roll may read as either 0 or 180; pitch alone is certain.
            ASSERT_NEAR(r.x, 90.0f, kAngleTol);
        }
    }
    Quat back(1, 0, 0, 0);
    for (int step = 0; step < 20; ++step) back = rotate_about_own_axis(back, kX, -1.0f);
    EXPECT_TRUE(euler_near(quat_to_euler(back), Vec3(340, 0, 0)));
}

// ---- look_rotation ----

struct LookCase {
    const char* name;
    Vec3 forward;
    // Need be neither unit nor perpendicular to forward, and may be zero or parallel to it.
    Vec3 up_hint;
    Vec3 expected_forward;
    Vec3 expected_up;
};
void PrintTo(const LookCase& c, std::ostream* os) { *os << c.name; }


class LookRotation : public ::testing::TestWithParam<LookCase> {};

TEST_P(LookRotation, AlignsForwardAndUp) {
    const LookCase& c = GetParam();
    const Quat q = look_rotation(c.forward, c.up_hint);
    EXPECT_NEAR(glm::length(q), 1.0f, 1e-6f);
    // Forward must be met exactly, while the hint just chooses the roll around it; the expected up
    // is the part of the hint at right angles to forward.
    EXPECT_TRUE(vec_near(forward(q), c.expected_forward));
    EXPECT_TRUE(vec_near(up(q), c.expected_up));
    // A proper rotation: right, up, forward stay a right-handed frame.
    EXPECT_TRUE(vec_near(right(q), glm::cross(up(q), forward(q))));
}

// The two equal components of a unit vector at 45 degrees, about 0.7071.
const float kHalfRoot2 = std::sqrt(0.5f);

// For the climbing case, Y minus its part along forward is (0, 0.5, -0.5), which normalizes to the
// expected up. A zero hint, or one along forward, falls back to world up. When forward is itself
// vertical that fails too, and the result must equal a pitch of 90 or -90 without yaw.
INSTANTIATE_TEST_SUITE_P(
    Math, LookRotation,
    ::testing::Values(
        LookCase{"along_z_is_identity", kZ, kY, kZ, kY}, LookCase{"along_x", kX, kY, kX, kY},
        LookCase{"behind_unnormalised", {0, 0, -3}, kY, -kZ, kY},
        LookCase{"climbing", {0, 1, 1}, kY, {0, kHalfRoot2, kHalfRoot2}, {0, kHalfRoot2, -kHalfRoot2}},
        LookCase{"tilted_hint_is_projected", kX, {0, 1, 1}, kX, {0, kHalfRoot2, kHalfRoot2}},
        LookCase{"long_hint", kZ, {0, 5, 0}, kZ, kY}, LookCase{"hint_below_turns_upside_down", kZ, -kY, kZ, -kY},
        LookCase{"straight_down_is_pitch90", -kY, kY, -kY, kZ},
        LookCase{"straight_up_is_pitch_minus90", {0, 2, 0}, kY, kY, -kZ},
        LookCase{"zero_hint", kX, {0, 0, 0}, kX, kY}, LookCase{"along_x_hint", kX, kX, kX, kY}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Math, LookRotationDegenerateInputs) {
    // A zero direction gives the identity, and the tolerance of 0.0 allows no gap at all.
    EXPECT_TRUE(same_rotation(look_rotation({0, 0, 0}), Quat(1, 0, 0, 0), 0.0));
    EXPECT_TRUE(same_rotation(look_rotation({0, -1, 0}), euler_to_quat({90, 0, 0})));
    // Just off the pole: no NaN, and forward is still honoured.
    const Quat near_pole = look_rotation({1e-7f, -1, 0});
    EXPECT_FALSE(std::isnan(near_pole.w) || std::isnan(near_pole.x) || std::isnan(near_pole.y) ||
                 std::isnan(near_pole.z));
    // The tilt of 1e-7 is below the vector tolerance, so straight down serves as the expected
    // direction.
    EXPECT_TRUE(vec_near(forward(near_pole), -kY));
    // Tiny but nonzero directions still have a direction.
    EXPECT_TRUE(vec_near(forward(look_rotation({1e-30f, 0, 0})), kX));
}

// A rotation without roll is exactly the look rotation of its own forward with world up.
TEST(Math, LookRotationMatchesRollFreeEuler) {
    // Stops at ±85: at 90 forward is vertical and no longer carries the yaw, so it could not be
    // recovered from forward alone.
    for (int p = -85; p <= 85; p += 17) {
        for (int y = 0; y < 360; y += 15) {
            SCOPED_TRACE("pitch " + std::to_string(p) + " yaw " + std::to_string(y));
            const Quat q = euler_to_quat(Vec3(p, y, 0));
            ASSERT_TRUE(same_rotation(look_rotation(forward(q)), q));
        }
    }
}

// ---- from_to_rotation ----

struct FromToCase {
    const char* name;
    // Neither vector has to be unit length; the test normalizes both before comparing.
    Vec3 from;
    Vec3 to;
};
void PrintTo(const FromToCase& c, std::ostream* os) { *os << c.name; }


class FromToRotation : public ::testing::TestWithParam<FromToCase> {};

TEST_P(FromToRotation, TakesFromOntoToByTheShortestTurn) {
    const FromToCase& c = GetParam();
    const Quat q = from_to_rotation(c.from, c.to);
    EXPECT_NEAR(glm::length(q), 1.0f, 1e-6f);
    EXPECT_TRUE(vec_near(q * glm::normalize(c.from), glm::normalize(c.to)));
    // Reaching the target is not enough, because an extra spin about it would reach it too. The
    // turn's size must also equal the angle between the vectors, worked out in double. The clamp
    // keeps a dot product rounded past one from making acos return NaN.
    const glm::dvec3 f = glm::normalize(glm::dvec3(c.from)), t = glm::normalize(glm::dvec3(c.to));
    const double between = std::acos(std::clamp(glm::dot(f, t), -1.0, 1.0)) / kRadPerDeg;
    EXPECT_NEAR(rotation_gap_deg(Quat(1, 0, 0, 0), q), between, 1e-2);
}

// For opposite vectors any perpendicular axis gives a half turn, so these cases check the landing
// and the 180 degrees but not the axis. The nearly opposite pair leaves a cross product of about
// 1e-4, where a carelessly chosen axis loses precision.
INSTANTIATE_TEST_SUITE_P(Math, FromToRotation,
                         ::testing::Values(FromToCase{"x_to_y", kX, kY}, FromToCase{"forward_to_down", kZ, -kY},
                                           FromToCase{"tiny_turn", kY, {0, 1, 1e-3f}},
                                           FromToCase{"general", {1, 2, 3}, {-2, 0.5f, 1}},
                                           FromToCase{"same_direction_other_length", {0, 0, 2}, kZ},
                                           FromToCase{"opposite_up", kY, -kY}, FromToCase{"opposite_right", kX, -kX},
                                           FromToCase{"opposite_forward", kZ, -kZ},
                                           FromToCase{"opposite_general", {1, 2, 3}, {-1, -2, -3}},
                                           FromToCase{"nearly_opposite", kY, {1e-4f, -1, 0}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Math, FromToRotationSpecialCases) {
    // With either vector zero there is no turn to find, and the identity is expected without any
    // gap.
    EXPECT_TRUE(same_rotation(from_to_rotation({0, 0, 0}, kY), Quat(1, 0, 0, 0), 0.0));
    EXPECT_TRUE(same_rotation(from_to_rotation(kY, {0, 0, 0}), Quat(1, 0, 0, 0), 0.0));
    EXPECT_TRUE(same_rotation(from_to_rotation(kZ, {0, 0, 5}), Quat(1, 0, 0, 0)));
    // A level direction turned round turns about the vertical, like a yaw of 180.
    EXPECT_TRUE(same_rotation(from_to_rotation(kZ, -kZ), euler_to_quat({0, 180, 0})));
    // A diagonal heading shows that the vertical axis is chosen for level directions in general,
    // not just along Z.
    EXPECT_TRUE(same_rotation(from_to_rotation({1, 0, 1}, {-1, 0, -1}), euler_to_quat({0, 180, 0})));
}

// ---- Turning about the object's own axes ----

struct OwnAxisCase {
    const char* name;
    Vec3 start_euler;
    // Given in the object's own frame, not the world's; its length has no effect.
    Vec3 axis;
    float degrees;
    Vec3 expected_forward;
    Vec3 expected_up;
};
void PrintTo(const OwnAxisCase& c, std::ostream* os) { *os << c.name; }


class OwnAxisTurn : public ::testing::TestWithParam<OwnAxisCase> {};

// Each start rotation moves the own axis away from the world axis of the same name, so a turn
// composed on the wrong side lands elsewhere.
TEST_P(OwnAxisTurn, TurnsInLocalFrameAfterCurrentRotation) {
    const OwnAxisCase& c = GetParam();
    const Quat q = rotate_about_own_axis(euler_to_quat(c.start_euler), c.axis, c.degrees);
    EXPECT_TRUE(vec_near(forward(q), c.expected_forward));
    EXPECT_TRUE(vec_near(up(q), c.expected_up));
}

// After a yaw of 90, forward is world X. Pitching 90 about the own X axis then brings it to -Y,
// whereas a pitch about world X would leave it where it is.
INSTANTIATE_TEST_SUITE_P(
    Math, OwnAxisTurn,
    ::testing::Values(OwnAxisCase{"pitch_after_yaw90", {0, 90, 0}, kX, 90, -kY, kX},
                      OwnAxisCase{"pitch_back_after_yaw90", {0, 90, 0}, kX, -90, kY, -kX},
                      OwnAxisCase{"yaw_after_pitch90", {90, 0, 0}, kY, 90, kX, kZ},
                      OwnAxisCase{"roll_after_roll90", {0, 0, 90}, kZ, 90, kZ, -kY},
                      OwnAxisCase{"roll_after_yaw90", {0, 90, 0}, kZ, 90, kX, kZ},
                      OwnAxisCase{"axis_length_ignored", {0, 0, 0}, {0, 3, 0}, 90, kX, kY}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Math, OwnAxisTurnWithZeroAxisKeepsRotation) {
    const Quat q = euler_to_quat({10, 20, 30});
    // A zero axis names no turn, so the 45 degrees are ignored and the rotation must come back
    // without any gap.
    EXPECT_TRUE(same_rotation(rotate_about_own_axis(q, {0, 0, 0}, 45), q, 0.0));
}

// Small per-frame turns over a long run stay a unit rotation and add up exactly.
TEST(Math, ManySmallOwnTurnsDoNotDrift) {
    const Quat start = euler_to_quat({15, 40, 0});
    Quat q = start;
    // 1800 turns of 0.2 degrees make one full circle, so the start rotation is the expected end.
    // The quaternion may come back negated, which same_rotation accepts.
    for (int frame = 0; frame < 1800; ++frame) q = rotate_about_own_axis(q, kY, 0.2f);
    EXPECT_NEAR(glm::length(q), 1.0f, 1e-6f);
    EXPECT_TRUE(same_rotation(q, start, 1e-2));
}

// ---- Scalar helpers ----

struct ScalarCase {
    // Each test reads just the fields it needs: wrapping uses a, the angle difference a and b, and
    // stepping also c as the largest step. The rest stay 0.
    float a, b, c, expected;
};

TEST(Math, WrapDegrees360) {
    // The case -1e-6 is the trap: floats near 360 are about 3e-5 apart, so adding 360 rounds to
    // 360 itself, which is out of range. It has to come out as 0.
    const std::vector<ScalarCase> cases = {{-10, 0, 0, 350}, {360, 0, 0, 0},     {720.5f, 0, 0, 0.5f},
                                           {-360, 0, 0, 0},  {359.9f, 0, 0, 359.9f}, {-1e-6f, 0, 0, 0},
                                           {1e-6f, 0, 0, 1e-6f}, {-725, 0, 0, 355}, {0, 0, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE("wrap " + std::to_string(c.a));
        const float r = wrap_degrees_360(c.a);
        EXPECT_NEAR(r, c.expected, 1e-4f);
        EXPECT_TRUE(in_report_range(r));
        // A remainder of -360 by 360 is -0.0, which equals 0 but would print as a negative angle.
        EXPECT_FALSE(std::signbit(r));
    }
    EXPECT_FALSE(std::signbit(wrap_degrees_360(-0.0f)));
}

TEST(Math, DeltaAngleIsShortestSignedTurn) {
    // Results lie in (-180, 180]: from 0 to 190 is -170, and a half turn is +180 in whichever
    // direction it is asked.
    const std::vector<ScalarCase> cases = {{10, 30, 0, 20},    {350, 10, 0, 20}, {10, 350, 0, -20},
                                           {0, 180, 0, 180},   {180, 0, 0, 180}, {0, 190, 0, -170},
                                           {720, 30, 0, 30},   {-90, 90, 0, 180}, {45, 45, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE("from " + std::to_string(c.a) + " to " + std::to_string(c.b));
        EXPECT_NEAR(delta_angle(c.a, c.b), c.expected, 1e-4f);
    }
}

TEST(Math, MoveTowardsStepsAndLandsExactly) {
    const std::vector<ScalarCase> cases = {{0, 10, 3, 3},     {0, 10, 20, 10}, {10, 0, 3, 7}, {5, 5, 1, 5},
                                           {0, 10, 0, 0},     {0, 0.1f, 0.1f, 0.1f}, {-2, -5, 1, -3}};
    for (const auto& c : cases) {
        SCOPED_TRACE("from " + std::to_string(c.a) + " to " + std::to_string(c.b) + " by " + std::to_string(c.c));
        // Exact equality is intended: once the target is within reach the result must be the
        // target itself, not a sum rounded near it. A step of 0 stays put.
        EXPECT_EQ(move_towards(c.a, c.b, c.c), c.expected);
    }
}

TEST(Math, Clamp01AndLerp) {
    EXPECT_EQ(clamp01(-1.0f), 0.0f);
    EXPECT_EQ(clamp01(0.25f), 0.25f);
    EXPECT_EQ(clamp01(2.0f), 1.0f);
    const Vec3 a(1, 2, 3), b(5, -2, 3);
    // A quarter of the way from 1 to 5 is 2, and from 2 to -2 it is 1. Factors outside 0 to 1,
    // tried below, stop at the end points.
    EXPECT_TRUE(vec_near(lerp(a, b, 0.25f), {2, 1, 3}));
    EXPECT_TRUE(vec_near(lerp(a, b, 0.0f), a));
    EXPECT_TRUE(vec_near(lerp(a, b, 1.0f), b));
    EXPECT_TRUE(vec_near(lerp(a, b, 1.5f), b));
    EXPECT_TRUE(vec_near(lerp(a, b, -1.0f), a));
}

struct AngleCase {
    const char* name;
    Vec3 from, to, axis;
    // The sign is positive for a right-handed turn about axis, so flipping the axis flips it; an
    // exact half turn is expected as +180.
    float unsigned_deg, signed_deg;
};

TEST(Math, AngleAndSignedAngle) {
    // For tiny_angle the cosine rounds to 1 in float, so an acos would answer 0. In not_projected
    // the full angle between the vectors, acos(1/√3) or 54.74, is wanted, not the 45 seen after
    // flattening onto the ground.
    const std::vector<AngleCase> cases = {
        {"right_turn", kZ, kX, kY, 90, 90},
        {"left_turn", kZ, -kX, kY, 90, -90},
        {"axis_flipped", kZ, kX, -kY, 90, -90},
        {"same", kX, {3, 0, 0}, kY, 0, 0},
        {"opposite", kX, -kX, kY, 180, 180},
        {"diagonal", kX, {1, 1, 0}, kZ, 45, 45},
        {"tiny_angle", kX, {1, 1e-4f, 0}, kZ, 0.0057295779f, 0.0057295779f},
        {"zero_vector", {0, 0, 0}, kX, kY, 0, 0},
        {"not_projected", kZ, {1, 1, 1}, kY, 54.7356103f, 54.7356103f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The tolerance grows with the angle above one degree, 0.009 at 90, but stays at 1e-4
        // below that so that tiny_angle still means something.
        EXPECT_NEAR(angle_deg(c.from, c.to), c.unsigned_deg, 1e-4f * std::max(1.0f, c.unsigned_deg));
        EXPECT_NEAR(signed_angle_deg(c.from, c.to, c.axis), c.signed_deg, 1e-4f * std::max(1.0f, c.unsigned_deg));
    }
}

// Steering by bearing: from a heading h, the signed angle about world up to a level target is the
// shortest yaw turn that faces it, in the sense of the Euler yaw.
TEST(Math, SignedAngleAgreesWithYawSense) {
    for (float heading : {0.0f, 45.0f, 170.0f, 300.0f}) {
        // Stops at ±170 because at 180 left and right are equally short and rounding would pick
        // the sign. Heading 300 with bearing 170 gives 470, so sums past a whole turn are covered.
        for (float bearing : {-170.0f, -90.0f, -30.0f, -1.0f, 0.0f, 1.0f, 30.0f, 90.0f, 170.0f}) {
            SCOPED_TRACE("heading " + std::to_string(heading) + " bearing " + std::to_string(bearing));
            const Vec3 facing = forward(euler_to_quat({0, heading, 0}));
            // The factor 25 makes the target a distant point, showing that its distance does not
            // affect the angle.
            const Vec3 target = forward(euler_to_quat({0, heading + bearing, 0})) * 25.0f;
            EXPECT_NEAR(signed_angle_deg(facing, target, kY), bearing, 1e-3f);
            EXPECT_NEAR(delta_angle(heading, heading + bearing), bearing, 1e-3f);
        }
    }
}

}  // namespace
}  // namespace engine
