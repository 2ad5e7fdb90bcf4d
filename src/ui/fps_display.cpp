#include "ui/fps_display.h"

#include <fmt/format.h>

#include <cmath>

#include "engine/core/scene.h"
#include "engine/input/screen.h"
#include "engine/time/time.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace ui {

namespace {
// Above every screen of the game.
constexpr int kOverlaySortingOrder = 30000;
constexpr float kLabelTop = 200.0f;
}  // namespace

void FPSDisplay::Awake() {
    // Its own canvas at one unit per pixel, so that the sizes below are screen pixels.
    engine::GameObject& overlay = gameObject().scene().CreateGameObject("FPSDisplay", &transform());
    engine::Canvas& canvas = overlay.AddComponent<engine::Canvas>();
    canvas.SetSortingOrder(kOverlaySortingOrder);
    canvas.SetReceivesPointerEvents(false);
    engine::GameObject& label =
        gameObject().scene().CreateGameObject("Label", &overlay.transform());
    engine::RectTransform& rt = engine::RectTransformOf(label);
    rt.SetAnchors({0.0f, 1.0f}, {1.0f, 1.0f});
    rt.SetPivot({0.5f, 1.0f});
    _label = &label.AddComponent<engine::Text>();
    _label->SetAlignment(engine::TextAnchor::UpperCenter);
    _label->SetHorizontalOverflow(engine::Text::HorizontalWrapMode::Overflow);
    _label->SetVerticalOverflow(engine::Text::VerticalWrapMode::Overflow);
    _label->SetColor({0.0f, 0.0f, 0.5f, 1.0f});
    _label->SetRaycastTarget(false);
}

void FPSDisplay::Update() {
    _deltaTime += (engine::Time::unscaledDeltaTime() - _deltaTime) * 0.1f;
}

std::string FPSDisplay::Label() const {
    const float ms = _deltaTime * 1000.0f;
    // Before the first frame there is no rate to show.
    const float fps = _deltaTime > 0.0f ? 1.0f / _deltaTime : 0.0f;
    // Halves round away from zero, as in the usual number formats.
    return fmt::format("{:.1f} ms ({:.0f} fps)", std::round(ms * 10.0f) / 10.0f, std::round(fps));
}

void FPSDisplay::LateUpdate() {
    if (!_label)
        return;
    const int height = engine::Screen::height();
    engine::RectTransform& rt = _label->rectTransform();
    rt.SetSizeDelta({0.0f, static_cast<float>(height * 2 / 100)});
    rt.SetAnchoredPosition({0.0f, -kLabelTop});
    _label->SetFontSize(height * 5 / 100);
    _label->SetText(Label());
}

}  // namespace ui
