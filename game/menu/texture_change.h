#pragma once
// Texture_Change: paints the truck body it sits on (an object with a mesh renderer) with one of
// six paint colours. Its first run applies the stored colour; the six selection handlers apply
// and store a colour the player owns, and do nothing at all for one not owned. Colour 1 is
// always selectable. Only material slot 0 changes; the other slots keep theirs.
#include <vector>

#include "engine/core/component.h"
#include "engine/render/material.h"
#include "engine/scene/field_traits.h"
#include "engine/scene/registry.h"

namespace game {

class Texture_Change : public engine::Component {
public:
    std::vector<engine::MaterialRef> mats;       // working copy of the renderer's list, rewritten on every repaint
    std::vector<engine::MaterialRef> Car_Color;  // element n - 1 is paint colour n

    // Colour 1 to 6 (BT_ColorSelect_1 .. BT_ColorSelect_6).
    template <int Colour>
    void BT_ColorSelect() {
        select(Colour);
    }

    // Paints the truck with the stored colour (colour 1 when none is stored): at first run and
    // after the shop's reset has changed what is stored.
    void apply_stored();

    static void describe(engine::TypeInfo<Texture_Change>& t);

protected:
    void start() override;

private:
    void select(int colour);
    void repaint(int colour);
};

}  // namespace game
