// A template screens controller for new games: home, in-game and game-over panels and the score
// texts on them. Shows and hides only panels that are assigned; never drives a match.
#pragma once

#include <string>
#include <string_view>

#include "engine/core/color.h"
#include "engine/core/component.h"
#include "engine/tween/tween_handle.h"

namespace engine {
class Text;
}

namespace ui {

class UIManagerBase : public engine::Component {
public:
    struct EditorReferences {};
    EditorReferences references;

    static UIManagerBase* Instance() { return _instance; }

    engine::GameObject* home = nullptr;
    engine::GameObject* game = nullptr;
    engine::GameObject* gameOver = nullptr;
    engine::Text* textScore = nullptr;
    engine::Text* textBestScore = nullptr;
    engine::Text* textBestScoreHome = nullptr;
    engine::Text* textScoreGameOver = nullptr;
    engine::Text* textBestScoreGameOver = nullptr;
    engine::Text* textTitleBestScore = nullptr;

    void Awake() override;
    void OnDestroy() override;

    virtual void GameStart();
    virtual void ReturnToHome();
    virtual void GameOver();
    virtual void SetBestScore(int score);

    // textScore counts up from oldscore; the game-over score shows the new value at once.
    void SetScore(int score, int oldscore);
    void SetScore(std::string_view score);
    void SetBestScore(std::string_view score);
    void SetGameTextColor(const engine::Color& color);

private:
    static inline UIManagerBase* _instance = nullptr;

    void ShowPanels(bool showHome, bool showGame, bool showGameOver);
};

}  // namespace ui
