// Interface text: a string drawn in its rectangle at a size, colour and alignment, wrapped to the
// width and cut to the height unless told to overflow, optionally sized to fit (best fit).
// Measures through TextMeasure; the glyphs themselves are the renderer's business.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/render/text_anchor.h"
#include "engine/ui/canvas_draw.h"
#include "engine/ui/graphic.h"

namespace engine {

class Text : public Graphic {
public:
    Text();

    enum class HorizontalWrapMode { Wrap, Overflow };
    enum class VerticalWrapMode { Truncate, Overflow };

    const std::string& text() const { return _text; }
    void SetText(std::string_view text) { _text = text; }
    // Size in canvas units; values below 1 are taken as 1.
    int fontSize() const { return _fontSize; }
    void SetFontSize(int size) { _fontSize = size < 1 ? 1 : size; }
    // The font's name; empty for the bundled one.
    const std::string& font() const { return _font; }
    void SetFont(std::string_view font) { _font = font; }
    TextAnchor alignment() const { return _alignment; }
    void SetAlignment(TextAnchor a) { _alignment = a; }
    float lineSpacing() const { return _lineSpacing; }
    void SetLineSpacing(float s) { _lineSpacing = s; }
    HorizontalWrapMode horizontalOverflow() const { return _horizontalOverflow; }
    void SetHorizontalOverflow(HorizontalWrapMode m) { _horizontalOverflow = m; }
    VerticalWrapMode verticalOverflow() const { return _verticalOverflow; }
    void SetVerticalOverflow(VerticalWrapMode m) { _verticalOverflow = m; }

    // Best fit: the largest size between min and max at which the text fits its rectangle
    // (the min size when none does); fontSize is then ignored.
    bool resizeTextForBestFit() const { return _bestFit; }
    void SetResizeTextForBestFit(bool on) { _bestFit = on; }
    int resizeTextMinSize() const { return _minSize; }
    int resizeTextMaxSize() const { return _maxSize; }
    void SetResizeTextMinSize(int size) { _minSize = size < 1 ? 1 : size; }
    void SetResizeTextMaxSize(int size) { _maxSize = size < 1 ? 1 : size; }

    struct Layout {
        int fontSize = 0;
        float lineHeight = 0.0f;
        std::vector<std::string> lines;
    };
    // The lines and size for the current rectangle, everything multiplied by `scale` (canvas
    // units to pixels when drawing).
    Layout ComputeLayout(float scale = 1.0f) const;
    // Width and height of the text on one line per paragraph at fontSize, in canvas units.
    float preferredWidth() const;
    float preferredHeight() const;

    // Breaks `text` into lines for a box; `wrap` breaks at spaces to the box width (a word wider
    // than the box stays whole), `truncate` drops the lines below the box (the first one stays).
    static std::vector<std::string> BreakLines(std::string_view text, int fontSize,
                                               std::string_view font, float boxWidth, bool wrap);
    // The same, written over `lines`, whose strings keep their memory; with `spare`, lines no
    // longer needed wait there (and new ones come from there first) instead of being let go.
    static void BreakLines(std::string_view text, int fontSize, std::string_view font,
                           float boxWidth, bool wrap, std::vector<std::string>& lines,
                           std::vector<std::string>* spare = nullptr);
    // Whether `lines` fit a box at a line height.
    static bool Fits(const std::vector<std::string>& lines, int fontSize, std::string_view font,
                     float lineHeight, Vector2 box, bool checkWidth);

    void CollectDrawItems(std::vector<UiDrawItem>& out) const override;
    // The one item CollectDrawItems adds, written over `item` (every field), so that an item
    // kept from the last frame keeps its strings' memory; false (item untouched) when empty.
    bool FillDrawItem(UiDrawItem& item) const;
    // FillDrawItem written over an item this text keeps for drawing every frame, so that the
    // same text finds its strings as it left them whatever else is drawn; null when empty. The
    // caller may change it until the next call.
    UiDrawItem* KeptDrawItem();

    // Multiples of the size it is drawn at now that this text may also show at later (a counter
    // that bumps, a tag that grows with its score): loading prepares the glyphs of every size in
    // that range, so that none is first drawn in play. (1, 1) unless set.
    void SetScaleRange(float smallest, float largest);
    float smallestScale() const { return _smallestScale; }
    float largestScale() const { return _largestScale; }
    // The pixel sizes this text may be drawn at, for the renderer's warm-up: its size at the
    // transforms it has now (every best-fit size), widened by the scale range. Shown or not.
    void DrawnSizeRange(int& smallest, int& largest) const;

private:
    std::string _text;
    std::string _font;
    int _fontSize = 14;
    TextAnchor _alignment = TextAnchor::UpperLeft;
    float _lineSpacing = 1.0f;
    HorizontalWrapMode _horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode _verticalOverflow = VerticalWrapMode::Truncate;
    bool _bestFit = false;
    int _minSize = 10;
    int _maxSize = 40;
    // The last layout drawn and what it was made from: a text drawn again unchanged (the usual
    // frame) lays out nothing and takes no memory.
    struct CachedLayout {
        bool valid = false;
        std::string text, font;
        float scale = 0.0f;
        Rect rect;
        int fontSize = 0, minSize = 0, maxSize = 0;
        bool bestFit = false;
        HorizontalWrapMode horizontal = HorizontalWrapMode::Wrap;
        VerticalWrapMode vertical = VerticalWrapMode::Truncate;
        float lineSpacing = 0.0f;
        uint32_t measure = 0;
        Layout layout;
        Layout scratch;                  // best fit's trial sizes
        std::vector<std::string> spare;  // lines the layouts let go, with their memory
    };
    mutable CachedLayout _cached;
    // ComputeLayout written over `layout`, with `scratch` for best fit's trials.
    void ComputeLayoutInto(float scale, Layout& layout, Layout& scratch,
                           std::vector<std::string>* spare = nullptr) const;
    const Layout& LayoutFor(float scale) const;
    float _smallestScale = 1.0f;
    float _largestScale = 1.0f;
    UiDrawItem _kept;                     // see KeptDrawItem
    std::vector<std::string> _keptSpare;  // lines the kept item let go, with their memory
    // FillDrawItem but for the lines: the layout they come from (null: nothing to draw).
    const Layout* FillAllButLines(UiDrawItem& item) const;
};

}  // namespace engine
