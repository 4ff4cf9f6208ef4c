/*
 * Supplies named vector pictures, each as a texture size and a callback that paints into a cairo
 * context the caller provides. pictures() is the entry point and returns the whole list. A mission
 * callback saves the context, scales it to drawing units, paints the backdrop and then the targets
 * over it, so later shapes cover earlier ones. The targets are built from small path, fill and
 * stroke helpers that share the context: source, line width, cap and join carry over from one
 * helper to the next until set again or restored. The two stick pieces skip the scaling and draw
 * straight in texture pixels.
 */
#pragma once
// The horse mode's interface art. The ride stick's pad and knob (stick_pad, stick_knob: drawn in
// their own colours and alpha, so the scenes show them untinted); and the missions' pictures for
// the intro screen (mission_NAME.png, one per target kind): each a little scene of what the mission smashes, in its own colours on a sky and a street or a field,
// drawn for the intro's 460 x 220 picture at one and a half times that. The lowest third is kept
// quiet (ground only), because the intro writes the mission's caption there on a shaded band.
// Used by gen_ui_art; cairo only, no state.
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>
#include <vector>

namespace horse_art {

// These must stay equal to kW and kH times kScale: 460 x 1.5 = 690 and 220 x 1.5 = 330. Scenes are
// scaled by kScale alone, so another size here would crop them or leave an unpainted margin.
inline constexpr int kWidth = 690;  // texture pixels: 1.5 x the intro's picture
inline constexpr int kHeight = 330;
inline constexpr double kScale = 1.5;
// Drawing units (the intro's UI pixels): the ground line and the top of the caption band.
inline constexpr double kW = 460, kH = 220, kGround = 128, kBand = 150;
inline constexpr double kPi = 3.14159265358979323846;

// Channels run from 0 to 1. Alpha is not stored; it is passed separately where a shape needs it.
struct Colour {
    double r, g, b;
};

struct Art {
    // Not owned. The entries built here point at string literals, which live as long as the
    // program, so an Art can be copied freely.
    const char* name;
    int width, height;
    // Paints a width x height area from the context's origin, in texture pixels. Scenes apply
    // kScale themselves, so the caller must not scale for it again.
    std::function<void(cairo_t*)> draw;
};

// stick_pad derives its radii from this but keeps the rim and chevrons at fixed pixel sizes, so a
// new value changes the proportions as well as the size.
inline constexpr int kPad = 256;   // the stick's pad, drawn at 180 UI pixels
inline constexpr int kKnob = 128;  // its knob, drawn at 72

namespace detail {

inline void rgb(cairo_t* cr, Colour c, double a = 1.0) { cairo_set_source_rgba(cr, c.r, c.g, c.b, a); }

// A k below 1 darkens and one above 1 lightens: 0.5 x 1.25 = 0.625. The result is not limited
// here, but cairo clamps channels above 1 when the source is set.
inline Colour shade(Colour c, double k) { return {c.r * k, c.g * k, c.b * k}; }

// Expects an empty current path, because cairo_rectangle adds to whatever is there and the fill
// would colour that too. The fill clears the path again for the next shape.
inline void rect(cairo_t* cr, double x, double y, double w, double h, Colour c) {
    cairo_rectangle(cr, x, y, w, h);
    rgb(cr, c);
    cairo_fill(cr);
}

// A filled path outlined in a darker tone of its own colour, as the rest of the art is drawn.
inline void fill_edged(cairo_t* cr, Colour c, double edge = 1.6) {
    rgb(cr, c);
    // The path must survive the fill so that the stroke can follow the same outline; the stroke
    // then clears it. The line is centred on the outline, so half of the edge width falls outside
    // the shape.
    cairo_fill_preserve(cr);
    rgb(cr, shade(c, 0.45));
    cairo_set_line_width(cr, edge);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
}

inline void box(cairo_t* cr, double x, double y, double w, double h, Colour c, double edge = 1.6) {
    cairo_rectangle(cr, x, y, w, h);
    fill_edged(cr, c, edge);
}

// Only adds the ellipse to the path; the caller fills or strokes it. Both radii must be nonzero,
// since a zero scale puts the cairo context into an error state.
inline void ellipse(cairo_t* cr, double cx, double cy, double rx, double ry) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    // Without this, the arc would be joined by a straight line to any current point left on the
    // path.
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
    // Restoring before the caller strokes keeps the outline evenly thick instead of stretched
    // along with the circle. The path itself is not part of the saved state, so it survives.
    cairo_restore(cr);
}

inline void stroke(cairo_t* cr, double x0, double y0, double x1, double y1, double width, Colour c) {
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
    cairo_set_line_width(cr, width);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    rgb(cr, c);
    cairo_stroke(cr);
}

// A soft shadow on the ground under something `w` wide standing at x.
inline void shadow(cairo_t* cr, double cx, double w) {
    // Centred 3 below the ground line with a half height of 5, the shadow spans y 126 to 136. Draw
    // it before the target, which then covers the part behind its foot.
    ellipse(cr, cx, kGround + 3, w / 2, 5);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.25);
    cairo_fill(cr);
}

// Anything other than Street takes the farm branch in backdrop(), so a new value needs its own
// case there.
enum class Ground { Street, Farm };

// Sky, a far skyline or hills, and the ground up to the picture's foot.
inline void backdrop(cairo_t* cr, Ground ground) {
    cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, kGround);
    cairo_pattern_add_color_stop_rgb(sky, 0, 0.33, 0.58, 0.88);
    cairo_pattern_add_color_stop_rgb(sky, 1, 0.72, 0.86, 0.97);
    cairo_rectangle(cr, 0, 0, kW, kGround);
    cairo_set_source(cr, sky);
    cairo_fill(cr);
    // cairo_set_source took its own reference, so only the creator's reference is dropped here.
    // Leaving this out would leak a pattern on each draw.
    cairo_pattern_destroy(sky);
    // A sun and two clouds.
    ellipse(cr, 395, 32, 16, 16);
    rgb(cr, {1.0, 0.93, 0.6});
    cairo_fill(cr);
    for (const double cx : {70.0, 300.0})
        for (int i = 0; i < 3; ++i) {
            // Three puffs 14 apart with the middle one raised by 5: the first cloud has them at x
            // 70, 84 and 98. Each is filled separately, so where two overlap the white is denser
            // than 0.85, about 0.98.
            ellipse(cr, cx + i * 14, 30 + (i == 1 ? -5 : 0), 14, 9);
            cairo_set_source_rgba(cr, 1, 1, 1, 0.85);
            cairo_fill(cr);
        }
    if (ground == Ground::Street) {
        // Houses far down the street, pale with distance.
        const double heights[] = {38, 52, 30, 60, 44, 34, 56, 40, 48};
        // The count must match the heights array. With a step of 52 the houses run from x -6 to
        // 410 + 48 = 458, which nearly fills the 460 wide picture and leaves gaps of 4 between
        // them.
        for (int i = 0; i < 9; ++i) {
            const double x = i * 52.0 - 6;
            rect(cr, x, kGround - heights[i], 48, heights[i], {0.68, 0.74, 0.82});
            for (int w = 0; w < 3; ++w)
                rect(cr, x + 8 + w * 13, kGround - heights[i] + 8, 7, 9, {0.58, 0.66, 0.76});
        }
        rect(cr, 0, kGround, kW, kH - kGround, {0.36, 0.36, 0.38});
        // Painted over the top 6 units of the road, so it has to follow the road's fill.
        rect(cr, 0, kGround, kW, 6, {0.62, 0.6, 0.56});  // the kerb
        for (int i = 0; i < 8; ++i) rect(cr, 12 + i * 60.0, 182, 34, 5, {0.9, 0.9, 0.86});  // lane marks
    } else {
        cairo_move_to(cr, 0, kGround);
        // The ridge stands 18 + 14 sin(x / 60) above the ground line, between 4 and 32, so it does
        // not dip below it. The last sample lands on 460 exactly because that is a multiple of 20;
        // a change to kW needs the same change here.
        for (int x = 0; x <= 460; x += 20) cairo_line_to(cr, x, kGround - 18 - 14 * std::sin(x / 60.0));
        cairo_line_to(cr, kW, kGround);
        cairo_close_path(cr);
        rgb(cr, {0.5, 0.68, 0.4});
        cairo_fill(cr);
        rect(cr, 0, kGround, kW, kH - kGround, {0.42, 0.6, 0.26});
        // A dirt track across the field.
        cairo_move_to(cr, 150, kH);
        // The track narrows from 180 units at the picture's foot to 40 at the ground line, which
        // gives the field its depth.
        cairo_line_to(cr, 210, kGround);
        cairo_line_to(cr, 250, kGround);
        cairo_line_to(cr, 330, kH);
        cairo_close_path(cr);
        rgb(cr, {0.62, 0.5, 0.32});
        cairo_fill(cr);
    }
}

// ---- the targets, standing on the ground line ----

inline void barrel(cairo_t* cr, double cx, double h, Colour c) {
    const double w = h * 0.62, top = kGround - h;
    shadow(cr, cx, w * 1.1);
    cairo_move_to(cr, cx - w / 2, top + 4);
    // Both control points sit at the same spot 5 units outside the side, so the curve bulges by
    // three quarters of that, 3.75, at its middle. The hoops reach 3 units past the sides to
    // follow it.
    cairo_curve_to(cr, cx - w / 2 - 5, top + h / 2, cx - w / 2 - 5, top + h / 2, cx - w / 2, kGround - 2);
    cairo_line_to(cr, cx + w / 2, kGround - 2);
    cairo_curve_to(cr, cx + w / 2 + 5, top + h / 2, cx + w / 2 + 5, top + h / 2, cx + w / 2, top + 4);
    cairo_close_path(cr);
    fill_edged(cr, c);
    for (const double k : {0.28, 0.72}) stroke(cr, cx - w / 2 - 3, top + h * k, cx + w / 2 + 3, top + h * k, 3, shade(c, 0.5));
    // The lid goes on after the body so that its ellipse hides the straight top edge.
    ellipse(cr, cx, top + 4, w / 2, 5);
    fill_edged(cr, shade(c, 0.75));
    stroke(cr, cx - w * 0.25, top + h * 0.4, cx - w * 0.25, top + h * 0.6, 3, {0.95, 0.95, 0.95});  // a highlight
}

// x and y give the top left corner rather than a ground position, so crates can be stacked. No
// shadow is drawn here; the scene lays one under the whole pile.
inline void crate(cairo_t* cr, double x, double y, double s, Colour c) {
    box(cr, x, y, s, s, c);
    stroke(cr, x + s / 2, y + 1, x + s / 2, y + s - 1, s * 0.14, shade(c, 0.72));  // tape
    stroke(cr, x + 4, y + s * 0.3, x + s - 4, y + s * 0.3, 1.2, shade(c, 0.6));
    cairo_rectangle(cr, x + s * 0.62, y + s * 0.55, s * 0.26, s * 0.22);  // a label
    rgb(cr, {0.95, 0.93, 0.88});
    cairo_fill(cr);
}

inline void bricks(cairo_t* cr, double x, double y, double w, double h) {
    const Colour brick{0.68, 0.3, 0.21}, mortar{0.82, 0.78, 0.7};
    // Mortar covers the whole wall first, and the 2 unit gaps left between bricks let it show as
    // joints.
    rect(cr, x, y, w, h, mortar);
    const double bw = 26, bh = 11;
    int row = 0;
    // Courses are laid upwards from the foot, 13 apart, and stop when a full one no longer fits;
    // the 0.1 forgives rounding. For y = 58 and h = 70 they start at 117, 104, 91, 78 and 65, and
    // the 7 units left at the top stay mortar.
    for (double by = y + h - bh; by >= y - 0.1; by -= bh + 2, ++row)
        for (double bx = x - (row % 2) * bw / 2; bx < x + w; bx += bw + 2) {
            // Odd courses start half a brick to the left for the bond, so bricks are clipped to
            // the wall: with x = 115 the first one runs from 102 to 128 and is cut to 115 to 128.
            const double x0 = std::max(bx, x), x1 = std::min(bx + bw, x + w);
            if (x1 - x0 > 2) {
                // Varies the tone between 0.8 and 1.0 from the brick's position, not from a random
                // source, so the same wall comes out on every run.
                const double k = 0.9 + 0.1 * std::sin(bx * 0.7 + by);
                rect(cr, x0, by, x1 - x0, bh, shade(brick, k));
            }
        }
    box(cr, x - 4, y - 8, w + 8, 8, {0.6, 0.6, 0.62});  // coping
    // The outline is stroked on its own at the end, because box() would fill over the bricks.
    cairo_rectangle(cr, x, y, w, h);
    rgb(cr, shade(brick, 0.45));
    cairo_set_line_width(cr, 1.6);
    cairo_stroke(cr);
}

inline void person(cairo_t* cr, double cx, double h, Colour shirt, Colour legs, bool arms_up) {
    // This is the head's vertical half size, so the head takes up 0.26 of the height and the torso
    // starts just below it at 0.27.
    const double head = h * 0.13, top = kGround - h;
    shadow(cr, cx, h * 0.45);
    // Limbs come before the torso, which hides their inner ends: the legs begin 0.55 of the height
    // down, and the torso reaches to 0.58.
    stroke(cr, cx - h * 0.07, kGround - h * 0.45, cx - h * 0.1, kGround - 2, h * 0.1, legs);
    stroke(cr, cx + h * 0.07, kGround - h * 0.45, cx + h * 0.1, kGround - 2, h * 0.1, legs);
    const double arm_y = top + h * 0.32;
    const double hand_y = arms_up ? top + h * 0.05 : top + h * 0.62;
    stroke(cr, cx - h * 0.12, arm_y, cx - h * 0.24, hand_y, h * 0.07, shirt);
    stroke(cr, cx + h * 0.12, arm_y, cx + h * 0.24, hand_y, h * 0.07, shirt);
    cairo_move_to(cr, cx - h * 0.14, top + h * 0.27);
    cairo_line_to(cr, cx + h * 0.14, top + h * 0.27);
    cairo_line_to(cr, cx + h * 0.12, kGround - h * 0.42);
    cairo_line_to(cr, cx - h * 0.12, kGround - h * 0.42);
    cairo_close_path(cr);
    fill_edged(cr, shirt);
    ellipse(cr, cx, top + head, head * 0.85, head);
    fill_edged(cr, {0.93, 0.75, 0.6});
    // Reaches from 0.05 to 1.05 head units below the top, while the face is centred at 1, so it
    // covers the upper half of the face and must be drawn after it.
    ellipse(cr, cx, top + head * 0.55, head * 0.9, head * 0.5);  // hair
    rgb(cr, {0.25, 0.16, 0.1});
    cairo_fill(cr);
}

// Placed by its top left corner and without a shadow, so that containers can be stacked; the scene
// draws one shadow for the stack.
inline void container(cairo_t* cr, double x, double y, double w, double h, Colour c) {
    box(cr, x, y, w, h, c, 2);
    for (double rx = x + 8; rx < x + w - 4; rx += 9) stroke(cr, rx, y + 5, rx, y + h - 5, 2.2, shade(c, 0.72));
    // The rails come after the ribs because the ribs' round caps stick out about 1 unit into them,
    // and this covers the caps.
    box(cr, x, y, w, 5, shade(c, 0.8));
    box(cr, x, y + h - 5, w, 5, shade(c, 0.8));
    // Door handles at the end.
    for (const double k : {0.88, 0.94}) stroke(cr, x + w * k, y + h * 0.2, x + w * k, y + h * 0.8, 1.6, shade(c, 0.4));
}

inline void gas_tank(cairo_t* cr, double cx, double h) {
    const Colour red{0.86, 0.14, 0.1};
    const double w = h * 0.42, top = kGround - h;
    shadow(cr, cx, w * 1.2);
    cairo_new_sub_path(cr);
    // With y pointing down, the angles from pi to 2 pi pass over the top, so this forms the dome
    // and the lines below close the body in one outline. The dome peaks 6 units below top, leaving
    // room for the valve.
    cairo_arc(cr, cx, top + w / 2 + 6, w / 2, kPi, 2 * kPi);
    cairo_line_to(cr, cx + w / 2, kGround - 3);
    cairo_line_to(cr, cx - w / 2, kGround - 3);
    cairo_close_path(cr);
    fill_edged(cr, red);
    box(cr, cx - 5, top - 2, 10, 9, {0.6, 0.6, 0.62});  // the valve
    stroke(cr, cx - 9, top - 2, cx + 9, top - 2, 3, {0.4, 0.4, 0.42});
    // A flame warning on a white diamond.
    const double my = top + h * 0.58;
    // The diamond is a fixed 28 units wide. A tank of height 80 is 33.6 wide and holds it, but one
    // lower than about 67 would be narrower than its sign.
    cairo_move_to(cr, cx, my - 14);
    cairo_line_to(cr, cx + 14, my);
    cairo_line_to(cr, cx, my + 14);
    cairo_line_to(cr, cx - 14, my);
    cairo_close_path(cr);
    fill_edged(cr, {0.97, 0.97, 0.95}, 1.2);
    cairo_move_to(cr, cx, my - 8);
    cairo_curve_to(cr, cx + 8, my - 1, cx + 5, my + 7, cx, my + 7);
    cairo_curve_to(cr, cx - 5, my + 7, cx - 8, my - 1, cx, my - 8);
    rgb(cr, {0.95, 0.45, 0.05});
    cairo_fill(cr);
    stroke(cr, cx - w * 0.3, top + h * 0.3, cx - w * 0.3, top + h * 0.45, 3, {1, 0.6, 0.55});
}

inline void hydrant(cairo_t* cr, double cx, double h) {
    const Colour red{0.88, 0.18, 0.14};
    const double w = h * 0.36, top = kGround - h;
    shadow(cr, cx, w * 1.6);
    box(cr, cx - w * 0.7, kGround - 8, w * 1.4, 8, shade(red, 0.85));        // foot
    // Starts 0.22 h down and is 0.78 h - 8 high, so it ends exactly on the 8 unit foot at whatever
    // height is given.
    box(cr, cx - w / 2, top + h * 0.22, w, h * 0.78 - 8, red);                // body
    box(cr, cx - w * 0.95, top + h * 0.45, w * 1.9, h * 0.14, shade(red, 0.9));  // side nozzles
    ellipse(cr, cx, top + h * 0.52, w * 0.2, h * 0.06);
    fill_edged(cr, {0.75, 0.75, 0.78}, 1.2);
    cairo_new_sub_path(cr);
    // The radius is 0.58 w against the body's half width of 0.5 w, so the dome overhangs as a lip,
    // about 2.4 units a side at h = 84.
    cairo_arc(cr, cx, top + h * 0.22, w * 0.58, kPi, 2 * kPi);  // dome
    cairo_close_path(cr);
    fill_edged(cr, red);
    box(cr, cx - 4, top + 2, 8, h * 0.1, {0.75, 0.75, 0.78});  // nut
    stroke(cr, cx - w * 0.25, top + h * 0.3, cx - w * 0.25, top + h * 0.75, 3, {1, 0.6, 0.55});
}

inline void metal_fence(cairo_t* cr, double x, double w, double h) {
    const Colour steel{0.5, 0.57, 0.63};
    const double top = kGround - h;
    shadow(cr, x + w / 2, w);
    // Gives three posts, at both ends and the middle; the 0.1 keeps rounding from dropping the
    // last one.
    for (double px = x; px <= x + w + 0.1; px += w / 2) box(cr, px - 3, top - 6, 6, h + 6, {0.3, 0.32, 0.35});
    for (int s = 0; s < 2; ++s) {
        // Each panel fits between the faces of two posts, which are 3 to either side of their
        // centres. For x = 120 and w = 220 the panels span 123 to 227 and 233 to 337.
        const double sx = x + 3 + s * w / 2, sw = w / 2 - 6;
        box(cr, sx, top + 4, sw, h - 14, steel);
        for (double rx = sx + 5; rx < sx + sw - 2; rx += 7) stroke(cr, rx, top + 7, rx, kGround - 13, 2.2, shade(steel, 1.25));
    }
}

inline void sign_board(cairo_t* cr, double cx, double h) {
    const double top = kGround - h;
    shadow(cr, cx, 30);
    // The pole starts behind the board, which is painted next and ends 48 below top, so h must
    // exceed 48 for the pole to show.
    box(cr, cx - 3, top + 30, 6, h - 30, {0.6, 0.62, 0.65});
    cairo_rectangle(cr, cx - 52, top, 104, 48);
    fill_edged(cr, {0.16, 0.4, 0.78}, 2);
    cairo_rectangle(cr, cx - 47, top + 5, 94, 38);
    rgb(cr, {0.95, 0.95, 0.95});
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    // An arrow to the right.
    cairo_move_to(cr, cx - 32, top + 20);
    cairo_line_to(cr, cx + 14, top + 20);
    cairo_line_to(cr, cx + 14, top + 12);
    cairo_line_to(cr, cx + 34, top + 24);
    cairo_line_to(cr, cx + 14, top + 36);
    cairo_line_to(cr, cx + 14, top + 28);
    cairo_line_to(cr, cx - 32, top + 28);
    cairo_close_path(cr);
    rgb(cr, {0.97, 0.97, 0.97});
    cairo_fill(cr);
}

inline void umbrella(cairo_t* cr, double cx, double h, Colour c) {
    const double top = kGround - h, r = h * 0.62;
    shadow(cr, cx, r * 1.6);
    stroke(cr, cx, top + 10, cx, kGround - 2, 3, {0.55, 0.56, 0.58});
    // The table under it.
    box(cr, cx - r * 0.45, kGround - h * 0.35, r * 0.9, 5, {0.95, 0.95, 0.93});
    stroke(cr, cx - r * 0.3, kGround - h * 0.35 + 5, cx - r * 0.36, kGround - 2, 2, {0.7, 0.7, 0.7});
    stroke(cr, cx + r * 0.3, kGround - h * 0.35 + 5, cx + r * 0.36, kGround - 2, 2, {0.7, 0.7, 0.7});
    // A scalloped canopy in two alternating colours.
    const int panels = 6;
    for (int i = 0; i < panels; ++i) {
        // 2 * r is a double, so the division by the integer panel count keeps its fraction. One
        // panel's x1 is computed as the next one's x0, which leaves no gaps; at h = 96 each is
        // 19.84 wide.
        const double x0 = cx - r + 2 * r * i / panels, x1 = cx - r + 2 * r * (i + 1) / panels;
        cairo_move_to(cr, cx, top);
        cairo_line_to(cr, x0, top + h * 0.3);
        cairo_curve_to(cr, x0 + (x1 - x0) * 0.3, top + h * 0.36, x0 + (x1 - x0) * 0.7, top + h * 0.36, x1, top + h * 0.3);
        cairo_close_path(cr);
        // Even panels take the given colour. As the panel count is even, the leftmost is coloured
        // and the rightmost is off-white.
        fill_edged(cr, i % 2 ? Colour{0.98, 0.97, 0.95} : c, 1.2);
    }
    ellipse(cr, cx, top, 3.5, 3.5);
    fill_edged(cr, {0.55, 0.56, 0.58}, 1);
}

inline void wood_fence(cairo_t* cr, double x, double w, double h) {
    const Colour wood{0.6, 0.42, 0.23};
    const double top = kGround - h;
    shadow(cr, x + w / 2, w);
    // The rails are drawn first so that the pickets stand in front of them.
    for (const double k : {0.3, 0.68}) box(cr, x - 4, top + h * k, w + 8, 9, shade(wood, 0.9));
    // Pickets are 16 wide with gaps of 6. The test looks only at the left edge, so an unsuitable w
    // lets the last one stick out: 240 ends it at 236, inside the fence, while 250 would end it at
    // 258.
    for (double px = x; px < x + w; px += 22) {
        cairo_move_to(cr, px, kGround - 1);
        cairo_line_to(cr, px, top + 7);
        cairo_line_to(cr, px + 8, top);
        cairo_line_to(cr, px + 16, top + 7);
        cairo_line_to(cr, px + 16, kGround - 1);
        cairo_close_path(cr);
        fill_edged(cr, wood);
        stroke(cr, px + 5, top + 14, px + 5, kGround - 8, 1, shade(wood, 0.75));  // grain
    }
}

inline void pig(cairo_t* cr, double cx, double s) {
    const Colour pink{0.95, 0.66, 0.7};
    // The body's centre. s is the body's length; the head and snout extend beyond it to the right.
    const double y = kGround - s * 0.55;
    shadow(cr, cx, s * 1.1);
    // Legs go on before the body, which hides their tops. They end 0.53 s below the centre, just
    // above the ground line.
    for (const double dx : {-0.3, -0.12, 0.15, 0.32}) box(cr, cx + dx * s - 3, y + s * 0.2, 6, s * 0.33, shade(pink, 0.9), 1);
    ellipse(cr, cx, y, s * 0.5, s * 0.3);
    fill_edged(cr, pink);
    ellipse(cr, cx + s * 0.5, y - s * 0.08, s * 0.2, s * 0.19);
    fill_edged(cr, pink);
    ellipse(cr, cx + s * 0.66, y - s * 0.04, s * 0.07, s * 0.06);  // snout
    fill_edged(cr, shade(pink, 0.9), 1);
    ellipse(cr, cx + s * 0.52, y - s * 0.14, 1.8, 1.8);
    rgb(cr, {0.1, 0.05, 0.05});
    cairo_fill(cr);
    // An open curve that is only stroked; fill_edged() would also fill the area it encloses.
    cairo_move_to(cr, cx - s * 0.5, y - s * 0.05);  // curly tail
    cairo_curve_to(cr, cx - s * 0.65, y - s * 0.2, cx - s * 0.5, y - s * 0.3, cx - s * 0.6, y - s * 0.12);
    rgb(cr, shade(pink, 0.6));
    cairo_set_line_width(cr, 1.6);
    cairo_stroke(cr);
}

inline void food_stall(cairo_t* cr, double cx, double w, double h) {
    const double top = kGround - h, x = cx - w / 2;
    shadow(cr, cx, w * 1.05);
    box(cr, x + 4, top + h * 0.55, w - 8, h * 0.45 - 2, {0.62, 0.42, 0.24});  // the counter
    box(cr, x + 4, top + h * 0.55, w - 8, 6, {0.8, 0.6, 0.35});
    for (const double k : {0.05, 0.95}) box(cr, x + w * k - 3, top + 10, 6, h * 0.5, {0.5, 0.34, 0.2});
    // Striped awning with a scalloped edge.
    const int stripes = 7;
    for (int i = 0; i < stripes; ++i) {
        const double x0 = x + w * i / stripes, x1 = x + w * (i + 1) / stripes;
        // The top edge is shifted by 6 at the left end, sliding evenly to -6 at the right, so the
        // awning narrows towards the top. Using i + 1 for the right side makes neighbouring
        // stripes share an edge.
        cairo_move_to(cr, x0 + 6 * (1 - 2.0 * i / stripes), top);
        cairo_line_to(cr, x1 + 6 * (1 - 2.0 * (i + 1) / stripes), top);
        cairo_line_to(cr, x1, top + 22);
        // Angles 0 to pi run from right to left through the bottom, as y points down, so each
        // stripe ends in a hanging half circle. For w = 190 its radius is about 13.6.
        cairo_arc(cr, (x0 + x1) / 2, top + 22, (x1 - x0) / 2, 0, kPi);
        cairo_close_path(cr);
        fill_edged(cr, i % 2 ? Colour{0.98, 0.96, 0.9} : Colour{0.9, 0.2, 0.18}, 1.2);
    }
    // Fruit and bread on the counter.
    const Colour goods[] = {{0.95, 0.55, 0.1}, {0.9, 0.15, 0.15}, {0.95, 0.85, 0.2}, {0.4, 0.7, 0.2}, {0.8, 0.55, 0.3}};
    for (int i = 0; i < 5; ++i) {
        // Spreads the five goods evenly from 18 inside the left end to 18 inside the right.
        // Centres are 6 above the counter with a half height of 6, so they rest on it.
        ellipse(cr, x + 18 + i * (w - 36) / 4, top + h * 0.55 - 6, 7, 6);
        fill_edged(cr, goods[i], 1);
    }
}

// A round pad: a dark glassy disc with a bright rim, a travel ring and a chevron at each push.
inline void stick_pad(cairo_t* cr) {
    const double c = kPad / 2.0, r = c - 4;
    cairo_pattern_t* glass = cairo_pattern_create_radial(c, c * 0.8, r * 0.1, c, c, r);
    cairo_pattern_add_color_stop_rgba(glass, 0, 0.3, 0.34, 0.42, 0.55);
    cairo_pattern_add_color_stop_rgba(glass, 1, 0.08, 0.1, 0.14, 0.7);
    ellipse(cr, c, c, r, r);
    cairo_set_source(cr, glass);
    cairo_fill(cr);
    cairo_pattern_destroy(glass);
    ellipse(cr, c, c, r - 3, r - 3);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.85);
    cairo_set_line_width(cr, 6);
    cairo_stroke(cr);
    // The ring the knob's centre reaches at full push.
    ellipse(cr, c, c, r * 0.62, r * 0.62);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.25);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    for (int i = 0; i < 4; ++i) {
        cairo_save(cr);
        cairo_translate(cr, c, c);
        // The chevron is drawn pointing up and turned by a quarter for each side about the pad's
        // centre. The save and restore around it stop the moves and turns from adding up.
        cairo_rotate(cr, i * kPi / 2);
        cairo_move_to(cr, -16, -r + 34);
        cairo_line_to(cr, 0, -r + 18);
        cairo_line_to(cr, 16, -r + 34);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.8);
        cairo_set_line_width(cr, 7);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke(cr);
        cairo_restore(cr);
    }
}

// The knob: a domed cap lit from above, with a grip ring and a soft shadow under its rim.
inline void stick_knob(cairo_t* cr) {
    const double c = kKnob / 2.0, r = c - 6;
    // The shadow's lowest point is 64 + 3 + 60 = 127, just inside the 128 pixel texture. A smaller
    // margin in r or a larger offset would cut it off.
    ellipse(cr, c, c + 3, r + 2, r + 2);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.35);
    cairo_fill(cr);
    // The small circle is off centre for the highlight but must lie wholly inside the large one,
    // or the gradient would not cover the whole cap. Its far edge is about 0.56 r from the centre.
    cairo_pattern_t* dome = cairo_pattern_create_radial(c - r * 0.3, c - r * 0.35, r * 0.1, c, c, r);
    cairo_pattern_add_color_stop_rgb(dome, 0, 0.98, 0.98, 1.0);
    cairo_pattern_add_color_stop_rgb(dome, 0.7, 0.74, 0.77, 0.82);
    cairo_pattern_add_color_stop_rgb(dome, 1, 0.5, 0.53, 0.58);
    ellipse(cr, c, c, r, r);
    cairo_set_source(cr, dome);
    cairo_fill_preserve(cr);
    cairo_set_source_rgb(cr, 0.25, 0.27, 0.3);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    ellipse(cr, c, c, r * 0.55, r * 0.55);
    cairo_set_source_rgba(cr, 0.3, 0.32, 0.36, 0.6);
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
}

}  // namespace detail

// The ride stick, then the fifteen pictures the intro's mission kinds name.
inline std::vector<Art> pictures() {
    using namespace detail;
    auto scene = [](Ground g, std::function<void(cairo_t*)> what) {
        // Captured by value, because the returned callback runs after pictures() has ended and
        // references would dangle. The mission lambdas copy their colours for the same reason.
        return [g, what](cairo_t* cr) {
            cairo_save(cr);
            // From here to the restore, coordinates are drawing units: the ground line at 128
            // lands on texture row 192.
            cairo_scale(cr, kScale, kScale);
            backdrop(cr, g);
            what(cr);
            cairo_restore(cr);
        };
    };
    const Colour blue{0.18, 0.4, 0.78}, card{0.8, 0.62, 0.38}, teal{0.1, 0.52, 0.58}, red{0.75, 0.18, 0.15};
    std::vector<Art> list = {{"stick_pad", kPad, kPad, stick_pad}, {"stick_knob", kKnob, kKnob, stick_knob}};
    // Each string becomes Art::name unchanged, so altering a spelling renames the picture for
    // whoever looks it up.
    const std::pair<const char*, std::function<void(cairo_t*)>> missions[] = {
        {"mission_barrel", scene(Ground::Street, [=](cairo_t* cr) {
             barrel(cr, 170, 70, blue);
             barrel(cr, 235, 82, {0.85, 0.45, 0.1});
             barrel(cr, 300, 66, blue);
         })},
        {"mission_box", scene(Ground::Street, [=](cairo_t* cr) {
             shadow(cr, 230, 150);
             crate(cr, 160, kGround - 48, 48, card);
             crate(cr, 210, kGround - 52, 52, shade(card, 0.92));
             crate(cr, 264, kGround - 44, 44, card);
             // An upper crate's offset is the height of the one below plus its own: 48 + 44 = 92
             // here, and 52 + 44 = 96 for the next.
             crate(cr, 186, kGround - 92, 44, shade(card, 1.05));
             crate(cr, 234, kGround - 96, 44, card);
         })},
        {"mission_brickwall", scene(Ground::Street, [](cairo_t* cr) {
             shadow(cr, 230, 230);
             bricks(cr, 115, kGround - 70, 230, 70);
         })},
        {"mission_character", scene(Ground::Street, [](cairo_t* cr) {
             person(cr, 230, 96, {0.2, 0.55, 0.85}, {0.2, 0.22, 0.3}, true);
         })},
        {"mission_charactergroup", scene(Ground::Street, [](cairo_t* cr) {
             person(cr, 150, 80, {0.85, 0.3, 0.3}, {0.25, 0.25, 0.3}, false);
             person(cr, 205, 92, {0.3, 0.65, 0.35}, {0.2, 0.22, 0.35}, true);
             person(cr, 262, 86, {0.95, 0.75, 0.2}, {0.3, 0.25, 0.2}, false);
             person(cr, 315, 78, {0.6, 0.35, 0.75}, {0.2, 0.2, 0.25}, true);
         })},
        {"mission_container", scene(Ground::Street, [=](cairo_t* cr) {
             shadow(cr, 230, 250);
             container(cr, 105, kGround - 78, 250, 78, teal);
         })},
        {"mission_container_2", scene(Ground::Street, [=](cairo_t* cr) {
             shadow(cr, 230, 260);
             container(cr, 100, kGround - 60, 260, 60, red);
             // The bottom edge is at kGround - 120 + 60, which is the top of the lower container.
             // Changing either height means changing this offset.
             container(cr, 130, kGround - 120, 220, 60, {0.2, 0.45, 0.75});
         })},
        {"mission_foodbar", scene(Ground::Farm, [](cairo_t* cr) { food_stall(cr, 230, 190, 96); })},
        {"mission_gastank", scene(Ground::Street, [](cairo_t* cr) {
             gas_tank(cr, 195, 92);
             gas_tank(cr, 262, 80);
         })},
        {"mission_hydrant", scene(Ground::Street, [](cairo_t* cr) { hydrant(cr, 230, 84); })},
        {"mission_metalfence", scene(Ground::Street, [](cairo_t* cr) { metal_fence(cr, 120, 220, 80); })},
        {"mission_sign_bord", scene(Ground::Street, [](cairo_t* cr) { sign_board(cr, 230, 100); })},
        {"mission_umrella", scene(Ground::Street, [](cairo_t* cr) {
             umbrella(cr, 170, 96, {0.95, 0.4, 0.58});
             umbrella(cr, 295, 88, {0.2, 0.6, 0.85});
         })},
        {"mission_woodfence", scene(Ground::Farm, [](cairo_t* cr) { wood_fence(cr, 110, 240, 62); })},
        {"mission_woodfence_1", scene(Ground::Farm, [](cairo_t* cr) {
             // The pigs come before the fence so that they stand behind it and show through the
             // gaps. The larger one's back is 0.85 x 52 = 44.2 above the ground, level with the
             // picket tips.
             pig(cr, 200, 52);
             pig(cr, 280, 44);
             wood_fence(cr, 100, 260, 44);
         })},
    };
    // The callbacks are copied into the list, so it owns them and does not depend on the local
    // array. The stick pieces stay in front.
    for (const auto& [name, draw] : missions) list.push_back({name, kWidth, kHeight, draw});
    return list;
}

}  // namespace horse_art
