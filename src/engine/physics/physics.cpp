/*
 * Forwards static calls to the PhysicsWorld of the current engine, looked up afresh on each call,
 * so nothing here outlives an engine. Calls go through WorldOrReport and fall back to an empty,
 * false or zero answer when it returns null. The overloads that return a vector wrap those that
 * fill one.
 */
#include "engine/physics/physics.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/physics/physics_world.h"

namespace engine {
namespace {

// The flag is shared by all callers, so only the first failed call of the run logs; the null is
// still returned each time and callers must test it.
PhysicsWorld* WorldOrReport() {
    PhysicsWorld* w = Physics::world();
    if (!w) {
        static bool reported = false;
        if (!reported) {
            reported = true;
            Log::Error(
                "physics: no PhysicsWorld is running; add one with "
                "engine.AddSystem<PhysicsWorld>()");
        }
    }
    return w;
}

}  // namespace

// Stays silent when there is no engine or no world, so it can also serve to ask whether physics is
// running.
PhysicsWorld* Physics::world() {
    return Engine::HasCurrent() ? Engine::Current().GetSystem<PhysicsWorld>() : nullptr;
}

std::vector<Collider*> Physics::OverlapSphere(const Vector3& center, float radius,
                                              uint32_t layerMask) {
    std::vector<Collider*> out;
    OverlapSphere(center, radius, out, layerMask);
    return out;
}

// Cleared before the world is looked up, so a reused vector never shows old hits when there is no
// world.
size_t Physics::OverlapSphere(const Vector3& center, float radius, std::vector<Collider*>& results,
                              uint32_t layerMask) {
    results.clear();
    PhysicsWorld* w = WorldOrReport();
    return w ? w->OverlapSphere(center, radius, results, layerMask) : 0;
}

bool Physics::CheckSphere(const Vector3& center, float radius, uint32_t layerMask) {
    PhysicsWorld* w = WorldOrReport();
    return w && w->CheckSphere(center, radius, layerMask);
}

std::vector<RaycastHit> Physics::BoxCastAll(const Vector3& center, const Vector3& halfExtents,
                                            const Quaternion& orientation, const Vector3& direction,
                                            float maxDistance, uint32_t layerMask) {
    std::vector<RaycastHit> out;
    BoxCastAll(center, halfExtents, orientation, direction, maxDistance, layerMask, out);
    return out;
}

size_t Physics::BoxCastAll(const Vector3& center, const Vector3& halfExtents,
                           const Quaternion& orientation, const Vector3& direction,
                           float maxDistance, uint32_t layerMask,
                           std::vector<RaycastHit>& results) {
    results.clear();
    PhysicsWorld* w = WorldOrReport();
    return w ? w->BoxCastAll(center, halfExtents, orientation, direction, maxDistance, layerMask,
                             results)
             : 0;
}

// The world changes both rows of its matrix: ignoring layers 3 and 5 clears bit 5 of row 3 and bit
// 3 of row 5, so the order of the arguments does not matter.
void Physics::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
    if (PhysicsWorld* w = WorldOrReport())
        w->IgnoreLayerCollision(layerA, layerB, ignore);
}

// False means the pair may touch; it is also the answer without a world or for a layer outside
// 0..31.
bool Physics::GetIgnoreLayerCollision(int layerA, int layerB) {
    PhysicsWorld* w = WorldOrReport();
    return w ? w->GetIgnoreLayerCollision(layerA, layerB) : false;
}

Vector3 Physics::gravity() {
    PhysicsWorld* w = WorldOrReport();
    return w ? w->gravity() : Vector3(0.0f);
}

// A non-finite vector is refused by the world, which keeps its old gravity.
void Physics::SetGravity(const Vector3& g) {
    if (PhysicsWorld* w = WorldOrReport())
        w->SetGravity(g);
}

void Physics::SyncTransforms() {
    if (PhysicsWorld* w = WorldOrReport())
        w->SyncTransforms();
}

}  // namespace engine
