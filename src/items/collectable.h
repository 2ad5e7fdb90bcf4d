// A pick-up on the arena floor, ordinary or scissors: spins, wears a skin texture, and is taken
// back inside the rim (or hidden) when the rim leaves it outside. A dropped pick-up slides on a
// rigid body of its own until it comes to rest; then the body goes, so thousands of resting
// pick-ups cost the physics nothing. Taken pick-ups are recycled: the template parks them and
// re-arms them for the next drop (Rearm), so a death's hundreds of drops build nothing.
#pragma once

#include <memory>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {
class Collider;
class Renderer;
class Rigidbody;
class Texture;
class Transform;
}  // namespace engine

namespace items {

class Collectable : public engine::Component {
public:
    struct EditorReferences {
        engine::Renderer* Renderer = nullptr;
        // The child holding the look, turned about the pick-up's up axis: the spin turns it
        // alone, so the spin is only seen and never moves the pick-up's collider or body.
        engine::Transform* Model = nullptr;
    };
    EditorReferences references;

    // Below this speed (units a second) a sliding pick-up is at rest: drag alone would carry it
    // less than a millimetre further.
    static constexpr float kRestSpeed = 0.001f;

    void Awake() override;
    void Start() override;
    void Update() override;

    void SetColor(const std::shared_ptr<engine::Texture>& texture);
    // Takes the pick-up out of play at once (no later contact sees it) and removes it at the end
    // of the frame.
    void Destroy();
    void Replace();
    // Leaves a parked pick-up, just put back and placed, as a new one from its template: what its
    // last life changed is undone, and Awake's random turn is drawn again.
    void Rearm();

    bool replacing() const { return _replace; }
    // Taken by someone: it scores nothing more, whichever collider touches it next.
    bool collected() const { return _collected; }
    // Still sliding on a rigid body of its own.
    bool sliding() const { return _body.get() != nullptr; }

private:
    bool _replace = false;
    bool _collected = false;
    engine::Ref<engine::Rigidbody> _body;
    // The template's look, for Rearm: the spun child's turn and the texture of the look.
    engine::Quaternion _modelRotation = engine::Identity();
    std::shared_ptr<engine::Texture> _templateTexture;
    engine::Collider* Collider() const;
    void TurnAtRandom();
};

}  // namespace items
