#pragma once
// The wheel rays of the raycast vehicle: the closest solid hit that is not the truck itself, so
// that trigger volumes (a parking bay, a checkpoint) never lift a wheel. Plain Bullet, so that
// the physics benchmark's bare world drives with the very same rays.
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletDynamicsCommon.h>

namespace engine {

class SolidGroundRaycaster : public btVehicleRaycaster {
public:
    SolidGroundRaycaster(btCollisionWorld& world, const btCollisionObject* chassis) : world_(world), chassis_(chassis) {}

    void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override {
        struct Callback : btCollisionWorld::ClosestRayResultCallback {
            const btCollisionObject* skip;
            Callback(const btVector3& f, const btVector3& t, const btCollisionObject* s) : ClosestRayResultCallback(f, t), skip(s) {
                // Bullet's default ray-versus-convex test is off by decimetres on a road box a
                // kilometre long; the GJK cast is exact to the float.
                m_flags = btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
            }
            bool needsCollision(btBroadphaseProxy* proxy) const override {
                const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
                return o != skip && o->hasContactResponse() && ClosestRayResultCallback::needsCollision(proxy);
            }
        } cb(from, to, chassis_);
        world_.rayTest(from, to, cb);
        if (!cb.hasHit()) return nullptr;
        result.m_hitPointInWorld = cb.m_hitPointWorld;
        result.m_hitNormalInWorld = cb.m_hitNormalWorld.normalized();
        result.m_distFraction = cb.m_closestHitFraction;
        return const_cast<btCollisionObject*>(cb.m_collisionObject);
    }

private:
    btCollisionWorld& world_;
    const btCollisionObject* chassis_;
};

}  // namespace engine
