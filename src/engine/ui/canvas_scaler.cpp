/*
 * Computes a scale factor and a reference pixels-per-unit value and writes both to the canvas on
 * the same object. Handle picks one of three steps by scale mode, and each step reads the settings
 * afresh, so a changed setting takes effect at the next Handle. Enabling runs Handle at once;
 * disabling writes fixed values instead.
 */
#include "engine/ui/canvas_scaler.h"

#include <algorithm>
#include <cmath>

#include "engine/input/screen.h"
#include "engine/ui/canvas.h"

namespace engine {

Canvas* CanvasScaler::canvas() const {
    return GetComponent<Canvas>();
}

float CanvasScaler::ScaleForScreen(Vector2 screen, Vector2 reference, ScreenMatchMode mode,
                                   float matchWidthOrHeight) {
    // Zero or negative sizes are turned away first, since the divisions and logarithms below need
    // positive ratios.
    if (screen.x <= 0.0f || screen.y <= 0.0f || reference.x <= 0.0f || reference.y <= 0.0f)
        return 0.0f;
    const float byWidth = screen.x / reference.x;
    const float byHeight = screen.y / reference.y;
    switch (mode) {
        case ScreenMatchMode::MatchWidthOrHeight: {
            // Blending in log space keeps halving and doubling symmetric.
            const float logWidth = std::log2(byWidth);
            const float logHeight = std::log2(byHeight);
            // With ratios 2 and 0.5 and a weight of 0.5, the logs 1 and -1 blend to 0, giving a
            // scale of 1; a plain average would give 1.25.
            return std::exp2(Lerp(logWidth, logHeight, matchWidthOrHeight));
        }
        // For a 1600x600 screen and an 800x600 reference the ratios are 2 and 1. Expand takes 1,
        // so the canvas is at least the reference size both ways; Shrink takes 2, so it is at most
        // that size.
        case ScreenMatchMode::Expand:
            return std::min(byWidth, byHeight);
        case ScreenMatchMode::Shrink:
            return std::max(byWidth, byHeight);
    }
    return 0.0f;
}

void CanvasScaler::Handle() {
    const Canvas* c = canvas();
    // A nested or world-space canvas is left as it is.
    if (!c || !c->isRootCanvas() || c->renderMode() == Canvas::RenderMode::WorldSpace)
        return;
    switch (_uiScaleMode) {
        case ScaleMode::ConstantPixelSize:
            HandleConstantPixelSize();
            break;
        case ScaleMode::ScaleWithScreenSize:
            HandleScaleWithScreenSize();
            break;
        case ScaleMode::ConstantPhysicalSize:
            HandleConstantPhysicalSize();
            break;
    }
}

void CanvasScaler::HandleConstantPixelSize() {
    SetCanvasScaleFactor(_scaleFactor);
    SetCanvasReferencePixelsPerUnit(_referencePixelsPerUnit);
}

void CanvasScaler::HandleScaleWithScreenSize() {
    const Vector2 screen(static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
    SetCanvasScaleFactor(
        ScaleForScreen(screen, _referenceResolution, _screenMatchMode, _matchWidthOrHeight));
    SetCanvasReferencePixelsPerUnit(_referencePixelsPerUnit);
}

void CanvasScaler::HandleConstantPhysicalSize() {
    const float dpi = Screen::dpi() == 0.0f ? _fallbackScreenDPI : Screen::dpi();
    float targetDpi = 1.0f;
    switch (_physicalUnit) {
        case Unit::Centimeters:
            targetDpi = 2.54f;
            break;
        case Unit::Millimeters:
            targetDpi = 25.4f;
            break;
        case Unit::Inches:
            targetDpi = 1.0f;
            break;
        case Unit::Points:
            targetDpi = 72.0f;
            break;
        case Unit::Picas:
            targetDpi = 6.0f;
            break;
    }
    // `targetDpi` is the number of units in an inch, so this is pixels per unit: 96 dpi with
    // points gives 96 / 72, about 1.33. The line below turns 100 pixels per unit into 100 * 72 /
    // 96 = 75.
    SetCanvasScaleFactor(dpi / targetDpi);
    SetCanvasReferencePixelsPerUnit(_referencePixelsPerUnit * targetDpi / _defaultSpriteDPI);
}

void CanvasScaler::SetCanvasScaleFactor(float factor) {
    if (Canvas* c = canvas())
        c->SetScaleFactor(factor);
}

void CanvasScaler::SetCanvasReferencePixelsPerUnit(float ppu) {
    if (Canvas* c = canvas())
        c->SetReferencePixelsPerUnit(ppu);
}

void CanvasScaler::OnEnable() {
    Handle();
}

// Without a scaler the canvas is back to one unit a pixel.
void CanvasScaler::OnDisable() {
    // The scaler's own settings are untouched, so enabling it again restores the computed scale.
    SetCanvasScaleFactor(1.0f);
    SetCanvasReferencePixelsPerUnit(100.0f);
}

}  // namespace engine
