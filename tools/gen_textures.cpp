// Writes the 3D pass's textures under assets/textures/ as PNG, drawn procedurally into cairo
// image surfaces: asphalt (with its normal map), grass, kerb stripes, concrete, the garage floor
// tiles, the water's wave normals, the banks and beds of rivers and the painted faces of the
// track's furniture (crates, barriers, the finish chequer and the lettered
// boards). The ground patterns tile across their edges; the furniture faces fill one face each.
//
//   gen_textures [--root DIR] [--check]
//
// Deterministic (no clock, no random source, one font: DejaVu Sans from fonts-dejavu-core):
// --check fails when a file would change.
#include <cairo.h>
#include <fontconfig/fontconfig.h>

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
using Painter = std::function<void(cairo_t*, int width, int height)>;

// A shaded ground, with vector drawing (lettering, outlines) over it when `paint` is given.
std::vector<uint8_t> png_of(const Shader& ground, int width = kSize, int height = kSize, const Painter& paint = {}) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    cairo_surface_flush(s);
    unsigned char* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const Rgb c = ground((x + 0.5) / width, (y + 0.5) / height);
            auto byte = [](double v) { return static_cast<uint32_t>(std::clamp(v, 0.0, 1.0) * 255.0 + 0.5); };
            const uint32_t px = (byte(c.r) << 16) | (byte(c.g) << 8) | byte(c.b);
            std::memcpy(data + y * stride + x * 4, &px, 4);
        }
    cairo_surface_mark_dirty(s);
    if (paint) {
        cairo_t* cr = cairo_create(s);
        paint(cr, width, height);
        cairo_destroy(cr);
        cairo_surface_flush(s);
    }
    std::vector<uint8_t> out;
    cairo_surface_write_to_png_stream(
        s,
        [](void* closure, const unsigned char* bytes, unsigned int length) {
            auto* v = static_cast<std::vector<uint8_t>*>(closure);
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


// River banks: packed earth with stones, and the gravel of a river bed (both tile).
Rgb bank(double u, double v) {
    const double soil = 0.75 + 0.35 * fbm(u, v, 4, 4, 61);
    const double stone = noise(u * 24, v * 24, 24, 62);
    if (stone > 0.78) {
        const double k = 0.7 + 0.5 * (stone - 0.78) / 0.22;
        return {0.55 * k, 0.54 * k, 0.5 * k};
    }
    return {0.42 * soil, 0.33 * soil, 0.22 * soil};
}

Rgb river_bed(double u, double v) {
    const double pebble = noise(u * 40, v * 40, 40, 71);
    const double k = 0.6 + 0.5 * pebble + 0.2 * fbm(u, v, 4, 3, 72);
    return {0.36 * k, 0.34 * k, 0.28 * k};
}

// Rock faces of a gorge's banks: grey strata broken by cracks.
Rgb rock(double u, double v) {
    const double strata = 0.5 + 0.5 * std::sin(kTau * (v * 6 + 0.3 * fbm(u, v, 4, 3, 81)));
    const double k = 0.62 + 0.18 * strata + 0.25 * fbm(u, v, 8, 4, 82);
    const bool crack = noise(u * 16, v * 16, 16, 83) < 0.08;
    return crack ? Rgb{0.22, 0.21, 0.2} : Rgb{0.5 * k, 0.49 * k, 0.47 * k};
}

// One face of a wooden crate: a frame of boards round the edge, a diagonal brace, planks between.
Rgb crate(double u, double v) {
    constexpr double frame = 0.11;
    // Fine grain along the boards: planks run across, the rim and brace boards along their length.
    const double along = (u < frame || u > 1 - frame) ? u : v;
    const double grain = 0.88 + 0.08 * std::sin(kTau * (along * 38 + 1.5 * fbm(u, v, 4, 2, 91))) +
                         0.06 * (fbm(u, v, 8, 3, 92) - 0.5);
    const bool rim = u < frame || u > 1 - frame || v < frame || v > 1 - frame;
    const bool brace = std::abs(u - v) < frame * 0.7 && !rim;
    const bool seam = !rim && !brace && std::fmod(v * 5.0, 1.0) < 0.04;
    const bool edge = std::abs(u - frame) < 0.008 || std::abs(u - 1 + frame) < 0.008 || std::abs(v - frame) < 0.008 ||
                      std::abs(v - 1 + frame) < 0.008;
    if (seam || edge) return {0.2, 0.13, 0.07};
    const double k = (rim || brace ? 0.8 : 1.0) * grain;
    return {0.66 * k, 0.47 * k, 0.26 * k};
}

// A road barrier's face: red and white bands sloping across it, with a weathered top edge.
Rgb barrier_face(double u, double v) {
    const bool red = std::fmod(u * 3.0 + v * 1.5 + 10.0, 1.0) < 0.5;
    const double wear = 0.86 + 0.14 * fbm(u, v, 8, 3, 101);
    if (v < 0.06 || v > 0.94) return {0.85 * wear, 0.85 * wear, 0.83 * wear};
    return red ? Rgb{0.8 * wear, 0.12 * wear, 0.1 * wear} : Rgb{0.95 * wear, 0.95 * wear, 0.92 * wear};
}

// The finish line: two rows of sixteen squares, in a texture whose pixels are square too.
constexpr int kChequerColumns = 16, kChequerRows = 2;
Rgb chequer(double u, double v) {
    const bool black = (static_cast<int>(u * kChequerColumns) + static_cast<int>(v * kChequerRows)) % 2 == 0;
    return black ? Rgb{0.06, 0.06, 0.07} : Rgb{0.95, 0.95, 0.93};
}

// Lettered boards over the road, drawn on boards of 4:1.
constexpr int kBoardWidth = 512, kBoardHeight = 128;
constexpr const char* kFont = "DejaVu Sans";

Shader flat(Rgb c) {
    return [c](double, double) { return c; };
}

void set_rgb(cairo_t* cr, Rgb c) { cairo_set_source_rgb(cr, c.r, c.g, c.b); }

// White capitals centred on the board, inside a white rule `inset` pixels from its edge. Drawn
// mirrored: a box's faces run their u coordinate from the viewer's right to left, so the board
// reads the right way round from either side.
Painter lettered(const char* text, double size, double inset) {
    return [text, size, inset](cairo_t* cr, int w, int h) {
        cairo_translate(cr, w, 0);
        cairo_scale(cr, -1, 1);
        const Rgb white{0.97, 0.97, 0.95};
        set_rgb(cr, white);
        cairo_set_line_width(cr, 5);
        cairo_rectangle(cr, inset, inset, w - 2 * inset, h - 2 * inset);
        cairo_stroke(cr);
        cairo_select_font_face(cr, kFont, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
        cairo_set_font_size(cr, size);
        cairo_text_extents_t ext;
        cairo_text_extents(cr, text, &ext);
        cairo_move_to(cr, w / 2.0 - ext.width / 2 - ext.x_bearing, h / 2.0 - ext.height / 2 - ext.y_bearing);
        cairo_show_text(cr, text);
    };
}

// The finish board: a chequered band along its top and bottom edges round the word.
Rgb finish_board(double u, double v) {
    constexpr double band = 0.2;
    if (v < band || v > 1 - band) {
        const int col = static_cast<int>(u * 32), row = static_cast<int>((v < band ? v : v - (1 - band)) / band * 2);
        return (col + row) % 2 == 0 ? Rgb{0.06, 0.06, 0.07} : Rgb{0.95, 0.95, 0.93};
    }
    return {0.1, 0.12, 0.16};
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
        {"bank", bank},
        {"river_bed", river_bed},
        {"rock", rock},
        {"crate", crate},
        {"barrier", barrier_face},
    };
    std::vector<std::pair<std::filesystem::path, std::vector<uint8_t>>> files;
    auto add = [&](const std::string& name, std::vector<uint8_t> png) {
        files.push_back({root / "assets/textures" / (name + ".png"), std::move(png)});
    };
    for (const auto& [name, shade] : textures) add(name, png_of(shade));
    add("chequer", png_of(chequer, kChequerColumns * 32, kChequerRows * 32));
    add("sign_start", png_of(flat({0.08, 0.42, 0.22}), kBoardWidth, kBoardHeight, lettered("START", 84, 10)));
    add("sign_checkpoint", png_of(flat({0.1, 0.3, 0.72}), kBoardWidth, kBoardHeight, lettered("CHECKPOINT", 66, 10)));
    add("sign_finish", png_of(finish_board, kBoardWidth, kBoardHeight, lettered("FINISH", 60, 30)));
    const int status = asset_files::write_or_check(files, check, kTool);
    // Cairo's font caches hold fontconfig's patterns; released so that a leak checker sees only
    // our own allocations.
    cairo_debug_reset_static_data();
    FcFini();
    return status;
}
