/*
 * Flattens the screen canvases into draw items, either for the current frame or for preparing a
 * renderer ahead of time. The frame path is VisitCanvasDrawItems: it updates the canvases, lists
 * their graphics through GraphicsInDrawOrder and Walk, then passes shadows and items to the
 * callback, while the collecting forms copy what that visit yields. Warming takes its own walk,
 * which ignores whether objects are shown. The visit keeps its lists per thread, so a callback
 * must not start another visit on the same thread: that would refill the list being walked.
 */
#include "engine/ui/canvas_draw.h"

#include <span>

#include "engine/core/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"
#include "engine/ui/shadow.h"
#include "engine/ui/text.h"

namespace engine {
namespace {

// Adds an object's own graphics before descending, so children land later in the list and draw
// over their parent. `root` is passed down unchanged even below a nested canvas, so everything
// here sorts by the root's order. For the root itself the canvas test is skipped, as the caller
// has already put its pointer setting in `receives`.
void Walk(GameObject& go, Canvas* root, bool receives, bool isRoot,
          std::vector<DrawnGraphic>& out) {
    if (!go.activeInHierarchy())
        return;
    if (!isRoot) {
        if (const Canvas* nested = go.GetComponent<Canvas>()) {
            if (!nested->enabled())
                return;  // a disabled canvas hides what it holds
            // Once false, this stays false for the whole subtree: a receiving canvas inside a
            // refusing one still gets no pointer events.
            receives = receives && nested->receivesPointerEvents();
        }
    }
    for (const auto& c : go.components())
        if (auto* g = dynamic_cast<Graphic*>(c.get()); g && !c->IsDestroyedNow() && g->enabled())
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
            // Both ends count: a range of 12 to 14 gives three items.
            for (int size = lo; size <= hi; ++size) {
                UiDrawItem& item = out.emplace_back();
                item.kind = UiDrawKind::Text;
                // The text's own string is added so that characters outside the printable set,
                // such as accented letters, are prepared too.
                item.text = std::string(kPrintable) + text->text();
                item.lines = {item.text};
                item.fontSize = size;
                item.font = text->font();
            }
        }
    }
    // One buffer serves the whole recursion because it is used up before the children are walked.
    // Moving the sprites out leaves null pointers behind, so it keeps no sprite alive.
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
        // Nested canvases are reached by the walk from their root; taking them here as well would
        // list their items twice.
        if (!canvas->isRootCanvas() || canvas->renderMode() == Canvas::RenderMode::WorldSpace)
            continue;
        if (!canvas->isActiveAndEnabled()) {
            // The scaler runs before the layout, so that the layout sees the scale for the current
            // screen and not an older one.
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
    GraphicsInDrawOrder(scene, out);
    return out;
}

void GraphicsInDrawOrder(Scene& scene, std::vector<DrawnGraphic>& out) {
    out.clear();
    thread_local std::vector<Canvas*> canvases;
    Canvas::ScreenCanvasesInOrder(scene, canvases);
    for (Canvas* canvas : canvases)
        Walk(canvas->gameObject(), canvas, canvas->receivesPointerEvents(), true, out);
}

std::vector<UiDrawItem> CollectCanvasDrawItems(Scene& scene) {
    std::vector<UiDrawItem> items;
    CollectCanvasDrawItems(scene, items);
    return items;
}

void CollectCanvasDrawItems(Scene& scene, std::vector<UiDrawItem>& items) {
    // This frame's items are written over the last one's, so their strings keep their memory.
    size_t used = 0;
    // The item is copied because it lives only for its call. With five items stored and three
    // visited, the first three are overwritten and the resize below drops the other two.
    VisitCanvasDrawItems(scene, [&](const UiDrawItem& item) {
        if (used == items.size())
            items.push_back(item);
        else
            items[used] = item;
        ++used;
    });
    items.resize(used);
}

void VisitCanvasDrawItems(Scene& scene, void (*visit)(const UiDrawItem& item, void* context),
                          void* context) {
    Canvas::UpdateCanvases(scene);
    // Kept from frame to frame: the walk and each image's items take no new memory. A text
    // hands over the item it keeps; a shadow's copy is that item moved and tinted for the call
    // and put back, so no string is copied.
    thread_local std::vector<DrawnGraphic> graphics;
    thread_local std::vector<UiDrawItem> own;
    GraphicsInDrawOrder(scene, graphics);
    for (const DrawnGraphic& drawn : graphics) {
        std::span<UiDrawItem> mine;
        if (auto* text = dynamic_cast<Text*>(drawn.graphic)) {
            // Without a kept item the span stays empty, so neither the text nor its shadows are
            // visited.
            if (UiDrawItem* item = text->KeptDrawItem())
                mine = std::span<UiDrawItem>(item, 1);
        } else {
            // `mine` points into `own`, so it holds only until the next graphic clears the vector.
            own.clear();
            drawn.graphic->CollectDrawItems(own);
            mine = own;
        }
        const int order = drawn.rootCanvas->sortingOrder();
        // Shadows go out before the element's own items and so lie beneath them. Several shadows
        // follow component order, and each offset repeats all the items.
        for (const auto& c : drawn.graphic->gameObject().components()) {
            const auto* shadow = dynamic_cast<const Shadow*>(c.get());
            if (!shadow || c->IsDestroyedNow() || !shadow->enabled())
                continue;
            const Transform& t = drawn.graphic->transform();
            for (Vector2 offset : shadow->Offsets()) {
                const Vector2 move(t.TransformVector(Vector3(offset, 0.0f)));
                for (UiDrawItem& item : mine) {
                    Color color = shadow->effectColor();
                    // A shadow alpha of 0.5 on an item at 0.5 gives 0.25. Without this option a
                    // fully transparent item still casts its shadow, as its own alpha is tested
                    // only in the last loop.
                    if (shadow->useGraphicAlpha())
                        color.a *= item.color.a;
                    if (!(color.a > 0.0f))
                        continue;
                    // Every field changed below is saved here and put back after the call.
                    // Otherwise the next offset would start from the shifted place, and a text's
                    // kept item would stay moved and tinted. A further field changed for shadows
                    // needs the same treatment.
                    const Rect rect = item.rect;
                    const Vector2 pivot = item.pivot;
                    const std::array<Vector2, 4> corners = item.corners;
                    const Color tint = item.color;
                    const int sorting = item.sortingOrder;
                    item.rect.x += move.x;
                    item.rect.y += move.y;
                    item.pivot += move;
                    // The corners are stored already turned, so they must shift along with the
                    // rectangle and the pivot.
                    for (Vector2& corner : item.corners)
                        corner += move;
                    item.color = color;
                    item.sortingOrder = order;
                    visit(item, context);
                    item.rect = rect;
                    item.pivot = pivot;
                    item.corners = corners;
                    item.color = tint;
                    item.sortingOrder = sorting;
                }
            }
        }
        for (UiDrawItem& item : mine) {
            if (!(item.color.a > 0.0f))
                continue;
            const int sorting = item.sortingOrder;
            item.sortingOrder = order;
            visit(item, context);
            item.sortingOrder = sorting;
        }
    }
}

}  // namespace engine
