#pragma once
// The fifteen levels as compact step lists (straight, curve, causeway, bridge, checkpoint,
// hazard ...), in the order of their difficulty; tools/level_track.cpp lays them out.
#include <string>
#include <vector>

namespace level_gen {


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

std::vector<LevelDesc> level_descriptions();

}  // namespace level_gen
