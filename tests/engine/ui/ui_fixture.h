// A headless scene with the input and interface systems, helpers to build canvases and images,
// and scripted pointers. Resets the shared screen, input and text metrics around every test.
#pragma once

#include <string>

#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/input/input_system.h"
#include "engine/input/screen.h"
#include "engine/time/time.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text_measure.h"
#include "engine/ui/ui_system.h"
#include "scene_fixture.h"

namespace engine {

class UiFixture : public testing_support::SceneFixture {
protected:
    void SetUp() override {
        ResetShared();
        SceneFixture::SetUp();
        input = &eng().AddSystem<InputSystem>();
        ui = &eng().AddSystem<UiSystem>(eng());
    }
    void TearDown() override { ResetShared(); }

    static void ResetShared() {
        Screen::Reset();
        Input::Reset();
        TextMeasure::Reset();
    }

    GameObject& MakeCanvas(const std::string& name, int sortingOrder = 0) {
        GameObject& go = scene().CreateGameObject(name);
        go.AddComponent<Canvas>().SetSortingOrder(sortingOrder);
        return go;
    }

    // A rectangle of `size` centred on the parent's centre plus `position`.
    static RectTransform& Place(GameObject& go, Vector2 position, Vector2 size) {
        RectTransform& rt = RectTransformOf(go);
        rt.SetSizeDelta(size);
        rt.SetAnchoredPosition(position);
        return rt;
    }

    GameObject& MakeImage(GameObject& parent, const std::string& name, Vector2 position,
                          Vector2 size) {
        GameObject& go = scene().CreateGameObject(name, &parent.transform());
        go.AddComponent<Image>();
        Place(go, position, size);
        return go;
    }

    // Screen point of a canvas-centred offset on the default 540 x 960 screen.
    static Vector2 Centre(Vector2 offset = Vector2(0.0f)) { return Vector2(270, 480) + offset; }

    int NextFrame() const { return Time::frameCount() + 1; }

    // Press and release at `p` (mouse), stepping through both frames.
    void Tap(Vector2 p) {
        input->script().Click(NextFrame(), p);
        StepFrames(2);
    }

    InputSystem* input = nullptr;
    UiSystem* ui = nullptr;
};

}  // namespace engine
