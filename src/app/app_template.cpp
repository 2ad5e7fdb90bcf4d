/*
 * Awake keeps the first instance or destroys the newcomer's object; Start sets the input mode and
 * frame rate.
 */
#include "app/app_template.h"

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"

namespace app {

void AppTemplate::Awake() {
    if (_instance && _instance.get() != this) {
        gameObject().scene().DestroyImmediate(gameObject());
        // Returning here leaves _instance pointing at the survivor.
        return;
    }
    _instance = this;
    engine::DontDestroyOnLoad(gameObject());
}

void AppTemplate::Start() {
    engine::Input::SetMultiTouchEnabled(false);
    engine::Engine::Current().SetTargetFrameRate(targetFPS);
}

}  // namespace app
