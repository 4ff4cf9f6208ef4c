#pragma once
// The level generator's shared model (gen_level_scenes and its tools/level_*.cpp parts): the
// names the game looks up, the geometry rules every part keeps, 2D geometry on the ground plane
// and the Level a description is built into.
#include <array>
#include <cmath>
#include <cstdio>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "game/level/level_table.h"
#include "level_actors.h"
#include "level_dressing.h"
#include "scene_json.h"

namespace level_gen {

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
inline constexpr double kCoinFountainSeconds = 1.5;
inline constexpr int kLevelCount = game::levels::kCount;
// The level controller's clock in the level mode (seconds); the levels are sized against it.
inline double level_seconds(int number) {
    const game::levels::Level* facts = game::levels::level(number);
    return facts ? facts->clock_seconds : 0.0;
}

inline constexpr const char* kControllerObject = "PlayArea Controller";
inline constexpr const char* kLevelManagerObject = "Level_Manager";
inline constexpr const char* kCameraObject = "Level Camera";
inline const std::string kResetMarker{game::levels::kResetMarker};
inline constexpr const char* kSoundObject = "SOUND";

// Materials this tool names (their colours: material_table).
inline constexpr const char* kMatRoad = "Road";
inline constexpr const char* kMatRoadLine = "Road_Line";
inline constexpr const char* kMatKerb = "Kerb";
inline constexpr const char* kMatGrass = "Grass";
inline constexpr const char* kMatWater = "Water";
inline constexpr const char* kMatBridge = "Bridge";
inline constexpr const char* kMatBall = "Ball";
inline constexpr const char* kMatParkBay = "ParkBay";
inline constexpr const char* kMatStartLine = "Start_Line";
inline constexpr const char* kMatTrim = "Truck_Trim";
inline constexpr const char* kMatGlass = "Glass";
inline constexpr const char* kMatArrow = "Arrow";
inline constexpr const char* kMatCoin = "Coin";
inline constexpr const char* kMatSkyDay = "Sky_Day";
inline constexpr const char* kMatSkyDusk = "Sky_Dusk";
inline constexpr int kPaintCount = 6;

// Tags the level components test.
inline constexpr const char* kTagPlayer = "Player";
inline constexpr const char* kTagCheckPoint = "CheckPoint";
inline constexpr const char* kTagParkPlace = "ParkPlace";
inline constexpr const char* kTagGameOver = "GameOver";
inline constexpr const char* kTagBall = "BALL";
inline constexpr const char* kTagHazard = "Hazard";

// ---------------------------------------------------------------------------------------------
// Geometry constants (metres, degrees)
// ---------------------------------------------------------------------------------------------

inline constexpr double kRoadTop = 0.06;          // road surface above the grass (grass top is y = 0)
inline constexpr double kRoadThickness = 0.3;
inline constexpr double kKerbWidth = 0.5;         // the edge strip on each side of the road
inline constexpr double kSurfaceProud = 0.01;     // the drawn road surface stands this far above its edges
inline constexpr double kPillarSpacing = 15.0;
inline constexpr double kGroundThickness = 1.0;
inline constexpr double kGroundMargin = 60.0;     // grass beyond the outermost piece of a level
inline constexpr double kArcStepDeg = 10.0;       // a curve is laid as boxes of this many degrees
inline constexpr double kApronBase = 1.0;        // inner widening of a curve: base + factor x sagitta
inline constexpr double kApronFactor = 1.3;
inline constexpr double kApronMax = 8.0;
inline constexpr double kApronLead = 20.0;        // the apron runs on this far along the straights
inline constexpr double kRoadStub = 15.0;         // road behind the start point
inline constexpr double kRampSlopeDeg = 7.0;      // every ramp climbs this steeply
inline constexpr double kCheckpointDepth = 4.0;
inline constexpr double kCheckpointHeight = 6.0;
inline constexpr double kCheckpointLead = 5.0;    // a checkpoint stands this far past its turning point
inline constexpr double kFailVolumeTop = 1.4;     // water and chasm volumes reach this high above the grass
inline constexpr double kWaterGap = 0.3;          // between the kerb and the water beside a causeway
inline constexpr double kWaterReach = 30.0;       // how far the water beside a causeway extends
inline constexpr double kRiverReach = 45.0;       // how far a river under a bridge extends to each side
inline constexpr double kFailVolumeClearance = 4.0;  // between a failure volume and any other part of the road
inline constexpr double kFailVolumeMinWidth = 12.0;
inline constexpr double kRoadSpacing = 8.0;       // between two parts of the road that are not neighbours
inline constexpr double kRoadNeighbourhood = 60.0;  // pieces this close along the road are neighbours
inline constexpr double kBarrierSize[3] = {1.2, 1.4, 2.0};  // width, height, depth of one block
inline constexpr double kBallRadius = 0.7;
inline constexpr double kBallMass = 60.0;
inline constexpr double kBallRampSlopeDeg = 16.0;
inline constexpr double kBallRampLength = 12.0;
inline constexpr double kBallGoneSeconds = 16.0;  // a ball has crossed the road and met its catcher by then
inline constexpr double kBallCrossingReach = 15.0;
inline constexpr double kBayWidth = 7.0;
inline constexpr double kBayLength = 13.0;
inline constexpr double kLotWidth = 28.0;
inline constexpr double kLotLength = 34.0;
inline constexpr double kResetDepth = 2.0;
inline constexpr double kSpawnLift = 0.3;        // a truck is spawned this far above the road
inline constexpr double kLevelGap = 150.0;        // between the grass of two neighbouring levels
inline constexpr int kLevelColumns = 5;

// Route proof: the model truck the autopilot's rules drive, and the margins it must keep.
inline constexpr double kSimStep = 0.25;          // metres per simulation step
inline constexpr double kAutopilotKmh = 36.0;     // every truck's autopilot_speed_kmh
inline constexpr double kAutopilotCornerKmh = 12.0;  // and its autopilot_corner_kmh
inline constexpr double kSimAccel = 4.0;          // m/s², quick to speed up ...
inline constexpr double kSimBrake = 3.0;          // ... and slow to brake: both make it swing wider
inline constexpr double kSimWheelbase = 4.4;      // longest truck (4)
inline constexpr double kSimMaxSteerDeg = 32.0;   // and its lock, the least of the four
inline constexpr double kSimMass = 3000.0;        // kg, truck 4: the heaviest for its brakes
inline constexpr double kSimBrakeForce = 12000.0;  // N, truck 4's (3000 N seed times 4)
inline constexpr double kTruckHalfWidth = 1.45;   // widest truck (4), plus its mirrors
inline constexpr double kTruckHalfLength = 4.2;   // longest truck: how far ahead of its centre the nose is
inline constexpr double kRoadMargin = 0.5;        // the truck's side stays this far inside the road edge
inline constexpr double kHazardClearance = 1.2;   // and this far from a barrier or a water volume
inline constexpr double kTimeMargin = 0.6;        // the simulated drive may take at most this share of the clock

inline constexpr double kPi = 3.14159265358979323846;
inline double rad(double deg) { return deg * kPi / 180.0; }
inline double deg(double r) { return r * 180.0 / kPi; }

// ---------------------------------------------------------------------------------------------
// 2D geometry on the ground plane (x right, z forward); headings are yaw degrees, 0 = +Z.
// ---------------------------------------------------------------------------------------------

struct P2 {
    double x = 0, z = 0;
};
inline P2 operator+(P2 a, P2 b) { return {a.x + b.x, a.z + b.z}; }
inline P2 operator-(P2 a, P2 b) { return {a.x - b.x, a.z - b.z}; }
inline P2 operator*(P2 a, double k) { return {a.x * k, a.z * k}; }
inline double dot(P2 a, P2 b) { return a.x * b.x + a.z * b.z; }
inline double len(P2 a) { return std::sqrt(dot(a, a)); }
inline P2 fwd(double heading) { return {std::sin(rad(heading)), std::cos(rad(heading))}; }
inline P2 right_of(double heading) { return {std::cos(rad(heading)), -std::sin(rad(heading))}; }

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

// A level that breaks a rule stops the tool with the level and the place.
struct LevelError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

[[noreturn]] inline void fail(int level, const std::string& what) {
    throw LevelError("level " + std::to_string(level) + ": " + what);
}

// ---------------------------------------------------------------------------------------------
// Object names and scene paths
// ---------------------------------------------------------------------------------------------

inline std::string numbered(const char* prefix, int n, int digits = 2) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%s_%0*d", prefix, digits, n);
    return buf;
}

inline std::string level_name(int n) { return numbered("LVL", n); }
inline std::string track_path(int n) { return sj::path({"TRACKS", level_name(n)}); }
inline std::string checkpoint_set_path(int n) { return sj::path({"CHECKPOINTS", numbered("CHK", n)}); }
inline std::string start_path(int n) { return sj::path({"LVL_START_POS", numbered("START", n)}); }
inline std::string reset_points_path(int n) { return sj::path({track_path(n), "RESET_POINTS"}); }
inline std::string level_mode_path(int n) { return sj::path({track_path(n), "LEVEL_MODE"}); }

}  // namespace level_gen
