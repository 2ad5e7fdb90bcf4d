// A pressable control: sends press and release as the pointer goes down and up on it, and a click
// when it goes up over it again, only while interactable. Tints its target graphic (pressed,
// disabled) without changing the graphic's own colour.
#pragma once

#include <functional>

#include "engine/core/color.h"
#include "engine/core/component.h"
#include "engine/ui/event_handlers.h"
#include "engine/ui/ui_event.h"

namespace engine {

class Graphic;

class Button : public Component,
               public IPointerDownHandler,
               public IPointerUpHandler,
               public IPointerClickHandler {
public:
    enum class Transition { None, ColorTint };
    struct ColorBlock {
        Color normalColor = Color::white();
        Color pressedColor{0.78431374f, 0.78431374f, 0.78431374f, 1.0f};
        Color disabledColor{0.78431374f, 0.78431374f, 0.78431374f, 0.5019608f};
        float colorMultiplier = 1.0f;
    };

    bool interactable() const { return _interactable; }
    void SetInteractable(bool on);
    // Interactable, and its object active with the button enabled.
    bool IsInteractable() const;

    // The graphic tinted by the transition; the graphic on the same object when unset.
    Graphic* targetGraphic() const;
    void SetTargetGraphic(Graphic* graphic);
    Transition transition() const { return _transition; }
    void SetTransition(Transition t);
    const ColorBlock& colors() const { return _colors; }
    void SetColors(const ColorBlock& colors);

    UiEvent<>& onClick() { return _onClick; }
    UiEvent<>& onPress() { return _onPress; }
    UiEvent<>& onRelease() { return _onRelease; }
    bool isPressed() const { return _pressed; }

    // A click from code (keyboard, gamepad, tests): the same checks as a pointer click.
    void Click();

    // Called on every click of every button, before its own listeners (the game's click sound).
    static inline std::function<void()> clickFeedback;

    void OnPointerDown(PointerEventData& eventData) override;
    void OnPointerUp(PointerEventData& eventData) override;
    void OnPointerClick(PointerEventData& eventData) override;
    void OnEnable() override;
    void OnDisable() override;

private:
    bool _interactable = true;
    bool _pressed = false;
    bool _targetSet = false;
    Ref<Graphic> _targetGraphic;
    Transition _transition = Transition::ColorTint;
    ColorBlock _colors;
    UiEvent<> _onClick, _onPress, _onRelease;

    void ApplyTint();
};

}  // namespace engine
