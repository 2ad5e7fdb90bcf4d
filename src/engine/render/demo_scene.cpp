/*
 * Fills a scene with fixed content, object by object, under the names and colours in the demo
 * namespace. The camera sits at negative z and looks towards +z, so objects with a smaller z are
 * nearer to the viewer. Nothing here is random or timed, so each call sets the same positions,
 * sizes and colours.
 */
#include "engine/render/demo_scene.h"

#include <cmath>
#include <numbers>
#include <vector>

#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/primitive_meshes.h"
#include "engine/render/text_mesh.h"
#include "engine/render/tube_renderer.h"

namespace engine {

void PopulateDemoScene(Scene& scene) {
    GameObject& camObj = scene.CreateGameObject(demo::kCamera);
    // Camera::main() finds cameras by this tag, not by the object's name.
    camObj.SetTag("MainCamera");
    camObj.transform().SetPosition({0.0f, 6.0f, -9.0f});
    camObj.transform().LookAt({0.0f, 1.0f, 0.0f});
    Camera& cam = camObj.AddComponent<Camera>();
    cam.fieldOfView = 50.0f;
    cam.backgroundColor = demo::kBackground;

    GameObject& lightObj = scene.CreateGameObject(demo::kLight);
    lightObj.transform().SetEulerAngles({50.0f, -30.0f, 0.0f});
    lightObj.AddComponent<Light>().intensity = 0.9f;

    GameObject& floor = scene.CreateGameObject(demo::kFloor);
    auto floorMaterial = std::make_shared<Material>(Shader::Find("Lit"), "Floor");
    floorMaterial->SetColor({0.32f, 0.5f, 0.36f, 1.0f});
    AddMeshRenderer(floor, PrimitiveMeshes::Disc(6.0f, 64), floorMaterial);

    GameObject& capsule = scene.CreateGameObject(demo::kCapsule);
    capsule.transform().SetPosition({0.0f, 1.0f, 0.0f});
    auto checker = Texture::Checker(128, 8, Color(1.0f, 0.55f, 0.1f), Color::white(), "Checker");
    auto capsuleMaterial = std::make_shared<Material>(Shader::Find("Lit"), "Capsule");
    capsuleMaterial->SetMainTexture(checker);
    AddMeshRenderer(capsule, PrimitiveMeshes::Capsule(0.5f, 2.0f), capsuleMaterial);

    // A wave in front of the capsule, coloured through a per-renderer override.
    GameObject& tubeObj = scene.CreateGameObject(demo::kTube);
    auto& tube = tubeObj.AddComponent<TubeRenderer>();
    tube.SetRadius(0.18f);
    tube.SetEdges(12);
    std::vector<Vector3> points;
    // Both ends are included, so 49 points make 48 segments and t runs from 0 to exactly 1.
    for (int i = 0; i <= 48; ++i) {
        const float t = static_cast<float>(i) / 48.0f;
        const float x = -3.0f + 6.0f * t;
        // Height makes two full waves between 0.15 and 0.65 while depth makes one and a half
        // between -1.0 and -2.2. The first point is (-3, 0.4, -1.0), the middle one (0, 0.4, -1.6)
        // and the last (3, 0.4, -2.2), all in front of the capsule at z 0.
        points.push_back({x, 0.4f + 0.25f * std::sin(t * 2.0f * std::numbers::pi_v<float> * 2.0f),
                          -1.6f + 0.6f * std::cos(t * std::numbers::pi_v<float> * 3.0f)});
    }
    tube.SetPoints(points);
    MaterialPropertyBlock block;
    block.SetColor("_Color", demo::kTubeColor);
    tube.SetPropertyBlock(block);

    GameObject& label = scene.CreateGameObject(demo::kLabel);
    label.transform().SetPosition({0.0f, 2.9f, 0.0f});
    auto& text = label.AddComponent<TextMesh>();
    text.SetText("Tangle Arena");
    text.SetFontSize(48);
    text.SetCharacterSize(0.11f);
    text.SetAnchor(TextAnchor::MiddleCenter);
    text.color = demo::kLabelColor;
    text.facing = TextFacing::Camera;
}

}  // namespace engine
