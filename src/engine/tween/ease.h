// Easing curves: how a tween's progress in time (0..1) maps to progress in value. The usual
// published formulas; the back curves overshoot by `overshoot`. Pure functions, no state.
#pragma once

namespace engine {

enum class Ease {
    Linear,
    InQuad,
    OutQuad,  // the library's default
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InSine,
    OutSine,
    InOutSine,
    InBack,
    OutBack,
    InOutBack,
};

// The overshoot of the back curves that every caller uses unless it says otherwise (about 10%).
inline constexpr float kBackOvershoot = 1.70158f;

// Eased progress for time progress `t`, clamped to [0, 1] first. The result equals 0 at t = 0 and
// 1 at t = 1; the back curves leave [0, 1] in between.
float EaseValue(Ease ease, float t, float overshoot = kBackOvershoot);

}  // namespace engine
