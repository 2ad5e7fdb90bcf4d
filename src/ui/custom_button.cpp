/*
 * Moves a button's face and shadow between an up and a down look, and swaps its colours between
 * enabled and disabled. Start can derive both looks from the layout; pointer events and OnDisable
 * then apply them through the press and release methods. The enabled colours are recorded once,
 * before the first recolouring, and ToggleInteractable paints from that record.
 */
#include "ui/custom_button.h"

#include "engine/core/log.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/shadow.h"
#include "engine/ui/text.h"

namespace ui {

void CustomButton::Start() {
    EditorReferences& r = references;
    if (!r.button || !r.buttonTransform)
        engine::Log::Error("custom button '{}' lacks its {}", name(),
                           r.button ? "face rectangle" : "button");
    // Overwrites the four look values set by hand. A face at y 10 with a shadow offset of -6 goes
    // down to y 4, and the shadow's offset shrinks to zero so that it stays put under the face.
    // Only y is used; the face does not move sideways.
    if (r.autoConfigUsingShadow && r.shadow && r.buttonTransform) {
        const engine::Vector2 up = r.buttonTransform->anchoredPosition();
        r.upPosition = up;
        // A shadow below the face has a negative y, so the pressed face lands on it.
        r.downPosition = {up.x, up.y + r.shadow->effectDistance().y};
        r.upShadow = r.shadow->effectDistance();
        r.downShadow = {0.0f, 0.0f};
    }
    if (r.ShadowImage)
        RecordColors();
}

void CustomButton::RecordColors() {
    // Recording again after a toggle could take the disabled colours for the enabled ones.
    if (_colorsRecorded)
        return;
    _colorsRecorded = true;
    if (engine::Image* image = ButtonImage())
        _buttonColor = image->color();
    // Needs a ShadowImage; both callers check for it first.
    _shadowColor = references.ShadowImage->color();
    // The first text stands for the whole list, as does the first inside image below: once
    // re-enabled, all entries take that one colour.
    if (!references.Texts.empty() && references.Texts.front())
        _textsColor = references.Texts.front()->color();
    if (!references.InsideImages.empty() && references.InsideImages.front())
        _insideImagesColor = references.InsideImages.front()->color();
}

engine::Image* CustomButton::ButtonImage() const {
    return references.button ? references.button->GetComponent<engine::Image>() : nullptr;
}

void CustomButton::OnDisable() {
    // Otherwise a button disabled while held would come back still sunk and marked as pressed.
    if (_isPressed)
        OnTouchRelease();
}

void CustomButton::OnPointerDown(engine::PointerEventData&) {
    OnTouchPress();
}

void CustomButton::OnPointerUp(engine::PointerEventData&) {
    OnTouchRelease();
}

void CustomButton::OnTouchPress() {
    // Set before the interactable check, so isPressed reports a held button even when its face
    // does not move.
    _isPressed = true;
    if (!references.button || !references.button->interactable())
        return;
    if (references.buttonTransform)
        references.buttonTransform->SetAnchoredPosition(references.downPosition);
    if (references.shadow)
        references.shadow->SetEffectDistance(references.downShadow);
}

void CustomButton::OnTouchRelease() {
    _isPressed = false;
    // The up look comes back even on a button switched off while held.
    if (references.buttonTransform)
        references.buttonTransform->SetAnchoredPosition(references.upPosition);
    if (references.shadow)
        references.shadow->SetEffectDistance(references.upShadow);
}

void CustomButton::ToggleInteractable(bool interactable) {
    EditorReferences& r = references;
    if (r.button)
        r.button->SetInteractable(interactable);
    // Without a shadow image no enabled look was ever taken; recolouring would paint the
    // button with empty colours.
    if (!r.ShadowImage)
        return;
    // Must come before any colour is set below; it matters when a toggle arrives ahead of Start.
    RecordColors();
    if (engine::Image* image = ButtonImage())
        image->SetColor(interactable ? _buttonColor : r.DisabledColor);
    r.ShadowImage->SetColor(interactable ? _shadowColor : r.DisabledColorShadow);
    for (engine::Text* text : r.Texts)
        if (text)
            text->SetColor(interactable ? _textsColor : r.DisablesColorTexts);
    for (engine::Image* image : r.InsideImages)
        if (image)
            image->SetColor(interactable ? _insideImagesColor : r.DisabledColorInsideImages);
}

}  // namespace ui
