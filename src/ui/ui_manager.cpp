/*
 * Switches the scene between its home, game and game-over screens and fills in their texts. Awake
 * shows the loading overlay over the home screen, OnLoad lifts the overlay, and GameStart and
 * GameOver swap the panels. LateUpdate runs what changes with time: the restart key, the expiry of
 * a notice and the scissors bar, which it reads from the match's player each frame. Contestant
 * tags are created by AddArrowhead and later switched by team id through SetArrow, so a tag must
 * be added first.
 */
#include "ui/ui_manager.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "contestants/character.h"
#include "engine/core/log.h"
#include "engine/data/settings_store.h"
#include "engine/input/input.h"
#include "engine/time/time.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "match/game_manager.h"
#include "ui/ui_arrowhead.h"
#include "ui/ui_real_time_ranking.h"
#include "utils/string_utils.h"

namespace ui {

namespace {
void Show(engine::GameObject* go, bool on) {
    if (go)
        go->SetActive(on);
}
void Write(engine::Text* text, const std::string& s) {
    if (text)
        text->SetText(s);
}
}  // namespace

void UIManager::Awake() {
    _instance = this;
    Show(references.Loading, true);
    Write(references.TimerText, "");
    // Stays off until GameOverClick, which GameOver schedules.
    if (references.GameOverButton)
        references.GameOverButton->SetInteractable(false);
    Show(references.Home, true);
    Show(references.Game, false);
    Show(references.GameOver, false);
    Show(references.Hint, engine::SettingsStore::Instance().GetInt(PLAYER_PREFS_HINT_SEEN, 0) == 0);
    // LateUpdate overwrites this colour with clear while there is no power, so the original is
    // kept here to restore it.
    if (references.ScissorsBg)
        _initScissorsBgColor = references.ScissorsBg->color();
}

void UIManager::OnDestroy() {
    // If a newer manager has already registered itself, destroying the old one must not wipe it
    // out.
    if (_instance == this)
        _instance = nullptr;
}

// Returns null when the canvas or template is unset, or when the team already has a tag; the
// existing tag is then left alone. Callers must check the result.
UIArrowhead* UIManager::AddArrowhead(int teamID) {
    if (!references.CanvasOffscreenIndicator || !references.UiArrowheadTemplate)
        return nullptr;
    if (_arrowsList.count(teamID)) {
        engine::Log::Error("contestant {} already has a tag", teamID);
        return nullptr;
    }
    engine::GameObject& tag = references.UiArrowheadTemplate.Instantiate(
        &references.CanvasOffscreenIndicator->transform());
    tag.transform().SetAsFirstSibling();
    // The registry holds a plain pointer that SetArrow uses later, so the tag has to live as long
    // as its id is in use.
    _arrowsList[teamID] = &tag;
    return tag.GetComponent<UIArrowhead>();
}

void UIManager::OnLoad() {
    Show(references.Loading, false);
}

void UIManager::SetArrow(int teamID, bool active) {
    const auto it = _arrowsList.find(teamID);
    if (it == _arrowsList.end()) {
        engine::Log::Error("no tag registered for contestant {}", teamID);
        return;
    }
    it->second->SetActive(active);
}

void UIManager::GameStart() {
    // Marked as seen only where a hint exists, so a scene without one does not use it up. The
    // value is written once, not at each start.
    if (references.Hint && engine::SettingsStore::Instance().GetInt(PLAYER_PREFS_HINT_SEEN, 0) == 0)
        engine::SettingsStore::Instance().SetInt(PLAYER_PREFS_HINT_SEEN, 1);
    Show(references.Home, false);
    Show(references.Game, true);
    Show(references.GameOver, false);
}

void UIManager::SetBestScore(int best) {
    // A best below 1 clears the line, so a first-time player does not see "Best: 0m".
    Write(references.HomeBestText, best >= 1 ? fmt::format("Best: {}m", best) : "");
}

void UIManager::GameOver(bool success, int score, int bestscore, int position) {
    Show(references.Home, false);
    Show(references.Game, false);
    Show(references.GameOver, true);
    Write(references.GameOverScoreText, fmt::format("{}m", score));
    Write(references.GameOverBestText, fmt::format("Best: {}m", bestscore));
    Write(references.GameOverText, success ? "VICTORY!" : "GAMEOVER");
    // The place in the match beside the rank by score, so a win never reads as a bare "#4".
    const match::GameManager* gm = match::GameManager::Instance();
    const contestants::Character* player = gm ? gm->Player() : nullptr;
    // A recorded finishing place wins; without one, a victory counts as 1st and a loss as 0,
    // meaning unknown. Place 2 with score rank 4 reads "2nd place · #4 by score", while an unknown
    // place leaves just "#4".
    const int place =
        player && player->FinishPlace() > 0 ? player->FinishPlace() : (success ? 1 : 0);
    if (place > 0)
        Write(references.GameOverPositionText,
              fmt::format("{} place \u00b7 #{} by score", Ordinal(place), position));
    else
        Write(references.GameOverPositionText, fmt::format("#{}", position));
    std::string cause;
    // Success is tested first, so a winner never gets a line about being out. The killer is named
    // only when the player has one on record.
    if (success)
        cause = "Last one standing";
    else if (player && !player->KillerName().empty())
        cause = fmt::format("Out on {}'s hair", player->KillerName());
    else
        cause = "Out";
    Write(references.GameOverCauseText, cause);
    // Holds the restart button back for 0.75 s, so a tap carried over from play does not skip the
    // results.
    Invoke("GameOverClick", &UIManager::GameOverClick, 0.75f);
}

std::string UIManager::Ordinal(int n) {
    return utils::StringUtils::ConvertRankToString(n - 1);  // rank 0 is the 1st place
}

void UIManager::ShowNotice(const std::string& line) {
    if (!references.NoticeText)
        return;
    references.NoticeText->SetText(line);
    _noticeUntil = engine::Time::time() + kNoticeDuration;
}

void UIManager::LateUpdate() {
    // Return or a controller's A plays again, once the button can be pressed.
    if (references.GameOverButton && engine::Input::GetActionDown(engine::InputAction::Submit))
        references.GameOverButton->Click();
    // The empty check keeps an already cleared notice from being written again every frame.
    if (references.NoticeText && !references.NoticeText->text().empty() &&
        engine::Time::time() >= _noticeUntil)
        references.NoticeText->SetText("");
    engine::Image* bar = references.ScissorsProgess;
    if (!bar)
        return;
    const match::GameManager* gm = match::GameManager::Instance();
    const contestants::Character* player = gm ? gm->Player() : nullptr;
    // No match, no player or a dead player all count as no power, which hides the bar and its
    // background.
    const float left = player && !player->Died() ? player->ScissorsRemaining() : 0.0f;
    const bool on = left > 0.0f;
    if (references.ScissorsBg)
        references.ScissorsBg->SetColor(on ? _initScissorsBgColor : engine::Color::clear());
    if (!on) {
        bar->SetColor(engine::Color::clear());
        return;
    }
    // With a duration of 10 and a stop-alert time of 7, the alert below begins when 3 seconds are
    // left.
    const match::Constants& c = match::GameManager::Constants();
    // Keeps the division below from dividing by zero when the duration is set to 0.
    const float duration = std::max(c.ScissorsEffectDuration, 1e-3f);
    bar->SetType(engine::Image::Type::Filled);
    bar->SetFillMethod(engine::Image::FillMethod::Horizontal);
    bar->SetFillAmount(left / duration);
    // The warning: four blinks a second once the blades start to flash.
    const bool alert = left <= duration - c.ScissorsEffectStopAlertTime;
    // The product grows by 8 a second and wraps at 2, so a cycle lasts 0.25 s and is lit for its
    // first half: at 0.05 s it is 0.4, lit; at 0.2 s it is 1.6, unlit.
    const bool blinkOn = std::fmod(engine::Time::time() * 8.0f, 2.0f) < 1.0f;
    bar->SetColor(alert && blinkOn ? kPowerAlertColor : kPowerColor);
}

void UIManager::GameOverClick() {
    if (references.GameOverButton)
        references.GameOverButton->SetInteractable(true);
}

void UIManager::UpdateScore() {
    // The ranking is only marked as outdated here, while the player's position is requested from
    // the match at once.
    if (references.Ranking)
        references.Ranking->SetDirty();
    if (match::GameManager::Instance())
        match::GameManager::Instance()->SetPlayerPosition();
}

void UIManager::SetTimer(int remainingTime) {
    // A time span's components: the minutes wrap at whole hours.
    const long long total = remainingTime;
    // 125 seconds read "02:05"; 3725 seconds, an hour longer, read the same.
    const long long minutes = (total / 60) % 60;
    const long long seconds = total % 60;
    Write(references.TimerText, fmt::format("{:02}:{:02}", minutes, seconds));
}

void UIManager::BUTTON_CLICK_CALLBACK_GAMEOVER() {
    if (match::GameManager::Instance())
        match::GameManager::Instance()->Reset();
}

}  // namespace ui
