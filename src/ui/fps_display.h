// A frame-time overlay: the smoothed frame time in milliseconds and the frames per second, drawn
// in dark blue across the screen 200 pixels below its top edge. Debug aid; never takes a touch.
#pragma once

#include <string>

#include "engine/core/component.h"

namespace engine {
class Text;
}

namespace ui {

class FPSDisplay : public engine::Component {
public:
    void Awake() override;
    void Update() override;
    void LateUpdate() override;

    // Seconds per frame, averaged exponentially.
    float deltaTime() const { return _deltaTime; }
    // "16.7 ms (60 fps)".
    std::string Label() const;
    const engine::Text* labelText() const { return _label; }

private:
    float _deltaTime = 0.0f;
    engine::Text* _label = nullptr;
};

}  // namespace ui
