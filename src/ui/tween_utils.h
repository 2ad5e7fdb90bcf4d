// Small interface animations shared by the screens: a scale pop and a counting number text.
// Stateless; never keeps a tween, the caller does if it wants to cut one short.
#pragma once

#include "engine/tween/tween_handle.h"

namespace engine {
class Text;
class Transform;
}  // namespace engine

namespace ui {

class TweenUtils {
public:
    TweenUtils() = delete;

    // The largest and smallest multiples of its scale a Bump passes through.
    static constexpr float kBumpHigh = 1.2f;
    static constexpr float kBumpLow = 0.85f;

    // After `delay`, pops `transform` to 1.2, then 0.85, then 1 times `scaleInit` (its current
    // x scale when 0), 0.1 s each. A running `tween` is first finished at its end. The returned
    // sequence may be handed to the next call.
    static engine::Sequence Bump(engine::Transform& transform,
                                 const engine::TweenHandle& tween = {}, float scaleInit = 0.0f,
                                 float delay = 0.0f);

    // Counts `text` from valueFrom to valueTo over 0.5 s, finishing a running `tween` first.
    static engine::TweenHandle SetTextDynamic(engine::Text& text, int valueTo, int valueFrom,
                                              const engine::TweenHandle& tween = {});
};

}  // namespace ui
