#include "ui/ui_utils.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/ui/event_system.h"

namespace ui {

bool UIUtils::IsPointerOverUIObject(const engine::Vector3& mousePosition) {
    if (!engine::EventSystem::current() || !engine::Engine::HasCurrent())
        return false;
    engine::Scene& scene = engine::Engine::Current().activeScene();
    return !engine::EventSystem::RaycastAll(scene, {mousePosition.x, mousePosition.y}).empty();
}

std::string UIUtils::GetCountDownText(float time) {
    // A timer read just past its end must not show a minus sign.
    if (!(time > 0.0f) || !std::isfinite(time))
        time = 0.0f;
    const float minutes = std::floor(time / 60.0f);
    const int seconds = std::min(static_cast<int>(std::floor(std::fmod(time, 60.0f))), 59);
    if (minutes > 0.0f)
        return fmt::format("{:.0f} : {:02d}", minutes, seconds);
    if (seconds == 0)
        return "";
    return fmt::format("{:02d}", seconds);
}

}  // namespace ui
