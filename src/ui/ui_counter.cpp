/*
 * Keeps a number on a text, with Awake finding the text and SetCounter writing it and starting the
 * pop.
 */
#include "ui/ui_counter.h"

#include "engine/core/log.h"
#include "engine/ui/text.h"
#include "ui/tween_utils.h"

namespace ui {

void UICounter::Awake() {
    _text = GetComponent<engine::Text>();
    if (!_text)
        engine::Log::Error("counter '{}' has no text on its object", name());
    else  // the bump draws it at every size in between
        _text->SetScaleRange(TweenUtils::kBumpLow, TweenUtils::kBumpHigh);
}

void UICounter::SetCounter(int nb, bool withAnim) {
    if (nb == _counter)
        return;
    // Stored even without a text, so counter() still reports the last number set.
    _counter = nb;
    if (_text)
        _text->SetText(Prefix + std::to_string(nb));
    if (withAnim)
        _bump = TweenUtils::Bump(transform(), _bump, 0.0f, 0.0f);
}

}  // namespace ui
