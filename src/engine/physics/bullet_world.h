// The rigid-body side of the physics world: a thin wrapper over Bullet's discrete dynamics world,
// addressed by small integer handles. Only physics_world.cpp uses it; Bullet types never leave
// bullet_world.cpp.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/math.h"
#include "engine/physics/shapes.h"

namespace engine::physics {

// One solid shape of a body, in the body's frame (scale applied).
struct BodyPart {
    ShapeKind kind = ShapeKind::Sphere;
    Vector3 offset{0.0f};
    Quaternion rotation{1.0f, 0.0f, 0.0f, 0.0f};
    float radius = 0.0f;
    float halfHeight = 0.0f;    // capsule: half the distance between the caps' centres (along y)
    Vector3 halfExtents{0.0f};  // box
};

struct BodyDesc {
    enum class Kind { Static, Kinematic, Dynamic } kind = Kind::Dynamic;
    float mass = 1.0f;
    bool gravity = true;
    int layer = 0;
    Vector3 linearFactor{1.0f};
    Vector3 angularFactor{1.0f};
    float angularDamping = 0.05f;
    std::vector<BodyPart> parts;  // empty: the body meets nothing
};

class BulletWorld {
public:
    // `matrix` is the layer collision matrix, read whenever two bodies may meet.
    explicit BulletWorld(const std::array<uint32_t, 32>& matrix);
    ~BulletWorld();
    BulletWorld(const BulletWorld&) = delete;
    BulletWorld& operator=(const BulletWorld&) = delete;

    void SetGravity(const Vector3& g);
    int32_t Create(const BodyDesc& desc, const Vector3& position, const Quaternion& rotation);
    void Destroy(int32_t handle);
    // Places the body (a teleport for dynamic bodies; the next key pose for kinematic ones).
    void SetPose(int32_t handle, const Vector3& position, const Quaternion& rotation);
    void GetPose(int32_t handle, Vector3& position, Quaternion& rotation) const;
    void SetVelocity(int32_t handle, const Vector3& linear, const Vector3& angular);
    void GetVelocity(int32_t handle, Vector3& linear, Vector3& angular) const;
    void SetGravityEnabled(int32_t handle, bool on, const Vector3& g);
    void WakeUp(int32_t handle);
    bool IsSleeping(int32_t handle) const;
    void Step(float dt);
    size_t count() const { return _count; }

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
    size_t _count = 0;
};

}  // namespace engine::physics
