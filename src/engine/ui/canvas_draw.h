// The neutral list of what the canvases draw after the scene: quads (plain or with a sprite) and
// texts, in screen pixels with the origin at the bottom-left corner, already in drawing order.
// Building it lays the canvases out for the current screen; it never touches a renderer.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/color.h"
#include "engine/core/math.h"
#include "engine/render/sprite.h"
#include "engine/render/text_anchor.h"
#include "engine/ui/rect.h"

namespace engine {

class Canvas;
class Graphic;
class Scene;

enum class UiDrawKind { Image, Text };

struct UiDrawItem {
    UiDrawKind kind = UiDrawKind::Image;
    // The rectangle before rotation, in pixels (scale applied; a mirrored element has a negative
    // width or height).
    Rect rect;
    // The point the rectangle turns about, and the turn in degrees counter-clockwise.
    Vector2 pivot{0.0f};
    float rotation = 0.0f;
    // The rectangle's corners after the turn: bottom-left, top-left, top-right, bottom-right.
    std::array<Vector2, 4> corners{};
    // Final colour: the element's colour times its tint (and a shadow's own colour).
    Color color = Color::white();

    // Images: the sprite (null for a plain colour) and the part of the sprite's rectangle shown,
    // in fractions from its bottom-left (less than all of it for a partly filled image).
    std::shared_ptr<Sprite> sprite;
    Rect uvRect{0.0f, 0.0f, 1.0f, 1.0f};

    // Texts: the whole string, the lines after wrapping and truncation, the size in pixels, the
    // distance between baselines in pixels, and where the block of lines sits in `rect`.
    std::string text;
    std::vector<std::string> lines;
    int fontSize = 0;
    float lineHeight = 0.0f;
    std::string font;
    TextAnchor alignment = TextAnchor::UpperLeft;

    // The canvas's sort order (the list is already sorted; this is for the renderer's batching).
    int sortingOrder = 0;
};

// Everything the screen-space canvases of `scene` draw this frame, in drawing order: canvases
// by sort order, then each canvas's elements depth first (later siblings on top), a shadow just
// before its element. Fully transparent items are left out.
std::vector<UiDrawItem> CollectCanvasDrawItems(Scene& scene);
// The same into `items`, whose storage is reused.
void CollectCanvasDrawItems(Scene& scene, std::vector<UiDrawItem>& items);
// The same items handed to `visit` one by one, in the same order, with no list in between: the
// window draws through this every frame. An item lives only for its call: it is the element's
// own (a text's kept item), so that nothing is copied and no string changes hands.
void VisitCanvasDrawItems(Scene& scene, void (*visit)(const UiDrawItem& item, void* context),
                          void* context);
template <class F>
void VisitCanvasDrawItems(Scene& scene, F&& visit) {
    using Visit = std::remove_reference_t<F>;
    VisitCanvasDrawItems(
        scene, [](const UiDrawItem& item, void* f) { (*static_cast<Visit*>(f))(item); },
        static_cast<void*>(&visit));
}

// A component that later swaps sprites into the images it drives (a tag's badge for longer
// counts) lists them here, so that the warm-up prepares them with the images' own.
class LaterSprites {
public:
    virtual ~LaterSprites() = default;
    virtual void CollectLaterSprites(std::vector<std::shared_ptr<Sprite>>& out) const = 0;
};

// What the screen-space canvases of `scene` may draw, shown now or later: an image item for the
// sprite of every image, and for every text one text item a size for each pixel size it may be
// drawn at (Text::DrawnSizeRange), holding the printable ASCII characters and its own text, and
// the sprites components list as LaterSprites. Inactive
// canvases are sized for the screen first, as enabling them will. For the renderer's warm-up
// while loading: with these prepared, showing a panel or a tag later makes nothing new.
std::vector<UiDrawItem> CollectCanvasWarmItems(Scene& scene);

// One drawn element with the canvas it draws on.
struct DrawnGraphic {
    Graphic* graphic;
    Canvas* rootCanvas;
    // False when some canvas on the way refuses pointer events.
    bool receivesPointerEvents;
};
// The active, enabled graphics of the screen-space canvases, in drawing order (the event system
// casts pointers against this list from its end).
std::vector<DrawnGraphic> GraphicsInDrawOrder(Scene& scene);
void GraphicsInDrawOrder(Scene& scene, std::vector<DrawnGraphic>& out);

}  // namespace engine
