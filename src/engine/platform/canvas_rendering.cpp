#include "engine/platform/canvas_rendering.h"

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/engine.h"
#include "engine/render/font.h"
#include "engine/render/render_system.h"
#include "engine/ui/canvas_draw.h"
#include "engine/ui/text_measure.h"

namespace engine::platform {

namespace {

std::shared_ptr<Font> FontNamed(std::string_view name) {
    return name.empty() ? Font::Default() : Font::Load(std::string(name));
}

constexpr size_t kTextRoom = 128;  // bytes: a few interface lines

// The draw list's items go by place: a text shown or gone before them moves every later item
// onto a slot that held another. The text of a slot turning into an image waits here for the
// next slot turning into a text, so that it keeps its memory.
std::vector<UIDrawText>& SpareTexts() {
    thread_local std::vector<UIDrawText> spare;
    return spare;
}

// While loading: texts ready for a list that later shows more of them than the first frame does
// (a notice, a panel), so that none is made in play.
void ReadySpareTexts(size_t count) {
    std::vector<UIDrawText>& spare = SpareTexts();
    spare.reserve(2 * count);
    while (spare.size() < count)
        spare.emplace_back().text.reserve(kTextRoom);
}

}  // namespace

UIDrawItem ToDrawItem(const UiDrawItem& in) {
    UIDrawItem out;
    if (in.kind == UiDrawKind::Text)
        out.text.emplace();  // its own, not one of the list's spares
    ToDrawItem(in, out);
    return out;
}

void ToDrawItem(const UiDrawItem& in, UIDrawItem& out) {
    out.rect = {in.rect.x, in.rect.y, in.rect.width, in.rect.height};
    out.color = in.color;
    out.rotation = in.rotation;
    out.pivot = {in.rect.width != 0.0f ? (in.pivot.x - in.rect.x) / in.rect.width : 0.5f,
                 in.rect.height != 0.0f ? (in.pivot.y - in.rect.y) / in.rect.height : 0.5f};
    out.sortOrder = in.sortingOrder;
    if (in.kind == UiDrawKind::Image) {
        out.sprite = in.sprite;
        out.uvRect = {in.uvRect.x, in.uvRect.y, in.uvRect.width, in.uvRect.height};
        out.drawImage = true;
        if (out.text) {
            SpareTexts().push_back(std::move(*out.text));
            out.text.reset();
        }
        return;
    }
    out.sprite.reset();
    out.uvRect = {0.0f, 0.0f, 1.0f, 1.0f};
    out.drawImage = false;
    if (!out.text) {
        std::vector<UIDrawText>& spare = SpareTexts();
        if (spare.empty()) {
            out.text.emplace().text.reserve(kTextRoom);
        } else {
            out.text.emplace(std::move(spare.back()));
            spare.pop_back();
        }
    }
    UIDrawText& text = *out.text;
    if (text.text.capacity() < kTextRoom)
        text.text.reserve(kTextRoom);
    text.text.clear();
    for (size_t i = 0; i < in.lines.size(); ++i) {
        if (i)
            text.text += '\n';
        text.text += in.lines[i];
    }
    text.fontSize = in.fontSize;
    text.color = in.color;
    text.font = FontNamed(in.font);
    text.wrap = false;  // the canvas has already broken the lines
    const float own = text.font->LineHeight(in.fontSize);
    text.lineSpacing = own > 0.0f && in.lineHeight > 0.0f ? in.lineHeight / own : 1.0f;
    const float h = HorizontalFraction(in.alignment), v = VerticalFraction(in.alignment);
    text.alignH = h < 0.25f ? TextAlignH::Left : h > 0.75f ? TextAlignH::Right : TextAlignH::Center;
    text.alignV = v > 0.75f ? TextAlignV::Top : v < 0.25f ? TextAlignV::Bottom : TextAlignV::Middle;
    // A mirrored rectangle would mirror the glyphs; text always reads forward.
    out.rect = {std::min(in.rect.x, in.rect.x + in.rect.width),
                std::min(in.rect.y, in.rect.y + in.rect.height), std::fabs(in.rect.width),
                std::fabs(in.rect.height)};
    out.pivot = {out.rect.z != 0.0f ? (in.pivot.x - out.rect.x) / out.rect.z : 0.5f,
                 out.rect.w != 0.0f ? (in.pivot.y - out.rect.y) / out.rect.w : 0.5f};
}

void InstallCanvasRendering(RenderSystem& renderer) {
    renderer.AddUIProvider([](UIDrawList& list) {
        if (!Engine::HasCurrent() || !Engine::Current().scenes().hasActiveScene())
            return;
        VisitCanvasDrawItems(Engine::Current().activeScene(), [&list](const UiDrawItem& item) {
            ToDrawItem(item, list.AddReused());
        });
    });
    renderer.AddUIWarmProvider([](UIDrawList& list) {
        if (!Engine::HasCurrent() || !Engine::Current().scenes().hasActiveScene())
            return;
        size_t texts = 0;
        for (const UiDrawItem& item : CollectCanvasWarmItems(Engine::Current().activeScene())) {
            list.Add(ToDrawItem(item));
            texts += item.kind == UiDrawKind::Text ? 1 : 0;
        }
        // Every text the canvases may show (one item for each size it may show at), and as
        // many again for shadows' copies.
        ReadySpareTexts(2 * texts);
    });
}

void InstallFontMetrics() {
    TextMeasure::SetWidthFunction([](std::string_view line, int size, std::string_view font) {
        return FontNamed(font)->MeasureText(line, size).x;
    });
    TextMeasure::SetLineHeightFunction(
        [](int size, std::string_view font) { return FontNamed(font)->LineHeight(size); });
}

}  // namespace engine::platform
