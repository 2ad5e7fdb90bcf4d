/*
 * Moves the face and switches the shadow on pointer down and up, with Awake looking up the button
 * whose interactable state gates a press.
 */
#include "ui/push_button.h"

#include "engine/core/log.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

namespace ui {

void PushButton::Awake() {
    _button = GetComponent<engine::Button>();
    if (!_button)
        engine::Log::Error("push button '{}' has no button on its object", name());
}

// Puts the face back up, so one disabled while held does not come back pressed.
void PushButton::OnEnable() {
    OnTouchRelease();
}

void PushButton::OnPointerDown(engine::PointerEventData&) {
    OnTouchPress();
}

void PushButton::OnPointerUp(engine::PointerEventData&) {
    OnTouchRelease();
}

void PushButton::OnTouchPress() {
    if (!_button || !_button->interactable())
        return;
    PlaceFace(references.downPosition);
    ShowShadow(false);
}

// Not gated like the press: a button made non-interactable while held still comes back up.
void PushButton::OnTouchRelease() {
    PlaceFace(references.upPosition);
    ShowShadow(true);
}

// Skips the interactable check and leaves the shadow as it was.
void PushButton::ForcePress() {
    PlaceFace(references.downPosition);
}

void PushButton::ForceRelease() {
    PlaceFace(references.upPosition);
}

void PushButton::PlaceFace(engine::Vector2 position) {
    if (references.buttonTransform)
        references.buttonTransform->SetAnchoredPosition(position);
}

void PushButton::ShowShadow(bool on) {
    if (references.shadowImage)
        references.shadowImage->SetEnabled(on);
}

}  // namespace ui
