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
    const auto& names = match::DifficultyNames();
    const auto at = std::find(names.begin(), names.end(), match::CurrentDifficulty());
    const size_t next =
        at == names.end() ? 0 : (static_cast<size_t>(at - names.begin()) + 1) % names.size();
    match::SetDifficultyOverride("");  // the player's choice wins over the command line's
    match::SetStoredDifficulty(names[next]);
    Refresh();
    if (gm)
        gm->Reset();
}

}  // namespace ui
