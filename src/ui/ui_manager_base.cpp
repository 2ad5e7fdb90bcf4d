/*
 * Keeps one of three panels on at a time and copies score values into several texts. Awake
 * registers the instance and shows the home panel; GameStart, GameOver and ReturnToHome then go
 * through ShowPanels, which sets all three panels in one call. Panels and texts are null-checked
 * before use, so a scene may leave some unassigned.
 */
#include "ui/ui_manager_base.h"

#include "engine/ui/text.h"
#include "ui/tween_utils.h"

namespace ui {

namespace {
void Show(engine::GameObject* panel, bool on) {
    if (panel)
        panel->SetActive(on);
}
void Write(engine::Text* text, std::string_view s) {
    if (text)
        text->SetText(s);
}
}  // namespace

void UIManagerBase::Awake() {
    _instance = this;
    ShowPanels(true, false, false);
}

void UIManagerBase::OnDestroy() {
    // Another manager may have registered itself since; clearing only on a match keeps its
    // registration.
    if (_instance == this)
        _instance = nullptr;
}

void UIManagerBase::ShowPanels(bool showHome, bool showGame, bool showGameOver) {
    Show(home, showHome);
    Show(game, showGame);
    Show(gameOver, showGameOver);
}

void UIManagerBase::GameStart() {
    ShowPanels(false, true, false);
}

void UIManagerBase::ReturnToHome() {
    ShowPanels(true, false, false);
}

void UIManagerBase::GameOver() {
    ShowPanels(false, false, true);
}

void UIManagerBase::SetScore(int score, int oldscore) {
    if (textScore)
        TweenUtils::SetTextDynamic(*textScore, score, oldscore);
    Write(textScoreGameOver, std::to_string(score));
}

void UIManagerBase::SetScore(std::string_view score) {
    Write(textScoreGameOver, score);
    Write(textScore, score);
}

void UIManagerBase::SetBestScore(int score) {
    // The temporary string lives until this statement ends, so the view stays valid through the
    // call but must not be kept afterwards.
    SetBestScore(std::string_view(std::to_string(score)));
}

void UIManagerBase::SetBestScore(std::string_view score) {
    Write(textBestScoreGameOver, score);
    Write(textBestScoreHome, score);
    Write(textBestScore, score);
}

void UIManagerBase::SetGameTextColor(const engine::Color& color) {
    if (textBestScore)
        textBestScore->SetColor(color);
    if (textScore)
        textScore->SetColor(color);
    if (textTitleBestScore)
        textTitleBestScore->SetColor(color);
}

}  // namespace ui
