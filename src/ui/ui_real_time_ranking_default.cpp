/*
 * Fills the ranking's rows from the sorted contestants, choosing a background that keeps white
 * text readable. The helpers compute relative luminance, which RowShade uses to decide when a
 * colour is dark enough.
 */
#include "ui/ui_real_time_ranking_default.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>

#include <fmt/format.h>

#include "contestants/character.h"
#include "match/game_manager.h"

namespace ui {

namespace {

float Linear(float channel) {
    // Clamped first, so channels outside 0..1 cannot distort the sum or give pow a negative base.
    const float c = std::clamp(channel, 0.0f, 1.0f);
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

float Luminance(const engine::Color& c) {
    return 0.2126f * Linear(c.r) + 0.7152f * Linear(c.g) + 0.0722f * Linear(c.b);
}

}  // namespace

engine::Color UIRealTimeRankingDefault::RowShade(engine::Color color) {
    color.a = 1.0f;
    // Scaling the channels equally keeps their ratios. White needs nine steps, ending near 0.387
    // per channel; the cap ends the loop whatever the input.
    for (int k = 0; k < 64 && Luminance(color) > kMaxRowLuminance; ++k) {
        color.r *= 0.9f;
        color.g *= 0.9f;
        color.b *= 0.9f;
    }
    return color;
}

void UIRealTimeRankingDefault::ConvertToRanking(
    const std::vector<contestants::Character*>& characters, std::vector<GameRank>& ranks) {
    const match::GameManager* gm = match::GameManager::Instance();
    // Without a match controller the local player is the first contestant, id 0.
    const int localID = gm ? gm->PlayerClientID() : 0;

    // Surviving entries keep their old values, so the loop must overwrite every field of GameRank.
    ranks.resize(characters.size());
    for (size_t k = 0; k < characters.size(); ++k) {
        const contestants::Character& c = *characters[k];
        GameRank& r = ranks[k];
        r.points = c.Score();
        r.content.clear();
        fmt::format_to(std::back_inserter(r.content), "{} - {}", c.Score(), c.Pseudo());
        r.isLocalPlayer = c.PlayerID() == localID;
        r.textColor = engine::Color::white();
        r.swatchColor = c.Color();
        r.backgroundColor = r.isLocalPlayer ? RowShade(c.Color()) : testBGBot;
    }
}

}  // namespace ui
