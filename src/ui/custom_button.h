// A pressable button face that sinks onto its drop shadow while held and greys itself out, images,
// shadow and texts, when made not interactable. Only moves the face and recolours; never clicks.
#pragma once

#include <vector>

#include "engine/core/color.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/ui/event_handlers.h"

namespace engine {
class Button;
class Image;
class RectTransform;
class Shadow;
class Text;
}  // namespace engine

namespace ui {

class CustomButton : public engine::Component,
                     public engine::IPointerDownHandler,
                     public engine::IPointerUpHandler {
public:
    struct EditorReferences {
        // The button, with its image on the same object.
        engine::Button* button = nullptr;
        // The face that moves.
        engine::RectTransform* buttonTransform = nullptr;
        engine::Shadow* shadow = nullptr;
        // Takes the up and down looks from the face's place and the shadow's offset at start.
        bool autoConfigUsingShadow = true;
        engine::Vector2 upPosition{0.0f};
        engine::Vector2 downPosition{0.0f};
        engine::Vector2 upShadow{0.0f};
        engine::Vector2 downShadow{0.0f};
        engine::Image* ShadowImage = nullptr;
        std::vector<engine::Text*> Texts;
        std::vector<engine::Image*> InsideImages;
        engine::Color DisabledColor;
        engine::Color DisabledColorShadow;
        engine::Color DisabledColorInsideImages;
        engine::Color DisablesColorTexts;
    };
    EditorReferences references;

    void Start() override;
    void OnDisable() override;

    void OnPointerDown(engine::PointerEventData& eventData) override;
    void OnPointerUp(engine::PointerEventData& eventData) override;

    void OnTouchPress();
    void OnTouchRelease();
    // Switches the button on or off and gives it its enabled or disabled colours. The colours
    // only change on buttons with a ShadowImage.
    void ToggleInteractable(bool interactable);

    bool isPressed() const { return _isPressed; }

private:
    bool _isPressed = false;
    bool _colorsRecorded = false;
    engine::Color _buttonColor;
    engine::Color _shadowColor;
    engine::Color _textsColor;
    engine::Color _insideImagesColor;

    engine::Image* ButtonImage() const;
    // The enabled look, taken once: at start, or at the first toggle when that comes earlier.
    void RecordColors();
};

}  // namespace ui
