// Writes the 3D pass's textures under assets/textures/ as PNG, drawn procedurally into cairo
// image surfaces: asphalt (with its normal map), grass, kerb stripes, concrete, the garage floor
// tiles and the water's wave normals. Tileable: every pattern repeats across its edges.
//
//   gen_textures [--root DIR] [--check]
//
// Deterministic (no clock, no random source): --check fails when a file would change.
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "asset_files.h"

namespace {

// Seven textures are rendered in memory, then handed over together to be written or compared. Each
// is a Shader, a function from (u, v) to a colour, which png_of evaluates once per texel and
// encodes. The colour shaders mix hash01, one unrelated value per cell, with fbm, smooth noise
// built on the same hash; normals_of instead derives a shader from a height function. No state is
// kept between calls, so a texel depends only on its coordinates and the constants.
constexpr const char* kTool = "gen_textures";
constexpr int kSize = 256;
constexpr double kTau = 6.283185307179586;

struct Rgb {
    double r, g, b;
};

uint32_t hash(int x, int y, uint32_t seed) {
    // Unsigned overflow wraps by definition, so these products are repeatable. Changing a constant
    // here, or a seed below, changes the pictures and makes --check fail until they are
    // regenerated.
    uint32_t h = static_cast<uint32_t>(x) * 0x27d4eb2du ^ static_cast<uint32_t>(y) * 0x165667b1u ^ seed * 0x9e3779b9u;
    h ^= h >> 15;
    h *= 0x85ebca6bu;
    h ^= h >> 13;
    return h;
}
double hash01(int x, int y, uint32_t seed) { return static_cast<double>(hash(x, y, seed) & 0xffffu) / 65535.0; }

// Value noise that tiles every `period` lattice cells.
double noise(double x, double y, int period, uint32_t seed) {
    const int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
    const double fx = x - ix, fy = y - iy;
    // Smoothstep weights have zero slope at 0 and 1, which hides the lattice lines that plain
    // linear blending would show, above all in normal maps.
    const double sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    // The double modulo handles negative cells: normals_of samples just left of u = 0, where cell
    // -1 with period 8 becomes 7, not -7.
    auto at = [&](int a, int b) { return hash01(((a % period) + period) % period, ((b % period) + period) % period, seed); };
    const double top = at(ix, iy) + (at(ix + 1, iy) - at(ix, iy)) * sx;
    const double bottom = at(ix, iy + 1) + (at(ix + 1, iy + 1) - at(ix, iy + 1)) * sx;
    return top + (bottom - top) * sy;
}

// Octaves of noise over the texture (u, v in 0..1), tileable; in 0..1.
double fbm(double u, double v, int base_period, int octaves, uint32_t seed) {
    double sum = 0, amp = 0.5, norm = 0;
    int period = base_period;
    for (int o = 0; o < octaves; ++o) {
        // Frequency and period double together, so each octave still wraps at u = 1. Dividing by
        // norm (0.875 for three octaves) restores the 0..1 range; octaves must be at least 1.
        sum += amp * noise(u * period, v * period, period, seed + static_cast<uint32_t>(o) * 17u);
        norm += amp;
        amp *= 0.5;
        period *= 2;
    }
    return sum / norm;
}

using Shader = std::function<Rgb(double u, double v)>;

std::vector<uint8_t> png_of(const Shader& shade) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kSize, kSize);
    cairo_surface_flush(s);
    unsigned char* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            // Sampling at texel centres keeps u and v strictly inside 0..1, so u * kSize truncates
            // to exactly x in the shaders.
            const Rgb c = shade((x + 0.5) / kSize, (y + 0.5) / kSize);
            auto byte = [](double v) { return static_cast<uint32_t>(std::clamp(v, 0.0, 1.0) * 255.0 + 0.5); };
            // RGB24 stores a texel as a native-endian 32-bit word with the top byte unused, so the
            // word is built whole and copied.
            const uint32_t px = (byte(c.r) << 16) | (byte(c.g) << 8) | byte(c.b);
            std::memcpy(data + y * stride + x * 4, &px, 4);
        }
    // Cairo must be told that the pixels were changed behind its back before it reads them again.
    cairo_surface_mark_dirty(s);
    std::vector<uint8_t> out;
    cairo_surface_write_to_png_stream(
        s,
        [](void* closure, const unsigned char* bytes, unsigned int length) {
            auto* v = static_cast<std::vector<uint8_t>*>(closure);
            // Cairo may deliver the PNG in several chunks, so each is appended.
            v->insert(v->end(), bytes, bytes + length);
            return CAIRO_STATUS_SUCCESS;
        },
        &out);
    cairo_surface_destroy(s);
    return out;
}

// A tangent-space normal map of a height field h(u, v) (0..1), `strength` steepening it.
Shader normals_of(std::function<double(double, double)> height, double strength) {
    return [height = std::move(height), strength](double u, double v) {
        const double e = 1.0 / kSize;
        // The difference spans two texels and is not divided by that distance; strength carries
        // the scale.
        const double dx = (height(u + e, v) - height(u - e, v)) * strength;
        const double dy = (height(u, v + e) - height(u, v - e)) * strength;
        const double len = std::sqrt(dx * dx + dy * dy + 1.0);
        // Maps -1..1 to 0..1: a flat area gives (0.5, 0.5, 1), stored as 128, 128, 255.
        return Rgb{(-dx / len) * 0.5 + 0.5, (-dy / len) * 0.5 + 0.5, (1.0 / len) * 0.5 + 0.5};
    };
}

double asphalt_height(double u, double v) {
    const double grit = hash01(static_cast<int>(u * kSize * 2) % (kSize * 2), static_cast<int>(v * kSize * 2) % (kSize * 2), 7);
    return 0.6 * fbm(u, v, 8, 3, 3) + 0.4 * grit;
}

Rgb asphalt(double u, double v) {
    const double g = 0.72 + 0.28 * fbm(u, v, 4, 4, 1);
    const double speck = hash01(static_cast<int>(u * kSize), static_cast<int>(v * kSize), 2);
    // About 7% of texels are brightened and 6% darkened.
    const double k = g * (speck > 0.93 ? 1.25 : (speck < 0.06 ? 0.8 : 1.0));
    return {0.42 * k, 0.42 * k, 0.44 * k};
}

Rgb grass(double u, double v) {
    const double patch = fbm(u, v, 4, 3, 11);
    const double blade = hash01(static_cast<int>(u * kSize), static_cast<int>(v * kSize), 12);
    const double k = 0.78 + 0.3 * patch + 0.12 * (blade - 0.5);
    return {0.36 * k, 0.58 * k, 0.26 * k};
}

// Red and white blocks as kerbs are painted; a checker, so the blocks show whichever way a road
// runs under the world-space mapping.
Rgb kerb(double u, double v) {
    // Two blocks each way, an even number, keep the colours alternating across repeats.
    const bool red = (static_cast<int>(u * 2.0) + static_cast<int>(v * 2.0)) % 2 == 0;
    const double wear = 0.88 + 0.12 * fbm(u, v, 8, 3, 21);
    return red ? Rgb{0.78 * wear, 0.16 * wear, 0.14 * wear} : Rgb{0.93 * wear, 0.93 * wear, 0.9 * wear};
}

Rgb concrete(double u, double v) {
    const double k = 0.8 + 0.2 * fbm(u, v, 8, 4, 31);
    // Each slab is 64 texels high, so 0.02 leaves a joint one texel thick.
    const bool joint = std::fmod(v * 4.0, 1.0) < 0.02;
    return joint ? Rgb{0.5, 0.5, 0.49} : Rgb{0.78 * k, 0.77 * k, 0.74 * k};
}

// Square tiles with dark grout.
Rgb garage_floor(double u, double v) {
    const double fu = std::fmod(u * 4.0, 1.0), fv = std::fmod(v * 4.0, 1.0);
    if (fu < 0.03 || fv < 0.03) return {0.16, 0.16, 0.17};
    // Numbers the tiles 0 to 15, giving each one its own shade: (0.3, 0.6) is tile 1 + 4 * 2 = 9.
    const int tile = static_cast<int>(u * 4.0) + 4 * static_cast<int>(v * 4.0);
    const double k = 0.85 + 0.1 * hash01(tile, 0, 41) + 0.08 * fbm(u, v, 8, 3, 42);
    return {0.5 * k, 0.52 * k, 0.55 * k};
}

double water_height(double u, double v) {
    // Whole-number factors on u and v make the waves meet at the edges; a fraction would leave a
    // seam.
    return 0.5 + 0.25 * std::sin(kTau * (2 * u + v)) * std::cos(kTau * (u - 3 * v)) + 0.25 * (fbm(u, v, 4, 3, 51) - 0.5);
}

}  // namespace

int main(int argc, char** argv) {
    std::filesystem::path root = ".";
    bool check = false;
    if (!asset_files::parse_args(argc, argv, kTool, root, check)) return 2;
    const std::vector<std::pair<std::string, Shader>> textures = {
        {"asphalt", asphalt},
        {"asphalt_n", normals_of(asphalt_height, 6.0)},
        {"grass", grass},
        {"kerb", kerb},
        {"concrete", concrete},
        {"garage_floor", garage_floor},
        {"water_n", normals_of(water_height, 10.0)},
    };
    std::vector<std::pair<std::filesystem::path, std::vector<uint8_t>>> files;
    for (const auto& [name, shade] : textures) files.push_back({root / "assets/textures" / (name + ".png"), png_of(shade)});
    return asset_files::write_or_check(files, check, kTool);
}
