// The root of a piece of interface: a screen-space canvas sizes its rectangle to the screen divided
// by its scale factor and draws its elements after the scene, in sort order. It never draws by
// itself: the draw list (canvas_draw.h) reads it. World-space canvases are laid out, not drawn.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {

class Camera;
class Scene;
class RectTransform;

class Canvas : public Component {
public:
    enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };

    RenderMode renderMode() const { return _renderMode; }
    void SetRenderMode(RenderMode mode);
    // The camera of a screen-space-camera canvas (read by scalers that honour its viewport).
    Camera* worldCamera() const { return _worldCamera.get(); }
    void SetWorldCamera(Ref<Camera> camera) { _worldCamera = std::move(camera); }

    // Canvases draw from the lowest sort order up; the highest is on top and gets pointer hits
    // first. Equal orders keep their creation order.
    int sortingOrder() const;
    void SetSortingOrder(int order) { _sortingOrder = order; }

    // Canvas units per screen pixel, set by a canvas scaler (1 without one). A nested canvas
    // reads its root's. Values that are not positive and finite are refused and logged once.
    float scaleFactor() const;
    void SetScaleFactor(float factor);
    float referencePixelsPerUnit() const;
    void SetReferencePixelsPerUnit(float ppu);

    // Whether the event system casts pointers against this canvas's elements (on by default).
    bool receivesPointerEvents() const { return _receivesPointerEvents; }
    void SetReceivesPointerEvents(bool on) { _receivesPointerEvents = on; }

    bool isRootCanvas() const;
    // The outermost canvas above (or this one).
    Canvas& rootCanvas();
    const Canvas& rootCanvas() const;
    RectTransform& rectTransform() const;

    // Fits a root screen-space canvas's rectangle to the screen and places everything below it.
    void UpdateLayout();

    // For every active, enabled canvas of `scene`: its scaler recomputes, then its layout
    // follows the screen. The interface system calls it at the start of each frame.
    static void UpdateCanvases(Scene& scene);
    // Active, enabled, screen-space root canvases in drawing order (lowest sort order first).
    static std::vector<Canvas*> ScreenCanvasesInOrder(Scene& scene);
    // The same into `out`, whose storage is reused.
    static void ScreenCanvasesInOrder(Scene& scene, std::vector<Canvas*>& out);

    void OnEnable() override;
    void OnDisable() override;

private:
    // Every enabled canvas on an active object, in the order they were enabled: the per-frame
    // layout and drawing walk this instead of searching the scene.
    static inline std::vector<Canvas*> _enabled;

    RenderMode _renderMode = RenderMode::ScreenSpaceOverlay;
    Ref<Camera> _worldCamera;
    int _sortingOrder = 0;
    float _scaleFactor = 1.0f;
    float _referencePixelsPerUnit = 100.0f;
    bool _receivesPointerEvents = true;
    bool _badScaleLogged = false;
};

}  // namespace engine
