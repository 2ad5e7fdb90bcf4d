/*
 * Works out a canvas's scale factor from the pixels its camera covers rather than from the whole
 * screen. OnEnable looks up the canvas; the scaling pass shrinks the screen size to the camera's
 * share, compares it with the reference resolution and passes the result to the base class's
 * setters.
 */
#include "ui/camera_canvas_scaler.h"

#include <algorithm>
#include <cmath>

#include "engine/core/math.h"
#include "engine/input/screen.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"

namespace ui {

void CameraCanvasScaler::OnEnable() {
    // Set before the base class runs, so that a scaling pass begun from there would already find
    // the canvas.
    m_CameraCanvas = GetComponent<engine::Canvas>();
    CanvasScaler::OnEnable();
}

void CameraCanvasScaler::HandleScaleWithScreenSize() {
    engine::Vector2 size(static_cast<float>(engine::Screen::width()),
                         static_cast<float>(engine::Screen::height()));
    if (m_CameraCanvas &&
        m_CameraCanvas->renderMode() == engine::Canvas::RenderMode::ScreenSpaceCamera) {
        if (const engine::Camera* cam = m_CameraCanvas->worldCamera()) {
            // The rectangle's z and w are the camera's width and height as fractions: 0.5 of a
            // 1920 pixel screen leaves 960.
            size.x *= cam->rect.z;
            size.y *= cam->rect.w;
        }
    }

    const engine::Vector2 ref = referenceResolution();
    float scale = 0.0f;
    // A degenerate size leaves 0, which the canvas refuses (and logs) instead of dividing by it.
    if (size.x > 0.0f && size.y > 0.0f && ref.x > 0.0f && ref.y > 0.0f) {
        const float byWidth = size.x / ref.x;
        const float byHeight = size.y / ref.y;
        switch (screenMatchMode()) {
            case ScreenMatchMode::MatchWidthOrHeight: {
                // Blending logarithms lets opposite ratios cancel. Ratios 2 and 0.5 give 1 and -1;
                // halfway is 0, so the scale is 1, where a plain average would give 1.25.
                const float logWidth = std::log(byWidth) / std::log(kLogBase);
                const float logHeight = std::log(byHeight) / std::log(kLogBase);
                scale = std::pow(kLogBase, engine::Lerp(logWidth, logHeight, matchWidthOrHeight()));
                break;
            }
            case ScreenMatchMode::Expand:
                scale = std::min(byWidth, byHeight);
                break;
            case ScreenMatchMode::Shrink:
                scale = std::max(byWidth, byHeight);
                break;
        }
    }
    SetCanvasScaleFactor(scale);
    SetCanvasReferencePixelsPerUnit(referencePixelsPerUnit());
}

}  // namespace ui
