#include "engine/render/terrain.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Noise wavelengths (metres) and the near-field swell; the far hills come from `relief`.
constexpr float kSwellWavelength = 90.0f;
constexpr float kHillWavelength = 420.0f;
constexpr float kSwellHeight = 3.0f;
constexpr float kColourWavelength = 60.0f;
constexpr float kHillReachShare = 0.55f;  // of the extent, over which hills grow to full height

// Unsigned arithmetic lets negative coordinates wrap predictably. The low 24 bits, which a float
// holds exactly, are scaled to [0, 1].
float hash01(int x, int z, int seed) {
    uint32_t h = static_cast<uint32_t>(x) * 0x8da6b343u ^ static_cast<uint32_t>(z) * 0xd8163841u ^
                 static_cast<uint32_t>(seed) * 0xcb1ab31fu;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return static_cast<float>(h & 0xffffffu) / static_cast<float>(0xffffff);
}

// Lattice cells wrap every 2^24: a float that far out holds no fraction anyway, and a point far
// beyond the extent (the flat area's edge is not bounded) must still be a defined int.
int lattice(float cell) {
    constexpr float kPeriod = 16777216.0f;
    return std::isfinite(cell) ? static_cast<int>(std::fmod(cell, kPeriod)) : 0;
}

// Smooth value noise in [0, 1] with one lattice point per `wavelength` metres.
float value_noise(float x, float z, float wavelength, int seed) {
    const float fx = x / wavelength, fz = z / wavelength;
    const float ix = std::floor(fx), iz = std::floor(fz);
    const float tx = fx - ix, tz = fz - iz;
    const float sx = tx * tx * (3.0f - 2.0f * tx), sz = tz * tz * (3.0f - 2.0f * tz);
    const int x0 = lattice(ix), z0 = lattice(iz);
    const float a = hash01(x0, z0, seed), b = hash01(x0 + 1, z0, seed);
    const float c = hash01(x0, z0 + 1, seed), d = hash01(x0 + 1, z0 + 1, seed);
    return (a + (b - a) * sx) + ((c + (d - c) * sx) - (a + (b - a) * sx)) * sz;
}

float fbm(float x, float z, float wavelength, int seed) {
    float sum = 0.0f, amplitude = 0.5f, norm = 0.0f;
    for (int octave = 0; octave < 3; ++octave) {
        sum += amplitude * value_noise(x, z, wavelength, seed + octave * 101);
        norm += amplitude;
        amplitude *= 0.5f;
        wavelength *= 0.5f;
    }
    return sum / norm;
}

}  // namespace

float Terrain::height_at(float x, float z) const {
    const float dx = std::max(std::abs(x) - 0.5f * flat_size.x, 0.0f);
    const float dz = std::max(std::abs(z) - 0.5f * flat_size.y, 0.0f);
    const float d = std::sqrt(dx * dx + dz * dz);
    if (d <= 0.0f) return -kFlatDepth;
    const float b = std::max(blend, 1.0f);
    const float ramp = std::min(d / b, 1.0f);
    const float t = ramp * ramp * (3.0f - 2.0f * ramp);
    // Hills start where the blend ends. With extent 1000 they reach full height 550 metres further
    // out.
    const float far = std::clamp((d - b) / (kHillReachShare * std::max(extent, 1.0f)), 0.0f, 1.0f);
    const float swell = kSwellHeight * fbm(x, z, kSwellWavelength, seed);
    const float hills = relief * far * far * fbm(x, z, kHillWavelength, seed + 7);
    // At t = 0 this equals the flat depth, so the rectangle's edge has no step.
    return -kFlatDepth * (1.0f - t) + t * (swell + hills);
}

Vec3 Terrain::colour_at(float x, float z) const {
    const float meadow = fbm(x, z, kColourWavelength, seed + 31);
    // Noise up to 0.45 gives no dryness, and 0.95 or more gives full dryness.
    const float dry = std::clamp(fbm(x, z, 3.0f * kColourWavelength, seed + 53) * 2.0f - 0.9f, 0.0f, 1.0f);
    const float shade = 0.82f + 0.36f * meadow;
    // Dry patches lean yellow-brown; the rest stays the material's green.
    return Vec3(shade * (1.0f + 0.35f * dry), shade * (1.0f + 0.08f * dry), shade * (1.0f - 0.25f * dry));
}

}  // namespace engine
