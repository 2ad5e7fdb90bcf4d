// A starting point for a game's own match controller: three flags that say how far the game has
// got (initialised, started, ended), each set once, and a static Instance. This game's match runs
// through GameManager; nothing calls this one, it is kept for games built on the same code.
#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace match {

class GameManagerTemplate : public engine::Component {
public:
    // The live template, set at creation; null once it is destroyed.
    static GameManagerTemplate* Instance() { return _instance.get(); }

    bool HasGameInit = false;
    bool HasGameStarted = false;
    bool HasGameEnded = false;

    // Once per life of the flags: marks the game initialised and clears the other two.
    void GameInit();
    // Each marks its step once; later calls change nothing.
    void GameStart();
    void GameEnd();

    void Awake() override;
    void Start() override;

private:
    static inline engine::Ref<GameManagerTemplate> _instance;
};

}  // namespace match
