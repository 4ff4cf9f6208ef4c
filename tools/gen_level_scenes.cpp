// Writes the level-play content: assets/scenes/Loading.json, assets/scenes/PlayArea.json, the
// templates the level scene spawns (Truck_1..Truck_4, MoneyCoinFountain) and the materials those
// files name (merged into assets/materials.json, leaving other entries alone).
//
//   gen_level_scenes [--root DIR] [--check]
//
// Run from the repository root (or pass --root). --check writes nothing and fails when a file
// would change. Output is deterministic: no clock, no random source, numbers rounded.
//
// The fifteen levels are described below as compact step lists (straight, curve, causeway,
// bridge, checkpoint, hazard ...). The builder turns each into road boxes with edge strips, failure
// volumes, hazards and the checkpoint chain, checks that the road never runs over itself and that
// no water reaches another part of it, and then drives a simplified autopilot along the chain
// (pure pursuit of the active checkpoint with the real one's speed and grip rules) to prove that
// the route stays on the road, clear of hazards, water and rolling balls, and inside 60 % of the
// level's clock, before a file is written. A level that breaks a rule stops the tool with the
// level and the place; GEN_LEVEL_TRACE=<level> prints that level's simulated drive.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "level_actors.h"
#include "level_dressing.h"
#include "level_edges.h"
#include "level_touch_controls.h"
#include "scene_json.h"
#include "level_scenery.h"
#include "truck_shapes.h"

namespace {

namespace sj = scene_json;
using sj::Comp;
using sj::Json;
using sj::Obj;
using sj::Rect;
using sj::Rgba;
using sj::V3;

// ---------------------------------------------------------------------------------------------
// Game tables and names
// ---------------------------------------------------------------------------------------------

// How long a checkpoint's coin burst stays before it removes itself (seconds of game time).
constexpr double kCoinFountainSeconds = 1.5;
constexpr int kLevelCount = 15;
// The level controller's clock in the level mode (seconds); the levels are sized against it.
constexpr std::array<double, kLevelCount> kLevelSeconds = {50,  60,  90,  110, 130, 160, 190, 200,
                                                           210, 215, 190, 220, 230, 240, 245};

constexpr const char* kControllerObject = "PlayArea Controller";
constexpr const char* kLevelManagerObject = "Level_Manager";
constexpr const char* kCameraObject = "Level Camera";
constexpr const char* kResetMarker = "CAR_RESET_POS";
constexpr const char* kSoundObject = "SOUND";

// Materials this tool names (their colours: material_table).
constexpr const char* kMatRoad = "Road";
constexpr const char* kMatRoadLine = "Road_Line";
constexpr const char* kMatKerb = "Kerb";
constexpr const char* kMatGrass = "Grass";
constexpr const char* kMatWater = "Water";
constexpr const char* kMatBridge = "Bridge";
constexpr const char* kMatBall = "Ball";
constexpr const char* kMatParkBay = "ParkBay";
constexpr const char* kMatStartLine = "Start_Line";
constexpr const char* kMatTrim = "Truck_Trim";
constexpr const char* kMatGlass = "Glass";
constexpr const char* kMatArrow = "Arrow";
constexpr const char* kMatCoin = "Coin";
constexpr const char* kMatSkyDay = "Sky_Day";
constexpr const char* kMatSkyDusk = "Sky_Dusk";
constexpr int kPaintCount = 6;

// Tags the level components test.
constexpr const char* kTagPlayer = "Player";
constexpr const char* kTagCheckPoint = "CheckPoint";
constexpr const char* kTagParkPlace = "ParkPlace";
constexpr const char* kTagGameOver = "GameOver";
constexpr const char* kTagBall = "BALL";
constexpr const char* kTagHazard = "Hazard";

// ---------------------------------------------------------------------------------------------
// Geometry constants (metres, degrees)
// ---------------------------------------------------------------------------------------------

constexpr double kRoadTop = 0.06;          // road surface above the grass (grass top is y = 0)
constexpr double kRoadThickness = 0.3;
constexpr double kKerbWidth = 0.5;         // the edge strip on each side of the road
constexpr double kSurfaceProud = 0.01;     // the drawn road surface stands this far above its edges
constexpr double kPillarSpacing = 15.0;
constexpr double kGroundThickness = 1.0;
constexpr double kGroundMargin = 60.0;     // grass beyond the outermost piece of a level
constexpr double kArcStepDeg = 10.0;       // a curve is laid as boxes of this many degrees
constexpr double kApronBase = 1.0;        // inner widening of a curve: base + factor x sagitta
constexpr double kApronFactor = 1.3;
constexpr double kApronMax = 8.0;
constexpr double kApronLead = 20.0;        // the apron runs on this far along the straights
constexpr double kRoadStub = 15.0;         // road behind the start point
constexpr double kRampSlopeDeg = 7.0;      // every ramp climbs this steeply
constexpr double kCheckpointDepth = 4.0;
constexpr double kCheckpointHeight = 6.0;
constexpr double kCheckpointLead = 5.0;    // a checkpoint stands this far past its turning point
constexpr double kFailVolumeTop = 1.4;     // water and chasm volumes reach this high above the grass
constexpr double kWaterGap = 0.3;          // between the kerb and the water beside a causeway
constexpr double kWaterReach = 30.0;       // how far the water beside a causeway extends
constexpr double kRiverReach = 45.0;       // how far a river under a bridge extends to each side
constexpr double kFailVolumeClearance = 4.0;  // between a failure volume and any other part of the road
constexpr double kFailVolumeMinWidth = 12.0;
constexpr double kRoadSpacing = 8.0;       // between two parts of the road that are not neighbours
constexpr double kRoadNeighbourhood = 60.0;  // pieces this close along the road are neighbours
constexpr double kBarrierSize[3] = {1.2, 1.4, 2.0};  // width, height, depth of one block
constexpr double kBallRadius = 0.7;
constexpr double kBallMass = 60.0;
constexpr double kBallRampSlopeDeg = 16.0;
constexpr double kBallRampLength = 12.0;
constexpr double kBallGoneSeconds = 16.0;  // a ball has crossed the road and met its catcher by then
constexpr double kBallCrossingReach = 15.0;
constexpr double kBayWidth = 7.0;
constexpr double kBayLength = 13.0;
constexpr double kLotWidth = 28.0;
constexpr double kLotLength = 34.0;
constexpr double kResetDepth = 2.0;
constexpr double kSpawnLift = 0.3;        // a truck is spawned this far above the road
constexpr double kLevelGap = 150.0;        // between the grass of two neighbouring levels
constexpr int kLevelColumns = 5;

// Route proof: the simplified autopilot and the margins it must keep.
constexpr double kSimStep = 0.25;          // metres per simulation step
constexpr double kAutopilotKmh = 36.0;     // every truck's autopilot_speed_kmh
constexpr double kSimTopSpeed = kAutopilotKmh / 3.6;  // m/s
constexpr double kSimMinSpeed = 2.0;       // m/s, it never crawls slower toward a checkpoint
constexpr double kSimLateralAccel = 3.5;   // m/s², its grip limit in turns
constexpr double kSimAccel = 4.0;          // m/s², quick to speed up ...
constexpr double kSimBrake = 3.0;          // ... and slow to brake: both make it swing wider
constexpr double kSimParkDecel = 1.5;      // m/s², its braking curve into a bay
constexpr double kSimWheelbase = 4.4;      // longest truck (4)
constexpr double kSimMaxSteerDeg = 32.0;
constexpr double kTruckHalfWidth = 1.45;   // widest truck (4), plus its mirrors
constexpr double kTruckHalfLength = 4.2;   // longest truck: how far ahead of its centre the nose is
constexpr double kRoadMargin = 0.5;        // the truck's side stays this far inside the road edge
constexpr double kHazardClearance = 1.2;   // and this far from a barrier or a water volume
constexpr double kTimeMargin = 0.6;        // the simulated drive may take at most this share of the clock

constexpr double kPi = 3.14159265358979323846;
double rad(double deg) { return deg * kPi / 180.0; }
double deg(double r) { return r * 180.0 / kPi; }

// ---------------------------------------------------------------------------------------------
// 2D geometry on the ground plane (x right, z forward); headings are yaw degrees, 0 = +Z.
// ---------------------------------------------------------------------------------------------

struct P2 {
    double x = 0, z = 0;
};
P2 operator+(P2 a, P2 b) { return {a.x + b.x, a.z + b.z}; }
P2 operator-(P2 a, P2 b) { return {a.x - b.x, a.z - b.z}; }
P2 operator*(P2 a, double k) { return {a.x * k, a.z * k}; }
double dot(P2 a, P2 b) { return a.x * b.x + a.z * b.z; }
double len(P2 a) { return std::sqrt(dot(a, a)); }
P2 fwd(double heading) { return {std::sin(rad(heading)), std::cos(rad(heading))}; }
P2 right_of(double heading) { return {std::cos(rad(heading)), -std::sin(rad(heading))}; }

struct Pose {
    P2 p;
    double heading = 0;
    double y = 0;  // road surface height
};

// A rectangle turned by `heading` about its centre: `width` across, `length` along.
struct OrientedRect {
    P2 c;
    double heading = 0;
    double width = 0, length = 0;

    // Local coordinates: x across (right positive), z along.
    P2 to_local(P2 q) const {
        P2 d = q - c;
        return {dot(d, right_of(heading)), dot(d, fwd(heading))};
    }
    bool contains(P2 q, double inset_across, double inset_along = 0) const {
        P2 l = to_local(q);
        return std::abs(l.x) <= width / 2 - inset_across && std::abs(l.z) <= length / 2 - inset_along;
    }
    // Distance from q to the rectangle (0 inside).
    double distance(P2 q) const {
        P2 l = to_local(q);
        double dx = std::max(0.0, std::abs(l.x) - width / 2);
        double dz = std::max(0.0, std::abs(l.z) - length / 2);
        return std::sqrt(dx * dx + dz * dz);
    }
    std::array<P2, 4> corners() const {
        P2 r = right_of(heading) * (width / 2), f = fwd(heading) * (length / 2);
        return {c + r + f, c + r - f, c - r + f, c - r - f};
    }
};

// ---------------------------------------------------------------------------------------------
// A level: what the builder lays out, in the level's own frame (its start at the origin).
// ---------------------------------------------------------------------------------------------

enum class Surface { Road, Deck, Lot };

struct RoadPiece {
    OrientedRect r;
    double y0 = 0, y1 = 0;  // surface height at the back and the front end (a ramp when different)
    Surface surface = Surface::Road;
    bool edges = true;      // drawn with edge strips on both sides
    double s = 0, s_end = 0;  // the stretch of the centre line that the piece covers
};

enum class FailKind { WaterBeside, RiverUnder, ChasmUnder };

struct FailVolume {
    OrientedRect r;
    FailKind kind = FailKind::WaterBeside;
    std::vector<size_t> own;  // the road pieces it lies beside or under
    double side = 0;          // beside a causeway: the side (+1 right); its inner edge stays put
};

struct Barrier {
    OrientedRect r;
    double height = kBarrierSize[1];
    level_dressing::BlockLook look = level_dressing::BlockLook::Barrier;
};

// A ball that rolls down a ramp beside the road, across it, into a catcher barrier that removes it.
struct BallRun {
    P2 crossing;    // where its path crosses the road's centre line
    Pose ramp_top;  // where the ball starts, heading = the way it rolls
    OrientedRect ramp;
    double ramp_pitch = 0;
    double ramp_center_y = 0;
    double ramp_length = 0;
};

struct Checkpoint {
    Pose pose;
    double width = 0;
};

struct Level {
    int number = 0;
    double width = 0;  // road width
    std::string summary;
    Pose start;
    std::vector<RoadPiece> road;
    std::vector<FailVolume> fail;
    std::vector<Barrier> barriers;
    std::vector<BallRun> balls;
    std::vector<Checkpoint> checkpoints;
    std::vector<Pose> resets;
    std::optional<Pose> bay;
    Pose lot_entry;  // with a bay: where its lot begins
    level_actors::Plan actors;  // pedestrians, animals, props and hazards (tools/level_actors.cpp)
    // Filled by the route proof.
    double route_length = 0;
    double route_seconds = 0;
    double min_hazard_clearance = 1e9;
    double min_edge_margin = 1e9;
    std::vector<P2> route;  // the simulated truck's centre, a metre apart
    // Filled by the layout.
    P2 offset;
    double min_x = 0, max_x = 0, min_z = 0, max_z = 0;
};

// ---------------------------------------------------------------------------------------------
// The compact level description
// ---------------------------------------------------------------------------------------------

enum class Op {
    Straight,   // a: length
    Curve,      // a: radius, b: degrees (+ right, - left), n: checkpoints spread along it
    Causeway,   // a: length; water on both sides, leaving the road fails the level
    Bridge,     // a: deck length, b: height; ramps up and down, a river under the deck
    Gorge,      // a: deck length, b: height; the same over a chasm
    Check,      // a checkpoint here
    Reset,      // a reset point here
    Gate,       // a: gap; a barrier block on each side of the lane here (a hazard)
    OuterWall,  // a: degrees of the curve just laid; barrier blocks along its outside
    SideBlocks, // a: length back from here, b: spacing; barrier blocks along both road edges
    Balls,      // a: distance ahead, b: side (+1 right, -1 left); a ball rolls across the road
    Bay,        // the parking lot and its bay; the chain's last element
};

struct Step {
    Op op;
    double a = 0, b = 0;
    int n = 0;
};

struct LevelDesc {
    double width;
    std::string summary;
    std::vector<Step> steps;
};

Step S(double length) { return {Op::Straight, length}; }
Step R(double radius, double degrees, int checks = 0) { return {Op::Curve, radius, degrees, checks}; }
Step L(double radius, double degrees, int checks = 0) { return {Op::Curve, radius, -degrees, checks}; }
Step Causeway(double length) { return {Op::Causeway, length}; }
Step Bridge(double deck, double height = 3.0) { return {Op::Bridge, deck, height}; }
Step Gorge(double deck, double height = 3.5) { return {Op::Gorge, deck, height}; }
Step CP() { return {Op::Check}; }
Step Reset() { return {Op::Reset}; }
Step Gate(double gap) { return {Op::Gate, gap}; }
Step OuterWall(double degrees) { return {Op::OuterWall, degrees}; }
Step SideBlocks(double length, double spacing) { return {Op::SideBlocks, length, spacing}; }
Step Balls(double ahead, double side) { return {Op::Balls, ahead, side}; }
Step Bay() { return {Op::Bay}; }

// Difficulty rises from 1 to 15: longer routes and chains, narrower roads, water, drops and
// more hazards. Levels 3, 7, 11 and 15 end in a parking bay.
std::vector<LevelDesc> level_descriptions() {
    // Rules the route proof taught: a checkpoint stands at the entry of every bridge, gorge and
    // causeway with a straight run-up, so that the truck arrives on the centre line; a gate or a
    // row of blocks follows a straight of 50 m or more; a curve is followed by 40 m of straight
    // before anything narrow.
    return {
        // 1: a straight and one gentle bend.
        {14.0, "straight, gentle bend",
         {S(70), CP(), Reset(), R(90, 30, 1), S(80), CP()}},
        // 2: an S-bend with a wall on the outside of the first curve.
        {13.0, "S-bend, wall outside a curve",
         {S(50), CP(), R(70, 50, 2), OuterWall(50), S(30), Reset(), L(70, 50, 2), S(45), CP()}},
        // 3: a causeway across a lake straight to the first parking bay (no checkpoints).
        {13.0, "causeway over a lake, gate, parking bay",
         {S(90), Reset(), Causeway(150), S(60), Gate(9), S(40), Bay()}},
        // 4: a bend, a bridge over a river, a bend.
        {12.0, "bridge over a river, two bends",
         {S(60), CP(), R(65, 60, 2), S(50), CP(), Reset(), Bridge(50), S(30), CP(), L(65, 60, 2), S(60), CP()}},
        // 5: a causeway, a gate and a double bend.
        {12.0, "causeway, gate, double bend",
         {S(50), CP(), Causeway(120), S(30), CP(), Reset(), R(60, 70, 2), S(60), Gate(9), S(15), CP(),
          L(60, 70, 2), S(80), CP()}},
        // 6: a drop beside an elevated road, a rolling ball, blocks narrowing the road.
        {11.5, "gorge, rolling ball, side blocks",
         {S(120), CP(), Balls(55, 1), S(75), CP(), Reset(), Gorge(70), S(30), CP(), R(55, 80, 2), S(40), CP(),
          S(70), SideBlocks(40, 12), CP(), L(55, 80, 2), S(60), CP()}},
        // 7: a river bridge and a causeway, ending in a parking bay.
        {11.0, "bridge, causeway, gate, parking bay",
         {S(60), CP(), L(55, 60, 2), S(50), CP(), Reset(), Bridge(60), S(30), CP(), R(55, 90, 2), S(50), CP(),
          Causeway(110), S(30), CP(), L(55, 60, 2), S(40), CP(), S(50), Gate(8.5), S(30), Bay()}},
        // 8: a hairpin, a gorge and a ball.
        {11.0, "hairpin, gorge, ball, gate",
         {S(80), CP(), R(50, 90, 2), S(40), CP(), Balls(30, -1), S(50), CP(), Reset(), L(34, 180, 4),
          OuterWall(180), S(50), CP(), Gorge(70), S(30), CP(), R(50, 90, 2), S(60), Gate(8.5), S(15), CP(),
          S(50), CP()}},
        // 9: a long causeway, a bridge, S-bends, blocks.
        {10.5, "causeway, bridge, S-bends, side blocks",
         {S(60), CP(), Causeway(130), S(30), CP(), Reset(), L(50, 70, 2), S(20), CP(), S(20), R(50, 70, 2), S(50),
          CP(), Bridge(60), S(30), CP(), R(45, 90, 2), OuterWall(90), S(40), CP(), S(70), SideBlocks(40, 10), CP(),
          L(45, 90, 2), S(60), CP()}},
        // 10: two gorges, a hairpin, a ball and a gate.
        {10.5, "two gorges, hairpin, ball, gate",
         {S(60), CP(), Gorge(60), S(30), CP(), R(45, 90, 2), S(40), CP(), Reset(), Balls(30, 1), S(50), CP(),
          L(34, 180, 4), OuterWall(180), S(50), CP(), Gorge(70), S(30), CP(), L(45, 90, 2), S(60), Gate(8),
          S(15), CP(), S(50), CP()}},
        // 11: a river bridge, a causeway and tight bends, ending in a parking bay.
        {10.0, "bridge, causeway, tight bends, gate, parking bay",
         {S(60), CP(), R(40, 90, 2), S(50), CP(), Reset(), Bridge(60), S(30), CP(), L(40, 90, 2), OuterWall(90),
          S(50), CP(), Causeway(120), S(30), CP(), Reset(), R(40, 90, 2), S(40), CP(), S(50), Gate(8), S(30),
          Bay()}},
        // 12: a gorge, two causeways and a hairpin, blocks and a ball along the way.
        {10.0, "gorge, causeways, hairpin, side blocks, ball, gate",
         {S(60), CP(), Causeway(110), S(30), CP(), L(40, 90, 2), S(40), CP(), S(70), SideBlocks(40, 10), CP(),
          Reset(), S(40), CP(), Gorge(70), S(30), CP(), R(32, 180, 4), OuterWall(180), S(40), CP(), Balls(30, -1),
          S(50), CP(), Causeway(100), S(30), CP(), L(40, 90, 2), S(60), Gate(8), S(15), CP()}},
        // 13: two bridges, blocks, a ball and a hairpin.
        {9.5, "two bridges, side blocks, ball, hairpin, gate, causeway",
         {S(60), CP(), Bridge(60), S(30), CP(), R(40, 90, 2), S(40), CP(), Reset(), Balls(25, 1), S(70),
          SideBlocks(40, 9), CP(), L(32, 180, 4), OuterWall(180), S(50), CP(), Bridge(70), S(30), CP(),
          R(40, 60, 2), S(60), Gate(8), S(15), CP(), Reset(), L(40, 60, 2), S(50), CP(), Causeway(90), S(30),
          CP()}},
        // 14: everything at once on a narrow road.
        {9.5, "gorges, causeway, two hairpins, gates, ball, side blocks",
         {S(60), CP(), Gorge(60), S(30), CP(), L(40, 90, 2), S(60), Gate(8), S(15), CP(), Reset(), S(30), CP(),
          Causeway(110), S(30), CP(), R(32, 180, 4), OuterWall(180), S(40), CP(), Balls(30, -1), S(50), CP(),
          Gorge(70), S(30), CP(), L(32, 180, 4), OuterWall(180), S(40), CP(), S(70), SideBlocks(35, 9), CP(),
          Reset(), R(40, 90, 2), S(60), Gate(8), S(15), CP()}},
        // 15: the longest chain, ending in a parking bay.
        {9.0, "bridge, gorge, causeway, two hairpins, gates, parking bay",
         {S(60), CP(), Bridge(60), S(30), CP(), R(40, 90, 2), S(60), Gate(8), S(15), CP(), Reset(), S(30), CP(),
          Causeway(100), S(30), CP(), L(32, 180, 4), OuterWall(180), S(40), CP(), Balls(30, 1), S(50), CP(),
          Gorge(70), S(30), CP(), Reset(), R(32, 180, 4), OuterWall(180), S(40), CP(), S(70), SideBlocks(35, 9),
          CP(), L(40, 90, 2), S(40), CP(), S(50), Gate(8), S(30), Bay()}},
    };
}

// ---------------------------------------------------------------------------------------------
// The builder: lays a description out in the level's own frame
// ---------------------------------------------------------------------------------------------

struct LevelError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

[[noreturn]] void fail(int level, const std::string& what) {
    throw LevelError("level " + std::to_string(level) + ": " + what);
}

class TrackBuilder {
public:
    TrackBuilder(Level& level) : lv_(level) {
        lv_.start = pose_;
        lv_.start.y = kRoadTop;
        // A short stub behind the start point so that the truck is spawned on the road.
        pose_.p = fwd(0) * -kRoadStub;
        straight(kRoadStub);
        pose_ = lv_.start;
        centre_.clear();
        s_ = 0;
    }

    void run(const std::vector<Step>& steps) {
        for (const auto& s : steps) step(s);
        place_checkpoints();
    }

private:
    Level& lv_;
    Pose pose_{{0, 0}, 0, kRoadTop};
    double last_curve_radius_ = 0, last_curve_degrees_ = 0;
    double exit_apron_ = 0, exit_apron_side_ = 0;  // apron to carry into the next straight
    size_t last_straight_ = static_cast<size_t>(-1);
    Pose last_curve_start_;
    // The centre line, sampled every metre, with the inner apron of a curve where there is one.
    struct CentreSample {
        double s;
        Pose pose;
        double apron = 0, side = 0;
        double radius = 0;  // of the curve the sample lies on; 0 on a straight
    };
    std::vector<CentreSample> centre_;
    double s_ = 0;                   // distance driven along the centre line so far
    std::vector<double> check_at_;   // where the truck should turn to the next checkpoint

    void sample(double length, double dy, double apron = 0, double side = 0, double radius = 0) {
        const Pose from = pose_;
        const int n = std::max(1, static_cast<int>(std::ceil(length - 1e-9)));
        for (int i = 1; i <= n; ++i) {
            const double t = length * i / n;
            CentreSample c;
            c.s = s_ + t;
            c.pose.y = from.y + dy * t / length;
            if (radius > 0) {
                const double turn = deg(t / radius) * side;
                const P2 centre = from.p + right_of(from.heading) * (radius * side);
                c.pose.heading = from.heading + turn;
                c.pose.p = centre - right_of(c.pose.heading) * (radius * side);
            } else {
                c.pose.heading = from.heading;
                c.pose.p = from.p + fwd(from.heading) * t;
            }
            c.apron = apron;
            c.side = side;
            c.radius = radius;
            centre_.push_back(c);
        }
        s_ += length;
    }

    // A checkpoint asked for at distance s stands kCheckpointLead further on, along the road as it
    // runs at s (the curve continued on its circle, a straight on its line): the truck turns to the
    // next checkpoint as its nose enters the box, which puts that turn where the description put
    // the checkpoint, and on a curve the pursuit arc from one turning point to the next checkpoint
    // is the curve itself, so the truck leaves the curve on its exit tangent.
    void place_checkpoints() {
        for (double at : check_at_) {
            auto it = std::lower_bound(centre_.begin(), centre_.end(), at - 1e-6,
                                       [](const CentreSample& c, double v) { return c.s < v; });
            if (it == centre_.end()) it = std::prev(centre_.end());
            const CentreSample& c = *it;
            Pose p = c.pose;
            if (c.radius > 0) {
                const P2 centre = c.pose.p + right_of(c.pose.heading) * (c.radius * c.side);
                p.heading = c.pose.heading + deg(kCheckpointLead / c.radius) * c.side;
                p.p = centre - right_of(p.heading) * (c.radius * c.side);
                p.p = p.p + right_of(p.heading) * (c.side * c.apron / 2);
            } else {
                p.p = c.pose.p + fwd(c.pose.heading) * kCheckpointLead;
                // On a ramp the box stands on the surface it reaches.
                auto ahead = std::lower_bound(centre_.begin(), centre_.end(), at + kCheckpointLead - 1e-6,
                                              [](const CentreSample& s, double v) { return s.s < v; });
                if (ahead != centre_.end()) p.y = ahead->pose.y;
            }
            lv_.checkpoints.push_back({p, w() + c.apron + 2 * kKerbWidth});
        }
    }

    double w() const { return lv_.width; }

    // `at`: where along the centre line the piece begins (negative: where the builder stands).
    void add_piece(P2 back, double heading, double length, double y0, double y1, Surface s, double width, bool edges,
                   double extra = 0, double at = -1) {
        RoadPiece p;
        p.r.c = back + fwd(heading) * (length / 2);
        p.r.heading = heading;
        p.r.width = width;
        p.r.length = length + extra;
        p.y0 = y0;
        p.y1 = y1;
        p.surface = s;
        p.edges = edges;
        p.s = at < 0 ? s_ : at;
        p.s_end = p.s + length;
        lv_.road.push_back(p);
    }

    void straight(double length, Surface s = Surface::Road) {
        // The apron of a curve just laid runs on along the first metres of the straight.
        if (exit_apron_ > 0 && s == Surface::Road) {
            const double lead = std::min(length, kApronLead);
            const P2 inward = right_of(pose_.heading) * (exit_apron_side_ * exit_apron_ / 2);
            add_piece(pose_.p + inward, pose_.heading, lead, pose_.y, pose_.y, s, w() + exit_apron_, true);
            sample(lead, 0);
            pose_.p = pose_.p + fwd(pose_.heading) * lead;
            length -= lead;
        }
        exit_apron_ = 0;
        if (length <= 0) return;
        add_piece(pose_.p, pose_.heading, length, pose_.y, pose_.y, s, w(), true);
        sample(length, 0);
        pose_.p = pose_.p + fwd(pose_.heading) * length;
        last_straight_ = lv_.road.size() - 1;
    }

    // Widens the last metres of the straight just laid on the inside of the curve that follows.
    void widen_entry(double apron, double sign) {
        if (last_straight_ + 1 != lv_.road.size()) return;  // the curve does not follow a plain straight
        RoadPiece& prev = lv_.road.back();
        if (prev.surface != Surface::Road || prev.y0 != prev.y1) return;
        const double lead = std::min(prev.r.length, kApronLead);
        const P2 end = prev.r.c + fwd(prev.r.heading) * (prev.r.length / 2);
        prev.r.length -= lead;
        prev.r.c = prev.r.c - fwd(prev.r.heading) * (lead / 2);
        prev.s_end -= lead;
        const P2 inward = right_of(prev.r.heading) * (sign * apron / 2);
        const double heading = prev.r.heading;
        if (prev.r.length <= 0.01) lv_.road.pop_back();
        add_piece(end - fwd(heading) * lead + inward, heading, lead, pose_.y, pose_.y, Surface::Road, w() + apron, true,
                  0, s_ - lead);
    }

    void ramp(double dy) {
        const double length = std::abs(dy) / std::tan(rad(kRampSlopeDeg));
        add_piece(pose_.p, pose_.heading, length, pose_.y, pose_.y + dy, Surface::Deck, w(), true);
        sample(length, dy);
        pose_.p = pose_.p + fwd(pose_.heading) * length;
        pose_.y += dy;
    }

    void curve(double radius, double degrees, int checks) {
        if (radius < w()) fail(lv_.number, "curve radius below the road width");
        last_curve_start_ = pose_;
        last_curve_radius_ = radius;
        last_curve_degrees_ = degrees;
        const double sign = degrees > 0 ? 1 : -1;
        const int pieces = std::max(1, static_cast<int>(std::ceil(std::abs(degrees) / kArcStepDeg - 1e-9)));
        const double step = degrees / pieces;
        const P2 centre = pose_.p + right_of(pose_.heading) * (radius * sign);
        // A curve is paved wider on its inside, as real roads are: a truck heading for the next
        // checkpoint cuts the corner along the chord, and the apron keeps that line on the road.
        const double span = std::abs(degrees) / std::max(1, checks);
        const double apron = std::min(kApronMax, radius * (1 - std::cos(rad(span) / 2)) * kApronFactor + kApronBase);
        const double width = w() + apron;
        widen_entry(apron, sign);
        // Each box spans the chord of its step, lengthened so that the outer edges meet.
        const double chord = 2 * radius * std::sin(rad(std::abs(step)) / 2);
        const double extra = (width + 2 * apron) * std::tan(rad(std::abs(step)) / 2) + 0.05;
        const double arc = rad(std::abs(degrees)) * radius;
        for (int k = 1; k <= checks; ++k) check_at_.push_back(s_ + arc * k / checks);
        const double s0 = s_;
        sample(arc, 0, apron, sign, radius);
        for (int i = 0; i < pieces; ++i) {
            const double h_mid = pose_.heading + step / 2;
            const P2 inward = right_of(h_mid) * (sign * apron / 2);
            add_piece(pose_.p + inward, h_mid, chord, pose_.y, pose_.y, Surface::Road, width, true, extra,
                      s0 + arc * i / pieces);
            const double h_end = pose_.heading + step;
            // Re-derive from the centre so that rounding does not accumulate along long curves.
            pose_.p = centre - right_of(h_end) * (radius * sign);
            pose_.heading = h_end;
        }
        exit_apron_ = apron;
        exit_apron_side_ = sign;
    }

    void checkpoint() { check_at_.push_back(s_); }

    void causeway(double length) {
        const P2 back = pose_.p;
        const size_t first = lv_.road.size();
        straight(length);
        const double off = w() / 2 + kKerbWidth + kWaterGap + kWaterReach / 2;
        for (double side : {-1.0, 1.0}) {
            FailVolume f;
            // Its own pieces, and the ones it meets end to end.
            for (size_t i = first == 0 ? 0 : first - 1; i <= lv_.road.size(); ++i) f.own.push_back(i);
            f.side = side;
            f.kind = FailKind::WaterBeside;
            f.r.heading = pose_.heading;
            f.r.c = back + fwd(pose_.heading) * (length / 2) + right_of(pose_.heading) * (off * side);
            f.r.width = kWaterReach;
            f.r.length = length;
            lv_.fail.push_back(f);
        }
    }

    void elevated(double deck, double height, FailKind under) {
        ramp(height);
        const P2 back = pose_.p;
        straight(deck, Surface::Deck);
        FailVolume f;
        // The deck and the two ramps.
        for (size_t i = lv_.road.size() - 2; i <= lv_.road.size(); ++i) f.own.push_back(i);
        ramp(-height);
        f.kind = under;
        f.r.heading = pose_.heading;
        f.r.c = back + fwd(pose_.heading) * (deck / 2);
        // Under the deck only: the ramps stand on land, so a truck that slips off a ramp lands on grass.
        f.r.length = deck - 2.0;
        f.r.width = 2 * kRiverReach;
        lv_.fail.push_back(f);
    }

    void gate(double gap) {
        if (gap + 2 * kBarrierSize[0] > w() + 2 * kKerbWidth + 4)
            fail(lv_.number, "gate wider than the road");
        for (double side : {-1.0, 1.0}) {
            Barrier b;
            b.r.heading = pose_.heading;
            b.r.c = pose_.p + right_of(pose_.heading) * (side * (gap / 2 + kBarrierSize[0] / 2));
            b.r.width = kBarrierSize[0];
            b.r.length = kBarrierSize[2];
            lv_.barriers.push_back(b);
        }
    }

    void outer_wall(double degrees) {
        if (std::abs(degrees - last_curve_degrees_) > 1e-6 && std::abs(degrees + last_curve_degrees_) > 1e-6)
            fail(lv_.number, "an outer wall must follow the curve it lines");
        const double sign = last_curve_degrees_ > 0 ? 1 : -1;
        const Pose s = last_curve_start_;
        const P2 centre = s.p + right_of(s.heading) * (last_curve_radius_ * sign);
        const double r_wall = last_curve_radius_ + w() / 2 + kKerbWidth + 1.5 + kBarrierSize[0] / 2;
        const double arc_len = rad(std::abs(last_curve_degrees_)) * r_wall;
        const int blocks = std::max(2, static_cast<int>(arc_len / 7.0));
        for (int i = 0; i <= blocks; ++i) {
            const double h = s.heading + last_curve_degrees_ * i / blocks;
            Barrier b;
            b.r.heading = h;
            b.r.c = centre - right_of(h) * (r_wall * sign);
            b.r.width = kBarrierSize[0];
            b.r.length = kBarrierSize[2];
            lv_.barriers.push_back(b);
        }
    }

    void side_blocks(double length, double spacing) {
        const int count = std::max(1, static_cast<int>(length / spacing));
        for (int i = 0; i < count; ++i) {
            const P2 at = pose_.p - fwd(pose_.heading) * (spacing * (i + 0.5));
            const double side = (i % 2 == 0) ? 1.0 : -1.0;
            Barrier b;
            b.r.heading = pose_.heading;
            // The blocks stand on the road's edge and narrow it: a lane of w - 2 m stays free.
            b.r.c = at + right_of(pose_.heading) * (side * (w() / 2 - 1.0 + kBarrierSize[0] / 2));
            b.r.width = kBarrierSize[0];
            b.r.length = kBarrierSize[2];
            b.look = level_dressing::BlockLook::Crate;  // cargo left on the road, not a road barrier
            lv_.barriers.push_back(b);
        }
    }

    void balls(double ahead, double side) {
        const P2 cross = pose_.p + fwd(pose_.heading) * ahead;
        const double roll_heading = pose_.heading + (side > 0 ? -90.0 : 90.0);  // rolls from `side` across
        const double edge = w() / 2 + kKerbWidth;
        BallRun run;
        run.crossing = cross;
        const double rise = kBallRampLength * std::sin(rad(kBallRampSlopeDeg));
        const P2 ramp_foot = cross + right_of(pose_.heading) * (side * (edge + 0.5));
        const P2 ramp_mid = ramp_foot - fwd(roll_heading) * (kBallRampLength * std::cos(rad(kBallRampSlopeDeg)) / 2);
        run.ramp.c = ramp_mid;
        run.ramp.heading = roll_heading;
        run.ramp.width = 3.0;
        run.ramp.length = kBallRampLength * std::cos(rad(kBallRampSlopeDeg));
        run.ramp_pitch = kBallRampSlopeDeg;  // nose down in the rolling direction
        run.ramp_center_y = rise / 2;
        run.ramp_length = kBallRampLength;
        run.ramp_top.p = ramp_foot - fwd(roll_heading) * (kBallRampLength * std::cos(rad(kBallRampSlopeDeg)) - 1.0);
        run.ramp_top.heading = roll_heading;
        run.ramp_top.y = rise;
        lv_.balls.push_back(run);
        // The catcher on the far side: an Over_Collision block that removes the ball.
        Barrier b;
        b.r.heading = pose_.heading;
        b.r.c = cross - right_of(pose_.heading) * (side * (edge + 3.0 + kBarrierSize[0] / 2));
        b.r.width = kBarrierSize[0];
        b.r.length = 6.0;
        lv_.barriers.push_back(b);
    }

    void bay() {
        // The lot continues the road; the bay stands at its far half, in line with the road so
        // that a truck drives straight in.
        lv_.lot_entry = pose_;
        add_piece(pose_.p, pose_.heading, kLotLength, pose_.y, pose_.y, Surface::Lot, kLotWidth, true);
        Pose b = pose_;
        b.p = pose_.p + fwd(pose_.heading) * (kLotLength - kBayLength / 2 - 3.0);
        lv_.bay = b;
        pose_.p = pose_.p + fwd(pose_.heading) * kLotLength;
    }

    void step(const Step& s) {
        if (lv_.bay) fail(lv_.number, "nothing may follow the parking bay");
        switch (s.op) {
            case Op::Straight: straight(s.a); break;
            case Op::Curve: curve(s.a, s.b, s.n); break;
            case Op::Causeway: causeway(s.a); break;
            case Op::Bridge: elevated(s.a, s.b, FailKind::RiverUnder); break;
            case Op::Gorge: elevated(s.a, s.b, FailKind::ChasmUnder); break;
            case Op::Check: checkpoint(); break;
            case Op::Reset: lv_.resets.push_back(pose_); break;
            case Op::Gate: gate(s.a); break;
            case Op::OuterWall: outer_wall(s.a); break;
            case Op::SideBlocks: side_blocks(s.a, s.b); break;
            case Op::Balls: balls(s.a, s.b); break;
            case Op::Bay: bay(); break;
        }
    }
};

// ---------------------------------------------------------------------------------------------
// Route proof: a simplified autopilot drives the chain
// ---------------------------------------------------------------------------------------------

// Whether two rectangles come closer than `margin` (separating axis test on their four axes).
bool overlaps(const OrientedRect& a, const OrientedRect& b, double margin) {
    for (double h : {a.heading, a.heading + 90, b.heading, b.heading + 90}) {
        const P2 axis = fwd(h);
        double amin = 1e18, amax = -1e18, bmin = 1e18, bmax = -1e18;
        for (auto c : a.corners()) {
            amin = std::min(amin, dot(c, axis));
            amax = std::max(amax, dot(c, axis));
        }
        for (auto c : b.corners()) {
            bmin = std::min(bmin, dot(c, axis));
            bmax = std::max(bmax, dot(c, axis));
        }
        if (amax + margin < bmin || bmax + margin < amin) return false;
    }
    return true;
}

// The road must not run over itself: pieces that lie far apart along the centre line keep
// kRoadSpacing between them.
void check_no_crossing(const Level& lv) {
    for (size_t i = 0; i < lv.road.size(); ++i)
        for (size_t j = i + 1; j < lv.road.size(); ++j) {
            const auto& a = lv.road[i];
            const auto& b = lv.road[j];
            const double apart = std::max(a.s, b.s) - std::min(a.s_end, b.s_end);
            if (apart < kRoadNeighbourhood) continue;
            if (overlaps(a.r, b.r, kRoadSpacing)) {
                char msg[160];
                std::snprintf(msg, sizeof msg, "the road at (%.0f, %.0f) runs into the road at (%.0f, %.0f)", a.r.c.x,
                              a.r.c.z, b.r.c.x, b.r.c.z);
                fail(lv.number, msg);
            }
        }
}

// A river or a lake must not reach another part of the road (where the route winds back past a
// bridge, the water under it would swallow the road beside it): each failure volume is narrowed
// until it keeps kFailVolumeClearance from every road piece it does not belong to.
void fit_fail_volumes(Level& lv) {
    for (auto& f : lv.fail) {
        auto clashes = [&] {
            for (size_t i = 0; i < lv.road.size(); ++i) {
                if (std::find(f.own.begin(), f.own.end(), i) != f.own.end()) continue;
                if (overlaps(f.r, lv.road[i].r, kFailVolumeClearance)) return true;
            }
            return false;
        };
        while (clashes()) {
            if (f.r.width - 2.0 < kFailVolumeMinWidth) {
                char msg[200];
                std::snprintf(msg, sizeof msg,
                              "the water or chasm at (%.0f, %.0f) cannot keep clear of the rest of the road; "
                              "move the sections apart",
                              f.r.c.x, f.r.c.z);
                fail(lv.number, msg);
            }
            f.r.width -= 2.0;
            // Beside a causeway the inner edge stays where it is; under a deck both sides give way.
            if (f.kind == FailKind::WaterBeside) f.r.c = f.r.c - right_of(f.r.heading) * (f.side * 1.0);
        }
    }
}

// The simplified autopilot follows the rules of the real one (engine/vehicle/autopilot.cpp): it
// steers along the arc through the active target that is tangent to its heading (pure pursuit),
// limits that curvature so that the sideways acceleration stays below its grip limit at the
// current speed, and aims for the speed at which the arc stays below it, reaching it with finite
// acceleration and braking (so a truck that arrives fast at a sharp turn swings wide, as the real
// one does). It switches to the next target when the truck's nose enters a checkpoint's box. The
// truck's centre must stay on a road piece with its side inside the edge, and clear of barriers,
// catchers, ball ramps and the water beside a causeway; the time it takes must fit the clock.
void prove_route(Level& lv) {
    std::vector<P2> targets;
    std::vector<const Checkpoint*> boxes;
    for (auto& c : lv.checkpoints) {
        targets.push_back(c.pose.p);
        boxes.push_back(&c);
    }
    if (lv.bay) {
        targets.push_back(lv.bay->p);
        boxes.push_back(nullptr);
    }
    if (targets.empty()) fail(lv.number, "no checkpoint and no bay");

    std::vector<OrientedRect> keep_clear;
    for (auto& b : lv.barriers) keep_clear.push_back(b.r);
    for (auto& b : lv.balls) keep_clear.push_back(b.ramp);
    for (auto& f : lv.fail)
        if (f.kind == FailKind::WaterBeside) keep_clear.push_back(f.r);
    for (auto& a : lv.actors.keep_clear) keep_clear.push_back({{a.x, a.z}, a.heading, a.width, a.length});

    P2 p = lv.start.p;
    double heading = lv.start.heading;
    double v = 0;  // m/s
    lv.route.clear();
    size_t target = 0;
    double travelled = 0, seconds = 0;
    const char* trace_level = std::getenv("GEN_LEVEL_TRACE");  // prints the simulated drive of one level
    const bool trace = trace_level && std::atoi(trace_level) == lv.number;
    const double min_radius = kSimWheelbase / std::tan(rad(kSimMaxSteerDeg));
    while (target < targets.size()) {
        const P2 to = targets[target] - p;
        const double distance = len(to);
        const double bearing = std::remainder(deg(std::atan2(to.x, to.z)) - heading, 360.0);
        const double turn = std::min(std::abs(bearing), 90.0);
        const double pursuit_radius =
            turn >= 90.0 ? min_radius : std::max(distance / std::max(2 * std::sin(rad(turn)), 1e-4), min_radius);
        double curvature = std::min(1 / pursuit_radius, kSimLateralAccel / std::max(v * v, 0.01));
        double wanted = std::max(std::min(kSimTopSpeed, std::sqrt(kSimLateralAccel * pursuit_radius)), kSimMinSpeed);
        if (!boxes[target]) wanted = std::min(wanted, std::max(std::sqrt(2 * kSimParkDecel * distance), 1.1));
        const double dt = kSimStep / std::max(v, 0.5);
        v = v < wanted ? std::min(wanted, v + kSimAccel * dt) : std::max(wanted, v - kSimBrake * dt);
        heading += deg(curvature * kSimStep) * (bearing >= 0 ? 1 : -1);
        p = p + fwd(heading) * kSimStep;
        travelled += kSimStep;
        seconds += dt;
        if (std::fmod(travelled, 1.0) < kSimStep / 2) lv.route.push_back(p);
        if (travelled > 6000) fail(lv.number, "the route never reaches its target");

        if (trace && std::fmod(travelled, 2.0) < kSimStep / 2)
            std::fprintf(stderr, "  %6.1f m %5.1f s  (%7.1f, %7.1f) heading %6.1f  %4.1f m/s  target %zu\n", travelled,
                         seconds, p.x, p.z, heading, v, target + 1);
        // On the road, with the truck's side inside the edge.
        double best = -1e9;
        for (auto& piece : lv.road) {
            const P2 l = piece.r.to_local(p);
            if (std::abs(l.z) > piece.r.length / 2) continue;
            best = std::max(best, piece.r.width / 2 - std::abs(l.x) - kTruckHalfWidth);
        }
        lv.min_edge_margin = std::min(lv.min_edge_margin, best);
        if (best < kRoadMargin) {
            char msg[160];
            std::snprintf(msg, sizeof msg, "route leaves the road at (%.1f, %.1f) after %.0f m, toward target %zu",
                          p.x, p.z, travelled, target + 1);
            fail(lv.number, msg);
        }
        for (auto& r : keep_clear) {
            const double clear = r.distance(p) - kTruckHalfWidth;
            lv.min_hazard_clearance = std::min(lv.min_hazard_clearance, clear);
            if (clear < kHazardClearance) {
                char msg[160];
                std::snprintf(msg, sizeof msg,
                              "route passes %.2f m from the hazard at (%.1f, %.1f) at (%.1f, %.1f) after %.0f m",
                              clear, r.c.x, r.c.z, p.x, p.z, travelled);
                fail(lv.number, msg);
            }
        }
        // A ball crosses the road at the start of the level and is gone by kBallGoneSeconds: the
        // truck must not get there before.
        for (auto& b : lv.balls)
            if (len(b.crossing - p) < kBallCrossingReach && seconds < kBallGoneSeconds) {
                char msg[160];
                std::snprintf(msg, sizeof msg, "the truck reaches the ball's path at (%.0f, %.0f) after only %.1f s",
                              b.crossing.x, b.crossing.z, seconds);
                fail(lv.number, msg);
            }
        // Reached: the nose is in the checkpoint's box, or the truck stands on the bay's centre.
        if (boxes[target]) {
            OrientedRect box{boxes[target]->pose.p, boxes[target]->pose.heading, boxes[target]->width,
                             kCheckpointDepth};
            if (box.contains(p + fwd(heading) * kTruckHalfLength, 0) || box.contains(p, 0)) ++target;
        } else if (distance < 1.0) {
            ++target;
        }
    }
    lv.route_length = travelled;
    lv.route_seconds = seconds;
    const double budget = kLevelSeconds[static_cast<size_t>(lv.number - 1)] * kTimeMargin;
    if (seconds > budget) {
        char msg[160];
        std::snprintf(msg, sizeof msg, "route of %.0f m takes %.0f s; the budget is %.0f s", travelled, seconds, budget);
        fail(lv.number, msg);
    }
}

// ---------------------------------------------------------------------------------------------
// Layout: every level in its own region of the world
// ---------------------------------------------------------------------------------------------

void measure(Level& lv) {
    lv.min_x = lv.min_z = 1e9;
    lv.max_x = lv.max_z = -1e9;
    auto grow = [&](const OrientedRect& r) {
        for (auto c : r.corners()) {
            lv.min_x = std::min(lv.min_x, c.x);
            lv.max_x = std::max(lv.max_x, c.x);
            lv.min_z = std::min(lv.min_z, c.z);
            lv.max_z = std::max(lv.max_z, c.z);
        }
    };
    for (auto& p : lv.road) grow(p.r);
    for (auto& f : lv.fail) grow(f.r);
    for (auto& b : lv.barriers) grow(b.r);
    for (auto& b : lv.balls) grow(b.ramp);
    lv.min_x -= kGroundMargin;
    lv.min_z -= kGroundMargin;
    lv.max_x += kGroundMargin;
    lv.max_z += kGroundMargin;
}

// Places the levels on a grid of equal cells, row by row, the grid centred on the world origin.
void lay_out(std::vector<Level>& levels) {
    double cell_x = 0, cell_z = 0;
    for (auto& lv : levels) {
        measure(lv);
        cell_x = std::max(cell_x, lv.max_x - lv.min_x + kLevelGap);
        cell_z = std::max(cell_z, lv.max_z - lv.min_z + kLevelGap);
    }
    cell_x = std::ceil(cell_x / 50.0) * 50.0;
    cell_z = std::ceil(cell_z / 50.0) * 50.0;
    const int rows = (static_cast<int>(levels.size()) + kLevelColumns - 1) / kLevelColumns;
    for (size_t i = 0; i < levels.size(); ++i) {
        auto& lv = levels[i];
        const int col = static_cast<int>(i) % kLevelColumns, row = static_cast<int>(i) / kLevelColumns;
        const double cx = (col - (kLevelColumns - 1) / 2.0) * cell_x;
        const double cz = (row - (rows - 1) / 2.0) * cell_z;
        // The level's own bounding box centred in its cell, on whole metres.
        lv.offset = {std::round(cx - (lv.min_x + lv.max_x) / 2), std::round(cz - (lv.min_z + lv.max_z) / 2)};
    }
}

// ---------------------------------------------------------------------------------------------
// Building all levels
// ---------------------------------------------------------------------------------------------

std::string track_path(int n);
std::string level_mode_path(int n);

// What the actor placement needs to know of a level: its road and everything actors keep away from.
level_actors::Site actor_site(const Level& lv) {
    auto area = [](const OrientedRect& r) { return level_actors::Area{r.c.x, r.c.z, r.heading, r.width, r.length}; };
    level_actors::Site site;
    site.number = lv.number;
    site.road_width = lv.width;
    site.kerb = kKerbWidth;
    site.root_path = track_path(lv.number);
    site.mode_path = level_mode_path(lv.number);
    for (auto& p : lv.road)
        site.road.push_back({area(p.r), p.y0, p.surface == Surface::Road && p.y0 == p.y1 && std::abs(p.y0 - kRoadTop) < 1e-6,
                             p.r.width <= lv.width + 1e-6, p.s, p.s_end});
    for (auto& f : lv.fail) site.taken.push_back(area(f.r));
    for (auto& b : lv.barriers) site.taken.push_back(area(b.r));
    for (auto& b : lv.balls) {
        site.taken.push_back(area(b.ramp));
        site.taken.push_back({b.crossing.x, b.crossing.z, b.ramp.heading, 8.0, 2 * (lv.width + 20.0)});  // its roll
    }
    for (auto& c : lv.checkpoints) site.taken.push_back({c.pose.p.x, c.pose.p.z, c.pose.heading, c.width, kCheckpointDepth});
    for (auto& r : lv.resets) site.taken.push_back({r.p.x, r.p.z, r.heading, lv.width + 2 * kKerbWidth, kResetDepth});
    if (lv.bay) site.taken.push_back({lv.bay->p.x, lv.bay->p.z, lv.bay->heading, kLotWidth, kLotLength * 2});
    site.taken.push_back({lv.start.p.x, lv.start.p.z, lv.start.heading, lv.width + 10.0, 40.0});
    for (auto& p : lv.route) site.route.push_back({p.x, p.z});
    site.route_clearance = kTruckHalfWidth + kHazardClearance;
    return site;
}

std::vector<Level> build_levels() {
    const auto descs = level_descriptions();
    if (descs.size() != static_cast<size_t>(kLevelCount)) fail(0, "there must be fifteen level descriptions");
    std::vector<Level> levels;
    std::vector<std::string> errors;
    for (size_t i = 0; i < descs.size(); ++i) {
        Level lv;
        lv.number = static_cast<int>(i) + 1;
        lv.width = descs[i].width;
        lv.summary = descs[i].summary;
        try {
            TrackBuilder(lv).run(descs[i].steps);
            check_no_crossing(lv);
            fit_fail_volumes(lv);
            if (lv.checkpoints.empty() && !lv.bay) fail(lv.number, "a level needs checkpoints or a bay");
            // The actors' hazards keep clear of the simulated drive; the second proof checks it.
            prove_route(lv);
            lv.actors = level_actors::plan(actor_site(lv));
            prove_route(lv);
        } catch (const LevelError& e) {
            errors.push_back(e.what());
        }
        levels.push_back(std::move(lv));
    }
    // Every broken level is listed before the tool gives up, so one run shows all the work left.
    if (!errors.empty()) {
        for (auto& e : errors) std::fprintf(stderr, "gen_level_scenes: %s\n", e.c_str());
        std::exit(1);
    }
    lay_out(levels);
    return levels;
}


// ---------------------------------------------------------------------------------------------
// Emitting: small shapes
// ---------------------------------------------------------------------------------------------

V3 at(P2 p, double y) { return {p.x, y, p.z}; }

std::string numbered(const char* prefix, int n, int digits = 2) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%s_%0*d", prefix, digits, n);
    return buf;
}

enum class Solid { None, Collider, Trigger };

// A box centred on its object: a collider (solid or trigger) and a visual of the same size.
Obj box(const std::string& name, V3 pos, V3 euler, V3 size, const std::string& material, Solid solid) {
    Obj o(name);
    o.pos(pos);
    if (euler.x != 0 || euler.y != 0 || euler.z != 0) o.rot(euler);
    if (solid != Solid::None) o.add(sj::box_collider(size, {}, solid == Solid::Trigger));
    if (!material.empty()) o.add(sj::mesh_renderer("box", size, {material}));
    return o;
}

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

// ---------------------------------------------------------------------------------------------
// Emitting: one level
// ---------------------------------------------------------------------------------------------

std::string level_name(int n) { return numbered("LVL", n); }
std::string track_path(int n) { return sj::path({"TRACKS", level_name(n)}); }
std::string checkpoint_set_path(int n) { return sj::path({"CHECKPOINTS", numbered("CHK", n)}); }
std::string start_path(int n) { return sj::path({"LVL_START_POS", numbered("START", n)}); }
std::string reset_points_path(int n) { return sj::path({track_path(n), "RESET_POINTS"}); }
std::string level_mode_path(int n) { return sj::path({track_path(n), "LEVEL_MODE"}); }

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

// ---------------------------------------------------------------------------------------------
// Emitting: the sound manager (first object of every scene)
// ---------------------------------------------------------------------------------------------

// "SOUND": the Sound_Manager and its sources. The first copy created lives on through every scene
// load; the copies in later scenes destroy themselves. The two music sources follow the
// listener's master volume, so the level's game-over and the end of the level-complete sequence
// (master volume 0) silence them; the one-shots do not, so that the game-over and click sounds
// that play while the master volume is 0 are still heard.
Obj sound_object() {
    struct Source {
        const char* field;
        sj::SourceSettings s;
    };
    const std::vector<Source> sources = {
        {"BG_Sound", {"menu_music", 0.7, true, true, true}},
        {"BT_Sound", {"click", 1.0, false, false, false}},
        {"BT_Sound_2", {"alert", 1.0, false, false, false}},
        {"BT_Buy_Sound", {"buy", 1.0, false, false, false}},
        {"BT_SpinWheel", {"spin", 1.0, false, false, false}},
        {"LVL_Complete", {"level_complete", 1.0, false, false, false}},
        {"GAME_OVER", {"game_over", 1.0, false, false, false}},
        {"Clock", {"clock", 1.0, false, false, false}},
        {"Playarea_BG", {"level_music_1", 0.0, true, false, true}},
        {"Horn_S", {"horn", 1.0, false, false, false}},
        {"POINT_Collect_S", {"point_collect", 1.0, false, false, false}},
    };
    Obj o(kSoundObject);
    Comp manager("Sound_Manager");
    for (auto& src : sources) manager.set(src.field, sj::path({kSoundObject, src.field}));
    manager.set("Playarea_Clip", Json::array({"level_music_1", "level_music_2", "level_music_3"}));
    o.comment("First in every scene, so that its manager is created before any caller looks it up.").add(manager);
    for (auto& src : sources) {
        Obj s(src.field);
        s.add(sj::audio_source(src.s));
        o.child(s);
    }
    return o;
}

// ---------------------------------------------------------------------------------------------
// Emitting: the level's HUD and panels
// ---------------------------------------------------------------------------------------------

const Rgba kWhite{1, 1, 1, 1};
const Rgba kGold{1.0, 0.82, 0.2, 1};
const Rgba kWindow{0.1, 0.12, 0.18, 0.95};
const Rgba kBackdrop{0, 0, 0, 0.55};
const Rgba kGreenButton{0.15, 0.6, 0.25, 1};
const Rgba kBlueButton{0.15, 0.45, 0.85, 1};
const Rgba kGreyButton{0.35, 0.38, 0.45, 1};
const Rgba kOrangeButton{0.9, 0.5, 0.1, 1};

Json controller_call(const std::string& handler) { return sj::call(kControllerObject, "PlayArea." + handler); }

// A strip across the top of its parent, `top` pixels down.
Rect strip(double top, double height) { return {0, 0, 1, 0, 0, top, 0, top + height}; }

// The HUD's speedometer (its dial art is drawn for this scale and sweep).
constexpr double kSpeedoSize = 130;
constexpr double kSpeedoFullKmh = 160;
constexpr double kSpeedoSweepDeg = 240;

Obj hud() {
    Obj h = sj::canvas_object("HUD", 0);
    h.child(sj::image("Top_Bar", strip(0, 60), {0, 0, 0, 0.35}));
    h.child(sj::text("Time_TXT", Rect::at(0.5, 0, 340, 44, 0, 30), "TIME - 00:00", 30, kWhite));

    Obj coins("Coins");
    coins.add(sj::rect_transform(Rect::top_left(16, 8, 320, 80)))
        .add(Comp("DriftCoin_Calculation")
                 .set("TotalCoin_TXT", "HUD/Coins/TotalCoin_TXT")
                 .set("DriftCoin_TXT", "HUD/Coins/DriftCoin_TXT")
                 .set("DriftCoinAnim_Obj", "HUD/Coins/DriftCoinAnim_Obj"));
    coins.child(sj::text("TotalCoin_TXT", Rect::top_left(0, 0, 300, 40), "COIN : 0", 24, kGold, "middle_left"));
    coins.child(sj::text("DriftCoin_TXT", Rect::top_left(0, 62, 200, 30), "DRIFT  +0", 20, kWhite, "middle_left"));
    Obj anim = sj::image("DriftCoinAnim_Obj", Rect::top_left(150, 62, 30, 30), kWhite, "coin");
    anim.active(false);
    coins.child(anim);
    h.child(coins);

    Obj target = sj::text("Target_Text", Rect::top_left(16, 104, 260, 30), "Target - 0/0", 20, kWhite, "middle_left");
    target.add(Comp("Text_Label"));
    h.child(target);

    Obj wheel = sj::image("Steering_Wheel", Rect::bottom_left(24, 24, 120, 120), kWhite, "steering_wheel");
    wheel.add(Comp("Steering_Rotate"));
    h.child(wheel);

    // The speedometer: the dial and a needle that Speedometer turns (the dial's scale is drawn for
    // these angles by tools/gen_ui_art.cpp), and the speed in figures. Above the steering display,
    // clear of the on-screen controls along the bottom and the minimap and pedals on the right.
    Obj speedo("Speedometer");
    speedo.add(sj::rect_transform(Rect::bottom_left(20, 160, kSpeedoSize, kSpeedoSize)))
        .add(Comp("Speedometer")
                 .set("Speed_TXT", "HUD/Speedometer/Speed_TXT")
                 .set("Needle", "HUD/Speedometer/Needle")
                 .set("full_scale_kmh", kSpeedoFullKmh)
                 .set("needle_zero_deg", kSpeedoSweepDeg / 2)
                 .set("needle_full_deg", -kSpeedoSweepDeg / 2));
    speedo.child(sj::image("Dial", Rect::fill(), kWhite, "speedo_dial"));
    speedo.child(sj::image("Needle", Rect::fill(), kWhite, "speedo_needle"));
    speedo.child(sj::text("Speed_TXT", Rect{0, 1, 1, 1, 0, -50, 0, -24}, "0", 24, kWhite));
    speedo.child(sj::text("Unit", Rect{0, 1, 1, 1, 0, -27, 0, -10}, "km/h", 13, kWhite));
    h.child(speedo);
    h.child(level_touch::touch_controls("HUD"));

    // The back key pauses a running level (BackButton); each panel's own way back lies above it.
    Obj pause = sj::button("BT_Pause", Rect::top_right(16, 8, 64, 64), "", {controller_call("BT_Pause")}, kGreyButton, 28);
    pause.child(sj::image("Icon", Rect::at(0.5, 0.5, 40, 40), kWhite, "pause"));
    h.child(pause.add(Comp("BackButton")));
    return h;
}

// A dialog: a backdrop that shields the HUD, and a window with a title and its buttons.
struct DialogButton {
    std::string name, caption, handler;
    Rgba colour;
    Rect rect;
    bool pulses = false;  // carries Scale_Animation
    bool back = false;    // the panel's way back: the back key clicks it (BackButton)
};

Obj dialog(const std::string& name, const std::string& title, const std::string& subtitle,
           const std::vector<DialogButton>& buttons) {
    Obj can = sj::canvas_object(name, 10, false);
    // The end panels come up after the interstitial and promotion that follow them, not beneath.
    if (name == "LVL_Complete_Can" || name == "LVL_Failed_Can") can.add(Comp("After_Adverts"));
    can.child(sj::panel("Backdrop", Rect::fill(), kBackdrop));
    Obj window = sj::panel("Window", Rect::at(0.5, 0.5, 520, 380), kWindow, sj::kPanelSprite);
    window.child(sj::text("Title", strip(20, 50), title, 36, kGold));
    if (!subtitle.empty()) window.child(sj::text("Subtitle", strip(72, 30), subtitle, 20, kWhite));
    // The failed panel says why the run ended, where the other panels keep their subtitle.
    if (name == "LVL_Failed_Can") {
        const std::string reason = name + "/Window/Reason_TXT";
        window.child(sj::text("Reason_TXT", strip(72, 30), "", 22, kWhite).add(Comp("Fail_Reason").set("Reason_TXT", reason)));
    }
    for (auto& b : buttons) {
        Obj button = sj::button(b.name, b.rect, b.caption, {controller_call(b.handler)}, b.colour);
        if (b.pulses) button.add(Comp("Scale_Animation"));
        if (b.back) button.add(Comp("BackButton"));
        window.child(button);
    }
    can.child(window);
    return can;
}

Rect wide_button(double y) { return Rect::at(0.5, 0, 320, 56, 0, y); }
Rect half_button(double y, double side) { return Rect::at(0.5, 0, 150, 56, side * 85, y); }

std::vector<Obj> panels() {
    return {
        dialog("LVL_Complete_Can", "LEVEL COMPLETE", "CASH : 0",
               {{"BT_Next", "NEXT", "BT_Next", kGreenButton, wide_button(130)},
                {"DoubleCash_BT", "DOUBLE CASH", "BT_DoubleCash", kOrangeButton, wide_button(200), true},
                {"BT_Restart", "RESTART", "BT_Restart", kBlueButton, half_button(290, -1)},
                {"BT_Home", "HOME", "BT_Home", kGreyButton, half_button(290, 1), false, true}}),
        dialog("LVL_Failed_Can", "LEVEL FAILED", "",
               {{"WatchVideo_BT", "CONTINUE (VIDEO)", "Watch_Video_Continue_Car", kOrangeButton, wide_button(150), true},
                {"BT_Restart", "RESTART", "BT_Restart", kBlueButton, half_button(270, -1)},
                {"BT_Home", "HOME", "BT_Home", kGreyButton, half_button(270, 1), false, true}}),
        dialog("Pause_Can", "PAUSED", "",
               {{"BT_Resume", "RESUME", "BT_Resume", kGreenButton, wide_button(150), false, true},
                {"BT_Restart", "RESTART", "BT_Restart", kBlueButton, half_button(270, -1)},
                {"BT_Home", "HOME", "BT_Home", kGreyButton, half_button(270, 1)}}),
        dialog("RateUS_Can", "ENJOYING HAULER?", "Tell us in the store",
               {{"BT_RateUS_YES", "RATE NOW", "BT_RateUS_YES", kGreenButton, wide_button(150)},
                {"BT_RateUS_Later", "LATER", "BT_RateUS_Later", kBlueButton, half_button(260, -1), false, true},
                {"BT_RateUS_Never", "NEVER", "BT_RateUS_Never", kGreyButton, half_button(260, 1)}}),
    };
}

// ---------------------------------------------------------------------------------------------
// Emitting: the trucks (templates Truck_1 .. Truck_4, numbered as the shop numbers them)
// ---------------------------------------------------------------------------------------------

// Upgrade values the menu seeds (engine force N, top speed km/h, brake force N); each truck
// scales them, so a bought upgrade helps every truck and the trucks stay apart.
constexpr double kSeedEngine = 4000, kSeedSpeed = 160, kSeedBrake = 3000;

struct TruckModel {
    double mass;                     // kg
    double width, height, length;    // chassis box, m
    double clearance;                // chassis bottom above the ground, m
    double wheelbase, track, wheel_radius;
    double engine_scale, speed_scale, brake_scale;
    double max_steer_deg;
    int paint;                       // default paint (slot 0) before the stored colour is applied
    const char* cargo;               // the cargo box's own colour: the trucks differ whatever the paint
    const char* summary;
};

constexpr std::array<TruckModel, 4> kTrucks = {{
    {1500, 2.1, 1.1, 4.6, 0.45, 2.9, 1.75, 0.40, 1.5, 0.75, 2.5, 35, 1, "Cargo_1", "light pickup"},
    {1900, 2.3, 1.3, 5.4, 0.50, 3.4, 1.90, 0.45, 2.0, 0.80, 3.0, 34, 2, "Cargo_2", "box van"},
    {2400, 2.5, 1.5, 6.2, 0.55, 3.9, 2.00, 0.50, 2.6, 0.85, 3.5, 33, 3, "Cargo_3", "tipper"},
    {3000, 2.7, 1.7, 7.2, 0.60, 4.4, 2.20, 0.55, 3.4, 0.90, 4.0, 32, 4, "Cargo_4", "heavy hauler"},
}};
// The drawn models are built from the same dimensions.
constexpr bool shapes_match() {
    for (size_t i = 0; i < kTrucks.size(); ++i) {
        const auto& a = kTrucks[i];
        const auto& b = truck_shapes::kShapes[i];
        if (a.width != b.width || a.height != b.height || a.length != b.length || a.clearance != b.clearance ||
            a.wheelbase != b.wheelbase || a.track != b.track || a.wheel_radius != b.wheel_radius)
            return false;
    }
    return true;
}
static_assert(shapes_match(), "tools/truck_shapes.h must give the trucks' dimensions as kTrucks does");
// The route proof assumes the largest truck.
static_assert(kTrucks[3].wheelbase <= kSimWheelbase && kTrucks[3].width / 2 <= kTruckHalfWidth &&
                  kTrucks[3].length / 2 <= kTruckHalfLength,
              "the route proof must assume a truck at least as large as truck 4");

std::string paint_name(int n) { return numbered("Paint", n, 1); }

Json truck_template(int number) {
    const TruckModel& t = kTrucks[static_cast<size_t>(number - 1)];
    Obj root(numbered("Truck", number, 1));
    char comment[160];
    std::snprintf(comment, sizeof comment, "Truck %d, %s: %.0f kg, %.0f N, %.0f km/h, %.0f N brakes.", number, t.summary,
                  t.mass, kSeedEngine * t.engine_scale, kSeedSpeed * t.speed_scale, kSeedBrake * t.brake_scale);
    root.comment(comment).tag(kTagPlayer);
    root.add(sj::rigid_body(t.mass));
    // The chassis: the body collider on the root (tagged "Player", which the checkpoints and the
    // failure volumes test). The root's origin is on the ground between the wheels.
    root.add(sj::box_collider({t.width, t.height, t.length}, {0, t.clearance + t.height / 2, 0}));
    Json paints = Json::array();
    for (int i = 1; i <= kPaintCount; ++i) paints.push_back(paint_name(i));
    root.add(Comp("Vehicle_Controller")
                 .set("engine_force", kSeedEngine * t.engine_scale)
                 .set("top_speed_kmh", kSeedSpeed * t.speed_scale)
                 .set("brake_force", kSeedBrake * t.brake_scale)
                 .set("max_steer_deg", t.max_steer_deg)
                 .set("wheel_radius", t.wheel_radius)
                 .set("suspension_rest_length", 0.3)
                 .set("wheel_fl", "FL_WHEEL")
                 .set("wheel_fr", "FR_WHEEL")
                 .set("wheel_rl", "RL_WHEEL")
                 .set("wheel_rr", "RR_WHEEL")
                 .set("player_controlled", true)
                 .set("engine_force_key", "CAR_1_ENGINE")
                 .set("top_speed_key", "CAR_1_SPEED")
                 .set("brake_force_key", "CAR_1_BRAKE")
                 .set("engine_force_scale", t.engine_scale)
                 .set("top_speed_scale", t.speed_scale)
                 .set("brake_force_scale", t.brake_scale)
                 .set("drift_key", "DRIFT_START")
                 .set("steer_angle_key", "STEER_ANGLE")
                 .set("autopilot_speed_kmh", kAutopilotKmh));

    // Drawn: the truck's model, whose material 0 is the paint (the cargo body keeps its own colour).
    Obj body("Body");
    body.add(sj::Comp("MeshRenderer").set("model", numbered("Truck", number, 1)).set("materials", Json::array({paint_name(t.paint)})))
        .add(Comp("Texture_Change").set("Car_Color", paints));
    root.child(body);

    // The wheels: objects on the ground where each wheel touches it, with trigger colliders
    // tagged for the parking bay (the vehicle hangs each wheel above its object).
    const char* wheel_names[4] = {"FL_WHEEL", "FR_WHEEL", "RL_WHEEL", "RR_WHEEL"};
    for (int i = 0; i < 4; ++i) {
        const double x = (i % 2 == 0 ? -1 : 1) * t.track / 2, z = (i < 2 ? 1 : -1) * t.wheelbase / 2;
        Obj w(wheel_names[i]);
        w.tag(wheel_names[i]).pos(x, 0, z);
        w.add(sj::box_collider({0.35, 2 * t.wheel_radius, 2 * t.wheel_radius}, {0, t.wheel_radius, 0}, true));
        w.add(sj::Comp("MeshRenderer").set("model", numbered("Wheel", number, 1)));
        root.child(w);
    }
    return root.json();
}

// The coin burst spawned where a checkpoint was passed: a ring of coins over the road.
Json coin_fountain_template() {
    Obj root("MoneyCoinFountain");
    root.comment("Spawned by CheckPoint_Trigger at the checkpoint it passed; removes itself after its burst.");
    root.add(sj::Comp("Lifetime").set("seconds", kCoinFountainSeconds));
    for (int i = 0; i < 8; ++i) {
        const double a = i * 45.0;
        const P2 p = fwd(a) * 1.6;
        // Discs standing on edge, faces outward, as coins spilled from a burst.
        Obj coin(numbered("Coin", i + 1));
        coin.pos(p.x, 0.4 * (i % 2), p.z).rot(90, a, 0).add(sj::mesh_renderer("cylinder", {0.6, 0.08, 0.6}, {kMatCoin}));
        root.child(coin);
    }
    return root.json();
}

// ---------------------------------------------------------------------------------------------
// The scenes
// ---------------------------------------------------------------------------------------------

// The chase camera (metres) and where the direction arrow floats relative to the truck it follows:
// ahead of it and above its roof, so that it never stands between the camera and the truck.
constexpr double kChaseDistance = 10.0;
constexpr double kChaseHeight = 4.5;
constexpr double kChaseLookAhead = 6.0;
constexpr double kChaseLookHeight = 1.0;
constexpr double kArrowAhead = 7.0;
constexpr double kArrowAbove = 5.0;
constexpr double kArrowScale = 2.2;  // it stands about three times farther from the view than before

// The arrow's place in the camera's own frame (+Z the view direction, +Y up), from the chase
// camera's rule: the camera sits kChaseDistance behind and kChaseHeight above the truck and looks
// at a point kChaseLookAhead ahead and kChaseLookHeight up.
V3 arrow_in_camera() {
    const P2 view{kChaseDistance + kChaseLookAhead, kChaseLookHeight - kChaseHeight};  // (ahead, up)
    const double n = std::hypot(view.x, view.z);
    const P2 f{view.x / n, view.z / n}, u{-f.z, f.x};
    const P2 v{kChaseDistance + kArrowAhead, kArrowAbove - kChaseHeight};
    return {0, v.x * u.x + v.z * u.z, v.x * f.x + v.z * f.z};
}

Json play_area_scene(const std::vector<Level>& levels) {
    sj::Scene scene;
    scene.comment(
        "Generated by tools/gen_level_scenes.cpp; edit the generator, not this file. Object order is the "
        "order of first runs: SOUND first; Level_Manager before the PlayArea controller, so that PlayArea "
        "sets timeLeft last and the level clock is PlayArea's own (level mode: its 50 to 245 s table; "
        "endless mode: 300 s).");
    scene.sky(kMatSkyDay);
    scene.add(sound_object());

    Json tracks = Json::array(), resets = Json::array(), starts = Json::array(), sets = Json::array(),
         mode = Json::array();
    for (auto& lv : levels) {
        tracks.push_back(track_path(lv.number));
        resets.push_back(reset_points_path(lv.number));
        starts.push_back(start_path(lv.number));
        sets.push_back(checkpoint_set_path(lv.number));
        mode.push_back(level_mode_path(lv.number));
    }

    // Both start-up steps set PlayArea.timeLeft in their first run, and first runs follow the
    // file's order: Level_Manager (levels 1 to 10: its 120 to 600 s rows) comes first, PlayArea
    // second, so PlayArea's clock wins: the level mode plays against its 50 to 245 s table and the
    // endless mode against 300 s, the longer clock of the free mode.
    Obj manager(kLevelManagerObject);
    manager.comment("Runs before the PlayArea controller: PlayArea's level time overrides this one's.")
        .add(Comp("Level_Manager")
                 .set("Sky", Json::array({kMatSkyDay, kMatSkyDusk}))
                 .set("Lvl_Track", tracks)
                 .set("Lvl_Reset_Point", resets));
    scene.add(manager);

    Json trucks = Json::array();
    for (int i = 1; i <= static_cast<int>(kTrucks.size()); ++i) trucks.push_back(numbered("Truck", i, 1));
    Obj controller(kControllerObject);
    controller.comment("Runs after Level_Manager: its level time (table or 300 s) is the one that counts.")
        .add(Comp("PlayArea")
                 .set("LVL_Complete_Can", "LVL_Complete_Can")
                 .set("LVL_Failed_Can", "LVL_Failed_Can")
                 .set("Pause_Can", "Pause_Can")
                 .set("RateUS_Can", "RateUS_Can")
                 .set("Time_TXT", "HUD/Time_TXT")
                 .set("DoubleCash_BT", "LVL_Complete_Can/Window/DoubleCash_BT")
                 .set("WatchVideo_BT", "LVL_Failed_Can/Window/WatchVideo_BT")
                 .set("LVL_CheckPoint_Obj", sets)
                 .set("LVL_Mode_Obj", mode)
                 .set("ALL_Vehicle_Prefeb", trucks)
                 .set("LVL_START_POS", starts)
                 .set("Minimap_Target", "Minimap")
                 .set("LVLComp_TotalCoin_TXT", "LVL_Complete_Can/Window/Subtitle")
                 .set("Pause_BT", "HUD/BT_Pause"));
    scene.add(controller);

    Obj camera(kCameraObject);
    camera.pos(levels[0].offset.x, 6, levels[0].offset.z - 10)
        .add(sj::camera(60, 0.3, 1500))
        .add(Comp("ChaseCamera")
                 .set("distance", kChaseDistance)
                 .set("height", kChaseHeight)
                 .set("look_ahead", kChaseLookAhead)
                 .set("look_height", kChaseLookHeight));
    // The direction arrow rides with the view, above and ahead of the truck (where the chase camera
    // keeps the truck), so it points the way without covering it; it turns toward the goal.
    Obj arrow("Direction_Arrow");
    arrow.pos(arrow_in_camera()).add(Comp("Arrow").set("lookat", true));
    const double k = kArrowScale;
    arrow.add(sj::mesh_renderer("box", {0.3 * k, 0.12 * k, 1.4 * k}, {kMatArrow}));
    arrow.child(box("Head", {0, 0, 0.75 * k}, {0, 45, 0}, {0.7 * k, 0.12 * k, 0.7 * k}, kMatArrow, Solid::None));
    camera.child(arrow);
    scene.add(camera);

    Obj minimap("Minimap");
    minimap.add(Comp("Minimap_Component"));
    scene.add(minimap);

    Obj marker(kResetMarker);
    marker.comment("Moved by the RESET_LAST_POINT volumes to the last one entered.");
    scene.add(marker);

    scene.add(hud());
    for (auto& p : panels()) scene.add(p);

    Obj start_points("LVL_START_POS");
    for (auto& lv : levels) {
        Obj s(numbered("START", lv.number));
        s.pos(lv.offset.x + lv.start.p.x, lv.start.y + kSpawnLift, lv.offset.z + lv.start.p.z)
            .rot(0, lv.start.heading, 0);
        start_points.child(s);
    }
    scene.add(start_points);

    Obj checkpoint_sets("CHECKPOINTS");
    for (auto& lv : levels) checkpoint_sets.child(checkpoint_set(lv));
    scene.add(checkpoint_sets);

    Obj track_group("TRACKS");
    for (auto& lv : levels) track_group.child(track_object(lv));
    scene.add(track_group);
    return scene.json();
}

Json loading_scene() {
    sj::Scene scene;
    scene.comment("Generated by tools/gen_level_scenes.cpp; edit the generator, not this file.");
    scene.sky(kMatSkyDusk);
    scene.add(sound_object());
    Obj camera("Loading Camera");
    camera.pos(0, 2, -10).add(sj::camera());
    scene.add(camera);

    Obj c = sj::canvas_object("Loading_Canvas", 0);
    c.child(sj::panel("Background", Rect::fill(), {0.08, 0.1, 0.16, 1}));
    c.child(sj::text("Title", Rect::at(0.5, 0.35, 600, 70), "HAULER", 56, kGold));
    c.child(sj::text("Loading_TXT", Rect::at(0.5, 0.5, 400, 40), "LOADING...", 28, kWhite));
    Obj bar = sj::panel("Bar", Rect::at(0.5, 0.62, 600, 28), {0.2, 0.22, 0.3, 1}, "pill");
    bar.child(sj::image("Fill_Bar", Rect::fill(3), {0.2, 0.75, 0.3, 1}, "pill", 0.0));
    c.child(bar);
    c.child(sj::text("Count_TXT", Rect::at(0.5, 0.7, 200, 36), "0%", 26, kWhite));
    scene.add(c);

    Obj loader("Loading");
    loader.add(Comp("Loading_Script").set("Fill_Bar", "Loading_Canvas/Bar/Fill_Bar").set("Count_TXT", "Loading_Canvas/Count_TXT"));
    scene.add(loader);
    return scene.json();
}

// ---------------------------------------------------------------------------------------------
// Materials
// ---------------------------------------------------------------------------------------------

std::vector<std::pair<std::string, Rgba>> material_table() {
    return {
        {kMatRoad, {0.24, 0.24, 0.26, 1}},       {kMatRoadLine, {0.95, 0.95, 0.9, 1}},
        {kMatKerb, {0.78, 0.3, 0.28, 1}},        {kMatGrass, {0.32, 0.55, 0.25, 1}},
        {kMatWater, {0.15, 0.4, 0.75, 0.85}},    {kMatBridge, {0.55, 0.52, 0.47, 1}},
        {kMatBall, {0.8, 0.12, 0.1, 1}},
        {kMatParkBay, {0.2, 0.6, 1.0, 0.45}},    {kMatStartLine, {0.97, 0.97, 0.97, 1}},
        {kMatTrim, {0.14, 0.14, 0.15, 1}},
        {kMatGlass, {0.55, 0.72, 0.85, 0.8}},    {kMatArrow, {1.0, 0.85, 0.1, 0.9}},
        {kMatCoin, {1.0, 0.8, 0.15, 1}},         {kMatSkyDay, {0.55, 0.75, 0.95, 1}},
        {kMatSkyDusk, {0.92, 0.55, 0.38, 1}},    {"Paint_1", {0.8, 0.1, 0.1, 1}},
        {"Paint_2", {0.1, 0.32, 0.8, 1}},        {"Paint_3", {0.12, 0.6, 0.22, 1}},
        {"Paint_4", {0.95, 0.78, 0.1, 1}},       {"Paint_5", {0.95, 0.95, 0.95, 1}},
        {"Paint_6", {0.1, 0.1, 0.12, 1}},        {"Cargo_1", {0.45, 0.45, 0.42, 1}},
        {"Cargo_2", {0.85, 0.85, 0.8, 1}},       {"Cargo_3", {0.6, 0.42, 0.2, 1}},
        {"Cargo_4", {0.3, 0.35, 0.45, 1}},
    };
}

// Adds the materials this tool needs to the library; entries already there (written by hand or by
// another generator) are left as they are, so that a colour tuned elsewhere survives a rerun.
Json merged_materials(const std::filesystem::path& file) {
    sj::Json doc = sj::Json::object();
    std::ifstream in(file);
    if (in) {
        try {
            doc = sj::Json::parse(in);
        } catch (const sj::Json::parse_error& e) {
            throw std::runtime_error(file.string() + " is not valid JSON: " + e.what());
        }
        if (!doc.is_object()) throw std::runtime_error(file.string() + " must hold one object of named materials");
    }
    // The textured surfaces first, so the plain colours below stay for the rest.
    for (auto& [name, m] : level_scenery::materials())
        if (!doc.contains(name)) doc[name] = m;
    for (auto& [name, m] : level_dressing::materials())
        if (!doc.contains(name)) doc[name] = m;
    for (auto& [name, c] : material_table())
        if (!doc.contains(name)) doc[name] = sj::material(c);
    for (auto& [name, c] : level_actors::materials())
        if (!doc.contains(name)) doc[name] = sj::material(c);
    return doc;
}

}  // namespace

int main(int argc, char** argv) {
    std::filesystem::path root;
    bool check = false;
    if (!sj::read_generator_args(argc, argv, "gen_level_scenes", root, check)) return 2;
    try {
        const auto levels = build_levels();
        std::vector<std::pair<std::filesystem::path, Json>> files;
        files.push_back({root / "assets/scenes/PlayArea.json", play_area_scene(levels)});
        files.push_back({root / "assets/scenes/Loading.json", loading_scene()});
        for (int i = 1; i <= static_cast<int>(kTrucks.size()); ++i)
            files.push_back({root / ("assets/templates/" + numbered("Truck", i, 1) + ".json"), truck_template(i)});
        files.push_back({root / "assets/templates/MoneyCoinFountain.json", coin_fountain_template()});
        for (auto& [name, json] : level_actors::templates())
            files.push_back({root / ("assets/templates/" + name + ".json"), json});
        files.push_back({root / "assets/materials.json", merged_materials(root / "assets/materials.json")});

        const int stale = sj::write_or_check(files, check, "gen_level_scenes");
        for (auto& lv : levels) {
            char clearance[32] = "-";
            if (lv.min_hazard_clearance < 1e8) std::snprintf(clearance, sizeof clearance, "%.1f m", lv.min_hazard_clearance);
            std::printf("level %2d: %5.0f m, %4.0f s simulated of %3.0f s, %2zu checkpoints%s, %2zu barrier blocks, %zu "
                        "balls, %zu failure volumes, road %4.1f m wide, edge margin %.1f m, hazard clearance %s: %s\n",
                        lv.number, lv.route_length, lv.route_seconds, kLevelSeconds[static_cast<size_t>(lv.number - 1)],
                        lv.checkpoints.size(), lv.bay ? " + bay" : "", lv.barriers.size(), lv.balls.size(),
                        lv.fail.size(), lv.width, lv.min_edge_margin, clearance, lv.summary.c_str());
            std::printf("          %s\n", lv.actors.summary().c_str());
        }
        return stale ? 1 : 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "gen_level_scenes: %s\n", e.what());
        return 1;
    }
}
