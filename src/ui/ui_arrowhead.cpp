#include "ui/ui_arrowhead.h"

#include "engine/core/math.h"
#include "engine/input/screen.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace ui {

void UIArrowhead::Awake() {
    _initScale = static_cast<float>(engine::Screen::height()) / 1920.0f;
}

void UIArrowhead::SetPlayerName(std::string n) {
    if (references.InsideNameText)
        references.InsideNameText->SetText(n);
}

void UIArrowhead::SetColor(engine::Color color) {
    for (engine::Graphic* g : {static_cast<engine::Graphic*>(references.InsideArrowImage),
                               static_cast<engine::Graphic*>(references.InsideNameText),
                               static_cast<engine::Graphic*>(references.InsideCountBackground),
                               static_cast<engine::Graphic*>(references.OutsideArrowImage),
                               static_cast<engine::Graphic*>(references.OutsideCountBackground)})
        if (g)
            g->SetColor(color);
}

void UIArrowhead::SetMinionCount(int count) {
    const float s = _initScale * engine::Lerp(0.5f, 1.0f, static_cast<float>(count) / 1000.0f);
    const engine::Vector3 scale(s);
    if (references.InsideScreenObject)
        references.InsideScreenObject->transform().SetLocalScale(scale);
    if (references.OutsideScreenObject)
        references.OutsideScreenObject->transform().SetLocalScale(scale);

    std::shared_ptr<engine::Sprite> sprite;
    float width = 0.0f;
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
        const engine::Vector2 size = rt.sizeDelta();
        if (size != engine::Vector2(width, size.y))
            rt.SetSizeDelta(engine::Vector2(width, size.y));
    }

    const std::string text = std::to_string(count);
    if (references.InsideMinionCount)
        references.InsideMinionCount->SetText(text);
    if (references.OutsideMinionCount)
        references.OutsideMinionCount->SetText(text);
}

}  // namespace ui
