#pragma once
// Minimap_Component: the top-down view model of the minimap. It follows a target object (the
// player's truck, set by the level through set_target or the `target` field) and lists the active
// objects that carry the two marker tags, and the road: every active Minimap_Road (a straight
// piece of road that the scene marks as such). The desktop build draws view(); the model holds no
// pixels. The view is made when it is read, from the engine's kept scans of roads and tags: a
// headless run never looks at it, and a window reads it once per drawn frame.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/math/math.h"

namespace engine {

template <class T>
struct TypeInfo;
class GameObject;

struct MinimapMarker {
    enum class Kind : uint8_t { CheckPoint, ParkPlace };
    Kind kind = Kind::CheckPoint;
    Vec3 position{0.0f};  // world space
};

// A straight piece of road in world space, from `from` to `to`, `width` metres across.
struct MinimapRoad {
    Vec3 from{0.0f}, to{0.0f};
    float width = 0.0f;
};

struct MinimapView {
    bool has_target = false;
    Vec3 target_position{0.0f};     // world space
    float target_heading_deg = 0;   // yaw of the target's forward axis, [0, 360), 0 = +Z, 90 = +X
    std::vector<MinimapMarker> markers;
    std::vector<MinimapRoad> roads;
};

// Minimap_Road: marks its object as a straight piece of road for the minimap: `size` is its width
// across and length along the object's forward axis, in metres, centred on the object.
class Minimap_Road : public Component {
public:
    Vec2 size{0.0f};

    static void describe(TypeInfo<Minimap_Road>& t);
};

class Minimap_Component : public Component {
public:
    ObjectHandle target;
    std::string checkpoint_tag = "CheckPoint";
    std::string park_place_tag = "ParkPlace";

    static void describe(TypeInfo<Minimap_Component>& t);

    void set_target(GameObject* obj);
    void set_target(ObjectHandle obj) { target = obj; }
    GameObject* get_target() const { return target.get(); }
    // The view as the scene stands now. Transient: valid until the next call.
    const MinimapView& view() {
        refresh();
        return view_;
    }

private:
    void refresh();

    MinimapView view_;
    // What the engine's kept scans found this frame; kept for their capacity.
    std::vector<Minimap_Road*> roads_;
    std::vector<GameObject*> tagged_;
};

}  // namespace engine
