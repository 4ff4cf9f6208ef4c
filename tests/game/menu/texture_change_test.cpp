// Paint colours: the stored colour applied at the first run, selection only of owned colours,
// only material slot 0 repainted, and a stored colour without a material guarded.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "game/menu/texture_change.h"
#include "game/progress/keys.h"
#include "tests/game/menu/menu_fixture.h"

using namespace engine;
using namespace game;
namespace keys = game::keys;

namespace {

// Each call makes a separate Material, so the fixture can tell which one a slot holds by comparing
// references.
MaterialRef make_material(const std::string& name) {
    auto m = std::make_shared<Material>();
    m->name = name;
    return m;
}

class TextureChangeTest : public menu_test::MenuFixture {
protected:
    MeshRenderer* body = nullptr;
    Texture_Change* paint = nullptr;
    std::vector<MaterialRef> colours;
    MaterialRef glass = make_material("glass");
    MaterialRef primer = make_material("primer");

    // A test that needs a stored colour must write it before calling this, because the frame at
    // the end is the component's first run. Slot 0 starts as primer, which is none of the paints,
    // so painted() can only become true by a repaint.
    void build() {
        for (int i = 1; i <= 6; ++i) colours.push_back(make_material("paint_" + std::to_string(i)));
        auto& o = make("Body");
        body = &o.add_component<MeshRenderer>();
        body->set_materials({primer, glass});
        paint = &o.add_component<Texture_Change>();
        paint->Car_Color = colours;
        o.set_active(true);
        frames();
    }

    // Goes through the type's method table by name, so select(5) calls "BT_ColorSelect_5". A
    // renamed or unregistered button method breaks these tests as well as a wrong effect.
    void select(int colour) { paint->type_info()->find_method("BT_ColorSelect_" + std::to_string(colour))->call(*paint, 0); }
    // Colours count from 1 and the vector from 0: colour 4 is colours[3].
    bool painted(int colour) const { return body->materials().at(0) == colours[static_cast<size_t>(colour - 1)]; }
};

TEST_F(TextureChangeTest, FirstRunAppliesTheStoredColourWithZeroAsColourOne) {
    build();
    EXPECT_TRUE(painted(1));
    EXPECT_TRUE(body->materials().at(1) == glass);  // other slots keep their materials
    EXPECT_EQ(body->materials().size(), 2u);
}

TEST_F(TextureChangeTest, FirstRunAppliesAStoredColour) {
    prefs().set_int(keys::CAR_COLOR, 4);
    build();
    EXPECT_TRUE(painted(4));
}

TEST_F(TextureChangeTest, OnlyOwnedColoursAreSelectedAndColourOneAlways) {
    build();
    // Nothing is owned yet, so each press must leave both the paint and the stored key alone. The
    // key stays 0 although colour 1 is showing, since the first run applies that default without
    // storing it.
    for (int colour = 2; colour <= 6; ++colour) {
        select(colour);
        EXPECT_TRUE(painted(1)) << colour;
        EXPECT_EQ(get(keys::CAR_COLOR), 0) << colour;
    }
    prefs().set_int(keys::CAR_1_COLOR_TEXTURE_5, 1);
    select(5);
    EXPECT_TRUE(painted(5));
    EXPECT_EQ(get(keys::CAR_COLOR), 5);
    prefs().set_int(keys::CAR_1_COLOR_TEXTURE_6, 2);  // owned means exactly 1
    select(6);
    EXPECT_TRUE(painted(5));
    // No ownership key is set for colour 1, yet it is accepted and stored.
    select(1);
    EXPECT_TRUE(painted(1));
    EXPECT_EQ(get(keys::CAR_COLOR), 1);
    EXPECT_TRUE(body->materials().at(1) == glass);
}

TEST_F(TextureChangeTest, StoredColourWithoutAMaterialIsSkippedWithALogLine) {
    // One past the six paints that build() supplies. The primer still in slot 0 shows that the
    // repaint was skipped, not replaced by a default colour.
    prefs().set_int(keys::CAR_COLOR, 7);
    build();
    EXPECT_TRUE(body->materials().at(0) == primer);
    EXPECT_TRUE(logged("Texture_Change: colour 7 has no material"));
}

}  // namespace
