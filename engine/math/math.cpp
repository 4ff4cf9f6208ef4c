#include "engine/math/math.h"

#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

namespace engine {

namespace {

// Everything below works in double and rounds once on the way out: per-frame callers read a
// rotation back, nudge it and store it again, and float round-off would creep in at every pass.

// Below this cosine of the pitch (about 0.0006 degrees from +-90) yaw and roll turn about the same
// world axis and only their combination is defined; the turn is then read as yaw alone.
constexpr double kGimbalCos = 1e-5;
// Forward and up hint closer than this (sine of the angle between them) leave no usable right axis.
constexpr double kParallelSin = 1e-6;
// 1 + cos of the angle between two directions below which they count as opposite (about 1.4e-7
// radians from a half turn, the resolution of a float direction).
constexpr double kOppositeOnePlusCos = 1e-14;
// Length under which the projection of world up onto a plane is too short to serve as half-turn axis.
constexpr double kHalfTurnAxisMin = 0.1;

using DVec3 = glm::dvec3;
using DQuat = glm::dquat;
using DMat3 = glm::dmat3;

const DVec3 kWorldRight(1.0, 0.0, 0.0);
const DVec3 kWorldUp(0.0, 1.0, 0.0);
const DVec3 kWorldForward(0.0, 0.0, 1.0);

// The unit direction of v; false for a zero or non-finite vector. Double leaves headroom for
// even the tiniest float lengths, so any nonzero float vector has a direction.
bool unit_direction(Vec3 v, DVec3& out) {
    const DVec3 d(v);
    const double len = glm::length(d);
    if (!(len > 0.0) || !std::isfinite(len)) return false;
    out = d / len;
    return true;
}

double to_radians(float degrees) {
    // Whole turns drop out exactly here (fmod is exact), so 720 builds the same rotation as 0.
    // Within a turn fmod returns its argument, so most calls need not make it.
    const double d = static_cast<double>(degrees);
    return glm::radians(std::fabs(d) < 360.0 ? d : std::fmod(d, 360.0));
}

float report_degrees(double radians) { return wrap_degrees_360(static_cast<float>(glm::degrees(radians))); }

Quat to_float(const DQuat& q) { return Quat(normalized(q)); }

// A half-turn axis perpendicular to unit direction f, as near the vertical as possible so that a
// level direction turns round like a yaw of 180 degrees.
DVec3 half_turn_axis(const DVec3& f) {
    DVec3 axis = kWorldUp - f.y * f;
    if (glm::length(axis) < kHalfTurnAxisMin) axis = kWorldRight - f.x * f;
    return glm::normalize(axis);
}

DQuat from_to_unit(const DVec3& f, const DVec3& t) {
    const double cos_angle = glm::dot(f, t);
    if (1.0 + cos_angle < kOppositeOnePlusCos) return glm::angleAxis(glm::pi<double>(), half_turn_axis(f));
    // Half-way form: (1 + cos a, sin a * axis) is the unit quaternion scaled by 2 cos(a / 2), and
    // needs no acos; it stays well conditioned up to the opposite case handled above.
    const DVec3 c = glm::cross(f, t);
    return glm::normalize(DQuat(1.0 + cos_angle, c.x, c.y, c.z));
}

}  // namespace

Quat euler_to_quat(Vec3 euler_deg) {
    const DQuat yaw = glm::angleAxis(to_radians(euler_deg.y), kWorldUp);
    // Turning on the ground only (walkers, spinners) is most of the traffic: with no pitch or roll
    // the product below is the yaw itself, bit for bit, so skip their sines.
    if (euler_deg.x == 0.0f && euler_deg.z == 0.0f) return to_float(yaw);
    const DQuat pitch = glm::angleAxis(to_radians(euler_deg.x), kWorldRight);
    const DQuat roll = glm::angleAxis(to_radians(euler_deg.z), kWorldForward);
    return to_float(yaw * pitch * roll);
}

Vec3 quat_to_euler(Quat q) {
    DQuat d(q);
    const double len = glm::length(d);
    if (!(len > 0.0) || !std::isfinite(len)) return Vec3(0.0f);
    d /= len;

    // A rotation about the vertical alone: the general reading below gives pitch and roll 0 and
    // this yaw, bit for bit (its other terms are exact zeros).
    if (q.x == 0.0f && q.z == 0.0f)
        return Vec3(0.0f, report_degrees(std::atan2(2.0 * (d.w * d.y), 1.0 - 2.0 * (d.y * d.y))), 0.0f);

    // R = Ry(yaw) Rx(pitch) Rz(roll). GLM matrices are column-major, so R(row, col) is m[col][row]:
    //   R(1,2) = -sin p,   R(1,0) = cos p sin r,   R(1,1) = cos p cos r,
    //   R(0,2) = sin y cos p,   R(2,2) = cos y cos p.
    const DMat3 m = glm::mat3_cast(d);
    const double sin_pitch = -m[2][1];
    const double cos_pitch = std::hypot(m[0][1], m[1][1]);
    // atan2 against the non-negative cosine folds the pitch into -90..90 and stays accurate near
    // the poles, where asin would not.
    const double pitch = std::atan2(sin_pitch, cos_pitch);
    double yaw = 0.0;
    double roll = 0.0;
    if (cos_pitch > kGimbalCos) {
        yaw = std::atan2(m[2][0], m[2][2]);
        roll = std::atan2(m[0][1], m[1][1]);
    } else {
        // With roll 0, R(0,0) = cos y and R(2,0) = -sin y; at pitch +-90 these hold yaw -+ roll.
        yaw = std::atan2(-m[0][2], m[0][0]);
    }
    return Vec3(report_degrees(pitch), report_degrees(yaw), report_degrees(roll));
}

Quat look_rotation(Vec3 forward_dir, Vec3 up_hint) {
    DVec3 f;
    if (!unit_direction(forward_dir, f)) return Quat(1.0f, 0.0f, 0.0f, 0.0f);
    if (forward_dir.y == 0.0f && up_hint == Vec3(0.0f, 1.0f, 0.0f)) {
        // Facing along the ground under world up (walkers on a flat path): the frame below is a
        // turn about the vertical with right = (f.z, 0, -f.x) and up = (0, 1, 0), and quat_cast
        // of it comes to these two lines, taking the same branch at the same cosine.
        if (f.z >= 0.0) {
            const double w = std::sqrt(2.0 * f.z + 2.0) * 0.5;
            return to_float(DQuat(w, 0.0, 2.0 * f.x * (0.25 / w), 0.0));
        }
        const double y = std::sqrt(2.0 - 2.0 * f.z) * 0.5;
        return to_float(DQuat(2.0 * f.x * (0.25 / y), 0.0, y, 0.0));
    }
    DVec3 u_hint;
    DVec3 r(0.0);
    if (unit_direction(up_hint, u_hint)) r = glm::cross(u_hint, f);
    const double r_len = glm::length(r);
    if (r_len < kParallelSin) return to_float(from_to_unit(kWorldForward, f));
    r /= r_len;
    const DVec3 u = glm::cross(f, r);
    return to_float(glm::quat_cast(DMat3(r, u, f)));
}

Quat from_to_rotation(Vec3 from, Vec3 to) {
    DVec3 f;
    DVec3 t;
    if (!unit_direction(from, f) || !unit_direction(to, t)) return Quat(1.0f, 0.0f, 0.0f, 0.0f);
    return to_float(from_to_unit(f, t));
}

Quat rotate_about_own_axis(Quat current, Vec3 axis_local, float degrees) {
    DVec3 axis;
    if (!unit_direction(axis_local, axis)) return current;
    return to_float(DQuat(current) * glm::angleAxis(to_radians(degrees), axis));
}

float wrap_degrees_360(float degrees) {
    float r = std::fabs(degrees) < 360.0f ? degrees : std::fmod(degrees, 360.0f);  // exact, sign of the dividend
    if (r < 0.0f) r += 360.0f;             // a tiny negative rounds up to 360 here...
    if (r >= 360.0f) r = 0.0f;             // ...which is the same angle as 0
    if (r == 0.0f) r = 0.0f;               // -0 reads as 0
    return r;
}

float delta_angle(float a, float b) {
    float d = wrap_degrees_360(b - a);
    if (d > 180.0f) d -= 360.0f;
    return d;
}

float move_towards(float current, float target, float max_delta) {
    const float diff = target - current;
    if (std::fabs(diff) <= max_delta) return target;
    return current + (diff < 0.0f ? -max_delta : max_delta);
}

float angle_deg(Vec3 a, Vec3 b) {
    const DVec3 da(a);
    const DVec3 db(b);
    if (glm::dot(da, da) == 0.0 || glm::dot(db, db) == 0.0) return 0.0f;
    // atan2 of |a x b| against a . b needs no normalising and keeps small angles exact.
    return static_cast<float>(glm::degrees(std::atan2(glm::length(glm::cross(da, db)), glm::dot(da, db))));
}

float signed_angle_deg(Vec3 from, Vec3 to, Vec3 axis) {
    const float angle = angle_deg(from, to);
    const double side = glm::dot(DVec3(axis), glm::cross(DVec3(from), DVec3(to)));
    return side < 0.0 ? -angle : angle;
}

}  // namespace engine
