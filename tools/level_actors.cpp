#include "level_actors.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <optional>

namespace level_actors {

namespace {

namespace sj = scene_json;
using sj::Comp;
using sj::Json;
using sj::Obj;
using sj::V3;

// ---------------------------------------------------------------------------------------------
// Names and tuning
// ---------------------------------------------------------------------------------------------

constexpr const char* kTagHazard = "Hazard";
constexpr const char* kTagBall = "BALL";

// Paces that look right at the window's 60 frames a second: the animals' speeds are metres per
// rendered frame, the pedestrians' metres per second.
constexpr double kPedestrianSpeed = 1.3;   // m/s
constexpr double kPedestrianArrival = 0.6; // m
// One kind of animal in a field: figure must equal a name returned by templates(), and component
// is the behaviour added to the placed copy, with speed as its setting.
struct AnimalKind {
    const char* component;
    const char* figure;  // template
    double speed;        // m/frame
};
// pen() picks from this table by index modulo its size, so a new row joins the rotation without
// other changes there. It still needs a template of the same figure name.
constexpr std::array<AnimalKind, 4> kAnimals = {{
    {"ChickenHandale", "Chicken", 0.012},  // 0.72 m/s
    {"pigHandle", "Pig", 0.014},           // 0.84 m/s
    {"RabbitHandle", "Rabbit", 0.02},      // 1.2 m/s, in hops
    {"sheepHandle", "Sheep", 0.012},
}};
constexpr double kWalkerSpeed = 0.02;      // m/frame: 1.2 m/s
constexpr int kPedestrianLooks = 3;        // Pedestrian_1..3 differ in their clothes
// Both the template builder and the placement code get the name from here, which keeps them in
// step. The index wraps: 0, 1 and 2 give Pedestrian_1 to Pedestrian_3, and 3 gives Pedestrian_1
// again.
std::string pedestrian_look(int index) { return "Pedestrian_" + std::to_string(index % kPedestrianLooks + 1); }

// At 60 frames a second this comes to 72 degrees a second.
constexpr double kHammerDegreesPerFrame = 1.2;
constexpr double kGantryHeight = 7.5;      // crossbeam above the road
// With the pivot at 7.5 m, the head's centre hangs 1.9 m above the road at the lowest point; the
// head is 1 m tall, so its underside passes at 1.4 m.
constexpr double kHammerArm = 5.6;         // pivot to head centre
constexpr double kHammerHead[3] = {0.8, 1.0, 1.6};
constexpr double kHammerInset = 0.6;       // head centre this far inside the road's edge
constexpr double kPoleRadius = 0.3;
constexpr double kPoleHeight = 2.0;
constexpr double kPoleTravel = 1.6;        // rises this far out of the road
constexpr double kPoleInset = 0.5;
constexpr double kPoleSpacing = 3.0;
constexpr double kBallRadius = 0.6;
constexpr double kBallMass = 40.0;

// Spacing rules: features beside the road start this far outside the kerb and keep this margin
// from everything else.
constexpr double kPavementGap = 1.5;
constexpr double kPavementDepth = 3.0;
constexpr double kPavementLength = 20.0;
constexpr double kPenGap = 8.0;
constexpr double kPenDepth = 14.0;
constexpr double kPenLength = 20.0;
constexpr double kPaddockDepth = 18.0;
constexpr double kPaddockLength = 26.0;
constexpr double kFenceHeight = 1.0;
constexpr double kFenceWall = 0.6;        // collider thickness inside and over the rail
// and its thickness outside it: a walker or animal that walks into the rail frame after frame is
// pushed back only so far each physics step, and one that sinks past the middle of the collider is
// pushed out on the far side; so the middle lies well beyond any depth it sinks to.
constexpr double kFenceWallOut = 1.8;
constexpr double kFenceWallHeight = 2.5;
constexpr double kClearMargin = 2.5;   // between two features, and from the rest of a crossing's road
constexpr double kRoadMargin = 0.5;    // a feature beside the road from any road piece
constexpr double kTakenMargin = 1.0;   // from the level's own volumes, blocks and ramps
constexpr double kRouteMargin = 0.3;   // a hazard's swept ground beyond the route's own clearance
constexpr double kHazardStraightLead = 10.0;  // a hazard stands this far from either end of its straight
// Distance between candidate spots along a straight, and also the gap kept at both of its ends. A
// smaller step finds more places but makes each search longer.
constexpr double kCandidateStep = 6.0;

// ---------------------------------------------------------------------------------------------
// Geometry
// ---------------------------------------------------------------------------------------------

constexpr double kPi = 3.14159265358979323846;
// Headings and slopes are kept in degrees throughout; this converts them just before the
// trigonometry.
double rad(double d) { return d * kPi / 180.0; }

// A point or direction on the ground plane; height is added later by v3().
struct P {
    double x = 0, z = 0;
};
P operator+(P a, P b) { return {a.x + b.x, a.z + b.z}; }
P operator-(P a, P b) { return {a.x - b.x, a.z - b.z}; }
P operator*(P a, double k) { return {a.x * k, a.z * k}; }
double dot(P a, P b) { return a.x * b.x + a.z * b.z; }
// Heading 0 looks along +Z and 90 along +X, so the angle is measured from Z, and sine gives x. The
// matching inverse is atan2(x, z), as pavement() uses it.
P fwd(double h) { return {std::sin(rad(h)), std::cos(rad(h))}; }
// Equals fwd(h + 90): heading 0 gives +X. Code that needs a heading pointing across the road
// relies on this and adds or subtracts 90 degrees.
P right_of(double h) { return {std::cos(rad(h)), -std::sin(rad(h))}; }

// Width runs across the heading and length along it. The corners are not in ring order, which is
// fine for near(), as it only takes the extremes of their projections.
std::array<P, 4> corners(const Area& a) {
    const P c{a.x, a.z}, r = right_of(a.heading) * (a.width / 2), f = fwd(a.heading) * (a.length / 2);
    return {c + r + f, c + r - f, c - r + f, c - r - f};
}

// Whether two areas come closer than `margin` (separating axes).
bool near(const Area& a, const Area& b, double margin) {
    const auto ca = corners(a), cb = corners(b);
    // The side directions of both rectangles are enough: two convex shapes are apart if their
    // shadows on one of these axes are apart. The opposite sides repeat the same axes, so four
    // headings cover everything.
    for (double h : {a.heading, a.heading + 90, b.heading, b.heading + 90}) {
        const P axis = fwd(h);
        double amin = 1e18, amax = -1e18, bmin = 1e18, bmax = -1e18;
        for (auto c : ca) amin = std::min(amin, dot(c, axis)), amax = std::max(amax, dot(c, axis));
        for (auto c : cb) bmin = std::min(bmin, dot(c, axis)), bmax = std::max(bmax, dot(c, axis));
        // A gap of exactly the margin still counts as near. The test errs on the careful side at
        // corners: two aligned squares 2 m apart on both axes are near for a margin of 2.5, though
        // their corners are 2.83 m apart.
        if (amax + margin < bmin || bmax + margin < amin) return false;
    }
    return true;
}

// A spot on the centre line of a plain straight, and the side that a feature stands on.
struct Spot {
    P c;
    // heading and y come from the road strip, s is the distance along the route, and side is 1 for
    // the right of the heading or -1 for the left. Multiplying by side mirrors a layout, so the
    // builders can work with positive distances outward from the road.
    double heading = 0, y = 0, s = 0, side = 1;
    size_t strip = 0;
    // A point `across` metres to the feature's side of the centre line and `along` ahead.
    P at(double across, double along) const { return c + right_of(heading) * (across * side) + fwd(heading) * along; }
    // The strip of ground between two distances across the road, reaching along_half both ahead
    // and behind. Negative distances lie on the opposite side of the road, so area(-r, r, h) spans
    // the whole width.
    Area area(double across_from, double across_to, double along_half) const {
        const P mid = at((across_from + across_to) / 2, 0);
        return {mid.x, mid.z, heading, std::abs(across_to - across_from), 2 * along_half};
    }
};

V3 v3(P p, double y) { return {p.x, y, p.z}; }

// Pads to two digits, so 3 gives "Walk_03" for the prefix "Walk". Some of these names become part
// of scene paths, so a changed format must stay the same for the object and for whatever refers to
// it.
std::string numbered(const char* prefix, int n) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%s_%02d", prefix, n);
    return buf;
}

// A drawn shape without a collider. Bodies take their collision from one simple collider on the
// root instead of from their many parts.
Obj part(const std::string& name, const char* mesh, V3 pos, V3 size, const std::string& material) {
    Obj o(name);
    o.pos(pos).add(sj::mesh_renderer(mesh, size, {material}));
    return o;
}

// Like part(), but with a box collider of the same size as the mesh, for things that should also
// block.
Obj static_box(const std::string& name, V3 pos, double yaw, V3 size, const std::string& material) {
    Obj o(name);
    o.pos(pos).rot(0, yaw, 0).add(sj::box_collider(size)).add(sj::mesh_renderer("box", size, {material}));
    return o;
}

// ---------------------------------------------------------------------------------------------
// Clips
// ---------------------------------------------------------------------------------------------

struct Key {
    // t is in seconds from the start of the clip; x, y and z are degrees in a rotation track and
    // metres in a position track.
    double t, x, y, z;
};

// Each key is written as a flat array of time, x, y, z. The target is a path of object names below
// the animated root, such as "Figure/Leg_L", so renaming a figure's part means changing its tracks
// as well.
Json track(const std::string& target, const char* property, std::initializer_list<Key> keys) {
    Json k = Json::array();
    for (const auto& key : keys) k.push_back(Json::array({sj::tidy(key.t), sj::tidy(key.x), sj::tidy(key.y), sj::tidy(key.z)}));
    return Json{{"target", target}, {"property", property}, {"keys", k}};
}
// A pitch that swings from +a to -a and back over `length` seconds (a leg, an arm).
Json swing(const std::string& target, double length, double a) {
    // The last key equals the first, so a looping clip joins without a jump. A negative `a` starts
    // the swing at the other end, which is how the walks put limbs half a cycle apart.
    return track(target, "rotation", {{0, a, 0, 0}, {length / 2, -a, 0, 0}, {length, a, 0, 0}});
}
// A pitch from 0 to `a` and back, holding it in the middle (a head that dips).
Json dip(const std::string& target, double length, double a) {
    return track(target, "rotation", {{0, 0, 0, 0}, {length * 0.3, a, 0, 0}, {length * 0.7, a, 0, 0}, {length, 0, 0, 0}});
}
// A head held down with a slow nibble (an animal grazing): the cross-fade brings it down and up.
Json graze(const std::string& target, double length, double a) {
    return track(target, "rotation", {{0, a, 0, 0}, {length / 2, a * 0.75, 0, 0}, {length, a, 0, 0}});
}
// Two rises in a cycle, one for each step: the peaks at a quarter and three quarters fall between
// the extremes of swing(). The keys are offsets from zero and suit "Figure" because it sits at its
// parent's origin.
Json bob(const std::string& target, double length, double height) {
    return track(target, "position",
                 {{0, 0, 0, 0}, {length / 4, 0, height, 0}, {length / 2, 0, 0, 0}, {length * 3 / 4, 0, height, 0},
                  {length, 0, 0, 0}});
}

// length should be the time of the last key of the tracks, since the builders above end each track
// there to close the loop. The tracks are taken by value and moved into the JSON.
Json clip(const char* name, double length, bool loop, std::vector<Json> tracks) {
    Json c{{"name", name}, {"length", sj::tidy(length)}, {"loop", loop}};
    c["tracks"] = Json::array();
    for (auto& t : tracks) c["tracks"].push_back(std::move(t));
    return c;
}

// default_clip has to be the name of one of the clips passed in.
Comp animation(const char* default_clip, std::vector<Json> clips) {
    Json list = Json::array();
    for (auto& c : clips) list.push_back(std::move(c));
    return Comp("Animation").set("clip", default_clip).set("clips", list);
}

// ---------------------------------------------------------------------------------------------
// Figures
// ---------------------------------------------------------------------------------------------

// A person standing on its origin, facing +Z; every part hangs under "Figure", so that a clip
// can topple the whole figure while the behaviour turns the object itself.
struct PersonLook {
    // The three strings except the flag are material names, so a new look also needs its colours
    // in materials().
    const char* shirt;
    const char* trousers;
    bool backpack;
};

// Limbs are empty pivots at the hip, shoulder and neck with the shapes hung below or above them,
// so that a rotation track turns them about the joint. Clips reach them by the names given here.
Obj person_figure(const PersonLook& look) {
    Obj figure("Figure");
    figure.child(part("Torso", "box", {0, 1.25, 0}, {0.46, 0.6, 0.26}, look.shirt));
    Obj neck("Neck");
    neck.pos(0, 1.55, 0);
    neck.child(part("Head", "sphere", {0, 0.18, 0}, {0.3, 0.32, 0.3}, "Skin"));
    // The backpack flag also turns the hair into a hat by swapping its material.
    neck.child(part("Hair", "box", {0, 0.32, -0.03}, {0.31, 0.09, 0.3}, look.backpack ? "Hat" : "Hair"));
    figure.child(neck);
    for (int side : {-1, 1}) {
        Obj leg(side < 0 ? "Leg_L" : "Leg_R");
        // The hip is 0.95 m up, and the shoe reaches from 0.85 to 0.95 below it, so the sole just
        // meets the ground at the object's origin.
        leg.pos(side * 0.12, 0.95, 0);
        leg.child(part("Thigh", "box", {0, -0.44, 0}, {0.16, 0.88, 0.18}, look.trousers));
        leg.child(part("Shoe", "box", {0, -0.9, 0.05}, {0.17, 0.1, 0.27}, "Shoe"));
        figure.child(leg);
        Obj arm(side < 0 ? "Arm_L" : "Arm_R");
        arm.pos(side * 0.3, 1.52, 0);
        arm.child(part("Sleeve", "box", {0, -0.3, 0}, {0.11, 0.6, 0.13}, look.shirt));
        arm.child(part("Hand", "sphere", {0, -0.64, 0}, {0.12, 0.12, 0.12}, "Skin"));
        figure.child(arm);
    }
    if (look.backpack) figure.child(part("Backpack", "box", {0, 1.28, -0.22}, {0.38, 0.5, 0.2}, "Backpack"));
    return figure;
}

// The arm on each side swings against the leg on the same side, as in a natural walk. All tracks
// share one length, so one clip can loop them together.
std::vector<Json> person_walk(double length) {
    return {swing("Figure/Leg_L", length, 25), swing("Figure/Leg_R", length, -25), swing("Figure/Arm_L", length, -20),
            swing("Figure/Arm_R", length, 20), bob("Figure", length, 0.04)};
}

// A body that physics may push aside: it slides to a stop instead of sailing off.
Comp actor_body(double mass) {
    return sj::rigid_body(mass).set("drag", 0.6).set("angular_drag", 0.9);
}

Json pedestrian_template(int look_index) {
    // pedestrian_look() wraps at kPedestrianLooks, and this table is indexed directly, so raising
    // that count needs a new row here. A missing row would be filled with null material names.
    static constexpr PersonLook kLooks[kPedestrianLooks] = {
        {"Shirt_1", "Trousers_1", false}, {"Shirt_2", "Trousers_2", false}, {"Shirt_3", "Trousers_1", false}};
    Obj root(pedestrian_look(look_index));
    // The clips turn and lift "Figure", not the root: in "death" it pitches back 85 degrees and
    // rises 0.15 m while the root and its capsule keep their own pose. That clip does not loop, so
    // it ends lying down.
    root.comment("A pedestrian: the level adds PlayerMovement. A capsule body the truck pushes aside.");
    root.add(actor_body(70))
        .add(Comp("CapsuleCollider").set("radius", 0.3).set("height", 1.8).set("center", sj::vec(0, 0.9, 0)))
        .add(animation("C1", {clip("C1", 0.9, true, person_walk(0.9)),
                              clip("Idle", 2.4, true,
                                   {dip("Figure/Neck", 2.4, 10), swing("Figure/Arm_L", 2.4, 4),
                                    swing("Figure/Arm_R", 2.4, -4)}),
                              clip("death", 0.8, false,
                                   {track("Figure", "rotation", {{0, 0, 0, 0}, {0.8, -85, 0, 0}}),
                                    track("Figure", "position", {{0, 0, 0, 0}, {0.8, 0, 0.15, 0}})})}));
    root.child(person_figure(kLooks[look_index]));
    return root.json();
}

Json walker_template() {
    // Built from the same figure and walk as the pedestrians, but with one clip that is also the
    // default, so nothing has to start it.
    Obj root("Walker");
    root.comment("A hiker that wanders a paddock (the level adds WaderMovement); its walk plays by itself.");
    root.add(actor_body(75))
        .add(Comp("CapsuleCollider").set("radius", 0.3).set("height", 1.8).set("center", sj::vec(0, 0.9, 0)))
        .add(animation("Walk", {clip("Walk", 1.0, true, person_walk(1.0))}));
    root.child(person_figure({"Shirt_4", "Trousers_2", true}));
    return root.json();
}

// Four legs on a body; the head hangs under "Neck" at the front, which for these models is -Z:
// they walk along their backward axis.
struct Quadruped {
    // The animals fill this struct by position, so a field added or moved here must be matched in
    // each initialiser. walk and rest are clip names, and rest_length is the length that any extra
    // resting tracks have to fit.
    const char* name;
    V3 body;            // size
    double body_y;      // centre height
    const char* coat;
    V3 head;
    const char* face;
    double leg_height;  // hip height above the ground
    double leg_width;
    const char* legs;
    double mass;
    const char* walk;
    double walk_length;
    double stride;      // degrees each way
    const char* rest;
    double rest_length;
    double graze;       // degrees the head dips while resting (negative: the nose goes down)
};

// Everything is derived from the sizes in Quadruped, so changing a body moves the neck and legs
// with it. The neck pivot sits on the front face, a quarter of the body's height above its centre,
// and the head starts there and reaches forward.
Obj quadruped_figure(const Quadruped& q) {
    Obj figure("Figure");
    figure.child(part("Body", "box", {0, q.body_y, 0}, q.body, q.coat));
    Obj neck("Neck");
    const double front = -q.body.z / 2;
    neck.pos(0, q.body_y + q.body.y * 0.25, front);
    neck.child(part("Head", "box", {0, 0, -q.head.z / 2}, q.head, q.face));
    figure.child(neck);
    // Insets the legs so that they stay under the body. For the pig, 0.55 wide with 0.13 legs, sx
    // is 0.21 and the leg's outer face is flush with the body's side.
    const double sx = q.body.x / 2 - q.leg_width / 2, sz = q.body.z / 2 - q.leg_width;
    const char* names[4] = {"Leg_FL", "Leg_FR", "Leg_RL", "Leg_RR"};
    for (int i = 0; i < 4; ++i) {
        Obj leg(names[i]);
        // Even indices go to -X and odd ones to +X; the first two are the front pair at -Z. The
        // hip is leg_height up and the shin exactly that long, so the foot ends at the ground.
        leg.pos((i % 2 == 0 ? -1 : 1) * sx, q.leg_height, (i < 2 ? -1 : 1) * sz);
        leg.child(part("Shin", "box", {0, -q.leg_height / 2, 0}, {q.leg_width, q.leg_height, q.leg_width}, q.legs));
        figure.child(leg);
    }
    return figure;
}

std::vector<Json> quadruped_walk(const Quadruped& q) {
    // Diagonal pairs move together.
    return {swing("Figure/Leg_FL", q.walk_length, q.stride), swing("Figure/Leg_RR", q.walk_length, q.stride),
            swing("Figure/Leg_FR", q.walk_length, -q.stride), swing("Figure/Leg_RL", q.walk_length, -q.stride),
            bob("Figure", q.walk_length, 0.02)};
}

// Joins the shared body, walk and rest clips with what makes one animal special. Extra tracks are
// appended after the shared ones and must fit the same clip lengths.
Json quadruped_template(const Quadruped& q, std::vector<Obj> extras, std::vector<Json> rest_extra,
                        std::vector<Json> walk_extra) {
    Obj root(q.name);
    root.add(actor_body(q.mass))
        .add(sj::box_collider({q.body.x, q.body.y + q.leg_height * 0.5, q.body.z + q.head.z},
                              {0, (q.body.y + q.leg_height * 0.5) / 2 + q.leg_height * 0.5, 0}));
    std::vector<Json> walk = quadruped_walk(q);
    for (auto& t : walk_extra) walk.push_back(std::move(t));
    std::vector<Json> rest = {graze("Figure/Neck", q.rest_length, q.graze)};
    for (auto& t : rest_extra) rest.push_back(std::move(t));
    root.add(animation(q.walk, {clip(q.walk, q.walk_length, true, std::move(walk)),
                                clip(q.rest, q.rest_length, true, std::move(rest))}));
    Obj figure = quadruped_figure(q);
    // Extras hang under "Figure", so their positions are measured from the animal's origin and a
    // track reaches them as "Figure/" plus their name. They also move with the whole figure when
    // it bobs or leaps.
    for (auto& e : extras) figure.child(e);
    root.child(figure);
    return root.json();
}

Json pig_template() {
    const Quadruped q{"Pig", {0.55, 0.48, 0.95}, 0.56, "Pig_Pink", {0.4, 0.38, 0.34}, "Pig_Pink", 0.34, 0.13, "Pig_Pink",
                      60, "pigWalk", 0.6, 22, "pigIdle", 2.0, -35};
    Obj snout = part("Snout", "cylinder", {0, 0.56, -0.88}, {0.18, 0.08, 0.18}, "Pig_Snout");
    // Pitched by 90 degrees so that the cylinder's axis lies along Z and its flat end faces
    // forward.
    snout.rot(90, 0, 0);
    Obj tail = part("Tail", "sphere", {0, 0.7, 0.5}, {0.08, 0.08, 0.08}, "Pig_Snout");
    return quadruped_template(q, {snout, tail}, {}, {});
}

Json sheep_template() {
    const Quadruped q{"Sheep", {0.62, 0.55, 0.95}, 0.75, "Wool", {0.26, 0.3, 0.36}, "Sheep_Face", 0.5, 0.1, "Sheep_Face",
                      50, "sheepWalk", 0.7, 20, "sheepIdle", 3.0, -45};
    Obj tuft = part("Tuft", "sphere", {0, 1.02, -0.4}, {0.34, 0.22, 0.3}, "Wool");
    return quadruped_template(q, {tuft}, {}, {});
}

Json rabbit_template() {
    const Quadruped q{"Rabbit", {0.28, 0.26, 0.42}, 0.26, "Rabbit_Fur", {0.2, 0.2, 0.22}, "Rabbit_Fur", 0.14, 0.07,
                      "Rabbit_Fur", 4, "rabbitWalk", 0.5, 35, "rabbitIdle", 1.6, -20};
    Obj ears("Ears");
    // The ears share one pivot between them, which lets a single roll track twitch both at once.
    ears.pos(0, 0.42, -0.26);
    ears.child(part("Ear_L", "box", {-0.05, 0.12, 0}, {0.05, 0.24, 0.04}, "Rabbit_Fur"));
    ears.child(part("Ear_R", "box", {0.05, 0.12, 0}, {0.05, 0.24, 0.04}, "Rabbit_Fur"));
    Obj tail = part("Tail", "sphere", {0, 0.32, 0.24}, {0.1, 0.1, 0.1}, "Rabbit_Tail");
    // Hops: the whole figure leaps; the ears twitch while it sits.
    return quadruped_template(q, {ears, tail},
                              {track("Figure/Ears", "rotation", {{0, 0, 0, 0}, {0.4, 0, 0, 14}, {0.8, 0, 0, -14}, {1.6, 0, 0, 0}})},
                              {track("Figure", "position", {{0, 0, 0, 0}, {0.15, 0, 0.14, 0}, {0.3, 0, 0, 0}, {0.5, 0, 0, 0}})});
}

// Built by hand, not through quadruped_template(), because it has two legs and faces +Z. For the
// same reason its head dips with a positive pitch, where the four-legged animals use a negative
// one.
Json chicken_template() {
    Obj root("Chicken");
    root.add(actor_body(3)).add(sj::box_collider({0.4, 0.6, 0.55}, {0, 0.3, 0}));
    Obj figure("Figure");
    figure.child(part("Body", "sphere", {0, 0.4, 0}, {0.4, 0.36, 0.5}, "Chicken_White"));
    figure.child(part("Tail", "box", {0, 0.52, -0.26}, {0.16, 0.22, 0.08}, "Chicken_White"));
    Obj neck("Neck");
    neck.pos(0, 0.52, 0.16);
    neck.child(part("Head", "sphere", {0, 0.1, 0.05}, {0.2, 0.2, 0.2}, "Chicken_White"));
    neck.child(part("Beak", "box", {0, 0.09, 0.17}, {0.06, 0.05, 0.1}, "Chicken_Beak"));
    neck.child(part("Comb", "box", {0, 0.22, 0.04}, {0.04, 0.08, 0.12}, "Chicken_Comb"));
    figure.child(neck);
    for (int side : {-1, 1}) {
        Obj leg(side < 0 ? "Leg_L" : "Leg_R");
        leg.pos(side * 0.08, 0.24, 0);
        leg.child(part("Shank", "box", {0, -0.12, 0}, {0.04, 0.24, 0.04}, "Chicken_Beak"));
        leg.child(part("Foot", "box", {0, -0.235, 0.03}, {0.1, 0.02, 0.12}, "Chicken_Beak"));
        figure.child(leg);
    }
    root.child(figure);
    // The chicken faces +Z and walks forward; it pecks with its head down at the front.
    root.add(animation("ChickenWalk",
                       {clip("ChickenWalk", 0.4, true,
                             {swing("Figure/Leg_L", 0.4, 30), swing("Figure/Leg_R", 0.4, -30),
                              track("Figure/Neck", "rotation", {{0, 0, 0, 0}, {0.2, 12, 0, 0}, {0.4, 0, 0, 0}})}),
                        clip("ChickenEat", 0.7, true, {dip("Figure/Neck", 0.7, 70)})}));
    return root.json();
}

// ---------------------------------------------------------------------------------------------
// Placement
// ---------------------------------------------------------------------------------------------

class Planner {
public:
    // Keeps a reference to the site, which must outlive the planner. The spots are collected here
    // once, and the list does not change afterwards.
    explicit Planner(const Site& site) : site_(site), n_(site.number) { collect_spots(); }

    // The number of features grows with the level number, by integer division. Level 1 asks for
    // one pavement, one field and one prop; level 10 asks for 2 hammers, 2 pole rows, 3 crossings,
    // 4 pavements, 2 ball ramps, 3 fields, 2 paddocks and 3 props. These are upper limits, as a
    // feature without room is left out.
    Plan run() {
        const int hammers = n_ >= 4 ? 1 + (n_ - 4) / 4 : 0;
        const int poles = n_ >= 6 ? 1 + (n_ - 6) / 4 : 0;
        const int crossings = n_ >= 2 ? 1 + n_ / 5 : 0;
        const int pavements = 1 + n_ / 3;
        const int ball_ramps = n_ >= 5 ? 1 + n_ / 10 : 0;
        const int pens = 1 + n_ / 5;
        const int paddocks = n_ >= 3 ? 1 + n_ / 9 : 0;
        const int props = 1 + n_ / 4;
        // Hazards first: they need the longest clear straights.
        spread(hammers, [&](const Spot& s) { return hammer(s); });
        spread(poles, [&](const Spot& s) { return pole_row(s); });
        spread(crossings, [&](const Spot& s) { return crossing(s); });
        // Ball ramps go before the plain pavements because each one needs a pavement of its own
        // right beside it. That pavement comes on top of the number asked for below.
        spread(ball_ramps, [&](const Spot& s) { return ball_ramp(s); });
        spread(pavements, [&](const Spot& s) { return pavement(s, nullptr); });
        spread(pens, [&](const Spot& s) { return pen(s, false); });
        spread(paddocks, [&](const Spot& s) { return pen(s, true); });
        spread(props, [&](const Spot& s) { return prop(s); });
        // Moves the result out, so a planner is good for one run.
        return std::move(plan_);
    }

private:
    const Site& site_;
    int n_;
    Plan plan_;
    std::vector<Spot> spots_;
    // Ground reserved by features already placed; clear() tests each new area against it. A
    // builder adds to it only once its checks have passed.
    std::vector<Area> used_;
    // Running numbers that keep object names unique, which matters because paths are built from
    // them. Hammers and pole rows share hazards_, and fields and paddocks share pens_, so the
    // numbers run on across the two kinds.
    int paths_ = 0, pens_ = 0, props_ = 0, hazards_ = 0, balls_ = 0, crossings_ = 0;
    double route_length_ = 0;

    // Distance from the centre line to the outer side of the kerb; the kerb is counted on top of
    // the road's width.
    double edge() const { return site_.road_width / 2 + site_.kerb; }

    void collect_spots() {
        for (size_t i = 0; i < site_.road.size(); ++i) {
            const RoadStrip& r = site_.road[i];
            // Taken before the plain test, so that the length covers the whole route and not just
            // the straights.
            route_length_ = std::max(route_length_, r.s_end);
            if (!r.plain) continue;
            const double length = r.r.length;
            // A 30 m straight gives spots at -9, -3, 3 and 9 m from its middle, each once per
            // side. A straight shorter than 12 m gives none.
            for (double along = -length / 2 + kCandidateStep; along <= length / 2 - kCandidateStep; along += kCandidateStep)
                for (double side : {1.0, -1.0}) {
                    Spot s;
                    s.c = P{r.r.x, r.r.z} + fwd(r.r.heading) * along;
                    s.heading = r.r.heading;
                    s.y = r.y;
                    // along is measured from the middle of the strip, so half the length is added
                    // to count from its start.
                    s.s = r.s + (along + length / 2);
                    s.side = side;
                    s.strip = i;
                    spots_.push_back(s);
                }
        }
    }

    // Distance of a spot from the ends of its piece of road; 0 off the middle of a straight
    // (hazards and crossings stand only where the road is its own width).
    double lead(const Spot& s) const {
        const RoadStrip& r = site_.road[s.strip];
        return r.narrow ? std::min(s.s - r.s, r.s_end - s.s) : 0.0;
    }

    // Whether an area stays clear of every road piece, everything taken and everything placed;
    // `own_road` lets a crossing or a hazard lie on the straight it belongs to.
    // Whether a hazard's swept ground leaves the simulated drive its clearance (and a margin).
    bool off_route(const Area& a) const {
        // An area without size acts as a point, so near() measures the distance from the area to
        // each route point. Only the points are tested, not the lines between them, so the route
        // has to be sampled closely.
        const Area point_pad{0, 0, 0, 0, 0};
        for (const auto& [x, z] : site_.route) {
            Area p = point_pad;
            p.x = x;
            p.z = z;
            if (near(a, p, site_.route_clearance + kRouteMargin)) return false;
        }
        return true;
    }

    // Used for each feature before it is placed. Roadside features pass own_road as false and are
    // tested against every strip, including the one they stand beside; crossings and hazards pass
    // true, as they lie on the road itself.
    bool clear(const Area& a, bool own_road, const Spot& s) const {
        for (size_t i = 0; i < site_.road.size(); ++i) {
            const RoadStrip& r = site_.road[i];
            // Skips the spot's own strip and any that comes within 40 m of it along the route. For
            // a spot at s = 100 that means strips touching 60 to 140; a stretch that loops back
            // past the same place at s = 300 is still tested.
            if (own_road && (i == s.strip || (r.s_end > s.s - 40 && r.s < s.s + 40))) continue;
            Area road = r.r;
            // Strips are given without kerbs, so one is added on each side.
            road.width += 2 * site_.kerb;
            if (near(a, road, own_road ? kClearMargin : kRoadMargin)) return false;
        }
        for (const auto& t : site_.taken)
            if (near(a, t, kTakenMargin)) return false;
        for (const auto& u : used_)
            if (near(a, u, kClearMargin)) return false;
        return true;
    }

    // Places `count` features spread along the route: each tries the spots nearest to its share
    // of the route first.
    void spread(int count, const std::function<bool(const Spot&)>& place) {
        // `place` must return false without leaving anything behind, since the next spot is tried
        // straight after. It returns true once it has reserved its ground, which ends the search
        // for this feature.
        for (int k = 0; k < count; ++k) {
            // The middle of the k-th equal share: three features on a 900 m route aim at 150, 450
            // and 750 m. A count of zero does not enter the loop, so there is no division by zero.
            const double want = route_length_ * (k + 0.5) / count;
            std::vector<const Spot*> order;
            for (const auto& s : spots_) order.push_back(&s);
            // The two sides of the road share the same distance, and a stable sort keeps them in
            // the order collected, so the right side is tried before the left.
            std::stable_sort(order.begin(), order.end(), [want](const Spot* a, const Spot* b) {
                return std::abs(a->s - want) < std::abs(b->s - want);
            });
            for (const Spot* s : order)
                if (place(*s)) break;
        }
    }

    // Gives the path of something added directly to plan_.life, so these children have to end up
    // right under ACTORS for paths and held balls to be found.
    std::string actor_path(const std::string& name) const { return site_.root_path + "/ACTORS/" + name; }

    // A closed walk of four corners beside (or across) the road; node 0 is the group itself.
    Obj path_group(const std::string& name, const Spot& s, const std::array<P, 4>& corners) {
        // The group is not rotated, so plain differences between corners serve as the nodes' local
        // positions. The corner order is the order of the walk.
        Obj group(name);
        group.pos(v3(corners[0], 0)).add(Comp("DrawGizmo"));
        for (int i = 1; i < 4; ++i) {
            Obj node(numbered("Node", i));
            const P d = corners[static_cast<size_t>(i)] - corners[0];
            node.pos(d.x, 0, d.z);
            group.child(node);
        }
        (void)s;
        return group;
    }

    Obj pedestrian(const std::string& name, const std::string& group_path, P at, double heading, int start) {
        Obj o = Obj::of_template(pedestrian_look(plan_.pedestrians), name);
        // Feet on the grass (its top is y = 0): a figure that dropped in from above would settle
        // in its first seconds, and the stuck check would count that as walking.
        o.pos(v3(at, 0)).rot(0, heading, 0);
        o.add(Comp("PlayerMovement")
                  .set("distance", kPedestrianArrival)
                  .set("pathGroup", group_path)
                  .set("curentObj", start)
                  .set("speed", kPedestrianSpeed));
        ++plan_.pedestrians;
        return o;
    }

    // A loop on a pavement beside the road; `plate` (if set) is put on its far side.
    bool pavement(const Spot& s, std::optional<Obj>* plate_out) {
        // Roadside features stand on ground at height 0, while crossings and hazards use the
        // road's own height from the spot.
        const double a0 = edge() + kPavementGap, a1 = a0 + kPavementDepth;
        // Matches the slab, which is half a metre larger than the pavement on every side. It
        // begins 1 m outside the kerb, enough to pass the road margin of 0.5 m.
        const Area area = s.area(a0 - 0.5, a1 + 0.5, kPavementLength / 2 + 0.5);
        if (!clear(area, false, s)) return false;
        used_.push_back(area);
        const int k = ++paths_;
        const std::string walk = numbered("Walk", k);
        const double h = kPavementLength / 2;
        Obj slab(walk + "_Pavement");
        const P mid = s.at((a0 + a1) / 2, 0);
        slab.pos(v3(mid, 0.01)).rot(0, s.heading, 0)
            .add(sj::mesh_renderer("box", {kPavementDepth + 1.0, 0.02, kPavementLength + 1.0}, {"Pavement"}));
        plan_.life.child(slab);
        const std::array<P, 4> c = {s.at(a0 + 0.5, -h), s.at(a0 + 0.5, h), s.at(a1 - 0.5, h), s.at(a1 - 0.5, -h)};
        plan_.life.child(path_group(walk, s, c));
        const int walkers = 1 + (n_ >= 6 ? 1 : 0);
        for (int i = 0; i < walkers; ++i) {
            // Node 0 for the first person and node 2 for the second, who joins from level 6. Each
            // stands on the corner before that node, (start + 3) % 4, so the two begin at opposite
            // corners, 3 and 1, and face the way they will walk.
            const int start = i * 2;
            const P from = c[static_cast<size_t>((start + 3) % 4)];
            const P to = c[static_cast<size_t>(start)];
            const P d = to - from;
            const double heading = std::atan2(d.x, d.z) * 180 / kPi;
            plan_.life.child(pedestrian(walk + "_Person_" + std::to_string(i + 1), actor_path(walk), from, heading, start));
        }
        // The plate is handed back and not added to the plan, because ball_ramp() must first
        // attach the component that names its ball. It lies halfway between corners 2 and 3, on
        // the line of the walk.
        if (plate_out) {
            Obj plate(walk + "_Plate");
            const P p = s.at(a1 - 0.5, 0);
            plate.pos(v3(p, 0.05)).rot(0, s.heading, 0)
                .add(sj::box_collider({1.4, 0.1, 1.4}))
                .add(sj::mesh_renderer("box", {1.4, 0.1, 1.4}, {"Plate"}));
            *plate_out = plate;
        }
        return true;
    }

    // A zebra crossing and a pedestrian who walks over and back.
    bool crossing(const Spot& s) {
        // Spots lie 6, 12, 18 m and so on from the start of a strip, so the first one that can
        // pass is 12 m in.
        if (lead(s) < 8) return false;
        const double reach = edge() + 2.0;
        const Area area = s.area(-reach, reach, 2.5);
        if (!clear(area, true, s)) return false;
        used_.push_back(area);
        const int k = ++crossings_;
        const std::string name = numbered("Crossing", k);
        Obj zebra(name + "_Stripes");
        zebra.pos(v3(s.c, s.y + 0.016)).rot(0, s.heading, 0);
        // Whole stripes only, laid from the left edge: a road 8 m wide gets 8 of them, the first
        // centred at -3.55 and the last at 2.75.
        const int stripes = static_cast<int>(site_.road_width / 0.9);
        for (int i = 0; i < stripes; ++i) {
            const double x = -site_.road_width / 2 + 0.45 + i * 0.9;
            zebra.child(part(numbered("Stripe", i + 1), "box", {x, 0, 0}, {0.5, 0.01, 3.0}, "Zebra"));
        }
        plan_.life.child(zebra);
        // Over the road at 0.8 m behind the centre and back at 0.8 m ahead of it, so the two
        // directions do not share a line.
        const std::array<P, 4> c = {s.at(-reach, -0.8), s.at(reach, -0.8), s.at(reach, 0.8), s.at(-reach, 0.8)};
        plan_.life.child(path_group(name, s, c));
        // Starts 2 m beyond node 0 and already faces across the road, since the heading plus 90
        // times side points to the feature's side.
        const P start = s.at(-reach - 2.0, -0.8);
        plan_.life.child(pedestrian(name + "_Person", actor_path(name), start, s.heading + 90 * s.side, 0));
        return true;
    }

    // A fenced field with animals of every kind, or a paddock of walkers.
    bool pen(const Spot& s, bool walkers) {
        const double depth = walkers ? kPaddockDepth : kPenDepth, length = walkers ? kPaddockLength : kPenLength;
        const double a0 = edge() + kPenGap, a1 = a0 + depth;
        const Area area = s.area(a0 - 1 - kFenceWallOut, a1 + 1 + kFenceWallOut, length / 2 + 1 + kFenceWallOut);
        if (!clear(area, false, s)) return false;
        used_.push_back(area);
        const int k = ++pens_;
        const std::string name = numbered(walkers ? "Paddock" : "Field", k);
        Obj field(name);
        const P mid = s.at((a0 + a1) / 2, 0);
        field.pos(v3(mid, 0)).rot(0, s.heading + (s.side < 0 ? 180 : 0), 0);
        // Fence: four rails with posts (the rails are the colliders that keep the animals in).
        const double w = depth, l = length;
        struct Rail {
            const char* name;
            double x, z, sx, sz;
            double out;  // the outward side of the rail: -1 or +1 along its short axis
        };
        const Rail rails[4] = {{"Fence_Near", -w / 2, 0, 0.12, l, -1}, {"Fence_Far", w / 2, 0, 0.12, l, 1},
                               {"Fence_Back", 0, -l / 2, w, 0.12, -1}, {"Fence_Front", 0, l / 2, w, 0.12, 1}};
        // The drawn rail is a fence's height; its collider is thicker and taller, so that nothing
        // pushed against it from inside climbs or slips through.
        for (const auto& r : rails) {
            const bool along = r.sx < r.sz;
            const double thick = kFenceWall + kFenceWallOut, shift = r.out * kFenceWallOut / 2;
            const double span = (along ? r.sz : r.sx) + kFenceWall + 2 * kFenceWallOut;  // closes the corners
            Obj rail(r.name);
            rail.pos(r.x, kFenceHeight / 2, r.z)
                .add(sj::box_collider({along ? thick : span, kFenceWallHeight, along ? span : thick},
                                      {along ? shift : 0, kFenceWallHeight / 2 - kFenceHeight / 2, along ? 0 : shift}))
                .add(sj::mesh_renderer("box", {r.sx, kFenceHeight, r.sz}, {"Fence"}));
            field.child(rail);
        }
        for (double x : {-w / 2, w / 2})
            for (double z = -l / 2; z <= l / 2 + 1e-6; z += l / 4)
                field.child(part("Post", "box", {x, kFenceHeight * 0.6, z}, {0.2, kFenceHeight * 1.2, 0.2}, "Fence_Post"));
        const int count = walkers ? 2 + n_ / 6 : 4 + n_ / 5;
        const int cols = 3;
        for (int i = 0; i < count; ++i) {
            const double x = -w / 2 + w * (0.5 + i % cols) / cols;
            const double z = -l / 2 + l * (0.5 + i / cols) / ((count + cols - 1) / cols);
            if (walkers) {
                Obj o = Obj::of_template("Walker", numbered("Walker", i + 1));
                o.pos(x, 0.02, z).add(Comp("WaderMovement").set("speed", kWalkerSpeed));
                field.child(o);
                ++plan_.walkers;
            } else {
                const AnimalKind& kind = kAnimals[static_cast<size_t>(i + k) % kAnimals.size()];
                Obj o = Obj::of_template(kind.figure, std::string(kind.figure) + "_" + std::to_string(i + 1));
                o.pos(x, 0.02, z).add(Comp(kind.component).set("speed", kind.speed));
                field.child(o);
                ++plan_.animals;
            }
        }
        plan_.life.child(field);
        return true;
    }

    // A windmill, a turning sign, a slow billboard or a flip board, well off the road.
    bool prop(const Spot& s) {
        // Cycles through the four kinds by how many have been placed. The count rises only on
        // success, so a failed spot leaves the kind as it was for the next try.
        const int kind = props_ % 4;
        const double a0 = edge() + 5.0 + (kind == 0 ? 4.0 : 0.0);
        const Area area = s.area(a0 - 1.5, a0 + 1.5, 2.5);
        if (!clear(area, false, s)) return false;
        used_.push_back(area);
        const int k = ++props_;
        const P at = s.at(a0, 0);
        // Turns local +Z to the road, which is why the rotor and the stripe on the board sit on
        // the +Z side.
        const double facing = s.heading - 90 * s.side;  // toward the road
        Obj o(numbered(kind == 0 ? "Windmill" : kind == 1 ? "Turning_Sign" : kind == 2 ? "Billboard" : "Flip_Sign", k));
        o.pos(v3(at, 0)).rot(0, facing, 0);
        if (kind == 0) {
            o.add(sj::box_collider({1.6, 8.0, 1.6}, {0, 4.0, 0}));
            o.child(part("Tower", "cylinder", {0, 4.0, 0}, {1.6, 8.0, 1.6}, "Windmill"));
            o.child(part("Cap", "box", {0, 8.2, 0}, {1.4, 0.8, 1.8}, "Sign_Post"));
            Obj rotor("Rotor");
            rotor.pos(0, 8.2, 1.0).add(Comp("Rotate_OBJ").set("Value", 1.5));
            for (int b = 0; b < 4; ++b) {
                Obj blade("Blade_" + std::to_string(b + 1));
                // Each blade is an empty pivot at the hub, turned by a quarter more than the last,
                // with its sail pushed outward. The sail ends 4.6 m from the hub, so its lowest
                // point is 3.6 m above the ground.
                blade.rot(0, 0, b * 90.0).child(part("Sail", "box", {0, 2.4, 0}, {0.6, 4.4, 0.08}, "Blade"));
                rotor.child(blade);
            }
            rotor.child(part("Hub", "sphere", {0, 0, 0}, {0.5, 0.5, 0.5}, "Sign_Post"));
            o.child(rotor);
        } else {
            o.add(sj::box_collider({0.3, 3.0, 0.3}, {0, 1.5, 0}));
            o.child(part("Post", "cylinder", {0, 1.5, 0}, {0.2, 3.0, 0.2}, "Sign_Post"));
            Obj board("Board");
            board.pos(0, 3.6, 0);
            if (kind == 1) board.add(Comp("RotateObject").set("speed", 1.0));
            if (kind == 2) board.add(Comp("Rotation_Obj"));
            if (kind == 3) board.add(Comp("Rotate_OBJ_X").set("Value", 2.0));
            const V3 size = kind == 2 ? V3{3.2, 1.6, 0.12} : V3{1.6, 1.0, 0.1};
            board.child(part("Face", "box", {0, 0, 0}, size, "Sign_Board"));
            board.child(part("Stripe", "box", {0, 0, size.z / 2 + 0.01}, {size.x * 0.8, size.y * 0.25, 0.02}, "Sign_Stripe"));
            o.child(board);
        }
        plan_.life.child(o);
        ++plan_.props;
        return true;
    }

    // A ball held on a ramp that rolls away from the road; a pedestrian's walk crosses the plate
    // that releases it.
    bool ball_ramp(const Spot& s) {
        const double a0 = edge() + kPavementGap + kPavementDepth + 4.0, length = 10.0, slope = 14.0;
        const Area ramp_area = s.area(a0 - 0.5, a0 + length + 4, 2.5);
        if (!clear(ramp_area, false, s)) return false;
        std::optional<Obj> plate;
        // Reserved before calling pavement(), so that its own check sees the ramp. The 4 m in a0
        // leaves 3 m between the two reserved areas, just over the 2.5 m that clear() demands; a
        // smaller gap would make every attempt fail.
        used_.push_back(ramp_area);
        if (!pavement(s, &plate)) {
            // pavement() reserves nothing when it returns false, so the last entry is still the
            // ramp's and can be removed.
            used_.pop_back();
            return false;
        }
        const int k = ++balls_;
        const std::string ball_name = numbered("Held_Ball", k);
        // A 10 m ramp at 14 degrees rises 2.42 m and covers 9.70 m of ground. The ground length is
        // used for placing, the full length for the box.
        const double rise = length * std::sin(rad(slope));
        const double run = length * std::cos(rad(slope));
        const double away = s.heading + 90 * s.side;  // the direction it rolls
        const P mid = s.at(a0 + run / 2, 0);
        Obj ramp(numbered("Ball_Ramp", k));
        // The positive pitch lowers the end that points away from the road. The box is centred at
        // half the rise, less 0.15 for half its thickness, so its top surface spans roughly from
        // the ground to the full rise.
        ramp.pos(v3(mid, rise / 2 - 0.15)).rot(slope, away, 0)
            .add(sj::box_collider({2.4, 0.3, length}))
            .add(sj::mesh_renderer("box", {2.4, 0.3, length}, {"Gantry"}));
        plan_.life.child(ramp);
        Obj ball(ball_name);
        const P top = s.at(a0 + 0.8, 0);
        // The ramp's surface 0.8 m out from its top is 0.20 m lower, at 2.22 m; adding the radius
        // and a small gap puts the centre at 2.92 m, so the ball starts just above the ramp and
        // not inside it.
        ball.tag(kTagBall)
            .pos(v3(top, rise - 0.8 * std::tan(rad(slope)) + kBallRadius + 0.1))
            .add(sj::rigid_body(kBallMass, true))
            .add(sj::sphere_collider(kBallRadius))
            .add(Comp("Ball_Move"))
            .add(sj::mesh_renderer("sphere", {2 * kBallRadius, 2 * kBallRadius, 2 * kBallRadius}, {"Held_Ball"}));
        plan_.life.child(ball);
        // The ball is given by path, so the name must be the one used above and the ball must stay
        // a direct child of plan_.life.
        plate->add(Comp("Ball_Move_Start").set("Ball", Json::array({actor_path(ball_name)})));
        plan_.life.child(*plate);
        ++plan_.balls;
        return true;
    }

    // A gantry over the road with a hammer swinging along the road's edge lane.
    bool hammer(const Spot& s) {
        if (lead(s) < kHazardStraightLead) return false;
        const double across = site_.road_width / 2 - kHammerInset;
        // Farthest the head gets along the road: the arm, half the head's length and 0.2 m to
        // spare, 6.6 m in all.
        const double reach = kHammerArm + kHammerHead[2] / 2 + 0.2;
        const Area swept = s.area(across - kHammerHead[0] / 2 - 0.2, edge(), reach);
        const Area frame = s.area(-edge() - 1.5, edge() + 1.5, reach + 0.5);
        // The frame spans the whole road, so the drive has to pass through it; only the ground
        // under the hammer must stay off the route. That is also the part recorded in keep_clear,
        // while used_ holds the full frame.
        if (!clear(frame, true, s) || !off_route(swept)) return false;
        used_.push_back(frame);
        plan_.keep_clear.push_back(swept);
        const int k = ++hazards_;
        Obj gantry(numbered("Hammer_Gantry", k));
        gantry.pos(v3(s.c, s.y)).rot(0, s.heading, 0);
        for (int side : {-1, 1})
            gantry.child(static_box(side < 0 ? "Post_L" : "Post_R", {side * (edge() + 1.0), kGantryHeight / 2, 0}, 0,
                                    {0.5, kGantryHeight, 0.5}, "Gantry"));
        // Rests on top of the posts and reaches their outer faces on both sides. It has no
        // collider, and neither has the arm: the posts and the head are what can be hit.
        gantry.child(part("Beam", "box", {0, kGantryHeight + 0.25, 0}, {2 * edge() + 2.5, 0.5, 0.6}, "Gantry"));
        Obj pivot("Hammer");
        // The gantry is turned to the road's heading but not mirrored, so side is applied here to
        // bring the hammer to the right edge lane. The arm and head hang below this pivot and
        // swing with it.
        pivot.tag(kTagHazard).pos(across * s.side, kGantryHeight, 0);
        pivot.add(sj::rigid_body(200, true)).add(Comp("Move_Hammer").set("value", kHammerDegreesPerFrame));
        pivot.child(part("Arm", "box", {0, -kHammerArm / 2, 0}, {0.15, kHammerArm, 0.15}, "Gantry"));
        Obj head("Head");
        head.tag(kTagHazard).pos(0, -kHammerArm, 0)
            .add(sj::box_collider({kHammerHead[0], kHammerHead[1], kHammerHead[2]}))
            .add(Comp("Over_Collision"))
            .add(sj::mesh_renderer("box", {kHammerHead[0], kHammerHead[1], kHammerHead[2]}, {"Hammer_Head"}));
        pivot.child(head);
        gantry.child(pivot);
        plan_.hazards.child(gantry);
        ++plan_.hammers;
        return true;
    }

    // Bollards that rise out of the road's edge lane and sink again.
    bool pole_row(const Spot& s) {
        if (lead(s) < kHazardStraightLead) return false;
        // Two poles at level 6 and three from level 8.
        const int count = 2 + n_ / 8;
        const double across = site_.road_width / 2 - kPoleInset;
        // Half the length of the row with a little to spare: two poles give 2.1 m. The positions
        // below undo the same allowance, which puts them at -1.5 and 1.5, evenly about the spot.
        const double half = (count - 1) * kPoleSpacing / 2 + kPoleRadius + 0.3;
        const Area swept = s.area(across - kPoleRadius - 0.2, edge(), half);
        if (!clear(swept, true, s) || !off_route(swept)) return false;
        // Reserves more than was tested, 3 m further at both ends and toward the middle of the
        // road, to keep later features at a distance from the row.
        used_.push_back(s.area(across - 3, edge() + 1, half + 3));
        plan_.keep_clear.push_back(swept);
        const int k = ++hazards_;
        Obj row(numbered("Pole_Row", k));
        row.pos(v3(s.c, s.y)).rot(0, s.heading, 0);
        for (int i = 0; i < count; ++i) {
            Obj pole(numbered("Pole", i + 1));
            // Starts sunk into the road, its top just under the surface.
            pole.tag(kTagHazard)
                .pos(across * s.side, -kPoleHeight / 2 - 0.05, -half + kPoleRadius + 0.3 + i * kPoleSpacing)
                .add(sj::rigid_body(100, true))
                .add(Comp("CylinderCollider").set("radius", kPoleRadius).set("height", kPoleHeight))
                .add(Comp("Move_Pole").set("value", kPoleTravel).set("down", false).set("up", true))
                .add(Comp("Over_Collision"))
                .add(sj::mesh_renderer("cylinder", {2 * kPoleRadius, kPoleHeight, 2 * kPoleRadius}, {"Pole_Stripe"}));
            row.child(pole);
            // Counts single poles, not rows, unlike the hammers, which are counted by gantry.
            ++plan_.poles;
        }
        plan_.hazards.child(row);
        return true;
    }
};

}  // namespace

std::string Plan::summary() const {
    char buf[200];
    // The text with seven numbers of the longest possible int stays under 150 characters, so the
    // buffer has room to spare.
    std::snprintf(buf, sizeof buf, "%d pedestrians, %d animals, %d walkers, %d props, %d hammers, %d poles, %d held balls",
                  pedestrians, animals, walkers, props, hammers, poles, balls);
    return buf;
}

Plan plan(const Site& site) {
    // The planner is a temporary that refers to `site` only during this call; the plan returned
    // does not depend on it.
    Plan p = Planner(site).run();
    p.life.comment("Pedestrians, animals, walkers, props and held balls: in every mode.");
    p.hazards.comment("Swinging hammers and rising poles: contact fails the run (Over_Collision).");
    return p;
}

std::vector<std::pair<std::string, Json>> templates() {
    std::vector<std::pair<std::string, Json>> out;
    // The names paired here must equal those given to Obj::of_template during placement, and the
    // figures named in kAnimals must all be in this list.
    for (int i = 0; i < kPedestrianLooks; ++i) out.push_back({pedestrian_look(i), pedestrian_template(i)});
    out.push_back({"Walker", walker_template()});
    out.push_back({"Chicken", chicken_template()});
    out.push_back({"Pig", pig_template()});
    out.push_back({"Rabbit", rabbit_template()});
    out.push_back({"Sheep", sheep_template()});
    return out;
}

std::vector<std::pair<std::string, sj::Rgba>> materials() {
    // Red, green, blue and alpha from 0 to 1. Builders refer to these entries by plain strings
    // that the compiler does not check, so a new or renamed material has to be changed in both
    // places.
    return {
        {"Skin", {0.93, 0.75, 0.6, 1}},      {"Hair", {0.25, 0.17, 0.1, 1}},       {"Hat", {0.8, 0.25, 0.15, 1}},
        {"Shirt_1", {0.2, 0.45, 0.8, 1}},    {"Shirt_2", {0.85, 0.3, 0.3, 1}},     {"Shirt_3", {0.95, 0.8, 0.2, 1}},
        {"Shirt_4", {0.25, 0.6, 0.35, 1}},   {"Trousers_1", {0.2, 0.22, 0.3, 1}},  {"Trousers_2", {0.45, 0.35, 0.25, 1}},
        {"Shoe", {0.1, 0.08, 0.07, 1}},      {"Backpack", {0.55, 0.3, 0.12, 1}},   {"Pig_Pink", {0.95, 0.68, 0.7, 1}},
        {"Pig_Snout", {0.85, 0.5, 0.55, 1}}, {"Wool", {0.95, 0.94, 0.9, 1}},       {"Sheep_Face", {0.15, 0.13, 0.12, 1}},
        {"Chicken_White", {0.98, 0.97, 0.93, 1}}, {"Chicken_Beak", {0.95, 0.6, 0.1, 1}},
        {"Chicken_Comb", {0.85, 0.1, 0.1, 1}},    {"Rabbit_Fur", {0.6, 0.5, 0.4, 1}},
        {"Rabbit_Tail", {0.97, 0.97, 0.97, 1}},   {"Fence", {0.6, 0.45, 0.28, 1}},
        {"Fence_Post", {0.45, 0.32, 0.2, 1}},     {"Pavement", {0.7, 0.7, 0.68, 1}},
        {"Zebra", {0.97, 0.97, 0.95, 1}},         {"Gantry", {0.4, 0.42, 0.46, 1}},
        {"Hammer_Head", {0.85, 0.15, 0.12, 1}},   {"Pole_Stripe", {0.95, 0.8, 0.1, 1}},
        {"Windmill", {0.9, 0.88, 0.82, 1}},       {"Blade", {0.96, 0.96, 0.96, 1}},
        {"Sign_Board", {0.15, 0.45, 0.75, 1}},    {"Sign_Post", {0.35, 0.35, 0.38, 1}},
        {"Sign_Stripe", {0.97, 0.97, 0.97, 1}},   {"Plate", {0.9, 0.7, 0.1, 1}},
        {"Held_Ball", {0.55, 0.2, 0.65, 1}},
    };
}

}  // namespace level_actors
