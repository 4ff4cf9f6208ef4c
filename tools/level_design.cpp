#include "level_design.h"

namespace level_gen {

namespace {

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

}  // namespace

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

}  // namespace level_gen
