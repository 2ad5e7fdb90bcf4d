// A canvas scaler that scales with the screen size as seen through the camera of a screen-space-
// camera canvas: a camera drawing into part of the screen scales the interface to that part.
// Writes only its own canvas's scale.
#pragma once

#include "engine/ui/canvas_scaler.h"

namespace engine {
class Canvas;
}

namespace ui {

class CameraCanvasScaler : public engine::CanvasScaler {
public:
    static constexpr float kLogBase = 2.0f;

    void OnEnable() override;
    // Computes and applies the scale factor for the camera's share of the screen.
    void HandleScaleWithScreenSize() override;

private:
    engine::Canvas* m_CameraCanvas = nullptr;
};

}  // namespace ui
