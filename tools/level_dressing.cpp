#include "level_dressing.h"

#include <algorithm>

#include "level_scenery.h"

namespace level_dressing {

namespace {

namespace sj = scene_json;
using sj::Json;
using sj::Obj;
using sj::V3;

constexpr const char* kMatBarrier = "Barrier";
constexpr const char* kMatCrate = "Crate";
constexpr const char* kMatGatePost = "Gate_Post";
constexpr const char* kMatGateBanner = "Gate_Banner";
constexpr const char* kMatFinishLine = "Finish_Line";
constexpr const char* kMatFinishBoard = "Finish_Board";
constexpr const char* kMatStartBoard = "Start_Board";
constexpr const char* kMatBank = "Bank";
constexpr const char* kMatBankWet = "Bank_Wet";
constexpr const char* kMatRockBank = "Rock_Bank";
constexpr const char* kMatRiverBed = "River_Bed";

// A checkpoint gate: posts this far outside the kerbs, the banner's lower edge this high over
// the road (above the tallest loaded truck) and the banner's size (its picture is 4:1).
constexpr double kGatePostGap = 0.4, kGatePost = 0.3, kGatePostHeight = 5.6;
constexpr double kGateBannerBottom = 4.3, kGateBannerWidth = 4.8, kGateBannerHeight = 1.2;
// The finish line: two rows of sixteen squares (the chequer picture), so its depth follows the width.
constexpr int kFinishColumns = 16, kFinishRows = 2;
constexpr double kFinishArchGap = 0.6;
// Round water: a dry bank at the edge, a wet shelf inside it, both a few centimetres proud of the
// water so that neither flickers against it; the bed a little under the water's top.
constexpr double kBankWidth = 1.8, kShelfWidth = 1.4;
constexpr double kBankTop = 0.025, kShelfTop = 0.01, kBedBelow = 0.018, kShoreThickness = 0.1;

Obj part(const std::string& name, V3 at, V3 size, const char* material) {
    Obj o(name);
    o.pos(at).add(sj::mesh_renderer("box", size, {material}));
    return o;
}

}  // namespace

const char* block_material(BlockLook look) { return look == BlockLook::Crate ? kMatCrate : kMatBarrier; }

const char* start_board_material() { return kMatStartBoard; }

void add_checkpoint_gate(Obj& checkpoint, double width, double origin_height) {
    const double x = width / 2 + kGatePostGap + kGatePost / 2;
    const double foot = -origin_height;
    checkpoint.child(part("Post_L", {-x, foot + kGatePostHeight / 2, 0}, {kGatePost, kGatePostHeight, kGatePost},
                          kMatGatePost));
    checkpoint.child(part("Post_R", {x, foot + kGatePostHeight / 2, 0}, {kGatePost, kGatePostHeight, kGatePost},
                          kMatGatePost));
    const double banner_y = foot + kGateBannerBottom + kGateBannerHeight / 2;
    checkpoint.child(part("Crossbar", {0, banner_y, 0}, {2 * x, 0.14, 0.14}, kMatGatePost));
    checkpoint.child(part("Banner", {0, banner_y, 0}, {std::min(kGateBannerWidth, 2 * x - 1.0), kGateBannerHeight, 0.08},
                          kMatGateBanner));
}

Obj finish(const std::string& name, double width) {
    Obj o(name);
    const double square = width / kFinishColumns;
    o.child(part("Line", {0, 0.01, 0}, {width, 0.02, square * kFinishRows}, kMatFinishLine));
    Obj arch("Arch");
    level_scenery::add_gantry(arch, width / 2 + kFinishArchGap, kMatFinishBoard);
    o.child(arch);
    return o;
}

void add_shore(Obj& water, double width, double length, double surface_y, bool rocky) {
    const char* bank = rocky ? kMatRockBank : kMatBank;
    // Along the two long sides and the two ends, each strip inside the water's edge.
    struct Edge {
        const char* name;
        double x, z;  // the outward direction
    };
    static constexpr Edge kEdges[] = {{"Right", 1, 0}, {"Left", -1, 0}, {"Far", 0, 1}, {"Near", 0, -1}};
    for (const Edge& e : kEdges) {
        const bool across = e.x != 0;  // a strip along z, at the side x = ±width/2
        const double run = across ? length : width;
        const double edge = across ? width / 2 : length / 2;
        auto strip = [&](const std::string& name, double inset, double w, double top, const char* material) {
            const double c = edge - inset - w / 2;
            const V3 at{e.x * c, surface_y + top - kShoreThickness / 2, e.z * c};
            const V3 size = across ? V3{w, kShoreThickness, run} : V3{run, kShoreThickness, w};
            water.child(part(name, at, size, material));
        };
        strip(std::string("Bank_") + e.name, 0, kBankWidth, kBankTop, bank);
        strip(std::string("Shelf_") + e.name, kBankWidth, kShelfWidth, kShelfTop, rocky ? bank : kMatBankWet);
    }
    water.child(part("Bed", {0, surface_y - kBedBelow - kShoreThickness / 2, 0}, {width, kShoreThickness, length},
                     kMatRiverBed));
}

std::vector<std::pair<std::string, Json>> materials() {
    // Faces of blocks and boards take their picture whole (the mesh's own coordinates); ground
    // patterns repeat in world space.
    auto face = [](const char* texture) { return sj::textured_material({1, 1, 1, 1}, texture, nullptr, 0.0); };
    return {
        {kMatBarrier, face("barrier")},
        {kMatCrate, face("crate")},
        {kMatGatePost, sj::textured_material({1, 1, 1, 1}, "kerb", nullptr, 1.2)},
        {kMatGateBanner, face("sign_checkpoint")},
        {kMatFinishLine, face("chequer")},
        {kMatFinishBoard, face("sign_finish")},
        {kMatStartBoard, face("sign_start")},
        {kMatBank, sj::textured_material({1, 1, 1, 1}, "bank", nullptr, 4.0)},
        {kMatBankWet, sj::textured_material({0.62, 0.6, 0.58, 1}, "bank", nullptr, 4.0)},
        {kMatRockBank, sj::textured_material({1, 1, 1, 1}, "rock", nullptr, 5.0)},
        {kMatRiverBed, sj::textured_material({1, 1, 1, 1}, "river_bed", nullptr, 3.0)},
    };
}

}  // namespace level_dressing
