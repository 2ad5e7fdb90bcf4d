// One row of the live ranking: a text and a background on a content rectangle that slides sideways
// by the contestant's share of the leader's score. Only shows what it is told; keeps no ranking.
#pragma once

#include <string>

#include "engine/core/color.h"
#include "engine/core/component.h"

namespace engine {
class Image;
class RectTransform;
class Text;
}  // namespace engine

namespace ui {

class UIRealTimeRankingElement : public engine::Component {
public:
    engine::RectTransform* contentTransform = nullptr;
    engine::Text* scoreText = nullptr;
    engine::Image* backgroundImage = nullptr;
    // Optional: a small patch in the contestant's colour, so the text itself can stay white.
    engine::Image* swatchImage = nullptr;
    // How far the slide range is widened, as a weight in 0..1: at 0 the content never moves.
    float gameRatio = 1.0f;

    void SetColor(const engine::Color& textColor, const engine::Color& bgColor);
    void SetText(const std::string& str);
    void SetSwatch(const engine::Color& color);
    // 0 (or less) puts the content at the near end of the slide, 1 (or more) at the far end.
    void SetOffset(float offsetPercent);
};

}  // namespace ui
