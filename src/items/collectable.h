// A pick-up on the arena floor, ordinary or scissors: spins, wears a skin texture, and is taken
// back inside the rim (or hidden) when the rim leaves it outside.
#pragma once

#include <memory>

#include "engine/core/component.h"

namespace engine {
class Collider;
class Renderer;
class Texture;
}  // namespace engine

namespace items {

class Collectable : public engine::Component {
public:
    struct EditorReferences {
        engine::Renderer* Renderer = nullptr;
    };
    EditorReferences references;

    void Awake() override;
    void Update() override;

    void SetColor(const std::shared_ptr<engine::Texture>& texture);
    // Takes the pick-up out of play at once (no later contact sees it) and removes it at the end
    // of the frame.
    void Destroy();
    void Replace();

    bool replacing() const { return _replace; }
    // Taken by someone: it scores nothing more, whichever collider touches it next.
    bool collected() const { return _collected; }

private:
    bool _replace = false;
    bool _collected = false;
    engine::Collider* Collider() const;
};

}  // namespace items
