/*
 * Keeps a button's pressed and interactable state, sends its events and tints its graphic to
 * match. Pointer calls change the state first, then refresh the tint, then invoke listeners, so a
 * listener already sees the new state. State setters end in ApplyTint, which picks the colour
 * afresh.
 */
#include "engine/ui/button.h"

#include "engine/ui/graphic.h"

namespace engine {

void Button::SetInteractable(bool on) {
    _interactable = on;
    ApplyTint();
}

bool Button::IsInteractable() const {
    return _interactable && isActiveAndEnabled();
}

Graphic* Button::targetGraphic() const {
    // The flag tells a graphic set to null, which means no tint, from one never set, which falls
    // back to the object's own.
    return _targetSet ? _targetGraphic.get() : GetComponent<Graphic>();
}

void Button::SetTargetGraphic(Graphic* graphic) {
    // The graphic being left goes back to white, or it would keep the last tint.
    if (Graphic* old = targetGraphic(); old && old != graphic)
        old->CrossFadeColor(Color::white());
    _targetGraphic = graphic;
    _targetSet = true;
    ApplyTint();
}

void Button::SetTransition(Transition t) {
    _transition = t;
    if (t == Transition::None) {
        if (Graphic* g = targetGraphic())
            g->CrossFadeColor(Color::white());
        return;
    }
    ApplyTint();
}

void Button::SetColors(const ColorBlock& colors) {
    _colors = colors;
    ApplyTint();
}

void Button::Click() {
    if (!IsInteractable())
        return;
    if (clickFeedback)
        clickFeedback();
    _onClick.Invoke();
}

void Button::OnPointerDown(PointerEventData&) {
    if (!IsInteractable())
        return;
    _pressed = true;
    ApplyTint();
    _onPress.Invoke();
}

void Button::OnPointerUp(PointerEventData&) {
    // Tests the press, not interactability, so a button made non-interactable while held still
    // sends its release.
    if (!_pressed)
        return;
    _pressed = false;
    ApplyTint();
    _onRelease.Invoke();
}

void Button::OnPointerClick(PointerEventData&) {
    Click();
}

void Button::OnEnable() {
    ApplyTint();
}

void Button::OnDisable() {
    // The press ends here without a release event, and a later pointer up is ignored.
    _pressed = false;
    ApplyTint();
}

void Button::ApplyTint() {
    if (_transition != Transition::ColorTint)
        return;
    Graphic* g = targetGraphic();
    if (!g)
        return;
    // Disabled wins over pressed.
    const Color c = !_interactable ? _colors.disabledColor
                    : _pressed     ? _colors.pressedColor
                                   : _colors.normalColor;
    g->CrossFadeColor(c * _colors.colorMultiplier);
}

}  // namespace engine
