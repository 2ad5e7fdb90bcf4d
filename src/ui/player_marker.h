// The "YOU" marker: a small pill held just under the local player's feet on the screen, the same
// size at every camera distance, so the player never loses its own character among the rivals.
// Hidden while there is no living local player or it is off the screen.
#pragma once

#include "engine/core/component.h"

namespace engine {
class Camera;
}

namespace ui {

class PlayerMarker : public engine::Component {
public:
    // The pill's gap below the feet, in the marker's own units (scaled like the marker).
    float gap = 12.0f;

    void Start() override;
    void LateUpdate() override;

private:
    void ShowChildren(bool on);
};

}  // namespace ui
