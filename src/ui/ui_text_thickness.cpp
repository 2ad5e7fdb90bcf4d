/*
 * Finds the text on its own object once, then copies the target's string into it on each update.
 */
#include "ui/ui_text_thickness.h"

#include "engine/core/log.h"
#include "engine/ui/text.h"

namespace ui {

void UITextThickness::Awake() {
    _src = GetComponent<engine::Text>();
    if (!_src)
        engine::Log::Error("text mirror '{}' has no text on its object", name());
}

void UITextThickness::Update() {
    if (_src && target)
        _src->SetText(target->text());
}

}  // namespace ui
