#pragma once
// From descriptions to placed levels: the track builder (tools/level_track.cpp), the route proof
// (tools/level_route.cpp) and the layout of all levels in one world (tools/level_layout.cpp).
#include <vector>

#include "level_design.h"
#include "level_model.h"

namespace level_gen {

// Lays a description out in the level's own frame: road pieces, failure volumes, hazards, reset
// points, the bay and the checkpoint chain.
void lay_track(Level& lv, const std::vector<Step>& steps);

// The road must not run over itself: pieces that lie far apart along the centre line keep
// kRoadSpacing between them.
void check_no_crossing(const Level& lv);

// A river or a lake must not reach another part of the road (where the route winds back past a
// bridge, the water under it would swallow the road beside it): each failure volume is narrowed
// until it keeps kFailVolumeClearance from every road piece it does not belong to.
void fit_fail_volumes(Level& lv);

// Drives the checkpoint chain with a simplified autopilot and fails the level where the route
// leaves the road, meets a hazard or does not fit the clock; fills the route and its figures.
void prove_route(Level& lv);

// Every level built, proved and placed in its own region of the world; a level that breaks a
// rule ends the tool after all broken levels are listed.
std::vector<Level> build_levels();

}  // namespace level_gen
