// Writes the models under assets/models/ as glTF binary files: the four trucks (Truck_1..4, a
// painted body whose material 0 is the paint, with cab, windows, bumpers, lights, mirrors and a
// cargo body of its own), their wheels (Wheel_1..4, axle along X, rim and wheel nuts on +X) and
// the scenery the level generator places (trees, bushes, rocks, fences, lamp posts, a house, a
// shed, a road sign, a bridge railing), each also in a coarser "_Far" version; and the horse mode's horse, in the parts its clips move, and its rider
// (tools/horse_models.h).
//
//   gen_models [--root DIR] [--check]
//
// Deterministic: the same build writes the same bytes; --check fails when a file would change.
#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/render/model_file.h"
#include "asset_files.h"
#include "horse_models.h"
#include "model_builder.h"
#include "truck_shapes.h"

namespace {

using engine::Vec3;
using engine::Vec4;
using model_builder::Builder;

constexpr const char* kTool = "gen_models";
constexpr int kWheelSegments = 18;

// Shared colours (sRGB).
const Vec4 kPaintDefault(0.8f, 0.1f, 0.1f, 1.0f);
const Vec4 kGlass(0.16f, 0.22f, 0.28f, 1.0f);
const Vec4 kTrim(0.13f, 0.13f, 0.14f, 1.0f);
const Vec4 kChrome(0.72f, 0.73f, 0.75f, 1.0f);
const Vec4 kTyre(0.06f, 0.06f, 0.065f, 1.0f);
const Vec4 kHeadlight(0.95f, 0.95f, 0.85f, 1.0f);
const Vec3 kHeadlightGlow(0.8f, 0.78f, 0.6f);
const Vec4 kTaillight(0.7f, 0.05f, 0.05f, 1.0f);
const Vec3 kTaillightGlow(0.5f, 0.02f, 0.02f);
const std::array<Vec4, 4> kCargo = {Vec4(0.45f, 0.45f, 0.42f, 1), Vec4(0.86f, 0.86f, 0.82f, 1),
                                    Vec4(0.62f, 0.44f, 0.2f, 1), Vec4(0.3f, 0.36f, 0.46f, 1)};

void truck(Builder& b, int number) {
    const auto& t = truck_shapes::kShapes[static_cast<size_t>(number - 1)];
    const float w = static_cast<float>(t.width), h = static_cast<float>(t.height), l = static_cast<float>(t.length);
    const float floor = static_cast<float>(t.clearance);
    const int paint = b.material("Paint", kPaintDefault);
    const int glass = b.material("Glass", kGlass);
    const int trim = b.material("Trim", kTrim);
    const int chrome = b.material("Chrome", kChrome);
    const int head = b.material("Headlight", kHeadlight, kHeadlightGlow);
    const int tail = b.material("Taillight", kTaillight, kTaillightGlow);
    const int cargo = b.material("Cargo", kCargo[static_cast<size_t>(number - 1)]);

    // Chassis rails under everything.
    b.use(trim);
    b.box(Vec3(0, floor + 0.08f, 0), Vec3(w * 0.8f, 0.16f, l * 0.97f));
    // The cab: a lower body to the window line and a narrower glasshouse on it.
    const float cab_l = l * (number == 1 ? 0.4f : 0.3f);
    const float front = l / 2 - 0.14f;
    const float cab_z = front - cab_l / 2;
    const float low_h = h * 0.7f, up_h = h * 0.55f;
    const float deck = floor + 0.16f;
    b.use(paint);
    b.box(Vec3(0, deck + low_h / 2, cab_z), Vec3(w, low_h, cab_l));
    const float up_l = cab_l * 0.82f, up_z = cab_z - cab_l * 0.07f;
    b.box(Vec3(0, deck + low_h + up_h / 2, up_z), Vec3(w * 0.94f, up_h, up_l));
    // Windows: windscreen, side windows, a rear window.
    b.use(glass);
    const float win_y = deck + low_h + up_h * 0.48f;
    b.box(Vec3(0, win_y, up_z + up_l / 2 + 0.01f), Vec3(w * 0.84f, up_h * 0.72f, 0.04f));
    for (float side : {-1.0f, 1.0f}) b.box(Vec3(side * w * 0.475f, win_y, up_z), Vec3(0.04f, up_h * 0.62f, up_l * 0.7f));
    b.box(Vec3(0, win_y, up_z - up_l / 2 - 0.01f), Vec3(w * 0.7f, up_h * 0.5f, 0.04f));
    // Grille, bumpers, mirrors.
    b.use(trim);
    b.box(Vec3(0, deck + low_h * 0.45f, front + 0.01f), Vec3(w * 0.56f, low_h * 0.46f, 0.04f));
    for (float side : {-1.0f, 1.0f}) {
        const float x = side * (w / 2 + 0.16f), y = deck + low_h + 0.12f, z = up_z + up_l / 2 - 0.12f;
        b.box(Vec3(side * (w / 2 + 0.07f), y, z), Vec3(0.16f, 0.04f, 0.04f));
        b.box(Vec3(x, y + 0.06f, z), Vec3(0.05f, 0.26f, 0.15f));
    }
    b.use(chrome);
    b.box(Vec3(0, floor + 0.2f, l / 2 - 0.08f), Vec3(w * 1.02f, 0.22f, 0.16f));
    b.box(Vec3(0, floor + 0.2f, -l / 2 + 0.08f), Vec3(w * 1.02f, 0.2f, 0.16f));
    // Lights.
    b.use(head);
    for (float side : {-1.0f, 1.0f})
        b.box(Vec3(side * w * 0.37f, deck + low_h * 0.48f, front + 0.015f), Vec3(w * 0.15f, low_h * 0.2f, 0.04f));
    b.use(tail);
    for (float side : {-1.0f, 1.0f}) b.box(Vec3(side * w * 0.4f, floor + 0.45f, -l / 2 + 0.03f), Vec3(w * 0.12f, 0.14f, 0.06f));

    // The cargo body behind the cab: each truck its own.
    b.use(cargo);
    const float back = -l / 2 + 0.05f, cab_back = cab_z - cab_l / 2 - 0.08f;
    const float cl = cab_back - back, cz = (cab_back + back) / 2;
    switch (number) {
        case 1: {  // an open bed with low sides
            const float side_h = h * 0.5f;
            b.box(Vec3(0, deck + 0.05f, cz), Vec3(w * 0.98f, 0.1f, cl));
            for (float side : {-1.0f, 1.0f}) b.box(Vec3(side * w * 0.47f, deck + side_h / 2, cz), Vec3(0.06f, side_h, cl));
            b.box(Vec3(0, deck + side_h / 2, back + 0.03f), Vec3(w * 0.98f, side_h, 0.06f));
            b.box(Vec3(0, deck + side_h / 2, cab_back - 0.03f), Vec3(w * 0.98f, side_h, 0.06f));
            break;
        }
        case 2: {  // a tall box van body
            const float bh = h * 1.25f;
            b.box(Vec3(0, deck + bh / 2, cz), Vec3(w * 0.98f, bh, cl));
            b.use(trim);
            b.box(Vec3(0, deck + bh / 2, back - 0.01f), Vec3(0.03f, bh * 0.9f, 0.02f));  // door seam
            break;
        }
        case 3: {  // a tipper bin, ribbed, with a canopy over the cab
            const float bh = h * 0.85f;
            b.box(Vec3(0, deck + 0.1f + bh / 2, cz), Vec3(w * 0.96f, bh, cl));
            b.box(Vec3(0, deck + 0.1f + bh + 0.04f, cab_back + 0.25f), Vec3(w * 0.9f, 0.08f, 0.7f));
            b.use(trim);
            for (int i = 1; i <= 3; ++i)
                for (float side : {-1.0f, 1.0f})
                    b.box(Vec3(side * w * 0.49f, deck + 0.1f + bh / 2, back + cl * static_cast<float>(i) / 4.0f),
                          Vec3(0.06f, bh, 0.1f));
            break;
        }
        default: {  // a ribbed container
            const float bh = h * 1.35f;
            b.box(Vec3(0, deck + bh / 2, cz), Vec3(w * 0.98f, bh, cl));
            b.use(trim);
            for (int i = 0; i <= 8; ++i)
                for (float side : {-1.0f, 1.0f})
                    b.box(Vec3(side * w * 0.495f, deck + bh / 2, back + 0.1f + (cl - 0.2f) * static_cast<float>(i) / 8.0f),
                          Vec3(0.04f, bh * 0.96f, 0.06f));
            break;
        }
    }
    // Mud guards over the rear wheels, in the trim colour.
    b.use(trim);
    const float r = static_cast<float>(t.wheel_radius), rear = -static_cast<float>(t.wheelbase) / 2;
    for (float side : {-1.0f, 1.0f})
        b.box(Vec3(side * static_cast<float>(t.track) / 2, 2 * r + 0.08f, rear), Vec3(0.42f, 0.05f, 2.3f * r));
}

void wheel(Builder& b, int number) {
    const auto& t = truck_shapes::kShapes[static_cast<size_t>(number - 1)];
    const float r = static_cast<float>(t.wheel_radius), width = 0.3f + 0.04f * static_cast<float>(number);
    b.material("Tyre", kTyre);
    b.cylinder_x(Vec3(0), r, width, kWheelSegments);
    b.material("Rim", kChrome);
    b.cylinder_x(Vec3(0.01f, 0, 0), r * 0.62f, width, kWheelSegments);
    b.cylinder_x(Vec3(0.02f, 0, 0), r * 0.22f, width + 0.04f, 8);
    // Wheel nuts on the outer face: they show the wheel turning.
    b.material("Nuts", kTrim);
    for (int i = 0; i < 5; ++i) {
        const float a = model_builder::kTau * static_cast<float>(i) / 5.0f;
        b.box(Vec3(width / 2 + 0.02f, r * 0.38f * std::cos(a), r * 0.38f * std::sin(a)), Vec3(0.05f, 0.06f, 0.06f));
    }
}

// ---- scenery ----

const Vec4 kBark(0.36f, 0.25f, 0.16f, 1);
const Vec4 kLeaves(0.22f, 0.45f, 0.16f, 1);
const Vec4 kNeedles(0.13f, 0.33f, 0.17f, 1);
const Vec4 kShrub(0.25f, 0.42f, 0.14f, 1);
const Vec4 kStone(0.5f, 0.49f, 0.46f, 1);
const Vec4 kWood(0.55f, 0.4f, 0.24f, 1);
const Vec4 kMetal(0.42f, 0.44f, 0.46f, 1);
const Vec4 kLamp(1.0f, 0.95f, 0.8f, 1);
const Vec4 kWall(0.9f, 0.85f, 0.74f, 1);
const Vec4 kRoof(0.62f, 0.22f, 0.16f, 1);
const Vec4 kPlanks(0.5f, 0.33f, 0.2f, 1);
const Vec4 kTin(0.45f, 0.5f, 0.52f, 1);
const Vec4 kSignFace(0.1f, 0.35f, 0.75f, 1);
const Vec4 kWhite(0.95f, 0.95f, 0.95f, 1);

// The scenery also comes as "<name>_Far": the same parts and materials with fewer segments and
// without the faces too thin or too hidden to be seen from afar, which the renderer draws once the
// model is small on screen.
enum class Detail { Near, Far };

// Segments (or rings) of a round part: the near count, or about half of it far away.
int sides(Detail d, int near, int far) { return d == Detail::Near ? near : far; }

void tree(Builder& b, Detail d) {
    b.material("Bark", kBark);
    b.cone(Vec3(0), 0.22f, 0.14f, 2.4f, sides(d, 7, 4));
    b.material("Leaves", kLeaves);
    b.blob(Vec3(0, 3.4f, 0), Vec3(1.7f, 1.5f, 1.7f), sides(d, 8, 5), sides(d, 6, 4), 0.28f, 11);
    b.blob(Vec3(0.5f, 4.4f, -0.3f), Vec3(1.1f, 1.0f, 1.1f), sides(d, 7, 4), sides(d, 5, 3), 0.25f, 23);
}

void pine(Builder& b, Detail d) {
    b.material("Bark", kBark);
    b.cylinder_y(Vec3(0), 0.16f, 1.4f, sides(d, 6, 4));
    b.material("Needles", kNeedles);
    b.cone(Vec3(0, 1.0f, 0), 1.6f, 0.0f, 2.8f, sides(d, 8, 5));
    b.cone(Vec3(0, 2.5f, 0), 1.25f, 0.0f, 2.4f, sides(d, 8, 5));
    b.cone(Vec3(0, 3.8f, 0), 0.9f, 0.0f, 2.0f, sides(d, 8, 5));
}

void bush(Builder& b, Detail d) {
    b.material("Leaves", kShrub);
    b.blob(Vec3(0, 0.45f, 0), Vec3(0.9f, 0.6f, 0.8f), sides(d, 7, 5), sides(d, 5, 3), 0.3f, 5);
    b.blob(Vec3(0.6f, 0.35f, 0.3f), Vec3(0.6f, 0.45f, 0.6f), sides(d, 6, 4), sides(d, 4, 3), 0.3f, 9);
}

void rock(Builder& b, Detail d) {
    b.material("Stone", kStone);
    b.blob(Vec3(0, 0.25f, 0), Vec3(1.0f, 0.7f, 0.85f), sides(d, 7, 5), sides(d, 5, 3), 0.4f, 3);
}

// 4 m along Z, centred.
// Far away a post shows its four sides and a rail its long sides and top: the faces on the
// ground, inside a post or a few millimetres across are left out.
constexpr unsigned kPostSides = Builder::kPlusX | Builder::kMinusX | Builder::kPlusZ | Builder::kMinusZ;
constexpr unsigned kRailSides = Builder::kPlusX | Builder::kMinusX | Builder::kPlusY;
constexpr unsigned kArmSides = Builder::kPlusZ | Builder::kMinusZ | Builder::kPlusY;
// A box standing on the ground or on a wall hides its underside; a panel a few centimetres
// thick, far away, shows only its broad faces.
constexpr unsigned kNoUnderside = Builder::kAllFaces & ~Builder::kMinusY;
unsigned faces(Detail d, unsigned far) { return d == Detail::Near ? Builder::kAllFaces : far; }

void fence(Builder& b, Detail d) {
    b.material("Wood", kWood);
    for (float z : {-2.0f, 0.0f, 2.0f}) b.box(Vec3(0, 0.55f, z), Vec3(0.12f, 1.1f, 0.12f), faces(d, kPostSides));
    for (float y : {0.45f, 0.9f}) b.box(Vec3(0, y, 0), Vec3(0.05f, 0.12f, 4.0f), faces(d, kRailSides));
}

// The arm reaches towards +X, where the road is. Far away the post is four-sided, the arm shows its
// sides and top, the head all but its underside (the lamp covers it) and the lamp its glow.
void lamp_post(Builder& b, Detail d) {
    b.material("Metal", kMetal);
    b.cone(Vec3(0), 0.12f, 0.07f, 6.2f, sides(d, 8, 4));
    b.box(Vec3(0.7f, 6.1f, 0), Vec3(1.5f, 0.08f, 0.08f), faces(d, kArmSides));
    b.box(Vec3(1.4f, 6.0f, 0), Vec3(0.5f, 0.12f, 0.25f), faces(d, kNoUnderside));
    b.material("Lamp", kLamp, Vec3(0.9f, 0.85f, 0.6f));
    b.box(Vec3(1.4f, 5.92f, 0), Vec3(0.42f, 0.04f, 0.2f), faces(d, Builder::kMinusY));
}

// 8 m along X, 6 m along Z, its door on +Z. Far away the roof's underside and the faces on the
// ground or against the walls are left out.
void house(Builder& b, Detail d) {
    const float w = 8.0f, dp = 6.0f, wall = 3.2f, ridge = 2.4f, over = 0.4f;
    b.material("Wall", kWall);
    b.box(Vec3(0, wall / 2, 0), Vec3(w, wall, dp), faces(d, kNoUnderside));
    // Gables under the roof at both ends (X).
    for (float side : {-1.0f, 1.0f}) {
        const float x = side * w / 2;
        const Vec3 a(x, wall, -dp / 2), c(x, wall, dp / 2), top(x, wall + ridge, 0);
        if (side > 0) b.triangle(a, top, c);
        else b.triangle(c, top, a);
    }
    b.material("Roof", kRoof);
    {
        const float hx = w / 2 + over, y0 = wall - 0.2f, y1 = wall + ridge + 0.05f, z0 = dp / 2 + over;
        const Vec3 fl(-hx, y0, z0), fr(hx, y0, z0), bl(-hx, y0, -z0), br(hx, y0, -z0), rl(-hx, y1, 0), rr(hx, y1, 0);
        b.quad(fl, fr, rr, rl);  // the +Z slope
        b.quad(br, bl, rl, rr);  // the -Z slope
        if (d == Detail::Near) b.quad(fr, fl, bl, br);  // underside
    }
    b.box(Vec3(2.2f, wall + ridge * 0.8f, -0.8f), Vec3(0.6f, 1.4f, 0.6f), faces(d, kNoUnderside));  // chimney
    b.material("Door", kPlanks);
    b.box(Vec3(0, 1.05f, dp / 2 + 0.02f), Vec3(1.0f, 2.1f, 0.06f), faces(d, Builder::kPlusZ));
    b.material("Windows", kGlass);
    for (float x : {-2.6f, 2.6f}) b.box(Vec3(x, 1.7f, dp / 2 + 0.02f), Vec3(1.3f, 1.1f, 0.06f), faces(d, Builder::kPlusZ));
    for (float side : {-1.0f, 1.0f})
        b.box(Vec3(side * (w / 2 + 0.02f), 1.7f, 0), Vec3(0.06f, 1.1f, 1.4f),
              faces(d, side > 0 ? Builder::kPlusX : Builder::kMinusX));
}

void shed(Builder& b, Detail d) {
    b.material("Planks", kPlanks);
    b.box(Vec3(0, 1.2f, 0), Vec3(4.0f, 2.4f, 3.0f), faces(d, kNoUnderside));
    b.material("Tin", kTin);
    b.place(Vec3(0, 2.65f, 0), 0.0f, -9.0f);
    b.box(Vec3(0), Vec3(4.5f, 0.1f, 3.6f), faces(d, Builder::kPlusY | Builder::kMinusY));
    b.reset_place();
    b.material("Door", kWood);
    b.box(Vec3(0.8f, 0.95f, 1.52f), Vec3(1.2f, 1.9f, 0.05f), faces(d, Builder::kPlusZ));
}

// A sign facing -Z (towards traffic coming along +Z).
void road_sign(Builder& b, Detail d) {
    b.material("Metal", kMetal);
    b.cylinder_y(Vec3(0), 0.05f, 2.5f, sides(d, 6, 4));
    b.material("Back", kWhite);
    b.box(Vec3(0, 2.2f, 0.02f), Vec3(1.0f, 1.0f, 0.04f), faces(d, Builder::kPlusZ | Builder::kMinusZ));
    b.material("Face", kSignFace);
    b.box(Vec3(0, 2.2f, -0.01f), Vec3(0.86f, 0.86f, 0.03f), faces(d, Builder::kMinusZ));
    b.material("Arrow", kWhite);
    b.box(Vec3(0, 2.08f, -0.03f), Vec3(0.14f, 0.45f, 0.02f), faces(d, Builder::kMinusZ));
    b.box(Vec3(0, 2.36f, -0.03f), Vec3(0.4f, 0.14f, 0.02f), faces(d, Builder::kMinusZ));
}

// 5 m along Z: posts and two rails.
void bridge_rail(Builder& b, Detail d) {
    b.material("Metal", kChrome);
    for (float z : {-2.5f, 0.0f, 2.5f}) b.box(Vec3(0, 0.5f, z), Vec3(0.1f, 1.0f, 0.1f), faces(d, kPostSides));
    b.box(Vec3(0, 1.0f, 0), Vec3(0.12f, 0.08f, 5.0f), faces(d, kRailSides));
    b.box(Vec3(0, 0.55f, 0), Vec3(0.06f, 0.06f, 5.0f), faces(d, kRailSides));
}

}  // namespace

int main(int argc, char** argv) {
    std::filesystem::path root = ".";
    bool check = false;
    if (!asset_files::parse_args(argc, argv, kTool, root, check)) return 2;
    std::vector<std::pair<std::string, std::function<void(Builder&)>>> models;
    const std::pair<const char*, void (*)(Builder&, Detail)> with_far[] = {
        {"Lamp_Post", lamp_post}, {"House", house}, {"Shed", shed},   {"Road_Sign", road_sign},
        {"Tree", tree},           {"Pine", pine},   {"Bush", bush},   {"Rock", rock},
        {"Fence", fence},         {"Bridge_Rail", bridge_rail}};
    for (const auto& [name, make] : with_far) {
        models.push_back({name, [make](Builder& b) { make(b, Detail::Near); }});
        models.push_back({std::string(name) + "_Far", [make](Builder& b) { make(b, Detail::Far); }});
    }
    for (auto& m : horse_models::models()) models.push_back(std::move(m));
    for (int i = 1; i <= static_cast<int>(truck_shapes::kShapes.size()); ++i) {
        models.push_back({"Truck_" + std::to_string(i), [i](Builder& b) { truck(b, i); }});
        models.push_back({"Wheel_" + std::to_string(i), [i](Builder& b) { wheel(b, i); }});
    }
    std::vector<std::pair<std::filesystem::path, std::vector<uint8_t>>> files;
    for (const auto& [name, make] : models) {
        engine::ModelData model;
        Builder b(model);
        make(b);
        files.push_back({root / "assets/models" / (name + ".glb"), engine::write_glb(model, kTool)});
    }
    return asset_files::write_or_check(files, check, kTool);
}
