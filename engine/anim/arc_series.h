#pragma once
// sin and cos of the angles a slerp turns through, without libm: for one float or for four lanes
// at once (a GCC vector of floats), so that the track sampler and the clip blender share them.
namespace engine {

// Angles in [0, pi/2] (the arc of a slerp never exceeds a quarter turn): Taylor series to the
// 13th and 14th power, within 1e-7 over the whole range.
template <class T>
inline void sin_cos_quarter_turn(T x, T& s, T& c) {
    const T x2 = x * x;
    s = x * (1.0f + x2 * (-1.0f / 6.0f + x2 * (1.0f / 120.0f + x2 * (-1.0f / 5040.0f + x2 * (1.0f / 362880.0f +
        x2 * (-1.0f / 39916800.0f + x2 * (1.0f / 6227020800.0f)))))));
    c = 1.0f + x2 * (-0.5f + x2 * (1.0f / 24.0f + x2 * (-1.0f / 720.0f + x2 * (1.0f / 40320.0f +
        x2 * (-1.0f / 3628800.0f + x2 * (1.0f / 479001600.0f))))));
}

// Angles up to 0.65 radians (a walk's leg swing): to the 7th and 8th power, whose first terms
// left out stay below 6e-8 there.
constexpr float kShortArc = 0.65f;

template <class T>
inline void sin_cos_short_arc(T x, T& s, T& c) {
    const T x2 = x * x;
    s = x * (1.0f + x2 * (-1.0f / 6.0f + x2 * (1.0f / 120.0f + x2 * (-1.0f / 5040.0f))));
    c = 1.0f + x2 * (-0.5f + x2 * (1.0f / 24.0f + x2 * (-1.0f / 720.0f + x2 * (1.0f / 40320.0f))));
}

}  // namespace engine
