#pragma once
// The edges of a level's world: nothing may leave it unnoticed.
//
// Under the whole level (and a margin beyond its grass, so a truck that flies off an edge still
// lands in it) lies a trigger floor a short fall below the grass; around the grass stand four
// tall trigger walls. All are failure volumes: tagged "GameOver" with Check_Over, so in the level
// mode the run fails at once. The floor also carries Fall_Reset: in the endless mode, where the
// volumes fail nothing, it puts the truck back on its last reset point.
//
// Sizes are metres in the level's own frame (its grass spans min..max in x and z).
#include <string>

#include "scene_json.h"

namespace level_edges {

constexpr double kFallDepth = 6.0;         // the floor's top below the grass: about a second of falling
constexpr double kFloorThickness = 20.0;
constexpr double kFloorMargin = 80.0;      // beyond the grass on every side
constexpr double kWallHeight = 60.0;       // from below the floor's top to well above any jump
constexpr double kWallThickness = 2.0;
constexpr const char* kGameOverTag = "GameOver";

inline scene_json::Obj failure_box(const std::string& name, scene_json::V3 centre, scene_json::V3 size) {
    scene_json::Obj o(name);
    o.tag(kGameOverTag).pos(centre);
    o.add(scene_json::box_collider(size, {}, true)).add(scene_json::Comp("Check_Over"));
    return o;
}

inline scene_json::Obj world_edges(double min_x, double min_z, double max_x, double max_z) {
    const double cx = (min_x + max_x) / 2, cz = (min_z + max_z) / 2;
    const double w = max_x - min_x, d = max_z - min_z;
    scene_json::Obj edges("World_Edges");
    edges.comment("Failure volumes that catch a truck leaving the level: a floor a short fall below the grass "
                  "(in the endless mode it puts the truck back on its last reset point) and a wall round the grass.");

    scene_json::Obj floor = failure_box("Fall_Floor", {cx, -kFallDepth - kFloorThickness / 2, cz},
                                {w + 2 * kFloorMargin, kFloorThickness, d + 2 * kFloorMargin});
    floor.add(scene_json::Comp("Fall_Reset"));
    edges.child(floor);

    const double wall_y = kWallHeight / 2 - kFallDepth;
    const double t = kWallThickness;
    edges.child(failure_box("Edge_West", {min_x - t / 2, wall_y, cz}, {t, kWallHeight, d + 2 * t}));
    edges.child(failure_box("Edge_East", {max_x + t / 2, wall_y, cz}, {t, kWallHeight, d + 2 * t}));
    edges.child(failure_box("Edge_South", {cx, wall_y, min_z - t / 2}, {w, kWallHeight, t}));
    edges.child(failure_box("Edge_North", {cx, wall_y, max_z + t / 2}, {w, kWallHeight, t}));
    return edges;
}

}  // namespace level_edges
