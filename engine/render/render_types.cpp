/*
 * Registers the mesh renderer, camera and terrain components with the registry under the type
 * names given here.
 */
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/terrain.h"
#include "engine/scene/engine_types.h"
#include "engine/scene/registry.h"

namespace engine {

void register_render_types(Registry& r) {
    r.add<MeshRenderer>("MeshRenderer");
    r.add<Camera>("Camera");
    r.add<Terrain>("Terrain");
}

}  // namespace engine
