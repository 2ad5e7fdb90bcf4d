// A headless scene with a PhysicsWorld and the game's named layers, plus helpers that build small
// collider objects and a component that records the trigger contacts it receives.
#pragma once

#include <string>
#include <vector>

#include "engine/core/layers.h"
#include "engine/core/scene.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "scene_fixture.h"

namespace engine {

inline constexpr int kCharacterLayer = 8;
inline constexpr int kCollectableLayer = 9;
inline constexpr int kHairLayer = 10;

// Appends "receiver<-other" for every trigger contact, to a log shared by the test.
class ContactLog final : public Component {
public:
    std::vector<std::string>* log = nullptr;
    void OnTriggerEnter(Collider& other) override {
        if (log)
            log->push_back(gameObject().name() + "<-" + other.gameObject().name());
    }
};

class PhysicsFixture : public testing_support::SceneFixture {
public:
    void SetUp() override {
        SceneFixture::SetUp();
        LayerMask::Define(kCharacterLayer, "Character");
        LayerMask::Define(kCollectableLayer, "Collectable");
        LayerMask::Define(kHairLayer, "Hair");
        _world = &eng().AddSystem<PhysicsWorld>();
        _world->IgnoreLayerCollision(kHairLayer, kHairLayer);
    }

    PhysicsWorld& world() { return *_world; }

    GameObject& Object(const std::string& name, const Vector3& at, int layer = 0) {
        GameObject& go = scene().CreateGameObject(name);
        go.SetLayer(layer);
        go.transform().SetPosition(at);
        return go;
    }
    SphereCollider& Sphere(GameObject& go, float radius, bool trigger) {
        auto& c = go.AddComponent<SphereCollider>();
        c.SetRadius(radius);
        c.SetIsTrigger(trigger);
        return c;
    }
    // A character body: a capsule of radius 0.5 and height 2 standing on its origin.
    CapsuleCollider& Body(GameObject& go, bool trigger = true) {
        auto& c = go.AddComponent<CapsuleCollider>();
        c.SetRadius(0.5f);
        c.SetHeight(2.0f);
        c.SetCenter({0, 1, 0});
        c.SetIsTrigger(trigger);
        return c;
    }
    ContactLog& Listen(GameObject& go) {
        auto& l = go.AddComponent<ContactLog>();
        l.log = &contacts;
        return l;
    }
    // Runs exactly one fixed step of the real frame loop.
    void Step() { eng().Frame(Time::fixedDeltaTime()); }

    std::vector<std::string> contacts;
    PhysicsWorld* _world = nullptr;
};

}  // namespace engine
