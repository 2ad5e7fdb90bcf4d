/*
 * Turns the contestants' scores into rows on screen. SetDirty rebuilds immediately and leaves a
 * flag that makes LateUpdate rebuild once more, picking up scores changed later in the frame. Each
 * rebuild filters and sorts a private copy, asks the subclass for the rows' content, then fills
 * the rows in order of place.
 */
#include "ui/ui_real_time_ranking.h"

#include <algorithm>
#include <limits>

#include "contestants/character.h"
#include "engine/ui/text.h"
#include "match/spawn_manager.h"
#include "ui/ui_real_time_ranking_element.h"

namespace ui {

const std::vector<contestants::Character*>& UIRealTimeRanking::Contestants() const {
    // Static, because the function returns a reference that must outlive the call.
    static const std::vector<contestants::Character*> kNone;
    const match::SpawnManager* spawner = match::SpawnManager::Instance();
    return spawner ? spawner->Characters() : kNone;
}

void UIRealTimeRanking::SetDirty() {
    _isDirty = true;
    UpdateRanking(Contestants());
}

void UIRealTimeRanking::LateUpdate() {
    if (!_isDirty)
        return;
    UpdateRanking(Contestants());
    _isDirty = false;
}

namespace {

void ShowRow(UIRealTimeRankingElement& row, const UIRealTimeRanking::GameRank& rank,
             float offsetPercent) {
    row.SetColor(rank.textColor, rank.backgroundColor);
    row.SetSwatch(rank.swatchColor);
    if (row.scoreText)
        row.scoreText->SetText(rank.content);
    row.SetOffset(offsetPercent);
}

}  // namespace

void UIRealTimeRanking::UpdateRanking(const std::vector<contestants::Character*>& chars) {
    std::vector<contestants::Character*>& list = _list;
    // A copy, so that filtering and sorting leave the spawner's order alone.
    list.assign(chars.begin(), chars.end());
    // Null and destroyed entries must go first, since the next filter calls Died() on whatever
    // remains.
    std::erase_if(list, [](const contestants::Character* c) { return !c || c->IsDestroyedNow(); });
    std::erase_if(list, [](const contestants::Character* c) { return c->Died(); });
    // Nothing to rank: the rows keep what they showed.
    if (list.empty())
        return;

    // The sort is not stable, so contestants with equal scores may come out in either order.
    std::sort(list.begin(), list.end(),
              [](const contestants::Character* a, const contestants::Character* b) {
                  return a->Score() > b->Score();
              });

    std::vector<GameRank>& ranks = _ranks;
    ConvertToRanking(list, ranks);
    if (ranks.empty())
        return;

    // The first entry is the leader only because ConvertToRanking keeps the sorted order.
    float max = static_cast<float>(ranks[0].points);
    // A leader with no points would divide by zero.
    if (max < std::numeric_limits<float>::min())
        max = 1.0f;

    bool localShown = false;
    for (size_t j = 0; j < rankingElements.size(); ++j) {
        UIRealTimeRankingElement* row = rankingElements[j];
        if (!row)
            continue;
        if (j < ranks.size()) {
            row->gameObject().SetActive(true);
            // Set before ShowRow, because SetOffset reads it.
            row->gameRatio = 1.0f;
            // Share of the leader's points minus a tenth per place: third place with 100 points
            // against 200 gives 0.5 - 0.2 = 0.3.
            ShowRow(*row, ranks[j], static_cast<float>(ranks[j].points) / max - 0.1f * j);
            if (ranks[j].isLocalPlayer)
                localShown = true;
        } else {
            row->gameObject().SetActive(false);
        }
    }

    if (!localPlayerElement)
        return;
    if (localShown) {
        localPlayerElement->gameObject().SetActive(false);
        return;
    }
    // Index i is the player's true place among the living, so the offset follows the same formula
    // as in the top rows.
    for (size_t i = 0; i < ranks.size(); ++i) {
        if (!ranks[i].isLocalPlayer)
            continue;
        localPlayerElement->gameObject().SetActive(true);
        ShowRow(*localPlayerElement, ranks[i],
                static_cast<float>(ranks[i].points) / max - 0.1f * static_cast<float>(i));
        return;
    }
    // The local player is dead: its row keeps its last text and place.
}

}  // namespace ui
