// The live ranking: filters the living contestants, sorts them by score and lays out the top rows
// plus, when the local player is not among them, one extra row for it. Subclasses decide each
// row's text and colours. Never changes the contestant list it reads.
#pragma once

#include <string>
#include <vector>

#include "engine/core/color.h"
#include "engine/core/component.h"

namespace contestants {
class Character;
}

namespace ui {

class UIRealTimeRankingElement;

class UIRealTimeRanking : public engine::Component {
public:
    // One ranked contestant, as a row shows it.
    struct GameRank {
        int points = 0;
        std::string content;
        engine::Color textColor;
        engine::Color backgroundColor;
        // The contestant's own colour, shown as a swatch beside the text.
        engine::Color swatchColor = engine::Color::clear();
        bool isLocalPlayer = false;
    };

    // The rows for places 1, 2, 3 ... in order; their count is the number of top places shown.
    std::vector<UIRealTimeRankingElement*> rankingElements;
    // The extra row for the local player when it is not in the top places.
    UIRealTimeRankingElement* localPlayerElement = nullptr;

    // Rebuilds at once, and again after this frame's updates.
    void SetDirty();
    // Rebuilds every row from `chars`; with no living contestant nothing changes.
    void UpdateRanking(const std::vector<contestants::Character*>& chars);
    // Entry k describes the contestant at index k of `characters`. Written over `ranks`, so that
    // a rebuild into the last one's entries keeps their strings' memory.
    virtual void ConvertToRanking(const std::vector<contestants::Character*>& characters,
                                  std::vector<GameRank>& ranks) = 0;
    std::vector<GameRank> ConvertToRanking(const std::vector<contestants::Character*>& characters) {
        std::vector<GameRank> ranks;
        ConvertToRanking(characters, ranks);
        return ranks;
    }

    void LateUpdate() override;

    bool isDirty() const { return _isDirty; }

protected:
    // The contestants a rebuild starts from: the spawner's list (empty without a spawner).
    virtual const std::vector<contestants::Character*>& Contestants() const;

private:
    bool _isDirty = false;
    // A rebuild's living contestants and rows, kept for their memory.
    std::vector<contestants::Character*> _list;
    std::vector<GameRank> _ranks;
};

}  // namespace ui
