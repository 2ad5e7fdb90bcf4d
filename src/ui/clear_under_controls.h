// Keeps the controls of a screen clear of the world drawn behind them: while the screen is up, a
// backdrop object (a pick-up lying in the arena) that would show under one of its controls is not
// drawn, so no shape peeks out from under a button or through a text card. Only what is drawn
// changes: the objects stay where they are and in play, and are drawn again once they are clear
// or the screen goes.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace ui {

class ClearUnderControls : public engine::Component {
public:
    struct EditorReferences {
        // Whose children are the backdrop objects.
        engine::Transform* Backdrop = nullptr;
        // Interface elements to keep clear; inactive ones are skipped.
        std::vector<engine::GameObject*> Controls;
    };
    EditorReferences references;

    // Pixels of room kept round each control.
    float margin = 6.0f;

    void LateUpdate() override;
    void OnDisable() override;

    // Backdrop objects not drawn at present.
    size_t hiddenCount() const { return _hidden.size(); }

private:
    struct Hidden {
        engine::Ref<engine::GameObject> object;
        std::vector<engine::Ref<engine::Component>> parts;  // the renderers and shadow turned off
    };
    std::vector<Hidden> _hidden;

    static void Restore(Hidden& h);
};

}  // namespace ui
