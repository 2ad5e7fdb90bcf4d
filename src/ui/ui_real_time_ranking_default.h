// The ranking's standard rows: "score - name" in white, with a swatch of the contestant's colour.
// Every other row sits on a near-opaque dark plate; the local player's on its own colour darkened
// until white reads on it at 4.5:1 or more, so it stands out and stays legible on any look.
// Reads contestants only.
#pragma once

#include "ui/palette.h"
#include "ui/ui_real_time_ranking.h"

namespace ui {

class UIRealTimeRankingDefault : public UIRealTimeRanking {
public:
    // Background of every row that is not the local player's: dark enough under white text
    // whatever the floor shows through.
    static constexpr engine::Color testBGBot = palette::kPlate;
    // The most light a row's background may give off (relative luminance): white on it keeps a
    // contrast of (1 + 0.05) / (0.14 + 0.05) = 5.5:1.
    static constexpr float kMaxRowLuminance = 0.14f;

    // `color` darkened, hue kept, until its relative luminance is at most kMaxRowLuminance;
    // opaque.
    static engine::Color RowShade(engine::Color color);

    using UIRealTimeRanking::ConvertToRanking;
    void ConvertToRanking(const std::vector<contestants::Character*>& characters,
                          std::vector<GameRank>& ranks) override;
};

}  // namespace ui
