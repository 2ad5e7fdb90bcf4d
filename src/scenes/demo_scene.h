// The engine's demo, with the interface on top: a panel with text, an image and a button, and the
// joystick (or the arrow keys) steering the capsule. Shows every piece without the match.
#pragma once

namespace engine {
class Scene;
}

namespace scenes {

namespace demo {
inline constexpr const char* kPanel = "DemoPanel";
inline constexpr const char* kPanelText = "DemoPanelText";
inline constexpr const char* kImage = "DemoImage";
inline constexpr const char* kButton = "DemoButton";
}  // namespace demo

void PopulateDemo(engine::Scene& scene);

}  // namespace scenes
