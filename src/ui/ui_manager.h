// The screens controller: the loading overlay and the home, in-game and game-over panels, the
// restart button, the hub through which score changes reach the ranking, and the registry of the
// contestant tags. One per scene.
#pragma once

#include <map>
#include <string>

#include "engine/core/color.h"
#include "engine/core/component.h"
#include "engine/core/prefab.h"
#include "ui/palette.h"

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
        // Optional: the how-to-play hint on the home screen, shown until a first match is played.
        engine::GameObject* Hint = nullptr;
        // Optional: a short line about the match ("Name is out!"), shown for a moment.
        engine::Text* NoticeText = nullptr;
        // Optional: how the match ended for the player ("Out on Name's hair").
        engine::Text* GameOverCauseText = nullptr;
        engine::Image* ScissorsProgess = nullptr;
        engine::Image* ScissorsBg = nullptr;
        engine::GameObject* Loading = nullptr;
    };
    EditorReferences references;

    static UIManager* Instance() { return _instance; }

    void Awake() override;
    void OnDestroy() override;
    // Drives the scissors power bar from the local player's remaining power.
    void LateUpdate() override;

    // The bar's fill while the power is on: remaining / duration; the last
    // (duration - ScissorsEffectStopAlertTime) seconds it blinks between these two colours.
    static constexpr engine::Color kPowerColor = palette::kPower;
    static constexpr engine::Color kPowerAlertColor = palette::kAlert;
    // Set once a match has been played: the home screen's hint is not shown again.
    static constexpr const char* PLAYER_PREFS_HINT_SEEN = "hint_seen";

    // Shows `line` in the notice text for kNoticeDuration seconds (a newer one replaces it).
    void ShowNotice(const std::string& line);
    static constexpr float kNoticeDuration = 2.5f;
    // "1st", "2nd", "3rd", "4th", "11th", "21st"...
    static std::string Ordinal(int n);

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
    float _noticeUntil = 0.0f;
    std::map<int, engine::GameObject*> _arrowsList;
};

}  // namespace ui
