#include "ui/difficulty_choice.h"

#include <algorithm>

#include "engine/ui/text.h"
#include "match/bot_profiles.h"
#include "match/game_manager.h"

namespace ui {

void DifficultyChoice::Start() {
    Refresh();
}

void DifficultyChoice::Refresh() {
    if (references.Label)
        references.Label->SetText("Difficulty: " + match::CurrentDifficulty());
}

void DifficultyChoice::CALLBACK_BUTTON_NEXT_DIFFICULTY() {
    match::GameManager* gm = match::GameManager::Instance();
    // The choice shapes the rivals made at the start: it can change only before play.
    if (gm && gm->State() != match::GameManager::STATES::HOME)
        return;
    match::ChooseNextDifficulty();
    Refresh();
    if (gm)
        gm->Reset();
}

}  // namespace ui
