/*
 * Each frame, compares the screen rectangles of the active controls with those of the backdrop's
 * children and switches off the drawing of the children that overlap. A first pass restores hidden
 * objects that are clear, inactive or gone; a second hides newly covered ones. Both use the same
 * control rectangles, and _hidden carries between frames exactly which parts were switched off.
 * Disabling the component restores them all.
 */
#include "ui/clear_under_controls.h"

#include <algorithm>
#include <array>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/render/blob_shadow.h"
#include "engine/render/camera.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"
#include "engine/ui/rect_transform.h"

namespace ui {

namespace {

// Starts inside out, so the first point added sets all four edges and an untouched rectangle
// counts as empty. Rectangles that merely share an edge do not overlap.
struct ScreenRect {
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    void Add(float x, float y) {
        x0 = std::min(x0, x);
        y0 = std::min(y0, y);
        x1 = std::max(x1, x);
        y1 = std::max(y1, y);
    }
    bool empty() const { return x1 < x0; }
    bool Overlaps(const ScreenRect& o) const {
        return !empty() && !o.empty() && x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1;
    }
};

// Where an object is drawn on the screen: its meshes' bounds and its floor shadow. Empty when
// any of it lies behind the camera (the projection there means nothing).
ScreenRect DrawnRect(engine::GameObject& object, const engine::Camera& cam) {
    ScreenRect rect;
    bool behind = false;
    auto add = [&](const engine::Vector3& world) {
        const engine::Vector3 s = cam.WorldToScreenPoint(world);
        behind |= s.z <= 0.0f;
        rect.Add(s.x, s.y);
    };
    // Bounds are read without asking whether the renderer is enabled. If hidden renderers were
    // left out, a covered object would lose its rectangle, be restored, and then be hidden again.
    for (engine::Renderer* r : object.GetComponentsInChildren<engine::Renderer>()) {
        const engine::Mesh* mesh = r->renderMesh();
        if (!mesh)
            continue;
        const engine::Vector3 lo = mesh->boundsMin(), hi = mesh->boundsMax();
        const engine::Transform& t = r->transform();
        // The three bits of k choose the corner: k = 5 takes hi.x, lo.y and hi.z. All eight are
        // needed because rotation and perspective can make any of them the outermost.
        for (int k = 0; k < 8; ++k)
            add(t.TransformPoint({k & 1 ? hi.x : lo.x, k & 2 ? hi.y : lo.y, k & 4 ? hi.z : lo.z}));
    }
    if (const auto* shadow = object.GetComponent<engine::BlobShadow>()) {
        const engine::Vector3 p = object.transform().position();
        const float r = shadow->radius * object.transform().lossyScale().x;
        // The shadow is measured by four points of its circle on the floor, along the world x and
        // z axes.
        for (const auto& d : std::array<engine::Vector3, 4>{
                 {{r, 0.0f, 0.0f}, {-r, 0.0f, 0.0f}, {0.0f, 0.0f, r}, {0.0f, 0.0f, -r}}})
            add({p.x + d.x, shadow->floorY, p.z + d.z});
    }
    // An empty rectangle overlaps nothing, so an object partly behind the camera is left drawn, or
    // restored if it was hidden.
    return behind ? ScreenRect{} : rect;
}

}  // namespace

void ClearUnderControls::LateUpdate() {
    const engine::Camera* cam = engine::Camera::main();
    if (!references.Backdrop || !cam || !gameObject().scene().engine().rendering())
        return;
    std::vector<ScreenRect> controls;
    for (engine::GameObject* control : references.Controls) {
        if (!control || !control->activeInHierarchy())
            continue;
        ScreenRect box;
        for (const engine::Vector3& p : engine::RectTransformOf(*control).GetWorldCorners())
            box.Add(p.x, p.y);
        // Widens the box on all sides: with a margin of 6, a control from 100 to 200 is kept clear
        // from 94 to 206.
        box.x0 -= margin;
        box.y0 -= margin;
        box.x1 += margin;
        box.y1 += margin;
        controls.push_back(box);
    }
    auto covered = [&](engine::GameObject& object) {
        const ScreenRect drawn = DrawnRect(object, *cam);
        return std::any_of(controls.begin(), controls.end(),
                           [&](const ScreenRect& c) { return c.Overlaps(drawn); });
    };

    // Drawn again once clear (or gone).
    for (auto it = _hidden.begin(); it != _hidden.end();) {
        engine::GameObject* object = it->object.get();
        if (object && object->activeInHierarchy() && covered(*object)) {
            ++it;
            continue;
        }
        Restore(*it);
        it = _hidden.erase(it);
    }
    for (engine::Transform* child : references.Backdrop->children()) {
        engine::GameObject& object = child->gameObject();
        // An object still in _hidden is skipped; a second entry would find its parts already off
        // and count it twice.
        if (!object.activeInHierarchy() ||
            std::any_of(_hidden.begin(), _hidden.end(),
                        [&](const Hidden& h) { return h.object == &object; }) ||
            !covered(object))
            continue;
        Hidden h{&object, {}};
        // Only parts that are enabled now are noted, so a renderer switched off for another reason
        // stays off when the object is restored.
        for (engine::Renderer* r : object.GetComponentsInChildren<engine::Renderer>())
            if (r->enabled()) {
                r->SetEnabled(false);
                h.parts.emplace_back(r);
            }
        if (auto* shadow = object.GetComponent<engine::BlobShadow>(); shadow && shadow->enabled()) {
            shadow->SetEnabled(false);
            h.parts.emplace_back(shadow);
        }
        _hidden.push_back(std::move(h));
    }
}

// Restores before clearing, because the list is the only record of what was switched off.
void ClearUnderControls::OnDisable() {
    for (Hidden& h : _hidden)
        Restore(h);
    _hidden.clear();
}

void ClearUnderControls::Restore(Hidden& h) {
    // The object or a part may have been destroyed while hidden; its reference then yields null
    // and is skipped.
    for (const engine::Ref<engine::Component>& part : h.parts)
        if (engine::Component* c = part.get())
            c->SetEnabled(true);
}

}  // namespace ui
