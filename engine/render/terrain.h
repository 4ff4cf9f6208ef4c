#pragma once
// Terrain: ground that reaches the horizon around a flat playable area. The area (`flat_size`,
// width along X and length along Z, centred on the object) stays just below y = 0 so the
// level's own ground and road lie on top; outside it the land rises over `blend` metres into
// gentle relief that grows to `relief` metres of hills near the edge, `extent` metres from the
// centre. Drawn only (no collider). `material` gives the tint and textures; the colour varies
// across the land by `colour_at`. With `draw_flat` off the flat area is left out of the mesh, for
// a scene whose own ground covers it anyway: hidden land still costs a software rasteriser its
// shading when it multisamples.
//
// The shape is a pure function of the fields, so the front end can build its mesh once and a
// test can check it without a window.
#include <cstdint>

#include "engine/core/component.h"
#include "engine/math/math.h"
#include "engine/render/material.h"
#include "engine/scene/field_extras.h"
#include "engine/scene/registry.h"

namespace engine {

class Terrain : public Component {
public:
    Vec2 flat_size{200.0f, 200.0f};
    float extent = 1800.0f;
    float relief = 90.0f;
    float blend = 40.0f;
    int seed = 1;
    bool draw_flat = true;
    MaterialRef material;

    // How far below y = 0 the flat area lies (metres).
    static constexpr float kFlatDepth = 0.3f;
    // A scene may ask for land out to 100 km and any seed within a billion either side of 0; the
    // noise adds small offsets to the seed, so the seed keeps clear of the int's ends.
    static constexpr double kMaxExtent = 100000.0;
    static constexpr double kMaxSeed = 1e9;

    // Height in metres at a point of the object's local XZ plane.
    float height_at(float x, float z) const;
    // A brightness and hue multiplier around 1 at a local point (meadow, dry patches, darker woods).
    Vec3 colour_at(float x, float z) const;

    static void describe(TypeInfo<Terrain>& t) {
        t.field("flat_size", &Terrain::flat_size)
            .field("extent", &Terrain::extent, Range{0.0, kMaxExtent})
            .field("relief", &Terrain::relief)
            .field("blend", &Terrain::blend)
            .field("seed", &Terrain::seed, Range{-kMaxSeed, kMaxSeed})
            .field("draw_flat", &Terrain::draw_flat)
            .field("material", &Terrain::material);
    }
};

}  // namespace engine
