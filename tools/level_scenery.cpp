/*
 * Turns a level's layout into a tree of drawable scene objects, and also supplies gantry parts and
 * material entries. Strips and areas are rectangles with their own across/along frame: placement
 * code picks a spot in that frame, converts it to level coordinates, and tests it against the
 * other rectangles. All random choices come from one number stream seeded by the level number,
 * used first along the road and then for plants and buildings. Adding, dropping or reordering a
 * draw therefore moves everything placed after it.
 */
#include "level_scenery.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/render/terrain.h"

namespace level_scenery {

namespace {

namespace sj = scene_json;
using sj::Comp;
using sj::Json;
using sj::Obj;

constexpr double kPi = 3.14159265358979323846;

// Materials (names shared with the track builder where it draws them).
constexpr const char* kMatTerrain = "Terrain_Grass";
constexpr const char* kMatLaneLine = "Lane_Line";
constexpr const char* kMatSteel = "Gantry_Steel";

// Beside the road, metres from its edge.
constexpr double kLampGap = 2.5;
// Lamp and sign spacings are minimum distances, counted along flat strips that are not decks; a
// blocked spot pushes the item further on.
constexpr double kLampSpacing = 40.0;
constexpr double kSignSpacing = 160.0;
constexpr double kFenceGap = 9.0;
constexpr double kFenceSegment = 4.0;
constexpr double kFenceShare = 0.35;      // of the straight strips that get a fence
constexpr double kRoadClearance = 7.0;    // trees and rocks keep this far from any road edge
constexpr double kHouseClearance = 18.0;
constexpr double kKeepClearMargin = 4.0;
// Dashed centre lines.
constexpr double kDashLength = 3.0, kDashGap = 6.0, kDashWidth = 0.15, kDashProud = 0.012;
// Bridge railings: one model is 5 m long.
constexpr double kRailSegment = 5.0;
// Scattered plants: one try per this many square metres of grass, and a ring outside it.
constexpr double kAreaPerTry = 500.0;
// The cap takes effect from 130,000 square metres of grass (260 x 500); a 200 x 300 m level gets
// 120 tries.
constexpr int kMaxTries = 260;
constexpr double kOuterBand = 160.0;
constexpr int kOuterTrees = 90;
constexpr int kHouseTries = 24, kMaxHouses = 3, kMaxSheds = 3;
// The terrain: how far it reaches and how high its far hills rise.
constexpr double kTerrainExtent = 1800.0, kTerrainRelief = 110.0;

double rad(double d) { return d * kPi / 180.0; }

// A deterministic stream of numbers in [0, 1) for one level.
class Dice {
public:
    // Unsigned arithmetic wraps, so any seed is accepted. The added constant keeps level 0 from
    // starting at state zero, which the shifts in next() could never leave.
    explicit Dice(uint32_t seed) : state_(seed * 2654435761u + 12345u) {}
    // One xorshift step, then the state modulo a million: results are multiples of 0.000001 and at
    // most 0.999999. Callers that turn a draw into an index or a quarter turn rely on 1.0 never
    // coming up.
    double next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<double>(state_ % 1000000u) / 1000000.0;
    }
    double between(double a, double b) { return a + (b - a) * next(); }

private:
    uint32_t state_;
};

struct Local {
    double across, along;
};
// The inverse of from_local. With heading 90 an area's forward is +X, so a point 10 m along +X
// from its centre gives across 0, along 10.
Local to_local(const Area& a, double x, double z) {
    const double dx = x - a.x, dz = z - a.z, h = rad(a.heading);
    return {dx * std::cos(h) - dz * std::sin(h), dx * std::sin(h) + dz * std::cos(h)};
}
// Zero anywhere inside the rectangle, otherwise the distance to its nearest edge or corner. For an
// 8 x 20 m area, a point at across 7, along 14 is 3 m and 4 m outside, so 5 m away.
double distance_to(const Area& a, double x, double z) {
    const Local l = to_local(a, x, z);
    const double dx = std::max(0.0, std::abs(l.across) - a.width / 2), dz = std::max(0.0, std::abs(l.along) - a.length / 2);
    return std::sqrt(dx * dx + dz * dz);
}
// A point of an area from its own coordinates (across to the right, along forward).
void from_local(const Area& a, double across, double along, double& x, double& z) {
    const double h = rad(a.heading);
    x = a.x + across * std::cos(h) + along * std::sin(h);
    z = a.z - across * std::sin(h) + along * std::cos(h);
}

Obj model(const std::string& name, const std::string& model_name, double x, double y, double z, double yaw,
          double scale = 1.0) {
    Obj o(name);
    o.pos(x, y, z).rot(0, yaw, 0);
    if (scale != 1.0) o.scale(scale, scale, scale);
    o.add(Comp("MeshRenderer").set("model", model_name));
    return o;
}

// Holds the layout by reference, so the layout must outlive it, but owns its own copy of the dice.
struct Placer {
    const Layout& lv;
    Dice dice;

    // Strip areas leave out the kerbs, so the kerb width is added to the gap. Keep-clear areas use
    // their fixed margin whatever gap is asked for.
    bool clear_of_road(double x, double z, double gap) const {
        for (const auto& r : lv.road)
            if (distance_to(r.area, x, z) < gap + lv.kerb_width) return false;
        for (const auto& k : lv.keep_clear)
            if (distance_to(k, x, z) < kKeepClearMargin) return false;
        return true;
    }
    // A negative margin grows the rectangle instead of shrinking it, which plants() uses to keep
    // the outer trees off the border.
    bool on_grass(double x, double z, double margin) const {
        return x > lv.min_x + margin && x < lv.max_x - margin && z > lv.min_z + margin && z < lv.max_z - margin;
    }
};

void roadside(const Layout& lv, Dice& dice, Obj& out) {
    Obj lamps("Lamps"), signs("Signs"), fences("Fences"), lines("Lane_Lines"), rails("Bridge_Rails");
    int lamp_n = 0, sign_n = 0, fence_n = 0, line_n = 0, rail_n = 0;
    // These counters run on from strip to strip, so spacing carries across joints. Starting half
    // full puts the first lamp about 20 m along and the first sign about 80 m.
    double since_lamp = kLampSpacing / 2, since_sign = kSignSpacing / 2;
    // A spot beside one strip can land on another where the route bends or returns, so the other
    // strips are tested; the distance from `own` is already fixed by the caller's offset.
    auto clear_of_others = [&lv](double x, double z, size_t own) {
        for (size_t i = 0; i < lv.road.size(); ++i)
            if (i != own && distance_to(lv.road[i].area, x, z) < lv.kerb_width + 1.0) return false;
        for (const auto& k : lv.keep_clear)
            if (distance_to(k, x, z) < 1.0) return false;
        return true;
    };
    for (size_t i = 0; i < lv.road.size(); ++i) {
        const RoadStrip& s = lv.road[i];
        const Area& a = s.area;
        // Exact comparison: any height difference makes the strip a slope. Slopes get nothing
        // here, because each item is placed at a single height.
        const bool flat = s.y0 == s.y1;
        const double edge = a.width / 2 + lv.kerb_width;
        // Centre line dashes on flat pieces long enough to hold one.
        if (flat && a.length > kDashLength + 1.0 && a.width < 20.0) {
            // `along` is the back end of a dash, and the pattern restarts on each strip. A 20 m
            // strip gets dashes from -7 to -4 and from 2 to 5; the next would start at 11, past
            // the end.
            for (double along = -a.length / 2 + kDashGap / 2; along + kDashLength < a.length / 2; along += kDashLength + kDashGap) {
                double x, z;
                from_local(a, 0, along + kDashLength / 2, x, z);
                Obj d("Dash_" + std::to_string(++line_n));
                // Lifted slightly so that the dash does not share a plane with the road surface
                // and flicker.
                d.pos(x, s.y0 + kDashProud, z).rot(0, a.heading, 0);
                d.add(Comp("MeshRenderer").set("mesh", "box").set("size", sj::vec(kDashWidth, 0.01, kDashLength))
                          .set("materials", Json::array({kMatLaneLine})).set("cast_shadows", false));
                lines.child(d);
            }
        }
        if (s.deck) {
            if (!flat) continue;
            // Only whole rails are laid, from the back end: 20 m takes four a side, centred at
            // -7.5, -2.5, 2.5 and 7.5, and a deck under 5 m takes none. The tiny tolerance keeps
            // the last rail when rounding pushes the sum just past the limit.
            for (double side : {-1.0, 1.0})
                for (double along = -a.length / 2 + kRailSegment / 2; along <= a.length / 2 - kRailSegment / 2 + 1e-6;
                     along += kRailSegment) {
                    double x, z;
                    from_local(a, side * (edge - 0.1), along, x, z);
                    rails.child(model("Rail_" + std::to_string(++rail_n), "Bridge_Rail", x, s.y0, z, a.heading));
                }
            // Leaving here also means that decks do not advance the lamp and sign counters.
            continue;
        }
        if (!flat) continue;
        // Each started metre counts as a full one, so a 2.5 m strip adds 3 to both counters.
        for (double along = -a.length / 2; along < a.length / 2; along += 1.0) {
            since_lamp += 1.0;
            since_sign += 1.0;
            if (since_lamp >= kLampSpacing) {
                // The side follows the number of lamps placed, not tried, so a blocked lamp keeps
                // its side. The counter is reset only on success, which retries the spot one metre
                // further on.
                const double side = (lamp_n % 2 == 0) ? 1.0 : -1.0;
                double x, z;
                from_local(a, side * (edge + kLampGap), along, x, z);
                if (clear_of_others(x, z, i)) {
                    // The arm reaches towards the road: +X of the model points across it.
                    lamps.child(model("Lamp_" + std::to_string(++lamp_n), "Lamp_Post", x, 0, z, a.heading + (side > 0 ? 180 : 0)));
                    since_lamp = 0;
                }
            }
            if (since_sign >= kSignSpacing) {
                double x, z;
                // Signs stay on the right, a metre further out than the lamps, so the two cannot
                // share a spot.
                from_local(a, edge + kLampGap + 1.0, along, x, z);
                if (clear_of_others(x, z, i)) {
                    signs.child(model("Sign_" + std::to_string(++sign_n), "Road_Sign", x, 0, z, a.heading));
                    since_sign = 0;
                }
            }
        }
        // The length test comes first, so strips under 12 m use no draw; the side is drawn only
        // once a fence is chosen.
        if (a.length >= 3 * kFenceSegment && dice.next() < kFenceShare) {
            const double side = dice.next() < 0.5 ? -1.0 : 1.0;
            for (double along = -a.length / 2 + kFenceSegment / 2; along <= a.length / 2 - kFenceSegment / 2;
                 along += kFenceSegment) {
                double x, z;
                from_local(a, side * (edge + kFenceGap), along, x, z);
                // Each segment is tested alone, so a fence may have gaps where it would cross
                // another strip or leave the grass.
                if (!clear_of_others(x, z, i) || x < lv.min_x || x > lv.max_x || z < lv.min_z || z > lv.max_z) continue;
                fences.child(model("Fence_" + std::to_string(++fence_n), "Fence", x, 0, z, a.heading));
            }
        }
    }
    for (Obj* group : {&lines, &rails, &lamps, &signs, &fences}) out.child(*group);
}

void plants(const Layout& lv, Dice& dice, const engine::Terrain& terrain, Obj& out) {
    // This copies the dice: draws below advance p.dice and leave the caller's stream where
    // roadside() left it.
    Placer p{lv, dice};
    Obj group("Plants");
    const double area = (lv.max_x - lv.min_x) * (lv.max_z - lv.min_z);
    const int tries = std::min(kMaxTries, static_cast<int>(area / kAreaPerTry));
    // Repeated names are weights: trees, pines and bushes have two chances in seven each, rocks
    // one. The index below must match this table's length.
    static constexpr const char* kKinds[] = {"Tree", "Pine", "Bush", "Bush", "Rock", "Tree", "Pine"};
    int n = 0;
    for (int i = 0; i < tries; ++i) {
        // All five draws happen before the spot is judged, so a rejected try uses as many as an
        // accepted one and a changed clearance does not shift later positions. Separate
        // declarations also fix the order of the draws, which function arguments would not.
        const double x = p.dice.between(lv.min_x, lv.max_x), z = p.dice.between(lv.min_z, lv.max_z);
        const char* kind = kKinds[static_cast<size_t>(p.dice.next() * 7) % 7];
        const double yaw = p.dice.between(0, 360), scale = p.dice.between(0.75, 1.3);
        if (!p.on_grass(x, z, 1.0) || !p.clear_of_road(x, z, kRoadClearance)) continue;
        group.child(model(std::string(kind) + "_" + std::to_string(++n), kind, x, 0, z, yaw, scale));
    }
    // A belt of trees on the rising land just outside the grass.
    const double cx = (lv.min_x + lv.max_x) / 2, cz = (lv.min_z + lv.max_z) / 2;
    // This counts tries, not trees: spots on the grass or within 4 m of it are dropped.
    for (int i = 0; i < kOuterTrees; ++i) {
        const double x = p.dice.between(lv.min_x - kOuterBand, lv.max_x + kOuterBand);
        const double z = p.dice.between(lv.min_z - kOuterBand, lv.max_z + kOuterBand);
        const bool pine = p.dice.next() < 0.5;
        const double yaw = p.dice.between(0, 360), scale = p.dice.between(0.9, 1.5);
        if (p.on_grass(x, z, -4.0)) continue;
        // Heights are asked for relative to the grass centre, where scenery_object() puts the
        // Terrain object.
        const double y = terrain.height_at(static_cast<float>(x - cx), static_cast<float>(z - cz));
        group.child(model(std::string(pine ? "Pine" : "Tree") + "_" + std::to_string(++n), pine ? "Pine" : "Tree", x, y, z,
                          yaw, scale));
    }
    out.child(group);

    Obj buildings("Buildings");
    int houses = 0, sheds = 0;
    // Ends early once both quotas are full; otherwise a level may get fewer buildings. A house
    // drawn after the third is discarded, not turned into a shed.
    for (int i = 0; i < kHouseTries && (houses < kMaxHouses || sheds < kMaxSheds); ++i) {
        const double x = p.dice.between(lv.min_x, lv.max_x), z = p.dice.between(lv.min_z, lv.max_z);
        const bool house = p.dice.next() < 0.5;
        // Quarter turns only: a draw of 2.7 becomes 2, giving 180 degrees.
        const double yaw = std::floor(p.dice.between(0, 4)) * 90.0;
        if (!p.on_grass(x, z, 8.0) || !p.clear_of_road(x, z, kHouseClearance)) continue;
        if (house && houses < kMaxHouses) buildings.child(model("House_" + std::to_string(++houses), "House", x, 0, z, yaw));
        else if (!house && sheds < kMaxSheds) buildings.child(model("Shed_" + std::to_string(++sheds), "Shed", x, 0, z, yaw));
    }
    out.child(buildings);
}

}  // namespace

Obj scenery_object(const Layout& lv) {
    Obj root("Scenery");
    root.comment("Drawn only: terrain to the horizon and the things beside the route (tools/level_scenery.cpp).");
    Dice dice(static_cast<uint32_t>(lv.number));
    // This local terrain only answers height queries, while the component below describes the
    // drawn one. Both must carry the same size, extent, relief and seed, or the outer trees would
    // float or sink.
    engine::Terrain terrain;
    terrain.flat_size = engine::Vec2(static_cast<float>(lv.max_x - lv.min_x), static_cast<float>(lv.max_z - lv.min_z));
    terrain.extent = static_cast<float>(kTerrainExtent);
    terrain.relief = static_cast<float>(kTerrainRelief);
    terrain.seed = lv.number;
    Obj land("Terrain");
    land.pos((lv.min_x + lv.max_x) / 2, 0, (lv.min_z + lv.max_z) / 2);
    land.add(Comp("Terrain")
                 .set("flat_size", Json::array({sj::tidy(terrain.flat_size.x), sj::tidy(terrain.flat_size.y)}))
                 .set("extent", kTerrainExtent)
                 .set("relief", kTerrainRelief)
                 .set("seed", lv.number)
                 .set("draw_flat", false)  // the level's ground box lies over it
                 .set("material", kMatTerrain));
    root.child(land);
    // roadside() must run before plants(), since both draw from the same dice.
    roadside(lv, dice, root);
    plants(lv, dice, terrain, root);
    return root;
}

// Works in the arch's own frame, with X across the road, Y up from the feet and Z along it. `half`
// reaches to the centre of the posts, not their faces.
void add_gantry(Obj& arch, double half, const char* board_material) {
    auto part = [&arch](const std::string& name, sj::V3 at, sj::V3 size, const char* material) {
        Obj o(name);
        o.pos(at).add(sj::mesh_renderer("box", size, {material}));
        arch.child(o);
    };
    constexpr double kHeight = 6.0, kLeg = 0.22, kDepth = 0.8;
    // One counter runs through all the steel parts, so the left post is Leg_1, Leg_2 and Strut_3
    // to Strut_6, and the right post goes on at Leg_7.
    int n = 0;
    for (double side : {-1.0, 1.0}) {
        const double x = side * half;
        for (double z : {-kDepth / 2, kDepth / 2})
            part("Leg_" + std::to_string(++n), {x, kHeight / 2, z}, {kLeg, kHeight, kLeg}, kMatSteel);
        for (double y : {1.2, 2.6, 4.0, 5.4})
            part("Strut_" + std::to_string(++n), {x, y, 0}, {0.12, 0.12, kDepth}, kMatSteel);
    }
    // One leg width is added so that the chords end flush with the outer faces of the posts: half
    // 6 gives 12.22 m, from -6.11 to 6.11.
    const double span = 2 * half + kLeg;
    for (double y : {kHeight - 0.1, kHeight + 0.9})
        for (double z : {-kDepth / 2, kDepth / 2})
            part("Chord_" + std::to_string(++n), {0, y, z}, {span, 0.16, 0.16}, kMatSteel);
    // Nine ties make eight equal bays, with one at each end. Each is 1 m tall around 6.4 m,
    // joining the chord centres at 5.9 and 6.9 m.
    for (int i = 0; i <= 8; ++i)
        part("Tie_" + std::to_string(++n), {-span / 2 + span * i / 8.0, kHeight + 0.4, 0}, {0.1, 1.0, kDepth}, kMatSteel);
    // The board's picture is 4:1.
    const double board = std::min(span * 0.55, 6.0);
    // With half 6 the share of the span would be 6.72 m, so the cap gives a 6 x 1.5 m board. It
    // sits on the -Z side, its front 3 cm proud of the chords.
    part("Board", {0, kHeight + 0.4, -kDepth / 2 - 0.08}, {board, board / 4, 0.06}, board_material);
}

std::vector<std::pair<std::string, Json>> materials() {
    const auto& textured = sj::textured_material;
    // Built apart from the list because it needs the extra scroll entry.
    Json water = textured({0.18, 0.42, 0.62, 0.82}, "", "water_n", 6.0);
    water["scroll"] = Json::array({0.03, 0.05});
    return {
        {"Road", textured({1, 1, 1, 1}, "asphalt", "asphalt_n", 5.0)},
        {"Kerb", textured({1, 1, 1, 1}, "kerb", nullptr, 2.0)},
        {"Grass", textured({1, 1, 1, 1}, "grass", nullptr, 8.0)},
        {kMatTerrain, textured({0.95, 1, 0.95, 1}, "grass", nullptr, 12.0)},
        {"Bridge", textured({0.95, 0.93, 0.9, 1}, "concrete", nullptr, 3.0)},
        {"Water", water},
        {kMatLaneLine, sj::material({0.96, 0.96, 0.9, 1})},
        {kMatSteel, sj::material({0.58, 0.6, 0.63, 1})},
    };
}

}  // namespace level_scenery
