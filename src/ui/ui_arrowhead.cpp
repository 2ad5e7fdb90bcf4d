/*
 * Draws a contestant's tag in two parts, one for on screen and one for the screen edge, both fed
 * the same count and colour. SetMinionCount sets the scale, badge sprite, badge width and text,
 * then lays out the edge arrow again, because its distance depends on the badge's width.
 * OnPointerTurned keeps the last turn for that purpose, and OutsideHalfExtent uses the same turn
 * and geometry to measure the edge part.
 */
#include "ui/ui_arrowhead.h"

#include <algorithm>
#include <cmath>

#include "engine/core/math.h"
#include "engine/input/screen.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace ui {

void UIArrowhead::Awake() {
    // Makes the tag take the same share of the screen's height at any resolution: 1920 pixels give
    // 1, 960 give 0.5.
    _initScale = static_cast<float>(engine::Screen::height()) / 1920.0f;
    // The tag grows with the count from kScaleFloor of its full size; whichever of the two it
    // is drawn at when the scene loads, its texts' glyphs are prepared for the whole range.
    for (engine::Text* text :
         {references.InsideMinionCount, references.InsideNameText, references.OutsideMinionCount})
        if (text)
            text->SetScaleRange(kScaleFloor, 1.0f / kScaleFloor);
}

// Hands over all four badges, the single-digit one included, and does not filter out unset ones.
void UIArrowhead::CollectLaterSprites(std::vector<std::shared_ptr<engine::Sprite>>& out) const {
    for (const auto& sprite : {references.SingleDigitSprite, references.DoubleDigitSprite,
                               references.TripleDigitSprite, references.QuadrupleDigitSprite})
        out.push_back(sprite);
}

void UIArrowhead::SetPlayerName(std::string n) {
    if (references.InsideNameText)
        references.InsideNameText->SetText(n);
}

void UIArrowhead::SetColor(engine::Color color) {
    for (engine::Graphic* g : {static_cast<engine::Graphic*>(references.InsideArrowImage),
                               static_cast<engine::Graphic*>(references.InsideCountBackground),
                               static_cast<engine::Graphic*>(references.OutsideArrowImage),
                               static_cast<engine::Graphic*>(references.OutsideCountBackground)})
        if (g)
            g->SetColor(color);
}

void UIArrowhead::SetMinionCount(int count) {
    // At 200 the growth is 0.6, so the floor of 0.75 is used; the two meet at 500, and 800 gives
    // 0.9.
    const float growth = engine::Lerp(0.5f, 1.0f, static_cast<float>(count) / 1000.0f);
    const float s = _initScale * std::max(kScaleFloor, growth);
    const engine::Vector3 scale(s);
    if (references.InsideScreenObject)
        references.InsideScreenObject->transform().SetLocalScale(scale);
    if (references.OutsideScreenObject)
        references.OutsideScreenObject->transform().SetLocalScale(scale);

    std::shared_ptr<engine::Sprite> sprite;
    float width = 0.0f;
    // Tested from the largest down, so the first match is the digit count: 99 takes the double
    // badge, 100 the triple. Counts below 10 fall through to the single one.
    if (count >= 1000) {
        sprite = references.QuadrupleDigitSprite;
        width = kQuadrupleDigitWidth;
    } else if (count >= 100) {
        sprite = references.TripleDigitSprite;
        width = kTripleDigitWidth;
    } else if (count >= 10) {
        sprite = references.DoubleDigitSprite;
        width = kDoubleDigitWidth;
    } else {
        sprite = references.SingleDigitSprite;
        width = kSingleDigitWidth;
    }

    for (engine::Image* badge :
         {references.InsideCountBackground, references.OutsideCountBackground}) {
        if (!badge)
            continue;
        badge->SetSprite(sprite);
        engine::RectTransform& rt = badge->rectTransform();
        // Only the width follows the digits; the height stays as the scene set it. The size is
        // written only when the width differs.
        const engine::Vector2 size = rt.sizeDelta();
        if (size != engine::Vector2(width, size.y))
            rt.SetSizeDelta(engine::Vector2(width, size.y));
    }

    const std::string text = std::to_string(count);
    if (references.InsideMinionCount)
        references.InsideMinionCount->SetText(text);
    if (references.OutsideMinionCount)
        references.OutsideMinionCount->SetText(text);
    // A wider badge pushes the arrow out.
    OnPointerTurned(_pointerTurn);
}

namespace {

engine::Vector2 SizeOf(const engine::Image* image) {
    return image ? image->rectTransform().sizeDelta() : engine::Vector2(0.0f);
}

// How far the upright badge reaches from its centre along a direction at `radians`.
float BadgeReach(engine::Vector2 badge, float radians) {
    // Half the box's projection onto the direction. A 100 x 60 badge reaches 50 at 0 degrees, 30
    // at 90 and about 56.6 at 45, where its corner sticks out.
    return std::abs(badge.x / 2 * std::cos(radians)) + std::abs(badge.y / 2 * std::sin(radians));
}

}  // namespace

void UIArrowhead::OnPointerTurned(float degrees) {
    // Remembered so that a later count change can repeat this layout with the same turn.
    _pointerTurn = degrees;
    const float radians = degrees * engine::kDeg2Rad;
    if (references.OutsideCountBackground)
        references.OutsideCountBackground->transform().SetLocalRotation(
            engine::AngleAxis(-degrees, engine::Vector3(0.0f, 0.0f, 1.0f)));
    if (engine::Image* arrow = references.OutsideArrowImage) {
        const float reach = BadgeReach(SizeOf(references.OutsideCountBackground), radians);
        const float half = SizeOf(arrow).x / 2;
        // The arrow lies on the part's own x axis, which turns with the part, so moving along x
        // moves it outwards. With a reach of 50, a gap of 6 and an arrow 40 long, its centre sits
        // at 76 and its inner end at 56.
        arrow->transform().SetLocalPosition({reach + kArrowGap + half, 0.0f, 0.0f});
    }
}

engine::Vector2 UIArrowhead::OutsideHalfExtent() const {
    const engine::Vector2 badge = SizeOf(references.OutsideCountBackground);
    // The badge stays upright, so its half size is the least the extent can be at any turn.
    engine::Vector2 extent = badge / 2.0f;
    if (const engine::Image* arrow = references.OutsideArrowImage) {
        const float radians = _pointerTurn * engine::kDeg2Rad;
        const float c = std::abs(std::cos(radians)), s = std::abs(std::sin(radians));
        const engine::Vector2 a = SizeOf(arrow);
        // The distance from the badge's centre to the arrow's outer end, which must match the
        // placement in OnPointerTurned.
        const float tip = BadgeReach(badge, radians) + kArrowGap + a.x;
        // The outer corner of the turned arrow along each screen axis: its length and half its
        // thickness, both projected. At 0 degrees this is tip by a.y / 2, at 90 degrees the two
        // swap.
        extent.x = std::max(extent.x, c * tip + s * a.y / 2);
        extent.y = std::max(extent.y, s * tip + c * a.y / 2);
    }
    return extent;
}

}  // namespace ui
