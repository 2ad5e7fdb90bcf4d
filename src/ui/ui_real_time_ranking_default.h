// The ranking's standard rows: "score - name", the local player's row in white on its own colour,
// every other row in the contestant's colour on a translucent black. Reads contestants only.
#pragma once

#include "ui/ui_real_time_ranking.h"

namespace ui {

class UIRealTimeRankingDefault : public UIRealTimeRanking {
public:
    // Background of every row that is not the local player's: black at alpha 100/255.
    static constexpr engine::Color testBGBot{0.0f, 0.0f, 0.0f, 0.39215687f};

    std::vector<GameRank> ConvertToRanking(
        const std::vector<contestants::Character*>& characters) override;
};

}  // namespace ui
