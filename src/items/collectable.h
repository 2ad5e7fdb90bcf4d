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
    // Removes the pick-up at the end of the frame.
    void Destroy();
    void Replace();

    bool replacing() const { return _replace; }

private:
    bool _replace = false;
    engine::Collider* Collider() const;
};

}  // namespace items
