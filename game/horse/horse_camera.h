#pragma once
// HorseCamera: next to a ChaseCamera in the horse scenes; points it at the horse in play (the
// active object tagged "Player"), again whenever the one it follows is hidden by a horse swap. After
// the chase view has placed itself (it comes before this component on the object), a sphere of
// `radius` is swept from the rider (`pivot_height` metres above the horse's root) back to
// that place: where solid scenery (a tree, a house, a wall) stands in between, the camera comes in
// to just short of it, so it never sits inside scenery; it eases back out through the chase
// camera's own smoothing once the way is clear. The sweep starts at the rider's seat, inside the
// horse's own collider (which it ignores), so nothing the horse stands beside or under (a tree's
// crown) already overlaps it. Metres.
#include "engine/core/component.h"
#include "engine/scene/registry.h"

namespace game {

class HorseCamera : public engine::Component {
public:
    float pivot_height = 1.4f;
    float radius = 0.4f;  // about the near plane's corners: no clipped leaf shows

    static void describe(engine::TypeInfo<HorseCamera>& t) {
        t.field("pivot_height", &HorseCamera::pivot_height).field("radius", &HorseCamera::radius);
    }

protected:
    void update() override;

private:
    void keep_clear(const engine::GameObject& horse);
};

}  // namespace game
