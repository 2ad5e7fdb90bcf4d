/*
 * Fits root screen-space canvases to the screen and keeps the shared list of enabled canvases that
 * per-frame layout and drawing order are read from. Each frame UpdateCanvases runs a root's scaler
 * and then its layout, which sizes the rectangle from the scale factor and places what is below
 * it. Nested canvases take their sort order, scale factor and reference pixels from the outermost
 * canvas.
 */
#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/input/screen.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/rect_transform.h"

namespace engine {

void Canvas::SetRenderMode(RenderMode mode) {
    _renderMode = mode;
    UpdateLayout();
}

int Canvas::sortingOrder() const {
    // The outermost canvas has no canvas above it, so this call goes one step and ends.
    return isRootCanvas() ? _sortingOrder : rootCanvas().sortingOrder();
}

float Canvas::scaleFactor() const {
    return isRootCanvas() ? _scaleFactor : rootCanvas().scaleFactor();
}

void Canvas::SetScaleFactor(float factor) {
    // UpdateLayout divides the screen size by the factor, so zero, negative, infinite and NaN
    // values are stopped here and the old factor stays.
    if (!std::isfinite(factor) || factor <= 0.0f) {
        if (!_badScaleLogged) {
            _badScaleLogged = true;
            Log::Error("Canvas \"{}\": scale factor {} refused, keeping {}.", gameObject().name(),
                       factor, _scaleFactor);
        }
        return;
    }
    if (factor == _scaleFactor)
        return;
    _scaleFactor = factor;
    UpdateLayout();
}

float Canvas::referencePixelsPerUnit() const {
    return isRootCanvas() ? _referencePixelsPerUnit : rootCanvas().referencePixelsPerUnit();
}

void Canvas::SetReferencePixelsPerUnit(float ppu) {
    if (std::isfinite(ppu) && ppu > 0.0f)
        _referencePixelsPerUnit = ppu;
}

bool Canvas::isRootCanvas() const {
    const Transform* p = transform().parent();
    return p == nullptr || p->gameObject().GetComponentInParent<Canvas>() == nullptr;
}

const Canvas& Canvas::rootCanvas() const {
    const Canvas* root = this;
    // Walks on to the top instead of stopping at the first canvas found, so the last one met is
    // the outermost.
    for (const Transform* t = transform().parent(); t; t = t->parent())
        if (const Canvas* c = t->gameObject().GetComponent<Canvas>())
            root = c;
    return *root;
}

Canvas& Canvas::rootCanvas() {
    return const_cast<Canvas&>(static_cast<const Canvas*>(this)->rootCanvas());
}

RectTransform& Canvas::rectTransform() const {
    return RectTransformOf(gameObject());
}

void Canvas::UpdateLayout() {
    RectTransform& rt = rectTransform();
    // Nested and world-space canvases keep the rectangle they were given and only have their
    // layout run below.
    if (isRootCanvas() && _renderMode != RenderMode::WorldSpace) {
        const float s = _scaleFactor;
        const float w = static_cast<float>(Screen::width());
        const float h = static_cast<float>(Screen::height());
        // With both anchors on one point, the size delta is the whole size of the rectangle.
        if (rt.anchorMin() != Vector2(0.0f) || rt.anchorMax() != Vector2(0.0f))
            rt.SetAnchors(Vector2(0.0f), Vector2(0.0f));
        if (rt.pivot() != Vector2(0.5f))
            rt.SetPivot(Vector2(0.5f));
        // On a 1920 x 1080 screen with factor 2 the size is 960 x 540 units, and the local scale
        // of 2 brings it back to 1920 x 1080 pixels.
        if (rt.sizeDelta() != Vector2(w / s, h / s))
            rt.SetSizeDelta(Vector2(w / s, h / s));
        if (rt.localScale() != Vector3(s))
            rt.SetLocalScale(Vector3(s));
        if (rt.rotation() != Identity())
            rt.SetRotation(Identity());
        // The pivot is the middle of the rectangle, so placing it at half the screen size, 960 and
        // 540 in that example, covers the screen from its origin.
        const Vector3 centre(w * 0.5f, h * 0.5f, 0.0f);
        if (rt.position() != centre)
            rt.SetPosition(centre);
    }
    rt.ForceUpdateLayout();
}

void Canvas::OnEnable() {
    // A canvas enabled again goes to the back of the list, and so after others of equal sort
    // order.
    _enabled.push_back(this);
    UpdateLayout();
}

void Canvas::OnDisable() {
    std::erase(_enabled, this);
}

void Canvas::UpdateCanvases(Scene& scene) {
    // Copy: a scaler's layout may enable or disable canvases. The copy keeps its storage from
    // frame to frame; a layout never updates canvases again from inside.
    static std::vector<Canvas*> canvases;
    canvases = _enabled;
    for (Canvas* c : canvases) {
        // The list is shared by all scenes, hence the scene test; nested canvases are skipped
        // because their root's layout places them.
        if (&c->gameObject().scene() != &scene || !c->isRootCanvas())
            continue;
        // The scaler goes first so that the layout below uses this frame's factor. That layout
        // still has to run when the factor is unchanged, as the screen size may have changed.
        if (auto* scaler = c->GetComponent<CanvasScaler>(); scaler && scaler->enabled())
            scaler->Handle();
        c->UpdateLayout();
    }
    canvases.clear();
}

std::vector<Canvas*> Canvas::ScreenCanvasesInOrder(Scene& scene) {
    std::vector<Canvas*> out;
    ScreenCanvasesInOrder(scene, out);
    return out;
}

void Canvas::ScreenCanvasesInOrder(Scene& scene, std::vector<Canvas*>& out) {
    out.clear();
    // Sort orders 1, 0, 1 come out as 0, 1, 1 with the two equal ones in list order, since only a
    // strictly lower order moves forward.
    for (Canvas* c : _enabled)
        if (&c->gameObject().scene() == &scene && c->isRootCanvas() &&
            c->renderMode() != RenderMode::WorldSpace)
            out.push_back(c);
    // Equal orders keep their enabling order; an insertion sort needs no buffer for the few.
    for (size_t i = 1; i < out.size(); ++i)
        for (size_t j = i; j > 0 && out[j]->sortingOrder() < out[j - 1]->sortingOrder(); --j)
            std::swap(out[j], out[j - 1]);
}

}  // namespace engine
