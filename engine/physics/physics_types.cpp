/*
 * Enters the rigid body and the four collider shapes into a type registry, each under the name of
 * its own class.
 */
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/scene/engine_types.h"
#include "engine/scene/registry.h"

namespace engine {

void register_physics_types(Registry& r) {
    r.add<RigidBody>("RigidBody");
    r.add<BoxCollider>("BoxCollider");
    r.add<SphereCollider>("SphereCollider");
    r.add<CapsuleCollider>("CapsuleCollider");
    r.add<CylinderCollider>("CylinderCollider");
}

}  // namespace engine
