/*
 * Fills a scene with the engine's demo, then lays a canvas over it and ties the two together
 * through one component added to the capsule. That component polls the input axes on each update,
 * while the button reaches it through a click listener. The engine's part has to be built first,
 * because the capsule is then looked up by name.
 */
#include "scenes/demo_scene.h"

#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/render/demo_scene.h"
#include "engine/time/time.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/image.h"
#include "engine/ui/joystick.h"
#include "engine/ui/text.h"
#include "scenes/builders.h"

namespace scenes {
namespace {

using engine::Color;
using engine::GameObject;

// Walks the object over the floor with the two axes; the button sends it back to the middle.
class DemoSteering : public engine::Component {
public:
    float speed = 3.0f;
    void Update() override {
        const engine::Vector3 move(engine::Input::GetAxis("Horizontal"), 0.0f,
                                   engine::Input::GetAxis("Vertical"));
        // Scaling by the frame time makes speed units per second; world space keeps the axes fixed
        // however the object is turned.
        transform().Translate(move * speed * engine::Time::deltaTime(), engine::Space::World);
    }
    void Recentre() { transform().SetPosition({0.0f, 1.0f, 0.0f}); }
};

}  // namespace

void PopulateDemo(engine::Scene& scene) {
    engine::PopulateDemoScene(scene);
    GameObject* capsule = scene.Find(engine::demo::kCapsule);
    // Stays null when no capsule is found; the interface is still built.
    DemoSteering* steering = capsule ? &capsule->AddComponent<DemoSteering>() : nullptr;

    GameObject& canvasObject = scene.CreateGameObject("DemoCanvas");
    engine::RectTransformOf(canvasObject);
    canvasObject.AddComponent<engine::Canvas>();
    auto& scaler = canvasObject.AddComponent<engine::CanvasScaler>();
    scaler.SetUiScaleMode(engine::CanvasScaler::ScaleMode::ScaleWithScreenSize);
    // Sizes and offsets below are in these reference units, so a width of 1080 spans the reference
    // screen.
    scaler.SetReferenceResolution({1080, 1920});
    scaler.SetMatchWidthOrHeight(0.5f);

    GameObject& panel = UiChild(canvasObject, demo::kPanel, {0.5f, 1.0f}, {0, -170}, {900, 220});
    AddImage(panel, Color(0.15f, 0.25f, 0.75f, 1.0f));
    GameObject& text = UiChild(panel, demo::kPanelText, {0.5f, 0.5f}, {60, 0}, {700, 120});
    AddText(text, "Interface", 80, Color::white());
    GameObject& image = UiChild(panel, demo::kImage, {0.0f, 0.5f}, {110, 0}, {140, 140});
    AddImage(image, Color(1.0f, 0.8f, 0.2f, 1.0f));

    GameObject& button = UiChild(canvasObject, demo::kButton, {0.5f, 0.0f}, {0, 200}, {480, 140});
    AddImage(button, Color(0.95f, 0.45f, 0.25f, 1.0f), true);
    GameObject& label = UiChild(button, "Label", {0.5f, 0.5f}, {0, 0}, {480, 140});
    AddText(label, "Centre", 64, Color::white());
    auto& b = button.AddComponent<engine::Button>();
    // Captured by value, since the local pointer is gone by the time of a click; with no capsule
    // the click does nothing.
    const engine::Ref<DemoSteering> s(steering);
    b.onClick().AddListener([s] {
        if (s)
            s->Recentre();
    });

    // Starts at 380, clear of the button, which is 140 high and placed at 200, so ends by 340.
    GameObject& zone =
        UiChild(canvasObject, "JoystickZone", {0.5f, 0.0f}, {0, 380}, {1080, 700}, {0.5f, 0});
    // Invisible, but still there to catch touches across the whole zone.
    AddImage(zone, Color::clear(), true);
    GameObject& ring = UiChild(zone, "Ring", {0.5f, 0.5f}, {0, 0}, {300, 300});
    AddImage(ring, Color(1, 1, 1, 0.2f));
    GameObject& knob = UiChild(ring, "Knob", {0.5f, 0.5f}, {0, 0}, {130, 130});
    AddImage(knob, Color(1, 1, 1, 0.6f));
    auto& stick = zone.AddComponent<engine::Joystick>();
    stick.SetBackground(&ring);
    stick.SetHandle(&knob);
    stick.SetRadius(110.0f);
    stick.SetHideWhenReleased(true);
}

}  // namespace scenes
