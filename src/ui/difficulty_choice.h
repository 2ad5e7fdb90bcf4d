// The home screen's difficulty button: shows the difficulty of the match about to start and, when
// tapped, moves to the next one, stores it and sets the arena up again with the new rivals.
#pragma once

#include "engine/core/component.h"

namespace engine {
class Text;
}

namespace ui {

class DifficultyChoice : public engine::Component {
public:
    struct EditorReferences {
        engine::Text* Label = nullptr;
    };
    EditorReferences references;

    void Start() override;
    void CALLBACK_BUTTON_NEXT_DIFFICULTY();
    void Refresh();
};

}  // namespace ui
