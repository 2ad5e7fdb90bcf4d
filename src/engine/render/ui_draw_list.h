// What the interface asks the renderer to draw over the 3D scene this frame: rectangles with a
// colour, an optional sprite and optional text. The interface layer fills it; the renderer only
// reads it. Coordinates are screen pixels with the origin at the BOTTOM-LEFT and y up, the same
// frame as Camera::WorldToScreenPoint.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/color.h"
#include "engine/core/math.h"
#include "engine/render/font.h"
#include "engine/render/sprite.h"

namespace engine {

struct UIDrawText {
    std::string text;   // UTF-8; '\n' breaks lines
    int fontSize = 14;  // pixels, already multiplied by the canvas scale
    TextAlignH alignH = TextAlignH::Left;
    TextAlignV alignV = TextAlignV::Top;
    Color color = Color::black();
    std::shared_ptr<Font> font;  // null: the bundled font
    bool wrap = true;            // break lines to the rectangle's width
    float lineSpacing = 1.0f;
};

struct UIDrawItem {
    // x, y of the unrotated rectangle's bottom-left corner, then width and height, in pixels.
    Vector4 rect{0.0f};
    // Tint of the image; with no sprite the rectangle is filled with it.
    Color color = Color::white();
    std::shared_ptr<Sprite> sprite;
    // The part of the sprite shown: x, y, width, height in fractions of its rectangle, from its
    // bottom-left (less than all of it for a partly filled image).
    Vector4 uvRect{0.0f, 0.0f, 1.0f, 1.0f};
    // False for text-only items (the rectangle then only places the text).
    bool drawImage = true;
    std::optional<UIDrawText> text;
    // Degrees counter-clockwise about the pivot, which is given in 0..1 of the rectangle.
    float rotation = 0.0f;
    Vector2 pivot{0.5f, 0.5f};
    // Lower orders draw first (further back); equal orders keep the order they were added in, so
    // add parents before children.
    int sortOrder = 0;
};

class UIDrawList {
public:
    void Add(UIDrawItem item) { _items.push_back(std::move(item)); }
    // A new last item to fill in whole, made from one a Clear() let go, so that its strings
    // keep their memory (a list rebuilt every frame then takes none).
    UIDrawItem& AddReused() {
        if (_spare.empty())
            return _items.emplace_back();
        _items.push_back(std::move(_spare.back()));
        _spare.pop_back();
        return _items.back();
    }
    // The spares are stacked last item first, so that the next frame's first item takes this
    // frame's first: a list drawn again in the same order finds each item's strings, and text or
    // image, as it left them.
    void Clear() {
        for (auto it = _items.rbegin(); it != _items.rend(); ++it)
            _spare.push_back(std::move(*it));
        _items.clear();
    }
    bool empty() const { return _items.empty(); }
    size_t size() const { return _items.size(); }
    const std::vector<UIDrawItem>& items() const { return _items; }
    std::vector<UIDrawItem>& MutableItems() { return _items; }

private:
    std::vector<UIDrawItem> _items;
    std::vector<UIDrawItem> _spare;  // cleared items, kept for AddReused
};

}  // namespace engine
