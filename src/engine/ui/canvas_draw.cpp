#include "engine/ui/canvas_draw.h"

#include "engine/core/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"
#include "engine/ui/shadow.h"
#include "engine/ui/text.h"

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

// Every graphic under `go`, shown or not.
void WalkForWarming(GameObject& go, std::vector<UiDrawItem>& out) {
    // Printable ASCII and the few typographic marks interface lines use (a middle dot between
    // a place and a rank, dashes, an ellipsis, a times sign).
    static constexpr std::string_view kPrintable =
        " !\"#$%&'()*+,-./"
        "0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~"
        "\u00b7\u2022\u2013\u2014\u2026\u00d7";
    for (Graphic* g : go.GetComponents<Graphic>()) {
        if (const auto* image = dynamic_cast<const Image*>(g)) {
            if (image->sprite()) {
                UiDrawItem& item = out.emplace_back();
                item.sprite = image->sprite();
            }
        } else if (const auto* text = dynamic_cast<const Text*>(g)) {
            int lo = 0, hi = 0;
            text->DrawnSizeRange(lo, hi);
            for (int size = lo; size <= hi; ++size) {
                UiDrawItem& item = out.emplace_back();
                item.kind = UiDrawKind::Text;
                item.text = std::string(kPrintable) + text->text();
                item.lines = {item.text};
                item.fontSize = size;
                item.font = text->font();
            }
        }
    }
    static std::vector<std::shared_ptr<Sprite>> later;
    for (const LaterSprites* source : go.GetComponents<LaterSprites>()) {
        later.clear();
        source->CollectLaterSprites(later);
        for (auto& sprite : later)
            if (sprite)
                out.emplace_back().sprite = std::move(sprite);
    }
    for (Transform* child : go.transform().children())
        WalkForWarming(child->gameObject(), out);
}

}  // namespace

std::vector<UiDrawItem> CollectCanvasWarmItems(Scene& scene) {
    std::vector<UiDrawItem> out;
    for (Canvas* canvas : scene.FindObjectsOfType<Canvas>(true)) {
        if (!canvas->isRootCanvas() || canvas->renderMode() == Canvas::RenderMode::WorldSpace)
            continue;
        if (!canvas->isActiveAndEnabled()) {
            if (auto* scaler = canvas->GetComponent<CanvasScaler>(); scaler && scaler->enabled())
                scaler->Handle();
            canvas->UpdateLayout();
        }
        WalkForWarming(canvas->gameObject(), out);
    }
    return out;
}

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
