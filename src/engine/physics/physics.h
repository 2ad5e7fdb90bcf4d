// The game's door to physics: scene queries, the layer collision matrix and gravity of the running
// engine's PhysicsWorld. Without a PhysicsWorld every call logs one error and answers empty.
#pragma once

#include <cstdint>
#include <limits>
#include <vector>

#include "engine/core/layers.h"
#include "engine/core/math.h"

namespace engine {

class Collider;
class PhysicsWorld;

// One collider met by a sweep. `normal` is the hit collider's surface normal at `point`, pointing
// out of it toward the swept box. A collider that already overlaps the box where the sweep starts
// has distance 0, normal -direction and, as point, its own point nearest the box's centre.
struct RaycastHit {
    Collider* collider = nullptr;
    Vector3 point{0.0f};
    Vector3 normal{0.0f};
    float distance = 0.0f;
};

class Physics {
public:
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    // Every enabled collider on a layer of `layerMask` that touches the sphere, triggers included,
    // in creation order. A negative radius is taken as 0 (a point); a NaN centre or radius finds
    // nothing. Each logs one line.
    static std::vector<Collider*> OverlapSphere(const Vector3& center, float radius,
                                                uint32_t layerMask = LayerMask::kEverything);
    // Same, into `results` (cleared first); returns the count. Allocates nothing once warm.
    static size_t OverlapSphere(const Vector3& center, float radius,
                                std::vector<Collider*>& results,
                                uint32_t layerMask = LayerMask::kEverything);
    // Whether OverlapSphere would find anything, without gathering or sorting what it finds.
    static bool CheckSphere(const Vector3& center, float radius,
                            uint32_t layerMask = LayerMask::kEverything);

    // Sweeps a box (half extents, orientation) from `center` along `direction` for `maxDistance`
    // and returns every collider it meets, nearest first (ties in creation order), those touching
    // the box at the start included. Negative half extents and distances are taken as 0; a zero
    // or NaN direction or NaN input finds nothing. Each logs one line.
    static std::vector<RaycastHit> BoxCastAll(const Vector3& center, const Vector3& halfExtents,
                                              const Quaternion& orientation,
                                              const Vector3& direction,
                                              float maxDistance = kInfinity,
                                              uint32_t layerMask = LayerMask::kEverything);
    static size_t BoxCastAll(const Vector3& center, const Vector3& halfExtents,
                             const Quaternion& orientation, const Vector3& direction,
                             float maxDistance, uint32_t layerMask,
                             std::vector<RaycastHit>& results);

    // The layer collision matrix: colliders on ignored layer pairs never touch (no trigger
    // contacts, no collisions between bodies).
    static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layerA, int layerB);

    static Vector3 gravity();
    static void SetGravity(const Vector3& g);

    // Queries see colliders where the last physics step left them (and newly enabled ones where
    // they are now). This brings every moved collider up to date at once.
    static void SyncTransforms();

    // The running engine's physics world, or null.
    static PhysicsWorld* world();
};

}  // namespace engine
