/*
 * Answers pointer queries against the active scene, narrows camera viewports to an aspect ratio
 * and formats countdowns.
 */
#include "ui/ui_utils.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/input/screen.h"
#include "engine/render/camera.h"
#include "engine/ui/event_system.h"

namespace ui {

bool UIUtils::IsPointerOverUIObject(const engine::Vector3& mousePosition) {
    if (!engine::EventSystem::current() || !engine::Engine::HasCurrent())
        return false;
    engine::Scene& scene = engine::Engine::Current().activeScene();
    return !engine::EventSystem::RaycastAll(scene, {mousePosition.x, mousePosition.y}).empty();
}

void UIUtils::ForceRatio(std::span<engine::Camera* const> cameras, float width, float height) {
    // Written as a negated test so that NaN, which fails every comparison, is rejected too.
    if (!(width > 0.0f && height > 0.0f && std::isfinite(width) && std::isfinite(height))) {
        engine::Log::Error("cannot letterbox to a {} x {} ratio; cameras left as they are", width,
                           height);
        return;
    }
    const float target = width / height;
    const float actual =
        static_cast<float>(engine::Screen::width()) / static_cast<float>(engine::Screen::height());
    if (actual >= target)
        return;
    const float f = actual / target;
    // On a 1080 x 2400 screen with a 9:16 target, 0.45 / 0.5625 gives f = 0.8: the viewport starts
    // at 0.1 and is 0.8 high, leaving equal bars above and below.
    const engine::Vector4 rect{0.0f, (1.0f - f) / 2.0f, 1.0f, f};
    for (engine::Camera* camera : cameras)
        if (camera)
            camera->rect = rect;
}

std::string UIUtils::GetCountDownText(float time) {
    // A timer read just past its end must not show a minus sign.
    if (!(time > 0.0f) || !std::isfinite(time))
        time = 0.0f;
    // Minutes stay a float, so a huge time prints without overflowing an int. Fractions are
    // dropped: 75.9 gives "1 : 15", and 0.4 gives an empty string.
    const float minutes = std::floor(time / 60.0f);
    const int seconds = std::min(static_cast<int>(std::floor(std::fmod(time, 60.0f))), 59);
    if (minutes > 0.0f)
        return fmt::format("{:.0f} : {:02d}", minutes, seconds);
    if (seconds == 0)
        return "";
    return fmt::format("{:02d}", seconds);
}

}  // namespace ui
