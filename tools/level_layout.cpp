// Building all levels and laying them out, every level in its own region of the world.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "level_build.h"

namespace level_gen {

namespace {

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

}  // namespace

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
            lay_track(lv, descs[i].steps);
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

}  // namespace level_gen
