// The physics world's colliders, one slot each, as a structure of arrays: the per-step loops (the
// hair's sync, the pair search) stream through only the arrays they read. Add and Remove are the
// only ways in and out, so every array grows, and every freed slot resets, together.
#pragma once

#include <cstdint>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/core/math.h"
#include "engine/physics/collider.h"
#include "engine/physics/shapes.h"
#include "engine/physics/slot.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace engine::physics {

// Bits of ColliderTable::flags.
enum ColliderFlag : uint8_t {
    kTrigger = 1u << 0,
    kBad = 1u << 3,     // placement not finite; kept out of the grid
    kSolid = 1u << 4,   // takes part in the bodies' collisions
    kQueued = 1u << 5,  // listed in the world's moved list
    // A centred sphere alone on its transform (a hair segment): its place is taken down while the
    // transform is at hand, in `pending`, so the sync need not fetch it again.
    kLoneSphere = 1u << 6,
    // Listed in the world's touched list: the next sync places it from its transform if it moved.
    kTouched = 1u << 7,
};

// ColliderTable::statics for a collider that is no static Bullet object, and for one waiting to
// be built; any other value is the Bullet handle.
inline constexpr int32_t kNoStatic = -2;
inline constexpr int32_t kStaticPending = -1;

// The arrays, indexed by slot. A free slot holds each array's fresh value: null, zero, kNoStatic,
// kNoSlot. Loops that store into `flags` take the arrays' data() into locals first: a store into
// a byte may alias anything, the vectors' own pointers included, which would be reloaded after
// every store.
struct ColliderColumns {
    std::vector<Collider*> colliders;
    std::vector<Transform*> transforms;
    std::vector<GameObject*> objects;
    std::vector<uint32_t> stamps;     // the transform's change stamp when last placed
    std::vector<uint64_t> ids;        // Collider::physicsId
    std::vector<uint8_t> flags;       // ColliderFlag bits
    std::vector<const void*> owners;  // the attached body or the object: never pair with itself
    std::vector<LocalShape> local;
    std::vector<WorldShape> shapes;  // as last placed; not kept for lone spheres (see ShapeOf)
    // Solid colliders whose object has no body of its own are static Bullet objects.
    std::vector<int32_t> statics;
    std::vector<uint32_t> staticStamps;  // the transform's change stamp when the static was built
    // Colliders sharing a transform form a chain; its first slot is the transform's observer
    // cookie.
    std::vector<Slot> sameNext;
    std::vector<Vector4> pending;  // lone spheres: world centre, world radius

    // Every array above, once: Add and Remove go through this list.
    auto All() {
        return std::tie(colliders, transforms, objects, stamps, ids, flags, owners, local, shapes,
                        statics, staticStamps, sameNext, pending);
    }
};

class ColliderTable : public ColliderColumns {
public:
    // A slot with every array's fresh value, reusing a freed one first.
    Slot Add();
    // Resets the slot's entries to their fresh values and frees it.
    void Remove(Slot s);
    // Frees the slot now, in the free list's order, and leaves its entries to Reset: a caller
    // must reset it before its next use, and meanwhile keeps it out of every loop over slots.
    void Release(Slot s) {
        _free.push_back(s);
        --_count;
    }
    // Every array's fresh value for the slot.
    void Reset(Slot s);

    // Slots in use.
    size_t count() const { return _count; }
    // Slots in use or free: the length of every array.
    size_t size() const { return colliders.size(); }
    // Slots every array (and the free list) holds before one of them must grow.
    size_t capacity();
    // Grows the first array (or the free list) that holds fewer than `n` slots to `n`; whether
    // one did (see ReserveFirstShort).
    bool ReserveOne(size_t n);

private:
    std::vector<Slot> _free;
    size_t _count = 0;
};

}  // namespace engine::physics
