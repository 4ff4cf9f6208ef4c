// Draws the interface art with cairo: icons, button and panel frames, the fortune wheel, into
// assets/ui/*.png, and writes assets/ui/sprites.json (how the front end stretches the frames).
//
//   gen_ui_art [--root DIR] [--check]
//
// Run from the repository root (or pass --root). --check writes nothing and fails when a file
// would change. Pictures are compared by their pixels, not their bytes, so another PNG encoder
// gives the same verdict. Output is deterministic: no clock, no random source, one font
// (DejaVu Sans from fonts-dejavu-core).
//
// Every picture is drawn white or in its own colours on a transparent ground: scenes tint them
// (Image.color multiplies), so a white icon takes the colour of the label beside it.
#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "game/menu/fortune_wheel_manager.h"
#include "asset_files.h"
#include "horse_art.h"
#include "scene_json.h"
#include "wheel_layout.h"

namespace {

namespace sj = scene_json;

constexpr const char* kFolder = "assets/ui";
constexpr const char* kSpritesFile = "assets/ui/sprites.json";
constexpr const char* kFont = "DejaVu Sans";
constexpr double kPi = 3.14159265358979323846;

constexpr int kIcon = 128;        // icons: texture pixels a side
constexpr int kWheel = 800;       // the disc: drawn about 400 UI pixels across
constexpr int kFrame = 96;        // stretched frames
constexpr int kFrameBorder = 36;  // texture pixels of a frame's corner
constexpr double kFrameUiBorder = 14;  // UI pixels the corner is drawn at

struct Rgb {
    double r, g, b;
};
constexpr Rgb kWhite{1, 1, 1};
constexpr Rgb kInk{0.08, 0.09, 0.12};
constexpr Rgb kGoldLight{1.0, 0.88, 0.35};
constexpr Rgb kGoldDark{0.85, 0.55, 0.05};
constexpr Rgb kRed{0.9, 0.2, 0.18};
constexpr Rgb kSteel{0.7, 0.73, 0.78};
// The twelve sector colours, round the wheel from the top, counter-clockwise.
constexpr std::array<Rgb, wheel_layout::kSectors> kSectorColours = {{{0.91, 0.22, 0.2},
                                                                      {0.98, 0.55, 0.1},
                                                                      {0.96, 0.78, 0.12},
                                                                      {0.45, 0.75, 0.2},
                                                                      {0.12, 0.62, 0.35},
                                                                      {0.1, 0.65, 0.7},
                                                                      {0.15, 0.45, 0.85},
                                                                      {0.3, 0.3, 0.8},
                                                                      {0.55, 0.27, 0.78},
                                                                      {0.82, 0.25, 0.62},
                                                                      {0.92, 0.35, 0.45},
                                                                      {0.6, 0.35, 0.2}}};

// ---- cairo helpers ----

using SurfacePtr = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;
using ContextPtr = std::unique_ptr<cairo_t, decltype(&cairo_destroy)>;

void set(cairo_t* cr, Rgb c, double a = 1.0) { cairo_set_source_rgba(cr, c.r, c.g, c.b, a); }

void round_rect(cairo_t* cr, double x, double y, double w, double h, double r) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -kPi / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, kPi / 2);
    cairo_arc(cr, x + r, y + h - r, r, kPi / 2, kPi);
    cairo_arc(cr, x + r, y + r, r, kPi, 3 * kPi / 2);
    cairo_close_path(cr);
}

void disc(cairo_t* cr, double cx, double cy, double r) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
    cairo_close_path(cr);
}

// Fills the current path with `fill` and strokes it with a dark outline of `outline` pixels.
void fill_outlined(cairo_t* cr, Rgb fill, double outline, Rgb line = kInk) {
    set(cr, fill);
    cairo_fill_preserve(cr);
    if (outline > 0) {
        set(cr, line);
        cairo_set_line_width(cr, outline);
        cairo_stroke(cr);
    } else {
        cairo_new_path(cr);
    }
}

// Text centred on (cx, cy), turned by `angle` radians, with a dark outline that keeps it readable
// on any colour.
void centred_text(cairo_t* cr, const std::string& text, double cx, double cy, double size, Rgb colour,
                  double angle = 0.0, double outline = 0.0) {
    cairo_save(cr);
    cairo_select_font_face(cr, kFont, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, size);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, angle);
    cairo_text_extents_t ext;
    cairo_text_extents(cr, text.c_str(), &ext);
    cairo_move_to(cr, -ext.width / 2 - ext.x_bearing, -ext.height / 2 - ext.y_bearing);
    cairo_text_path(cr, text.c_str());
    if (outline > 0) {
        set(cr, kInk, 0.85);
        cairo_set_line_width(cr, outline);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke_preserve(cr);
    }
    set(cr, colour);
    cairo_fill(cr);
    cairo_restore(cr);
}

void line(cairo_t* cr, double x0, double y0, double x1, double y1, double width, Rgb c, double a = 1.0) {
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
    cairo_set_line_width(cr, width);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    set(cr, c, a);
    cairo_stroke(cr);
}

// ---- the pictures ----

void coin(cairo_t* cr) {
    const double c = kIcon / 2.0;
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 8, 0, kIcon - 8);
    cairo_pattern_add_color_stop_rgb(g, 0, kGoldLight.r, kGoldLight.g, kGoldLight.b);
    cairo_pattern_add_color_stop_rgb(g, 1, kGoldDark.r, kGoldDark.g, kGoldDark.b);
    disc(cr, c, c, 56);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    set(cr, {0.55, 0.32, 0.02});
    cairo_set_line_width(cr, 6);
    cairo_stroke(cr);
    disc(cr, c, c, 42);
    set(cr, {0.72, 0.45, 0.03});
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    // A five-pointed star in the middle.
    cairo_new_path(cr);
    for (int i = 0; i < 10; ++i) {
        const double r = i % 2 == 0 ? 30 : 13;
        const double a = -kPi / 2 + i * kPi / 5;
        cairo_line_to(cr, c + r * std::cos(a), c + r * std::sin(a));
    }
    cairo_close_path(cr);
    fill_outlined(cr, {1.0, 0.95, 0.7}, 3, {0.62, 0.38, 0.02});
}

void gold(cairo_t* cr) {
    // Three bars, two below and one on top.
    const std::array<std::array<double, 2>, 3> bars = {{{14, 74}, {66, 74}, {40, 34}}};
    for (const auto& b : bars) {
        const double x = b[0], y = b[1], w = 48, h = 36;
        cairo_new_path(cr);
        cairo_move_to(cr, x + 8, y);
        cairo_line_to(cr, x + w - 8, y);
        cairo_line_to(cr, x + w, y + h);
        cairo_line_to(cr, x, y + h);
        cairo_close_path(cr);
        cairo_pattern_t* g = cairo_pattern_create_linear(0, y, 0, y + h);
        cairo_pattern_add_color_stop_rgb(g, 0, kGoldLight.r, kGoldLight.g, kGoldLight.b);
        cairo_pattern_add_color_stop_rgb(g, 1, kGoldDark.r, kGoldDark.g, kGoldDark.b);
        cairo_set_source(cr, g);
        cairo_fill_preserve(cr);
        cairo_pattern_destroy(g);
        set(cr, {0.5, 0.3, 0.02});
        cairo_set_line_width(cr, 4);
        cairo_stroke(cr);
        line(cr, x + 14, y + 9, x + w - 14, y + 9, 4, {1, 0.97, 0.8}, 0.8);
    }
}

// A small wheel of `sectors` alternating sectors (the spin icon and the HUD's wheel share it).
void mini_wheel(cairo_t* cr, double c, double r, int sectors) {
    for (int k = 0; k < sectors; ++k) {
        const double a0 = -kPi / 2 + 2 * kPi * k / sectors, a1 = a0 + 2 * kPi / sectors;
        cairo_move_to(cr, c, c);
        cairo_arc(cr, c, c, r, a0, a1);
        cairo_close_path(cr);
        set(cr, k % 2 == 0 ? kRed : kGoldLight);
        cairo_fill(cr);
    }
    disc(cr, c, c, r);
    set(cr, kWhite);
    cairo_set_line_width(cr, r * 0.14);
    cairo_stroke(cr);
    disc(cr, c, c, r * 0.2);
    fill_outlined(cr, kWhite, 3);
}

void spin(cairo_t* cr) {
    mini_wheel(cr, kIcon / 2.0, 50, 8);
    // The pointer at the top.
    cairo_move_to(cr, 52, 4);
    cairo_line_to(cr, 76, 4);
    cairo_line_to(cr, 64, 26);
    cairo_close_path(cr);
    fill_outlined(cr, kWhite, 3);
}

void lock(cairo_t* cr) {
    cairo_new_path(cr);
    cairo_arc(cr, 64, 54, 26, kPi, 2 * kPi);
    cairo_line_to(cr, 90, 64);
    cairo_move_to(cr, 38, 64);
    cairo_line_to(cr, 38, 54);
    cairo_set_line_width(cr, 13);
    set(cr, kInk);
    cairo_stroke_preserve(cr);
    cairo_set_line_width(cr, 8);
    set(cr, kSteel);
    cairo_stroke(cr);
    round_rect(cr, 24, 58, 80, 60, 12);
    fill_outlined(cr, kGoldLight, 4);
    disc(cr, 64, 82, 9);
    set(cr, kInk);
    cairo_fill(cr);
    cairo_move_to(cr, 60, 84);
    cairo_line_to(cr, 68, 84);
    cairo_line_to(cr, 70, 104);
    cairo_line_to(cr, 58, 104);
    cairo_close_path(cr);
    cairo_fill(cr);
}

// A red stroke across the icon: the "off" of a switch.
void off_slash(cairo_t* cr) {
    line(cr, 18, 110, 110, 18, 16, kInk, 0.8);
    line(cr, 18, 110, 110, 18, 10, kRed);
}

void music(cairo_t* cr, bool on) {
    const Rgb c = on ? kWhite : Rgb{0.7, 0.7, 0.72};
    // Two beamed notes.
    cairo_new_path(cr);
    cairo_move_to(cr, 44, 30);
    cairo_line_to(cr, 100, 18);
    cairo_line_to(cr, 100, 34);
    cairo_line_to(cr, 44, 46);
    cairo_close_path(cr);
    set(cr, c);
    cairo_fill(cr);
    line(cr, 47, 36, 47, 92, 8, c);
    line(cr, 97, 26, 97, 82, 8, c);
    for (const auto& [x, y] : std::array<std::array<double, 2>, 2>{{{34, 94}, {84, 84}}}) {
        cairo_save(cr);
        cairo_translate(cr, x, y);
        cairo_scale(cr, 1.3, 1.0);
        disc(cr, 0, 0, 12);
        cairo_restore(cr);
        set(cr, c);
        cairo_fill(cr);
    }
    if (!on) off_slash(cr);
}

void speaker(cairo_t* cr, Rgb c) {
    cairo_new_path(cr);
    cairo_move_to(cr, 14, 48);
    cairo_line_to(cr, 38, 48);
    cairo_line_to(cr, 66, 22);
    cairo_line_to(cr, 66, 106);
    cairo_line_to(cr, 38, 80);
    cairo_line_to(cr, 14, 80);
    cairo_close_path(cr);
    set(cr, c);
    cairo_fill(cr);
}

void sound(cairo_t* cr, bool on) {
    if (on) {
        speaker(cr, kWhite);
        for (double r : {20.0, 36.0}) {
            cairo_new_path(cr);
            cairo_arc(cr, 70, 64, r, -kPi / 4, kPi / 4);
            cairo_set_line_width(cr, 8);
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
            set(cr, kWhite);
            cairo_stroke(cr);
        }
    } else {
        speaker(cr, {0.7, 0.7, 0.72});
        line(cr, 80, 46, 112, 82, 10, kRed);
        line(cr, 112, 46, 80, 82, 10, kRed);
    }
}

void chevron(cairo_t* cr, bool right, double width) {
    const double s = right ? 1 : -1;
    cairo_move_to(cr, 64 - 16 * s, 24);
    cairo_line_to(cr, 64 + 20 * s, 64);
    cairo_line_to(cr, 64 - 16 * s, 104);
    cairo_set_line_width(cr, width + 6);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    set(cr, kInk, 0.5);
    cairo_stroke_preserve(cr);
    cairo_set_line_width(cr, width);
    set(cr, kWhite);
    cairo_stroke(cr);
}

void control_buttons(cairo_t* cr) {
    // Left and right buttons, a brake and a throttle pedal.
    round_rect(cr, 6, 50, 26, 56, 6);
    round_rect(cr, 36, 50, 26, 56, 6);
    set(cr, kWhite);
    cairo_fill(cr);
    cairo_move_to(cr, 26, 76);
    cairo_line_to(cr, 13, 86);
    cairo_line_to(cr, 26, 96);
    cairo_move_to(cr, 42, 76);
    cairo_line_to(cr, 55, 86);
    cairo_line_to(cr, 42, 96);
    cairo_close_path(cr);
    set(cr, kInk);
    cairo_fill(cr);
    round_rect(cr, 72, 58, 22, 48, 5);
    round_rect(cr, 100, 40, 22, 66, 5);
    set(cr, kWhite);
    cairo_fill(cr);
    line(cr, 104, 50, 118, 50, 3, kInk);
    line(cr, 104, 60, 118, 60, 3, kInk);
    line(cr, 76, 68, 90, 68, 3, kInk);
}

void steering_wheel_art(cairo_t* cr, double c, double r, bool with_mark) {
    disc(cr, c, c, r);
    set(cr, kInk, 0.85);
    cairo_set_line_width(cr, r * 0.24);
    cairo_stroke_preserve(cr);
    set(cr, {0.85, 0.86, 0.9});
    cairo_set_line_width(cr, r * 0.15);
    cairo_stroke(cr);
    for (double a : {kPi, 0.0, kPi / 2}) {
        line(cr, c, c, c + r * std::cos(a), c + r * std::sin(a), r * 0.17, kInk, 0.85);
        line(cr, c, c, c + r * std::cos(a), c + r * std::sin(a), r * 0.1, {0.85, 0.86, 0.9});
    }
    disc(cr, c, c, r * 0.24);
    fill_outlined(cr, {0.85, 0.86, 0.9}, r * 0.05);
    if (with_mark) {
        cairo_save(cr);
        cairo_new_path(cr);
        cairo_arc(cr, c, c, r, -kPi / 2 - 0.16, -kPi / 2 + 0.16);
        cairo_set_line_width(cr, r * 0.2);
        set(cr, kRed);
        cairo_stroke(cr);
        cairo_restore(cr);
    }
}

void control_wheel(cairo_t* cr) { steering_wheel_art(cr, 64, 46, false); }

void control_tilt(cairo_t* cr) {
    cairo_save(cr);
    cairo_translate(cr, 64, 70);
    cairo_rotate(cr, -0.35);
    round_rect(cr, -22, -40, 44, 80, 8);
    fill_outlined(cr, kWhite, 0);
    round_rect(cr, -16, -32, 32, 60, 3);
    set(cr, kInk);
    cairo_fill(cr);
    cairo_restore(cr);
    for (int side : {-1, 1}) {
        cairo_new_path(cr);
        cairo_arc(cr, 64, 70, 54, side < 0 ? kPi + 0.5 : -0.5 - 0.8, side < 0 ? kPi + 1.3 : -0.5);
        cairo_set_line_width(cr, 7);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        set(cr, kWhite);
        cairo_stroke(cr);
    }
}

void pause(cairo_t* cr) {
    round_rect(cr, 34, 26, 22, 76, 6);
    round_rect(cr, 72, 26, 22, 76, 6);
    fill_outlined(cr, kWhite, 0);
}

void back(cairo_t* cr) {
    // A hooked arrow pointing left.
    cairo_new_path(cr);
    cairo_move_to(cr, 36, 52);
    cairo_line_to(cr, 76, 52);
    cairo_arc(cr, 76, 76, 24, -kPi / 2, kPi / 2);
    cairo_line_to(cr, 50, 100);
    cairo_set_line_width(cr, 13);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    set(cr, kWhite);
    cairo_stroke(cr);
    cairo_move_to(cr, 14, 52);
    cairo_line_to(cr, 44, 26);
    cairo_line_to(cr, 44, 78);
    cairo_close_path(cr);
    set(cr, kWhite);
    cairo_fill(cr);
}

void steering_wheel(cairo_t* cr) { steering_wheel_art(cr, 128, 104, true); }

// Stretched frames: a rounded rectangle with a lip along the bottom edge; pressed, the lip is gone
// and the face sits lower and darker.
void frame(cairo_t* cr, bool pressed) {
    const double r = 30;
    if (!pressed) {
        round_rect(cr, 2, 8, kFrame - 4, kFrame - 10, r);
        set(cr, {0.55, 0.55, 0.55});
        cairo_fill(cr);
    }
    const double top = pressed ? 8 : 2;
    round_rect(cr, 2, top, kFrame - 4, kFrame - 10, r);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, top, 0, top + kFrame - 10);
    const double hi = pressed ? 0.8 : 1.0, lo = pressed ? 0.72 : 0.86;
    cairo_pattern_add_color_stop_rgb(g, 0, hi, hi, hi);
    cairo_pattern_add_color_stop_rgb(g, 1, lo, lo, lo);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
}

void panel(cairo_t* cr) {
    round_rect(cr, 1, 1, kFrame - 2, kFrame - 2, 26);
    set(cr, {0.86, 0.86, 0.86});
    cairo_fill_preserve(cr);
    set(cr, kWhite);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
}

void pill(cairo_t* cr) {
    round_rect(cr, 1, 1, kFrame - 2, kFrame - 2, kFrame / 2.0 - 1);
    set(cr, kWhite);
    cairo_fill(cr);
}

// The disc: twelve sectors with their prizes reading outward, a rim with lamps. It turns.
void wheel_disc(cairo_t* cr) {
    const double c = kWheel / 2.0;
    const double rim_outer = c - 4, rim_inner = c - 44;
    const double half = wheel_layout::kSectorDegrees / 2 * kPi / 180;
    for (int k = 0; k < wheel_layout::kSectors; ++k) {
        // Cairo's angles run clockwise from +x (y down): the top is -90 degrees, and a turn
        // counter-clockwise on the screen is a negative angle.
        const double mid = -kPi / 2 - wheel_layout::sector_centre_ccw_deg(k) * kPi / 180;
        cairo_move_to(cr, c, c);
        cairo_arc(cr, c, c, rim_inner + 2, mid - half, mid + half);
        cairo_close_path(cr);
        const Rgb col = kSectorColours[static_cast<size_t>(k)];
        cairo_pattern_t* g = cairo_pattern_create_radial(c, c, 40, c, c, rim_inner);
        cairo_pattern_add_color_stop_rgb(g, 0, col.r * 0.75, col.g * 0.75, col.b * 0.75);
        cairo_pattern_add_color_stop_rgb(g, 1, col.r, col.g, col.b);
        cairo_set_source(cr, g);
        cairo_fill_preserve(cr);
        cairo_pattern_destroy(g);
        set(cr, kWhite, 0.9);
        cairo_set_line_width(cr, 4);
        cairo_stroke(cr);
        const int prize = game::wheel_prize(wheel_layout::sector_stop_angle(k));
        const double text_r = rim_inner - 88;
        // The text's up points out of the wheel in the upper half, so the sector under the pointer
        // reads upright; in the lower half it points in, so the wheel at rest reads no prize
        // upside down.
        const bool lower = std::sin(mid) > 1e-6;
        centred_text(cr, std::to_string(prize), c + text_r * std::cos(mid), c + text_r * std::sin(mid), 50, kWhite,
                     mid + kPi / 2 + (lower ? kPi : 0.0), 7);
    }
    // The rim, with a lamp at every sector edge and middle.
    disc(cr, c, c, (rim_outer + rim_inner) / 2);
    set(cr, {0.42, 0.24, 0.05});
    cairo_set_line_width(cr, rim_outer - rim_inner);
    cairo_stroke_preserve(cr);
    set(cr, kGoldLight);
    cairo_set_line_width(cr, rim_outer - rim_inner - 12);
    cairo_stroke(cr);
    for (int i = 0; i < 2 * wheel_layout::kSectors; ++i) {
        const double a = -kPi / 2 + i * kPi / wheel_layout::kSectors + half;
        const double r = (rim_outer + rim_inner) / 2;
        disc(cr, c + r * std::cos(a), c + r * std::sin(a), 8);
        fill_outlined(cr, i % 2 == 0 ? kWhite : Rgb{1.0, 0.96, 0.75}, 3, {0.55, 0.33, 0.04});
    }
}

void wheel_hub(cairo_t* cr) {
    const double c = 80;
    cairo_pattern_t* g = cairo_pattern_create_radial(c - 20, c - 20, 10, c, c, 76);
    cairo_pattern_add_color_stop_rgb(g, 0, 1, 0.95, 0.7);
    cairo_pattern_add_color_stop_rgb(g, 1, kGoldDark.r, kGoldDark.g, kGoldDark.b);
    disc(cr, c, c, 72);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    set(cr, {0.42, 0.24, 0.05});
    cairo_set_line_width(cr, 8);
    cairo_stroke(cr);
    centred_text(cr, "SPIN", c, c, 34, kWhite, 0.0, 5);
}

// The fixed pointer over the top of the wheel: a red drop pointing down at the sector that pays.
void wheel_pointer(cairo_t* cr) {
    cairo_new_path(cr);
    cairo_move_to(cr, 48, 124);
    cairo_curve_to(cr, 20, 80, 6, 60, 6, 42);
    cairo_arc(cr, 48, 42, 42, kPi, 2 * kPi);
    cairo_curve_to(cr, 90, 60, 76, 80, 48, 124);
    cairo_close_path(cr);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, 124);
    cairo_pattern_add_color_stop_rgb(g, 0, 1.0, 0.4, 0.35);
    cairo_pattern_add_color_stop_rgb(g, 1, 0.7, 0.08, 0.08);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    set(cr, kWhite);
    cairo_set_line_width(cr, 6);
    cairo_stroke(cr);
    disc(cr, 48, 42, 14);
    fill_outlined(cr, kWhite, 0);
}

// Rays behind the wheel (they turn the other way).
void wheel_rays(cairo_t* cr) {
    const double c = kWheel / 2.0;
    constexpr int kRays = 16;
    cairo_pattern_t* g = cairo_pattern_create_radial(c, c, 100, c, c, c);
    cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, 0.9);
    cairo_pattern_add_color_stop_rgba(g, 1, 1, 1, 1, 0.0);
    for (int i = 0; i < kRays; ++i) {
        const double a = 2 * kPi * i / kRays;
        cairo_move_to(cr, c, c);
        cairo_arc(cr, c, c, c, a - 0.09, a + 0.09);
        cairo_close_path(cr);
    }
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
}

// The speedometer: a dial from 0 to kSpeedoFull km/h over kSpeedoSweep degrees through the top,
// and a needle pointing up that the HUD turns (engine/vehicle/speedometer.h; the level scene sets
// the same scale).
constexpr int kSpeedo = 256;
constexpr double kSpeedoFull = 160;
constexpr double kSpeedoSweep = 240;
constexpr int kSpeedoStep = 20;

// Cairo's angle of the dial mark for a speed: counter-clockwise on the screen is negative.
double speedo_angle(double kmh) {
    const double ccw_from_top = kSpeedoSweep / 2 - kSpeedoSweep * kmh / kSpeedoFull;
    return -kPi / 2 - ccw_from_top * kPi / 180;
}

void speedo_dial(cairo_t* cr) {
    const double c = kSpeedo / 2.0;
    disc(cr, c, c, c - 4);
    set(cr, kInk, 0.72);
    cairo_fill_preserve(cr);
    set(cr, kWhite, 0.85);
    cairo_set_line_width(cr, 5);
    cairo_stroke(cr);
    // The red zone at the top end.
    cairo_new_path(cr);
    cairo_arc(cr, c, c, c - 20, speedo_angle(kSpeedoFull * 0.8), speedo_angle(kSpeedoFull));
    cairo_set_line_width(cr, 10);
    set(cr, kRed);
    cairo_stroke(cr);
    for (int v = 0; v <= kSpeedoFull; v += kSpeedoStep / 2) {
        const double a = speedo_angle(v);
        const bool major = v % kSpeedoStep == 0;
        const double r0 = c - (major ? 38 : 30), r1 = c - 16;
        line(cr, c + r0 * std::cos(a), c + r0 * std::sin(a), c + r1 * std::cos(a), c + r1 * std::sin(a), major ? 5 : 3,
             kWhite);
        if (major && v % (2 * kSpeedoStep) == 0)
            centred_text(cr, std::to_string(v), c + (c - 62) * std::cos(a), c + (c - 62) * std::sin(a), 22, kWhite);
    }
}

void speedo_needle(cairo_t* cr) {
    const double c = kSpeedo / 2.0;
    cairo_new_path(cr);
    cairo_move_to(cr, c - 7, c + 14);
    cairo_line_to(cr, c - 2, 26);
    cairo_line_to(cr, c + 2, 26);
    cairo_line_to(cr, c + 7, c + 14);
    cairo_close_path(cr);
    fill_outlined(cr, {1.0, 0.3, 0.2}, 2);
    disc(cr, c, c, 13);
    fill_outlined(cr, {0.85, 0.86, 0.9}, 3);
}

struct Picture {
    const char* name;
    int width, height;
    std::function<void(cairo_t*)> draw;
};

std::vector<Picture> pictures() {
    std::vector<Picture> list = {
        {"coin", kIcon, kIcon, coin},
        {"gold", kIcon, kIcon, gold},
        {"spin", kIcon, kIcon, spin},
        {"lock", kIcon, kIcon, lock},
        {"music_on", kIcon, kIcon, [](cairo_t* cr) { music(cr, true); }},
        {"music_off", kIcon, kIcon, [](cairo_t* cr) { music(cr, false); }},
        {"sound_on", kIcon, kIcon, [](cairo_t* cr) { sound(cr, true); }},
        {"sound_off", kIcon, kIcon, [](cairo_t* cr) { sound(cr, false); }},
        {"control_buttons", kIcon, kIcon, control_buttons},
        {"control_wheel", kIcon, kIcon, control_wheel},
        {"control_tilt", kIcon, kIcon, control_tilt},
        {"pause", kIcon, kIcon, pause},
        {"back", kIcon, kIcon, back},
        {"arrow_left", kIcon, kIcon, [](cairo_t* cr) { chevron(cr, false, 16); }},
        {"arrow_right", kIcon, kIcon, [](cairo_t* cr) { chevron(cr, true, 16); }},
        {"steering_wheel", 256, 256, steering_wheel},
        {"button", kFrame, kFrame, [](cairo_t* cr) { frame(cr, false); }},
        {"button_pressed", kFrame, kFrame, [](cairo_t* cr) { frame(cr, true); }},
        {"panel", kFrame, kFrame, panel},
        {"pill", kFrame, kFrame, pill},
        {"wheel_disc", kWheel, kWheel, wheel_disc},
        {"wheel_hub", 160, 160, wheel_hub},
        {"wheel_pointer", 96, 128, wheel_pointer},
        {"wheel_rays", kWheel, kWheel, wheel_rays},
        {"speedo_dial", kSpeedo, kSpeedo, speedo_dial},
        {"speedo_needle", kSpeedo, kSpeedo, speedo_needle},
    };
    for (auto& art : horse_art::pictures()) list.push_back({art.name, art.width, art.height, art.draw});
    return list;
}

// How the front end stretches the frames: the corners keep `border` texture pixels, drawn
// `ui_border` UI pixels wide, and the middle stretches.
sj::Json sprites_json() {
    sj::Json j;
    j["_comment"] = "Generated by tools/gen_ui_art.cpp: edit that file, not this one.";
    for (const char* name : {"button", "button_pressed", "panel", "pill"})
        j[name] = sj::Json{{"border", kFrameBorder}, {"ui_border", kFrameUiBorder}};
    return j;
}

SurfacePtr render(const Picture& p) {
    SurfacePtr s(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, p.width, p.height), cairo_surface_destroy);
    ContextPtr cr(cairo_create(s.get()), cairo_destroy);
    cairo_set_antialias(cr.get(), CAIRO_ANTIALIAS_GRAY);
    p.draw(cr.get());
    cairo_surface_flush(s.get());
    if (cairo_status(cr.get()) != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error(std::string(p.name) + ": " + cairo_status_to_string(cairo_status(cr.get())));
    return s;
}

cairo_status_t append(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

struct Reader {
    const std::string* bytes;
    size_t at = 0;
};
cairo_status_t take(void* closure, unsigned char* data, unsigned int length) {
    auto* r = static_cast<Reader*>(closure);
    if (r->at + length > r->bytes->size()) return CAIRO_STATUS_READ_ERROR;
    std::memcpy(data, r->bytes->data() + r->at, length);
    r->at += length;
    return CAIRO_STATUS_SUCCESS;
}

// The pixels of a PNG as cairo reads it back (so a fresh picture and a committed file are compared
// after the same round trip); empty when it cannot be read.
std::vector<unsigned char> decoded(cairo_surface_t* s) {
    std::vector<unsigned char> out;
    if (!s || cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) return out;
    cairo_surface_flush(s);
    const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
    const int stride = cairo_image_surface_get_stride(s);
    const unsigned char* data = cairo_image_surface_get_data(s);
    out.reserve(static_cast<size_t>(w) * static_cast<size_t>(h) * 4 + 8);
    for (int v : {w, h}) out.insert(out.end(), reinterpret_cast<const unsigned char*>(&v),
                                    reinterpret_cast<const unsigned char*>(&v) + sizeof v);
    for (int y = 0; y < h; ++y) out.insert(out.end(), data + y * stride, data + y * stride + w * 4);
    return out;
}

std::vector<unsigned char> decoded_png_bytes(const std::string& bytes) {
    Reader r{&bytes};
    SurfacePtr s(cairo_image_surface_create_from_png_stream(take, &r), cairo_surface_destroy);
    return decoded(s.get());
}

std::vector<unsigned char> decoded_png_file(const std::filesystem::path& file) {
    if (!std::filesystem::exists(file)) return {};
    SurfacePtr s(cairo_image_surface_create_from_png(file.string().c_str()), cairo_surface_destroy);
    return decoded(s.get());
}

}  // namespace

int run(int argc, char** argv) {
    std::filesystem::path root = ".";
    bool check = false;
    if (!asset_files::parse_args(argc, argv, "gen_ui_art", root, check)) return 2;
    try {
        bool stale = false;
        const auto folder = root / kFolder;
        if (!check) std::filesystem::create_directories(folder);
        for (const auto& p : pictures()) {
            SurfacePtr s = render(p);
            std::string png;
            if (cairo_surface_write_to_png_stream(s.get(), append, &png) != CAIRO_STATUS_SUCCESS)
                throw std::runtime_error(std::string(p.name) + ": cannot encode the PNG");
            const auto file = folder / (std::string(p.name) + ".png");
            if (decoded_png_bytes(png) == decoded_png_file(file)) continue;
            if (check) {
                std::fprintf(stderr, "%s is out of date: run gen_ui_art\n", file.string().c_str());
                stale = true;
                continue;
            }
            std::ofstream out(file, std::ios::binary | std::ios::trunc);
            out.write(png.data(), static_cast<std::streamsize>(png.size()));
            if (!out) throw std::runtime_error("cannot write " + file.string());
            std::printf("%s written\n", file.string().c_str());
        }
        if (sj::write_or_check({{root / kSpritesFile, sprites_json()}}, check, "gen_ui_art")) stale = true;
        return stale ? 1 : 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "gen_ui_art: %s\n", e.what());
        return 1;
    }
}

int main(int argc, char** argv) {
    const int status = run(argc, argv);
    // Cairo's font caches hold fontconfig's patterns; released here so that a leak checker sees
    // only our own allocations.
    cairo_debug_reset_static_data();
    FcFini();
    return status;
}
