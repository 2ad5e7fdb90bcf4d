// Keeps the text of its object reading the same as another text (a thicker copy drawn behind
// it, say). Only ever writes its own text.
#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class Text;
}

namespace ui {

class UITextThickness : public engine::Component {
public:
    // The text to mirror (a scene-editor value); nothing is copied while it is unset.
    engine::Ref<engine::Text> target;

    void Awake() override;
    void Update() override;

    engine::Text* src() const { return _src; }

private:
    engine::Text* _src = nullptr;
};

}  // namespace ui
