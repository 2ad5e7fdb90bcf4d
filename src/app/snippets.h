// Small reusable pieces wired to buttons: restarting the active scene. A plain object, not a
// component: whoever creates one publishes it.
#pragma once

namespace engine {
class GameObject;
}

namespace app {

class Snippets {
public:
    struct EditorReferences {
        engine::GameObject* example = nullptr;
    };
    EditorReferences references;

    static inline Snippets* Instance = nullptr;

    // Stores this object in Instance.
    void Publish() { Instance = this; }
    // Reloads the active scene by its name, in place of every loaded scene.
    void CALLBACK_BUTTON_RestartGame();
};

}  // namespace app
