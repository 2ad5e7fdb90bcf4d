/*
 * Applies colours, text and a sideways offset to one row, skipping the parts that are not
 * assigned.
 */
#include "ui/ui_real_time_ranking_element.h"

#include "engine/core/math.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace ui {

void UIRealTimeRankingElement::SetColor(const engine::Color& textColor,
                                        const engine::Color& bgColor) {
    if (scoreText)
        scoreText->SetColor(textColor);
    if (backgroundImage)
        backgroundImage->SetColor(bgColor);
}

void UIRealTimeRankingElement::SetSwatch(const engine::Color& color) {
    if (swatchImage)
        swatchImage->SetColor(color);
}

void UIRealTimeRankingElement::SetText(const std::string& str) {
    if (scoreText)
        scoreText->SetText(str);
}

void UIRealTimeRankingElement::SetOffset(float offsetPercent) {
    // Interpolates both ends of the slide by gameRatio, then picks a point between them. With
    // gameRatio 1 the ends are -30 and -60, so an offset of 0.5 gives x = -45; with 0 both are
    // -10.
    const float a = engine::Lerp(-10.0f, -30.0f, gameRatio);
    const float b = engine::Lerp(-10.0f, -60.0f, gameRatio);
    const float x = engine::Lerp(a, b, offsetPercent);
    if (contentTransform)
        contentTransform->SetAnchoredPosition(engine::Vector2(x, 0.0f));
}

}  // namespace ui
