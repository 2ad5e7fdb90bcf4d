/*
 * Simulates rigid bodies in a Bullet world and names each by an integer handle, the index of its
 * record. Create builds shape, motion state and body into a record, Destroy empties it for reuse,
 * and the methods in between look it up without a range check, so a handle must be live. Whether
 * two bodies can collide is decided by the groups and masks from Create and then by the layer
 * matrix. Poses and velocities are set and read between calls of Step, which moves the world on.
 */
#include "engine/physics/bullet_world.h"

#include <btBulletDynamicsCommon.h>

#include <cassert>

namespace engine::physics {
namespace {

btVector3 ToBt(const Vector3& v) {
    return {v.x, v.y, v.z};
}
Vector3 FromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
btQuaternion ToBt(const Quaternion& q) {
    return {q.x, q.y, q.z, q.w};
}
// The engine's constructor takes w first while Bullet's takes it last, so the order changes in
// both directions.
Quaternion FromBt(const btQuaternion& q) {
    return Quaternion(q.w(), q.x(), q.y(), q.z());
}

// Bodies on layer pairs that the matrix ignores never meet; bodies without shapes meet nothing.
struct LayerFilter : btOverlapFilterCallback {
    // Borrowed from the creator of the world, whose array must outlive it.
    const std::array<uint32_t, 32>* matrix = nullptr;
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override {
        if ((a->m_collisionFilterGroup & b->m_collisionFilterMask) == 0 ||
            (b->m_collisionFilterGroup & a->m_collisionFilterMask) == 0)
            return false;
        const auto* oa = static_cast<const btCollisionObject*>(a->m_clientObject);
        const auto* ob = static_cast<const btCollisionObject*>(b->m_clientObject);
        // The mask keeps the index within the 32 rows; layer 33 would count as layer 1.
        const int la = oa->getUserIndex() & 31;
        const int lb = ob->getUserIndex() & 31;
        // Bit lb of row la decides, so with la = 2 and lb = 5 it is bit 5 of row 2. The opposite
        // entry is not read, and Bullet may pass the pair in either order, so the matrix has to be
        // symmetric.
        return ((*matrix)[static_cast<size_t>(la)] >> lb) & 1u;
    }
};

}  // namespace

// The order of the members matters: the world keeps pointers to the four objects above it, so they
// are built before it and destroyed after it.
struct BulletWorld::Impl {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    LayerFilter filter;

    struct Record {
        std::unique_ptr<btRigidBody> body;
        std::unique_ptr<btCollisionShape> shape;
        // A compound shape keeps plain pointers to its children and does not own them, so they
        // must live as long as it does.
        std::vector<std::unique_ptr<btCollisionShape>> children;
        std::unique_ptr<btDefaultMotionState> motion;
        BodyDesc::Kind kind = BodyDesc::Kind::Dynamic;
    };
    std::vector<Record> records;
    // Handles of emptied records, reused last in, first out: after destroying 3 and then 5, the
    // next body gets 5.
    std::vector<int32_t> free;

    static std::unique_ptr<btCollisionShape> MakeShape(const BodyPart& p) {
        switch (p.kind) {
            case ShapeKind::Sphere:
                return std::make_unique<btSphereShape>(p.radius);
            case ShapeKind::Capsule:
                // Bullet's height is the distance between the centres of the two caps. A radius of
                // 0.5 and a halfHeight of 0.5 give 1, and a capsule 2 long from end to end.
                return std::make_unique<btCapsuleShape>(p.radius, 2.0f * p.halfHeight);
            case ShapeKind::Box:
                return std::make_unique<btBoxShape>(ToBt(p.halfExtents));
        }
        return nullptr;
    }
};

BulletWorld::BulletWorld(const std::array<uint32_t, 32>& matrix) : _impl(std::make_unique<Impl>()) {
    // Keeps the address, not a copy, so the filter reads the array's current contents whenever it
    // is asked.
    _impl->filter.matrix = &matrix;
    _impl->world.getPairCache()->setOverlapFilterCallback(&_impl->filter);
    _impl->world.setGravity(btVector3(0.0f, -9.81f, 0.0f));
}

BulletWorld::~BulletWorld() {
    // The records are destroyed before the world, being declared after it, so the bodies must
    // leave it first. Emptied records have no body.
    for (auto& r : _impl->records)
        if (r.body)
            _impl->world.removeRigidBody(r.body.get());
}

// Bullet passes the new value on to the bodies that are awake and have not opted out of world
// gravity.
void BulletWorld::SetGravity(const Vector3& g) {
    _impl->world.setGravity(ToBt(g));
}

int32_t BulletWorld::Create(const BodyDesc& desc, const Vector3& position,
                            const Quaternion& rotation) {
    int32_t handle;
    if (!_impl->free.empty()) {
        handle = _impl->free.back();
        _impl->free.pop_back();
    } else {
        handle = static_cast<int32_t>(_impl->records.size());
        _impl->records.emplace_back();
        // The free list never holds more than the records: it grows with them, not when a body
        // goes.
        _impl->free.reserve(_impl->records.capacity());
    }
    // Taken only after the list has grown, because growing may move the records.
    Impl::Record& r = _impl->records[static_cast<size_t>(handle)];
    r.kind = desc.kind;
    // A lone part that sits exactly at the body's origin can be the shape itself. An offset or a
    // turn needs a compound, as a plain shape has no pose of its own.
    const bool single = desc.parts.size() == 1 && desc.parts[0].offset == Vector3(0.0f) &&
                        desc.parts[0].rotation == Quaternion(1.0f, 0.0f, 0.0f, 0.0f);
    if (desc.parts.empty()) {
        // A rigid body needs some shape even when it has no parts.
        r.shape = std::make_unique<btEmptyShape>();
    } else if (single) {
        r.shape = Impl::MakeShape(desc.parts[0]);
    } else {
        auto compound = std::make_unique<btCompoundShape>();
        for (const BodyPart& p : desc.parts) {
            r.children.push_back(Impl::MakeShape(p));
            compound->addChildShape(btTransform(ToBt(p.rotation), ToBt(p.offset)),
                                    r.children.back().get());
        }
        r.shape = std::move(compound);
    }
    const bool dynamic = desc.kind == BodyDesc::Kind::Dynamic;
    // Mass 0 is how Bullet marks a body that forces do not move.
    const float mass = dynamic ? desc.mass : 0.0f;
    btVector3 inertia(0.0f, 0.0f, 0.0f);
    // An empty shape cannot compute an inertia. It stays zero, which Bullet takes as a body that
    // torques do not turn.
    if (dynamic && !desc.parts.empty())
        r.shape->calculateLocalInertia(mass, inertia);
    const btTransform pose(ToBt(rotation), ToBt(position));
    r.motion = std::make_unique<btDefaultMotionState>(pose);
    btRigidBody::btRigidBodyConstructionInfo info(mass, r.motion.get(), r.shape.get(), inertia);
    // Bodies slide freely; drag is what slows them.
    info.m_friction = 0.0f;
    info.m_restitution = 0.0f;
    info.m_linearDamping = 0.0f;
    info.m_angularDamping = desc.angularDamping;
    info.m_linearSleepingThreshold = 0.01f;
    info.m_angularSleepingThreshold = 0.01f;
    r.body = std::make_unique<btRigidBody>(info);
    btRigidBody& b = *r.body;
    // LayerFilter reads the layer from here, so it must be set before addRigidBody, which can
    // already test pairs.
    b.setUserIndex(desc.layer);
    b.setUserIndex2(handle);
    if (desc.kind == BodyDesc::Kind::Kinematic) {
        b.setCollisionFlags(b.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        // A kinematic body has to stay awake for Bullet to keep reading its motion state.
        b.setActivationState(DISABLE_DEACTIVATION);
    } else if (desc.kind == BodyDesc::Kind::Static) {
        b.setCollisionFlags(b.getCollisionFlags() | btCollisionObject::CF_STATIC_OBJECT);
    }
    if (dynamic) {
        b.setLinearFactor(ToBt(desc.linearFactor));
        b.setAngularFactor(ToBt(desc.angularFactor));
    }
    // Dynamic bodies are group 1 with mask 3, the others group 2 with mask 1. Two dynamic bodies
    // pass (1 & 3), as do a dynamic and a static one (1 & 1 and 2 & 3), but two static or
    // kinematic ones do not (2 & 1 is 0). Group 0 matches nothing.
    const int group = desc.parts.empty() ? 0 : (dynamic ? 1 : 2);
    const int mask = desc.parts.empty() ? 0 : (dynamic ? 3 : 1);
    _impl->world.addRigidBody(&b, group, mask);
    // Done after addRigidBody, which gives the body the world's gravity; the zero takes that away
    // again and the flag keeps later changes out.
    if (dynamic && !desc.gravity) {
        b.setFlags(b.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        b.setGravity(btVector3(0.0f, 0.0f, 0.0f));
    }
    ++_count;
    return handle;
}

void BulletWorld::Destroy(int32_t handle) {
    Impl::Record& r = _impl->records[static_cast<size_t>(handle)];
    assert(r.body);
    // Must come before the reset below, which frees the body and the shape that the world still
    // points to.
    _impl->world.removeRigidBody(r.body.get());
    r = Impl::Record{};
    // Does not allocate, thanks to the reserve in Create.
    _impl->free.push_back(handle);
    --_count;
}

void BulletWorld::SetPose(int32_t handle, const Vector3& position, const Quaternion& rotation) {
    Impl::Record& r = _impl->records[static_cast<size_t>(handle)];
    const btTransform pose(ToBt(rotation), ToBt(position));
    // For a kinematic body this is all: the next step reads the pose from here and derives a
    // velocity from the move. Until then GetPose returns the old pose.
    r.motion->setWorldTransform(pose);
    if (r.kind != BodyDesc::Kind::Kinematic) {
        r.body->setWorldTransform(pose);
        // Moves the interpolation pose along too, so that the jump does not count as motion.
        r.body->setInterpolationWorldTransform(pose);
        if (r.kind == BodyDesc::Kind::Static)
            _impl->world.updateSingleAabb(r.body.get());
        else
            r.body->activate(true);
    }
}

void BulletWorld::GetPose(int32_t handle, Vector3& position, Quaternion& rotation) const {
    const btTransform& t = _impl->records[static_cast<size_t>(handle)].body->getWorldTransform();
    position = FromBt(t.getOrigin());
    rotation = FromBt(t.getRotation());
}

void BulletWorld::SetVelocity(int32_t handle, const Vector3& linear, const Vector3& angular) {
    btRigidBody& b = *_impl->records[static_cast<size_t>(handle)].body;
    const btVector3 l = ToBt(linear);
    const btVector3 a = ToBt(angular);
    // Writing the same velocity again changes nothing and does not wake the body, so a caller may
    // do it in each frame. Setting zero does not wake it either.
    if (l != b.getLinearVelocity() || a != b.getAngularVelocity()) {
        b.setLinearVelocity(l);
        b.setAngularVelocity(a);
        if (!l.isZero() || !a.isZero())
            b.activate(true);
    }
}

void BulletWorld::GetVelocity(int32_t handle, Vector3& linear, Vector3& angular) const {
    const btRigidBody& b = *_impl->records[static_cast<size_t>(handle)].body;
    linear = FromBt(b.getLinearVelocity());
    angular = FromBt(b.getAngularVelocity());
}

// The flag alone only shuts out later world changes, so the body's own gravity is written as well:
// g when on, zero when off. A sleeping body is not woken.
void BulletWorld::SetGravityEnabled(int32_t handle, bool on, const Vector3& g) {
    btRigidBody& b = *_impl->records[static_cast<size_t>(handle)].body;
    if (on) {
        b.setFlags(b.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        b.setGravity(ToBt(g));
    } else {
        b.setFlags(b.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        b.setGravity(btVector3(0.0f, 0.0f, 0.0f));
    }
}

void BulletWorld::WakeUp(int32_t handle) {
    _impl->records[static_cast<size_t>(handle)].body->activate(true);
}

// Kinematic bodies do not fall asleep, since Create turns deactivation off for them.
bool BulletWorld::IsSleeping(int32_t handle) const {
    return !_impl->records[static_cast<size_t>(handle)].body->isActive();
}

// With a dt of 0 Bullet runs no step, and the bodies stay where they are.
void BulletWorld::Step(float dt) {
    // One fixed step of exactly dt: no substeps, no interpolation.
    _impl->world.stepSimulation(dt, 0, dt);
}

}  // namespace engine::physics
