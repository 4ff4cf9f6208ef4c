// A built level as scene objects: road pieces, failure volumes, hazards, markings, reset points
// and the checkpoint chain.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "level_edges.h"
#include "level_emit.h"
#include "level_scenery.h"

namespace level_gen {

namespace {

// A piece of road: its surface runs from y0 at the back to y1 at the front. One collider spans the
// road and its two edge strips; the strips are drawn in the kerb colour under a road surface
// that stands a centimetre proud, so that the edges show without objects of their own.
Obj road_piece(const RoadPiece& p, int index) {
    const double dy = p.y1 - p.y0;
    const double pitch = -deg(std::atan2(dy, p.r.length));  // negative pitch lifts the nose
    const double slope_length = std::hypot(p.r.length, dy);
    const double pr = rad(pitch);
    // The box's up axis after the pitch, in world space.
    const P2 up_flat = fwd(p.r.heading) * std::sin(pr);
    const V3 up{up_flat.x, std::cos(pr), up_flat.z};
    const V3 surface_mid = at(p.r.c, (p.y0 + p.y1) / 2);
    const V3 centre = surface_mid - up * (kRoadThickness / 2);
    const char* material = p.surface == Surface::Deck ? kMatBridge : kMatRoad;
    const double full_width = p.r.width + (p.edges ? 2 * kKerbWidth : 0);
    Obj o(numbered("Road", index, 3));
    o.pos(centre).rot(pitch, p.r.heading, 0);
    o.add(sj::box_collider({full_width, kRoadThickness, slope_length}));
    if (p.edges) o.add(sj::mesh_renderer("box", {full_width, kRoadThickness, slope_length}, {kMatKerb}));
    o.add(sj::mesh_renderer("box", {p.r.width, kRoadThickness + 2 * kSurfaceProud, slope_length}, {material}));
    o.add(Comp("Minimap_Road").set("size", sj::vec2(full_width, slope_length)));
    return o;
}

// A failure volume: a trigger tagged "GameOver" with Check_Over, reaching from below the grass to
// kFailVolumeTop, and the water a player sees in it, with its banks and bed (a gorge's are rock).
Obj fail_volume(const FailVolume& f, int index) {
    constexpr double bottom = -1.0;
    const double height = kFailVolumeTop - bottom;
    const double centre_y = bottom + height / 2;
    const bool chasm = f.kind == FailKind::ChasmUnder;
    Obj o(numbered(chasm ? "Chasm" : "Water", index));
    o.tag(kTagGameOver).pos(at(f.r.c, centre_y)).rot(0, f.r.heading, 0);
    o.add(sj::box_collider({f.r.width, height, f.r.length}, {}, true)).add(Comp("Check_Over"));
    if (!chasm) o.add(Comp("Fail_Cause").set("Cause", "water"));  // the failed panel says why; a chasm is a drop
    constexpr double surface_top = 0.03, surface_thickness = 0.1;
    Obj surface("Surface");
    surface.pos(0, surface_top - surface_thickness / 2 - centre_y, 0)
        .add(sj::mesh_renderer("box", {f.r.width, surface_thickness, f.r.length}, {kMatWater}));
    o.child(surface);
    level_dressing::add_shore(o, f.r.width, f.r.length, surface_top - centre_y, chasm);
    return o;
}

Obj barrier(const Barrier& b, int index, double base_y) {
    Obj o = box(numbered("Barrier", index), at(b.r.c, base_y + b.height / 2), {0, b.r.heading, 0},
                {b.r.width, b.height, b.r.length}, level_dressing::block_material(b.look), Solid::Collider);
    o.tag(kTagHazard).add(Comp("Over_Collision"));
    return o;
}

// The ramp a ball starts on and the ball itself (tagged "BALL", a dynamic body).
void ball_run(const BallRun& run, int index, std::vector<Obj>& out) {
    constexpr double thickness = 0.3;
    const double pr = rad(run.ramp_pitch);
    const P2 up_flat = fwd(run.ramp.heading) * std::sin(pr);
    const V3 up{up_flat.x, std::cos(pr), up_flat.z};
    const V3 centre = at(run.ramp.c, run.ramp_center_y) - up * (thickness / 2);
    out.push_back(box(numbered("BallRamp", index), centre, {run.ramp_pitch, run.ramp.heading, 0},
                      {run.ramp.width, thickness, run.ramp_length}, kMatKerb, Solid::Collider));
    Obj ball(numbered("Ball", index));
    ball.tag(kTagBall)
        .pos(at(run.ramp_top.p, run.ramp_top.y) + up * (kBallRadius + 0.05))
        .add(sj::rigid_body(kBallMass))
        .add(sj::sphere_collider(kBallRadius))
        .add(sj::mesh_renderer("sphere", {2 * kBallRadius, 2 * kBallRadius, 2 * kBallRadius}, {kMatBall}));
    out.push_back(ball);
}

// A checkpoint: a trigger across the road tagged "CheckPoint" with CheckPoint_Trigger, drawn as a
// gate over it. Its object stands at half the box's height, so that the arrow's aim and the coin
// burst spawned at its position sit above the road. Hidden in the file: the chain shows one at a
// time.
Obj checkpoint_object(const Checkpoint& c, int index) {
    Obj o(numbered("CP", index));
    o.tag(kTagCheckPoint).active(false).pos(at(c.pose.p, c.pose.y + kCheckpointHeight / 2)).rot(0, c.pose.heading, 0);
    o.add(sj::box_collider({c.width, kCheckpointHeight, kCheckpointDepth}, {}, true))
        .add(Comp("CheckPoint_Trigger"));
    level_dressing::add_checkpoint_gate(o, c.width, kCheckpointHeight / 2);
    return o;
}

// The parking bay: a trigger tagged "ParkPlace" with LVL_Complete_CHK; it counts each wheel
// collider that enters (the truck's wheel objects carry the wheel tags).
Obj bay_object(const Pose& b) {
    Obj o("PARK_BAY");
    o.tag(kTagParkPlace).active(false).pos(at(b.p, b.y)).rot(0, b.heading, 0);
    o.add(sj::box_collider({kBayWidth, 3.0, kBayLength}, {0, 1.5, 0}, true)).add(Comp("LVL_Complete_CHK"));
    Obj marker("Marker");
    marker.pos(0, 0.02, 0).add(sj::mesh_renderer("box", {kBayWidth, 0.02, kBayLength}, {kMatParkBay}));
    o.child(marker);
    return o;
}

// What the scenery placer needs to know of a level.
level_scenery::Layout scenery_layout(const Level& lv) {
    level_scenery::Layout out;
    out.number = lv.number;
    out.min_x = lv.min_x, out.max_x = lv.max_x, out.min_z = lv.min_z, out.max_z = lv.max_z;
    out.kerb_width = kKerbWidth;
    auto area = [](const OrientedRect& r) { return level_scenery::Area{r.c.x, r.c.z, r.heading, r.width, r.length}; };
    for (const auto& p : lv.road) out.road.push_back({area(p.r), p.y0, p.y1, p.surface == Surface::Deck});
    for (const auto& f : lv.fail) out.keep_clear.push_back(area(f.r));
    for (const auto& b : lv.barriers) out.keep_clear.push_back(area(b.r));
    for (const auto& b : lv.balls) out.keep_clear.push_back(area(b.ramp));
    return out;
}

}  // namespace

Obj box(const std::string& name, V3 pos, V3 euler, V3 size, const std::string& material, Solid solid) {
    Obj o(name);
    o.pos(pos);
    if (euler.x != 0 || euler.y != 0 || euler.z != 0) o.rot(euler);
    if (solid != Solid::None) o.add(sj::box_collider(size, {}, solid == Solid::Trigger));
    if (!material.empty()) o.add(sj::mesh_renderer("box", size, {material}));
    return o;
}

// The track: grass, road, water and chasms, bridge pillars, markings, reset points, and the
// level-mode group (hazards). Hidden in the file; Level_Manager shows the level being played.
Obj track_object(const Level& lv) {
    Obj root(level_name(lv.number));
    char comment[200];
    std::snprintf(comment, sizeof comment, "Level %d: %s. Route %.0f m, %zu checkpoints%s.", lv.number,
                  lv.summary.c_str(), lv.route_length, lv.checkpoints.size(), lv.bay ? " and a parking bay" : "");
    root.comment(comment).active(false).pos(lv.offset.x, 0, lv.offset.z);

    const double gw = lv.max_x - lv.min_x, gd = lv.max_z - lv.min_z;
    root.child(box("Ground", {(lv.min_x + lv.max_x) / 2, -kGroundThickness / 2, (lv.min_z + lv.max_z) / 2}, {},
                   {gw, kGroundThickness, gd}, kMatGrass, Solid::Collider));
    root.child(level_edges::world_edges(lv.min_x, lv.min_z, lv.max_x, lv.max_z));
    int n = 0;
    for (auto& p : lv.road) root.child(road_piece(p, ++n));

    n = 0;
    for (auto& f : lv.fail) root.child(fail_volume(f, ++n));

    // Pillars under the decks, down the middle (drawn only: a truck that falls is already in a
    // failure volume).
    n = 0;
    for (auto& p : lv.road) {
        if (p.surface != Surface::Deck || p.y0 != p.y1) continue;
        const int count = std::max(2, static_cast<int>(p.r.length / kPillarSpacing) + 1);
        for (int i = 0; i < count; ++i) {
            const P2 c = p.r.c + fwd(p.r.heading) * (-p.r.length / 2 + p.r.length * i / (count - 1));
            const double h = p.y0 - kRoadThickness;
            root.child(box(numbered("Pillar", ++n), at(c, h / 2), {0, p.r.heading, 0}, {p.r.width * 0.6, h, 1.0},
                           kMatBridge, Solid::None));
        }
    }

    // Markings: the start line and the outline of the bay.
    {
        Obj line("Start_Line");
        line.pos(at(lv.start.p, kRoadTop + 0.01)).rot(0, lv.start.heading, 0);
        line.add(sj::mesh_renderer("box", {lv.width, 0.02, 1.0}, {kMatStartLine}));
        root.child(line);
    }
    if (lv.bay) {
        Obj lines("Bay_Lines");
        lines.pos(at(lv.bay->p, lv.bay->y + 0.01)).rot(0, lv.bay->heading, 0);
        const double t = 0.25;
        lines.child(box("Left", {-kBayWidth / 2, 0, 0}, {}, {t, 0.02, kBayLength}, kMatRoadLine, Solid::None));
        lines.child(box("Right", {kBayWidth / 2, 0, 0}, {}, {t, 0.02, kBayLength}, kMatRoadLine, Solid::None));
        lines.child(box("Far", {0, 0, kBayLength / 2}, {}, {kBayWidth + t, 0.02, t}, kMatRoadLine, Solid::None));
        root.child(lines);
    }

    // Reset points: any collider entering moves the marker "CAR_RESET_POS" here.
    root.child(level_scenery::scenery_object(scenery_layout(lv)));

    Obj resets("RESET_POINTS");
    n = 0;
    for (auto& r : lv.resets) {
        Obj o(numbered("RESET", ++n));
        o.pos(at(r.p, r.y)).rot(0, r.heading, 0);
        o.add(sj::box_collider({lv.width + 2 * kKerbWidth, 5.0, kResetDepth}, {0, 2.5, 0}, true))
            .add(Comp("RESET_LAST_POINT").set("Col_Enter", false));
        resets.child(o);
    }
    root.child(resets);

    // Level mode only: the contact hazards and the balls, and the start arch under the clock.
    Obj mode("LEVEL_MODE");
    mode.comment("Shown by PlayArea in the level mode only (LVL_Mode_Obj): contact hazards and rolling balls.")
        .active(false);
    {
        Obj arch("Start_Arch");
        arch.pos(at(lv.start.p, kRoadTop)).rot(0, lv.start.heading, 0);
        const double half = lv.width / 2 + kKerbWidth + 0.6;
        level_scenery::add_gantry(arch, half, level_dressing::start_board_material());
        mode.child(arch);
    }
    if (lv.bay || !lv.checkpoints.empty()) {
        // The finish stands where the level is won: at the last checkpoint, or where the lot of
        // a parking bay begins.
        const Pose& at_finish = lv.bay ? lv.lot_entry : lv.checkpoints.back().pose;
        const double width = lv.bay ? lv.width + 2 * kKerbWidth : lv.checkpoints.back().width;
        Obj fin = level_dressing::finish("Finish", width);
        fin.pos(at(at_finish.p, at_finish.y + kSurfaceProud)).rot(0, at_finish.heading, 0);
        mode.child(fin);
    }
    n = 0;
    for (auto& b : lv.barriers) {
        // A block stands on the surface under it: the road where it overlaps a road piece.
        double base = 0;
        for (auto& p : lv.road)
            if (p.r.contains(b.r.c, -kKerbWidth)) base = std::max(base, std::max(p.y0, p.y1));
        mode.child(barrier(b, ++n, base));
    }
    n = 0;
    std::vector<Obj> balls;
    for (auto& b : lv.balls) ball_run(b, ++n, balls);
    mode.children(balls);
    mode.child(lv.actors.hazards);
    root.child(lv.actors.life);
    root.child(mode);
    return root;
}

// The level's checkpoint set: CheckPoint_PLUS over its checkpoints in driving order, hidden in the
// file (PlayArea shows the level's set in the level mode).
//
// A level that ends in a parking bay keeps the bay as the last element of its chain. The chain
// shows its elements one at a time and advances only when a checkpoint trigger fires; the bay has
// no CheckPoint_Trigger and is not tagged "CheckPoint", so once the truck has passed the last real
// checkpoint the chain shows the bay and stays there: the arrow and the autopilot, finding no
// active "CheckPoint", head for the "ParkPlace", and only the bay (all four wheels in) completes
// the level. Passing a checkpoint can therefore never complete a bay level, the chain always
// holds at least one element, and the bay does not exist before the route leading to it has been
// driven. A bay level with no checkpoints (level 3) holds the bay alone: it is shown at once.
// The bay counts in the chain's length, so the "Target - n/m" label of such a level ends one
// short of its total (12/13 on level 7): the bay is the goal still to reach, never a point passed.
Obj checkpoint_set(const Level& lv) {
    Obj set(numbered("CHK", lv.number));
    set.active(false).pos(lv.offset.x, 0, lv.offset.z);
    Json list = Json::array();
    int n = 0;
    for (auto& c : lv.checkpoints) {
        set.child(checkpoint_object(c, ++n));
        list.push_back(sj::path({checkpoint_set_path(lv.number), numbered("CP", n)}));
    }
    if (lv.bay) {
        set.child(bay_object(*lv.bay));
        list.push_back(sj::path({checkpoint_set_path(lv.number), "PARK_BAY"}));
    }
    set.add(Comp("CheckPoint_PLUS").set("CHK_POINT_OBJ", list));
    return set;
}

}  // namespace level_gen
