#include "ui/ui_real_time_ranking_default.h"

#include <string>

#include "contestants/character.h"
#include "match/game_manager.h"

namespace ui {

std::vector<UIRealTimeRanking::GameRank> UIRealTimeRankingDefault::ConvertToRanking(
    const std::vector<contestants::Character*>& characters) {
    const match::GameManager* gm = match::GameManager::Instance();
    // Without a match controller the local player is the first contestant, id 0.
    const int localID = gm ? gm->PlayerClientID() : 0;

    std::vector<GameRank> ranks(characters.size());
    for (size_t k = 0; k < characters.size(); ++k) {
        const contestants::Character& c = *characters[k];
        GameRank& r = ranks[k];
        r.points = c.Score();
        r.content = std::to_string(c.Score()) + " - " + c.Pseudo();
        r.isLocalPlayer = c.PlayerID() == localID;
        if (r.isLocalPlayer) {
            r.textColor = engine::Color::white();
            r.backgroundColor = c.Color();
        } else {
            r.textColor = c.Color();
            r.backgroundColor = testBGBot;
        }
    }
    return ranks;
}

}  // namespace ui
