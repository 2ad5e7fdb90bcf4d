// The screens controller: the loading overlay and the home, in-game and game-over panels, the
// restart button, the hub through which score changes reach the ranking, and the registry of the
// contestant tags. One per scene.
#pragma once

#include <map>

#include "engine/core/color.h"
#include "engine/core/component.h"
#include "engine/core/prefab.h"

namespace engine {
class Button;
class Canvas;
class Image;
class Text;
}  // namespace engine

namespace ui {

class UIArrowhead;
class UIRealTimeRanking;

class UIManager : public engine::Component {
public:
    struct EditorReferences {
        engine::Canvas* CanvasOffscreenIndicator = nullptr;
        engine::Prefab UiArrowheadTemplate;
        engine::GameObject* Home = nullptr;
        engine::GameObject* Game = nullptr;
        engine::GameObject* GameOver = nullptr;
        engine::Text* HomeBestText = nullptr;
        UIRealTimeRanking* Ranking = nullptr;
        engine::Text* TimerText = nullptr;
        engine::Text* GameOverScoreText = nullptr;
        engine::Text* GameOverBestText = nullptr;
        engine::Text* GameOverPositionText = nullptr;
        engine::Button* GameOverButton = nullptr;
        engine::Text* GameOverText = nullptr;
        engine::Image* ScissorsProgess = nullptr;
        engine::Image* ScissorsBg = nullptr;
        engine::GameObject* Loading = nullptr;
    };
    EditorReferences references;

    static UIManager* Instance() { return _instance; }

    void Awake() override;
    void OnDestroy() override;

    UIArrowhead* AddArrowhead(int teamID);
    void OnLoad();
    void SetArrow(int teamID, bool active);
    void GameStart();
    void SetBestScore(int best);
    void GameOver(bool success, int score, int bestscore, int position);
    void GameOverClick();
    void UpdateScore();
    void SetTimer(int remainingTime);
    void BUTTON_CLICK_CALLBACK_GAMEOVER();

private:
    static inline UIManager* _instance = nullptr;
    engine::Color _initScissorsBgColor;
    std::map<int, engine::GameObject*> _arrowsList;
};

}  // namespace ui
