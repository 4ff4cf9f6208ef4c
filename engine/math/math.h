#pragma once
// Vectors, quaternions and the one Euler convention of the engine, on GLM.
//
// Frame: right-handed as GLM, world +Y up, +Z forward, +X right. Angles at this interface are
// degrees; GLM's own functions (glm::angleAxis and friends) take radians.
//
// Euler angles are (x = pitch, y = yaw, z = roll). A rotation built from them turns by roll about
// Z first, then by pitch about X, then by yaw about Y: q = qY * qX * qZ. Positive yaw turns +Z
// towards +X, positive pitch turns +Z towards -Y (nose down), positive roll turns +X towards +Y.
//
// Included by nearly every engine and game file: keep the includes here to GLM's core types.
// gtc/quaternion also brings glm::translate and glm::scale, which the transform code relies on.
#include <glm/gtc/quaternion.hpp>
#include <glm/mat3x3.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Mat3 = glm::mat3;
using Mat4 = glm::mat4;
using Quat = glm::quat;

// ---- Euler angles ----

// Degrees (pitch, yaw, roll); any range, whole turns are fine. Never write Quat(Vec3) for this:
// that constructor is GLM's own radian X-Y-Z order.
Quat euler_to_quat(Vec3 euler_deg);

// Reads a rotation back as (pitch, yaw, roll) degrees, each in [0, 360). The pitch is first folded
// into -90..90 (yaw and roll take up the rest of the rotation), so a reported pitch never lies
// strictly between 90 and 270: pitch -10 reads 350; pitch 100 reads pitch 80, yaw 180, roll 180.
// At gimbal lock (pitch +-90) roll reads 0 and the whole turn about the vertical goes into yaw.
// euler_to_quat of the result is the same rotation as q. A zero quaternion reads as (0, 0, 0).
Vec3 quat_to_euler(Quat q);

// ---- Building rotations ----

// The rotation whose local +Z points along `forward` and whose local +Y is as close to `up` as
// possible. Neither needs unit length. A zero forward gives the identity; a forward parallel to
// `up` (or a zero `up`) gives the shortest turn from +Z onto forward, so straight down reads as
// pitch 90 and straight up as pitch -90, both with yaw 0.
Quat look_rotation(Vec3 forward, Vec3 up = Vec3(0.0f, 1.0f, 0.0f));

// The shortest rotation taking direction `from` onto direction `to` (any lengths). Opposite
// directions turn half a turn about an axis perpendicular to `from`; a zero vector gives the
// identity.
Quat from_to_rotation(Vec3 from, Vec3 to);

// Turns `current` by `degrees` about one of its own axes, given in its local frame (so after the
// current rotation): current * angleAxis(degrees, axis). The axis needs no unit length; a zero
// axis leaves `current` unchanged. The result is renormalised, so per-frame turns do not drift.
Quat rotate_about_own_axis(Quat current, Vec3 axis_local, float degrees);

// glm::normalize, bit for bit, without its root and division for a quaternion that is of unit
// length already (most that are stored are: both are then exact no-ops).
template <class T, glm::qualifier P>
inline glm::qua<T, P> normalized(const glm::qua<T, P>& q) {
    return glm::dot(q, q) == T(1) ? q : glm::normalize(q);
}

// The local axes of a rotation, in world space.
inline Vec3 forward(Quat q) { return q * Vec3(0.0f, 0.0f, 1.0f); }
inline Vec3 right(Quat q) { return q * Vec3(1.0f, 0.0f, 0.0f); }
inline Vec3 up(Quat q) { return q * Vec3(0.0f, 1.0f, 0.0f); }

// ---- Scalars and angles ----

// An angle in degrees brought into [0, 360); never returns 360 itself or -0.
float wrap_degrees_360(float degrees);

// The shortest signed turn from angle a to angle b, in degrees, within (-180, 180].
float delta_angle(float a, float b);

// Steps `current` towards `target` by at most `max_delta`, landing exactly on target when it is
// within reach. A negative max_delta moves away from target.
float move_towards(float current, float target, float max_delta);

inline float clamp01(float t) { return t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t); }

// Linear blend from a (t = 0) to b (t = 1); t is clamped to 0..1.
inline Vec3 lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * clamp01(t); }

// The unsigned angle between two directions, degrees in [0, 180]; 0 when either is zero. Precise
// also for tiny angles (no acos).
float angle_deg(Vec3 a, Vec3 b);

// angle_deg(from, to), positive when the turn from `from` to `to` is counter-clockwise seen from
// the tip of `axis` (right-hand rule). The vectors are not projected onto the plane of axis. With
// axis = world up a positive result means the target lies to the right: the sense of positive yaw.
float signed_angle_deg(Vec3 from, Vec3 to, Vec3 axis);

}  // namespace engine
