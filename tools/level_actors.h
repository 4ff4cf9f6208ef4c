#pragma once
// The life of the levels, for gen_level_scenes: pedestrians on pavements and at crossings, farm
// animals and walkers in fenced fields, spinning props, balls held on ramps with release plates
// (every mode), and swinging hammers and rising poles over the road's edge (the level mode's
// hazards, failing the run on contact). Also the actor templates (low-poly figures of primitive
// parts whose clips move their legs and heads) and the materials they name.
//
// Geometry is the generator's: the level's own frame, x right, z forward, headings in yaw degrees
// with 0 = +Z, metres.
#include <string>
#include <utility>
#include <vector>

#include "scene_json.h"

namespace level_actors {

// A rectangle on the ground turned by `heading` about its centre: `width` across, `length` along.
struct Area {
    double x = 0, z = 0, heading = 0, width = 0, length = 0;
};

// One piece of road; only plain pieces (flat road at ground level, no deck, ramp or lot) carry
// actors beside them, but every piece is kept clear of them.
struct RoadStrip {
    Area r;
    double y = 0;  // surface height
    bool plain = false;
    bool narrow = false;  // no apron: the road's own width, as on the middle of a straight
    double s = 0, s_end = 0;  // stretch of the centre line
};

struct Site {
    int number = 0;  // 1..15: the difficulty
    double road_width = 0;
    double kerb = 0;          // edge strip width on each side
    std::string root_path;    // scene path of the level's track object
    std::string mode_path;    // scene path of its level-mode group
    std::vector<RoadStrip> road;
    std::vector<Area> taken;  // failure volumes, barriers, ramps, checkpoints, reset volumes, bay, start
    // The simulated drive (points a metre apart) and how far a hazard's swept ground keeps from it.
    std::vector<std::pair<double, double>> route;
    double route_clearance = 0;
};

struct Plan {
    scene_json::Obj life{"ACTORS"};            // child of the track object: every mode
    scene_json::Obj hazards{"ACTOR_HAZARDS"};  // child of the level-mode group
    std::vector<Area> keep_clear;              // the swept ground of the hazards: the route avoids it
    int pedestrians = 0, animals = 0, walkers = 0, props = 0, hammers = 0, poles = 0, balls = 0;
    std::string summary() const;
};

Plan plan(const Site& site);

// (name, template document) for assets/templates/NAME.json.
std::vector<std::pair<std::string, scene_json::Json>> templates();
std::vector<std::pair<std::string, scene_json::Rgba>> materials();

}  // namespace level_actors
