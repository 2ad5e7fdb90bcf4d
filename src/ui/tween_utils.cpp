/*
 * Builds two short animations on the engine's tweens, each first completing the tween passed in so
 * that two do not drive the same target together.
 */
#include "ui/tween_utils.h"

#include <string>

#include "engine/core/transform.h"
#include "engine/tween/tween.h"
#include "engine/ui/text.h"

namespace ui {

engine::Sequence TweenUtils::Bump(engine::Transform& transform, const engine::TweenHandle& tween,
                                  float scaleInit, float delay) {
    // Must come before the scale is read below: taken in mid-pop, 1.2 would become the new resting
    // size and repeated bumps would drift.
    if (tween.IsActive())
        tween.Kill(true);
    if (scaleInit == 0.0f)
        scaleInit = transform.localScale().x;
    return engine::Tween::NewSequence()
        .Append(engine::Tween::Scale(transform, kBumpHigh * scaleInit, 0.1f))
        .Append(engine::Tween::Scale(transform, kBumpLow * scaleInit, 0.1f))
        .Append(engine::Tween::Scale(transform, scaleInit, 0.1f))
        .SetTarget(transform.gameObject())
        .SetDelay(delay);
}

engine::TweenHandle TweenUtils::SetTextDynamic(engine::Text& text, int valueTo, int valueFrom,
                                               const engine::TweenHandle& tween) {
    if (tween.IsActive())
        tween.Kill(true);
    // The callback keeps this pointer and writes through it while the count runs.
    engine::Text* target = &text;
    return engine::Tween::Count(target, valueFrom, valueTo, 0.5f,
                                [target](int value) { target->SetText(std::to_string(value)); });
}

}  // namespace ui
