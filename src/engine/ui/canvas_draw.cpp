#include "engine/ui/canvas_draw.h"

#include "engine/core/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/shadow.h"

namespace engine {
namespace {

void Walk(GameObject& go, Canvas* root, bool receives, bool isRoot,
          std::vector<DrawnGraphic>& out) {
    if (!go.activeInHierarchy())
        return;
    if (!isRoot) {
        if (const Canvas* nested = go.GetComponent<Canvas>()) {
            if (!nested->enabled())
                return;  // a disabled canvas hides what it holds
            receives = receives && nested->receivesPointerEvents();
        }
    }
    for (Graphic* g : go.GetComponents<Graphic>())
        if (g->enabled())
            out.push_back({g, root, receives});
    for (Transform* child : go.transform().children())
        Walk(child->gameObject(), root, receives, false, out);
}

}  // namespace

std::vector<DrawnGraphic> GraphicsInDrawOrder(Scene& scene) {
    std::vector<DrawnGraphic> out;
    for (Canvas* canvas : Canvas::ScreenCanvasesInOrder(scene))
        Walk(canvas->gameObject(), canvas, canvas->receivesPointerEvents(), true, out);
    return out;
}

std::vector<UiDrawItem> CollectCanvasDrawItems(Scene& scene) {
    Canvas::UpdateCanvases(scene);
    std::vector<UiDrawItem> items;
    std::vector<UiDrawItem> own;
    for (const DrawnGraphic& drawn : GraphicsInDrawOrder(scene)) {
        own.clear();
        drawn.graphic->CollectDrawItems(own);
        const int order = drawn.rootCanvas->sortingOrder();
        for (const Shadow* shadow : drawn.graphic->gameObject().GetComponents<Shadow>()) {
            if (!shadow->enabled())
                continue;
            const Transform& t = drawn.graphic->transform();
            for (Vector2 offset : shadow->Offsets()) {
                const Vector2 move(t.TransformVector(Vector3(offset, 0.0f)));
                for (const UiDrawItem& item : own) {
                    UiDrawItem copy = item;
                    copy.rect.x += move.x;
                    copy.rect.y += move.y;
                    copy.pivot += move;
                    for (Vector2& c : copy.corners)
                        c += move;
                    copy.color = shadow->effectColor();
                    if (shadow->useGraphicAlpha())
                        copy.color.a *= item.color.a;
                    copy.sortingOrder = order;
                    if (copy.color.a > 0.0f)
                        items.push_back(std::move(copy));
                }
            }
        }
        for (UiDrawItem& item : own) {
            item.sortingOrder = order;
            if (item.color.a > 0.0f)
                items.push_back(std::move(item));
        }
    }
    return items;
}

}  // namespace engine
