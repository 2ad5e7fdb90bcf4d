// A directional light: shines along its object's +z with a colour and an intensity. The renderer
// uses the first enabled one; ambient light comes from the RenderSystem. Never touches GL.
#pragma once

#include <vector>

#include "engine/core/color.h"
#include "engine/core/component.h"

namespace engine {

enum class LightType { Directional };

class Light : public Component {
public:
    ~Light() override;

    LightType type = LightType::Directional;
    Color color = Color::white();
    float intensity = 1.0f;

    // Every enabled light on an active object, in order of enabling.
    static const std::vector<Light*>& allLights();

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
