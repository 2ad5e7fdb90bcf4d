// A button face that drops from its up place to its down place while held, hiding the shadow
// image under it. Only moves the face and switches the shadow; never clicks by itself.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/ui/event_handlers.h"

namespace engine {
class Button;
class Image;
class RectTransform;
}  // namespace engine

namespace ui {

class PushButton : public engine::Component,
                   public engine::IPointerDownHandler,
                   public engine::IPointerUpHandler {
public:
    struct EditorReferences {
        engine::RectTransform* buttonTransform = nullptr;
        engine::Image* shadowImage = nullptr;
        engine::Vector2 upPosition{0.0f, 16.0f};
        engine::Vector2 downPosition{0.0f, 9.0f};
    };
    EditorReferences references;

    void Awake() override;
    void OnEnable() override;

    void OnPointerDown(engine::PointerEventData& eventData) override;
    void OnPointerUp(engine::PointerEventData& eventData) override;

    // Down look, only while the button is interactable.
    void OnTouchPress();
    // Up look, always.
    void OnTouchRelease();
    // Only the face's place.
    void ForcePress();
    void ForceRelease();

    engine::Button* button() const { return _button; }

private:
    engine::Button* _button = nullptr;

    void PlaceFace(engine::Vector2 position);
    void ShowShadow(bool on);
};

}  // namespace ui
