#pragma once
// Conversions between the engine's GLM types and Bullet's (both float, both right-handed, Y up).
#include <LinearMath/btQuaternion.h>
#include <LinearMath/btVector3.h>

#include "engine/math/math.h"

namespace engine {

inline btVector3 to_bt(Vec3 v) { return btVector3(v.x, v.y, v.z); }
inline btQuaternion to_bt(Quat q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline Vec3 from_bt(const btVector3& v) { return Vec3(v.x(), v.y(), v.z()); }
inline Quat from_bt(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }

}  // namespace engine
