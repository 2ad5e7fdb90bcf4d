/*
 * Breaks a string into lines for its rectangle and fills draw items with them. FillAllButLines
 * places the item, derives the scale it is drawn at and asks LayoutFor for a layout at that scale.
 * LayoutFor returns its cached layout while the inputs are unchanged, and otherwise runs
 * ComputeLayoutInto, which picks a font size, breaks the lines and cuts those that do not fit.
 * CollectDrawItems puts the lines in a new item, while KeptDrawItem refills one the text owns;
 * spare lists hold unused line strings so that their memory serves again.
 */
#include "engine/ui/text.h"

#include <algorithm>

#include <cmath>

#include "engine/ui/canvas_draw.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text_measure.h"

namespace engine {
namespace {

constexpr float kFitSlack = 1e-3f;  // rounding room, so that an exact fit counts

// Texts are made while loading; each keeps room for a few interface lines of this many bytes
// from the start, so that a notice or a name shown in play lays out without new memory.
constexpr size_t kLineRoom = 64;
constexpr size_t kSpareLines = 3;

// `to` made equal to `from` line by line over the strings it holds; lines it no longer needs
// wait in `spare`, and new ones come from there first.
void CopyLinesKeeping(std::vector<std::string>& to, const std::vector<std::string>& from,
                      std::vector<std::string>& spare) {
    // Surplus strings are moved out before the pop, which would otherwise free their memory.
    while (to.size() > from.size()) {
        spare.push_back(std::move(to.back()));
        to.pop_back();
    }
    while (to.size() < from.size()) {
        if (spare.empty()) {
            to.emplace_back();
        } else {
            to.push_back(std::move(spare.back()));
            spare.pop_back();
        }
    }
    for (size_t i = 0; i < from.size(); ++i)
        to[i].assign(from[i]);
}

std::vector<std::string> RoomyLines() {
    std::vector<std::string> lines(kSpareLines);
    for (std::string& line : lines)
        line.reserve(kLineRoom);
    return lines;
}

// Calls `f` with each paragraph (the text between line breaks), in order.
template <class F>
void ForEachParagraph(std::string_view text, F&& f) {
    // An empty text gives one empty paragraph, and a closing line break gives an empty last one:
    // "a\n" calls `f` with "a" and then "".
    size_t start = 0;
    for (;;) {
        const size_t nl = text.find('\n', start);
        if (nl == std::string_view::npos) {
            f(text.substr(start));
            return;
        }
        f(text.substr(start, nl - start));
        start = nl + 1;
    }
}

}  // namespace

Text::Text() {
    _text.reserve(kLineRoom);
    _cached.text.reserve(kLineRoom);
    _kept.text.reserve(kLineRoom);
    _cached.layout.lines.reserve(kSpareLines);
    _cached.scratch.lines.reserve(kSpareLines);
    _kept.lines.reserve(kSpareLines);
    // The cached layout and its scratch layout draw on this one list; the kept item has its own.
    _cached.spare = RoomyLines();
    _keptSpare = RoomyLines();
}

std::vector<std::string> Text::BreakLines(std::string_view text, int fontSize,
                                          std::string_view font, float boxWidth, bool wrap) {
    std::vector<std::string> lines;
    BreakLines(text, fontSize, font, boxWidth, wrap, lines);
    return lines;
}

// Leaves `lines` exactly as long as the result. `text` must not point into `lines`, whose strings
// are overwritten while it is read.
void Text::BreakLines(std::string_view text, int fontSize, std::string_view font, float boxWidth,
                      bool wrap, std::vector<std::string>& lines, std::vector<std::string>* spare) {
    // Each line is written over the string already in its slot, and a word is tried by
    // appending it and taken back if it overflows: a text relaid over its last lines takes no
    // fresh memory unless it grows.
    size_t count = 0;
    // The returned reference holds only until the next call, which may grow the vector and move
    // its strings.
    const auto next = [&]() -> std::string& {
        if (count == lines.size()) {
            if (spare && !spare->empty()) {
                lines.push_back(std::move(spare->back()));
                spare->pop_back();
            } else {
                lines.emplace_back();
            }
        }
        std::string& line = lines[count++];
        line.clear();
        return line;
    };
    ForEachParagraph(text, [&](std::string_view paragraph) {
        // Drops the carriage return of a two-character line break, so that it is neither measured
        // nor kept.
        if (!paragraph.empty() && paragraph.back() == '\r')
            paragraph.remove_suffix(1);
        // A paragraph that fits keeps its spaces as they are; the word loop below joins words with
        // single spaces and drops the rest.
        if (!wrap || TextMeasure::Width(paragraph, fontSize, font) <= boxWidth + kFitSlack) {
            next().assign(paragraph);
            return;
        }
        std::string* line = &next();
        size_t pos = 0;
        // `pos` may equal the size after a trailing space: the word is then empty, and `pos` moves
        // past the size, which ends the loop.
        while (pos <= paragraph.size()) {
            size_t end = paragraph.find(' ', pos);
            if (end == std::string_view::npos)
                end = paragraph.size();
            const std::string_view word = paragraph.substr(pos, end - pos);
            pos = end + 1;
            if (word.empty())
                continue;
            // The first word of a line is taken without measuring, so a word wider than the box
            // gets a line to itself and overflows.
            if (line->empty()) {
                line->assign(word);
                continue;
            }
            // If five equally wide characters fit, "ab cd ef" grows to "ab cd", then to "ab cd
            // ef", is cut back to its kept 5 bytes, and "ef" starts the next line.
            const size_t kept = line->size();
            line->push_back(' ');
            line->append(word);
            if (TextMeasure::Width(*line, fontSize, font) > boxWidth + kFitSlack) {
                line->resize(kept);
                line = &next();
                line->assign(word);
            }
        }
    });
    // Lines left from a longer earlier result are saved here; without a spare list the resize
    // below destroys them.
    if (spare)
        while (lines.size() > count) {
            spare->push_back(std::move(lines.back()));
            lines.pop_back();
        }
    lines.resize(count);
}

bool Text::Fits(const std::vector<std::string>& lines, int fontSize, std::string_view font,
                float lineHeight, Vector2 box, bool checkWidth) {
    if (static_cast<float>(lines.size()) * lineHeight > box.y + kFitSlack)
        return false;
    if (!checkWidth)
        return true;
    // Wrapped lines are measured too, since a single long word can be wider than the box.
    for (const std::string& line : lines)
        if (TextMeasure::Width(line, fontSize, font) > box.x + kFitSlack)
            return false;
    return true;
}

Text::Layout Text::ComputeLayout(float scale) const {
    Layout layout, scratch;
    ComputeLayoutInto(scale, layout, scratch);
    return layout;
}

void Text::ComputeLayoutInto(float scale, Layout& layout, Layout& scratch,
                             std::vector<std::string>* spare) const {
    const Rect r = rectTransform().rect();
    const Vector2 box(std::fabs(r.width * scale), std::fabs(r.height * scale));
    const bool wrap = _horizontalOverflow == HorizontalWrapMode::Wrap;
    auto sized = [&](int units) {
        // The size stays at least 1: 12 units at a scale of 0.04 round to 0 and are raised to 1.
        return std::max(1, static_cast<int>(std::lround(static_cast<float>(units) * scale)));
    };
    auto layOut = [&](int size, Layout& l) {
        l.fontSize = size;
        l.lineHeight = TextMeasure::LineHeight(size, _font) * _lineSpacing;
        BreakLines(_text, size, _font, box.x, wrap, l.lines, spare);
    };

    if (_bestFit) {
        // The largest size that fits, else the smallest.
        const int lo = sized(std::min(_minSize, _maxSize));
        const int hi = sized(std::max(_minSize, _maxSize));
        bool found = false;
        // Goes down from the largest size and stops short of `lo`: for 10 to 14 it tries 14, 13,
        // 12 and 11, and if none fits, 10 is laid out without a test.
        for (int size = hi; size > lo && !found; --size) {
            layOut(size, scratch);
            found = Fits(scratch.lines, size, _font, scratch.lineHeight, box, true);
        }
        if (found)
            std::swap(layout, scratch);
        else
            layOut(lo, layout);
    } else {
        layOut(sized(_fontSize), layout);
    }

    if (_verticalOverflow == VerticalWrapMode::Truncate && layout.lineHeight > 0.0f) {
        // A box 50 high with lines of 20 keeps 2 lines. At least one line stays, even when the box
        // is lower than a line.
        const auto fit = static_cast<size_t>(std::floor((box.y + kFitSlack) / layout.lineHeight));
        const size_t keep = std::max<size_t>(1, fit);
        while (layout.lines.size() > keep) {
            if (spare)
                spare->push_back(std::move(layout.lines.back()));
            layout.lines.pop_back();
        }
    }
}

// Uses the unscaled font size and no wrapping, so the result does not depend on the present
// rectangle.
float Text::preferredWidth() const {
    float widest = 0.0f;
    ForEachParagraph(_text, [&](std::string_view paragraph) {
        widest = std::max(widest, TextMeasure::Width(paragraph, _fontSize, _font));
    });
    return widest;
}

float Text::preferredHeight() const {
    // An empty text still counts as one paragraph and is one line high.
    size_t paragraphs = 0;
    ForEachParagraph(_text, [&](std::string_view) { ++paragraphs; });
    return static_cast<float>(paragraphs) * TextMeasure::LineHeight(_fontSize, _font) *
           _lineSpacing;
}

void Text::SetScaleRange(float smallest, float largest) {
    // The ends may come in either order; one that is not finite and positive is replaced by 1.
    const auto usable = [](float v) { return std::isfinite(v) && v > 0.0f ? v : 1.0f; };
    _smallestScale = usable(std::min(smallest, largest));
    _largestScale = usable(std::max(smallest, largest));
}

void Text::DrawnSizeRange(int& smallest, int& largest) const {
    UiDrawItem item;
    PlaceItem(item, rectTransform().rect());
    const float scale = std::fabs(item.rect.height) > 0.0f && rectTransform().rect().height != 0.0f
                            ? std::fabs(item.rect.height / rectTransform().rect().height)
                            : 1.0f;
    const auto sized = [scale](int units) {
        return std::max(1, static_cast<int>(std::lround(static_cast<float>(units) * scale)));
    };
    const int lo = _bestFit ? sized(std::min(_minSize, _maxSize)) : sized(_fontSize);
    const int hi = _bestFit ? sized(std::max(_minSize, _maxSize)) : sized(_fontSize);
    // Rounded outward, so the range covers the sizes between: a size of 15 with scales 0.5 and 1.5
    // gives 7 and 23.
    smallest = std::max(1, static_cast<int>(std::floor(static_cast<float>(lo) * _smallestScale)));
    largest =
        std::max(smallest, static_cast<int>(std::ceil(static_cast<float>(hi) * _largestScale)));
}

const Text::Layout& Text::LayoutFor(float scale) const {
    CachedLayout& c = _cached;
    const Rect r = rectTransform().rect();
    // These are the inputs of ComputeLayoutInto. A new field that affects the layout must be
    // compared here and recorded below, or a stale layout would be returned after it changes.
    if (c.valid && c.scale == scale && c.rect == r && c.fontSize == _fontSize &&
        c.minSize == _minSize && c.maxSize == _maxSize && c.bestFit == _bestFit &&
        c.horizontal == _horizontalOverflow && c.vertical == _verticalOverflow &&
        c.lineSpacing == _lineSpacing && c.measure == TextMeasure::generation() &&
        c.text == _text && c.font == _font)
        return c.layout;
    // The old layout is passed in as the output, so that its strings are written over instead of
    // made anew.
    ComputeLayoutInto(scale, c.layout, c.scratch, &c.spare);
    c.valid = true;
    c.text = _text;
    c.font = _font;
    c.scale = scale;
    c.rect = r;
    c.fontSize = _fontSize;
    c.minSize = _minSize;
    c.maxSize = _maxSize;
    c.bestFit = _bestFit;
    c.horizontal = _horizontalOverflow;
    c.vertical = _verticalOverflow;
    c.lineSpacing = _lineSpacing;
    c.measure = TextMeasure::generation();
    return c.layout;
}

void Text::CollectDrawItems(std::vector<UiDrawItem>& out) const {
    UiDrawItem item;
    if (FillDrawItem(item))
        out.push_back(std::move(item));
}

// Null when the text is empty. Otherwise the item belongs to this text and is refilled by the next
// call, so its contents should not be relied on after that.
UiDrawItem* Text::KeptDrawItem() {
    const Layout* layout = FillAllButLines(_kept);
    if (!layout)
        return nullptr;
    CopyLinesKeeping(_kept.lines, layout->lines, _keptSpare);
    return &_kept;
}

bool Text::FillDrawItem(UiDrawItem& item) const {
    const Layout* layout = FillAllButLines(item);
    if (!layout)
        return false;
    item.lines = layout->lines;
    return true;
}

const Text::Layout* Text::FillAllButLines(UiDrawItem& item) const {
    if (_text.empty())
        return nullptr;
    item.kind = UiDrawKind::Text;
    // The kept item comes back with whatever its last use left in it, so fields that do not depend
    // on the text are reset too.
    item.sprite.reset();
    item.uvRect = Rect(0.0f, 0.0f, 1.0f, 1.0f);
    item.sortingOrder = 0;
    // Comes before the layout because the scale is read from the placed rectangle: 50 units drawn
    // 100 pixels high give a scale of 2, and a font size of 14 is laid out at 28.
    PlaceItem(item, rectTransform().rect());
    // Lay out at the drawn size, so glyphs come from an atlas of the size they show at.
    const float scale = std::fabs(item.rect.height) > 0.0f && rectTransform().rect().height != 0.0f
                            ? std::fabs(item.rect.height / rectTransform().rect().height)
                            : 1.0f;
    const Layout& layout = LayoutFor(scale);
    item.text = _text;
    item.fontSize = layout.fontSize;
    item.lineHeight = layout.lineHeight;
    item.font = _font;
    item.alignment = _alignment;
    // Points into the cache, so the caller has to copy the lines before another layout replaces
    // them.
    return &layout;
}

}  // namespace engine
