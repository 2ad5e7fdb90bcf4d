// Interface helpers: whether a screen point lies over the interface, letterboxing cameras to an
// aspect ratio, and countdown text. Stateless; never creates or destroys interface elements.
#pragma once

#include <span>
#include <string>

#include "engine/core/math.h"

namespace engine {
class Camera;
}

namespace ui {

class UIUtils {
public:
    UIUtils() = delete;

    // True when some interface element of the active scene lies under the screen point (pixels,
    // bottom-left origin; z is ignored). False without an event system.
    static bool IsPointerOverUIObject(const engine::Vector3& mousePosition);

    // Letterboxes: on a screen narrower than width / height, every camera gets the same
    // full-width viewport of that aspect, centred vertically. Wider screens are left alone.
    static void ForceRatio(std::span<engine::Camera* const> cameras, float width, float height);

    // "m : ss" from one minute up, "ss" (two digits) below, and "" under one second. Negative
    // and non-finite times count as 0.
    static std::string GetCountDownText(float time);
};

}  // namespace ui
