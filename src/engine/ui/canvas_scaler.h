// Sets the scale factor of the canvas on the same object: a constant factor, a factor that scales
// a reference resolution to the screen, or one that keeps sizes physical by the screen's dpi.
// Derived scalers override the Handle steps. It only writes its own canvas's scale.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class Canvas;

class CanvasScaler : public Component {
public:
    enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize, ConstantPhysicalSize };
    enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };
    enum class Unit { Centimeters, Millimeters, Inches, Points, Picas };

    ScaleMode uiScaleMode() const { return _uiScaleMode; }
    void SetUiScaleMode(ScaleMode mode) { _uiScaleMode = mode; }

    // Constant pixel size.
    float scaleFactor() const { return _scaleFactor; }
    void SetScaleFactor(float factor) { _scaleFactor = factor; }
    float referencePixelsPerUnit() const { return _referencePixelsPerUnit; }
    void SetReferencePixelsPerUnit(float ppu) { _referencePixelsPerUnit = ppu; }

    // Scale with screen size.
    Vector2 referenceResolution() const { return _referenceResolution; }
    void SetReferenceResolution(Vector2 r) { _referenceResolution = r; }
    ScreenMatchMode screenMatchMode() const { return _screenMatchMode; }
    void SetScreenMatchMode(ScreenMatchMode mode) { _screenMatchMode = mode; }
    // 0 matches the width, 1 the height, in between a blend in log space.
    float matchWidthOrHeight() const { return _matchWidthOrHeight; }
    void SetMatchWidthOrHeight(float weight) { _matchWidthOrHeight = weight; }

    // Constant physical size.
    Unit physicalUnit() const { return _physicalUnit; }
    void SetPhysicalUnit(Unit unit) { _physicalUnit = unit; }
    float fallbackScreenDPI() const { return _fallbackScreenDPI; }
    void SetFallbackScreenDPI(float dpi) { _fallbackScreenDPI = dpi; }
    float defaultSpriteDPI() const { return _defaultSpriteDPI; }
    void SetDefaultSpriteDPI(float dpi) { _defaultSpriteDPI = dpi; }

    // The scale that maps `reference` onto `screen` in a match mode; 0 for a degenerate size.
    static float ScaleForScreen(Vector2 screen, Vector2 reference, ScreenMatchMode mode,
                                float matchWidthOrHeight);

    // Recomputes and applies the scale for the current screen (each frame, and when enabled).
    virtual void Handle();

    void OnEnable() override;
    void OnDisable() override;

protected:
    virtual void HandleConstantPixelSize();
    virtual void HandleScaleWithScreenSize();
    virtual void HandleConstantPhysicalSize();
    // Write to the canvas on this object (nothing without one).
    void SetCanvasScaleFactor(float factor);
    void SetCanvasReferencePixelsPerUnit(float ppu);
    Canvas* canvas() const;

private:
    ScaleMode _uiScaleMode = ScaleMode::ConstantPixelSize;
    float _scaleFactor = 1.0f;
    float _referencePixelsPerUnit = 100.0f;
    Vector2 _referenceResolution{800.0f, 600.0f};
    ScreenMatchMode _screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    float _matchWidthOrHeight = 0.0f;
    Unit _physicalUnit = Unit::Points;
    float _fallbackScreenDPI = 96.0f;
    float _defaultSpriteDPI = 96.0f;
};

}  // namespace engine
