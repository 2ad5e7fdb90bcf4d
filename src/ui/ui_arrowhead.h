// A contestant's tag on the screen: a marker with its name and a count badge while it is in view,
// an edge arrow with the same badge while it is not. Only shows what it is told; the contestant's
// indicator places and switches the two parts.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "contestants/contestant_tag.h"
#include "engine/core/color.h"
#include "engine/core/math.h"
#include "engine/render/sprite.h"
#include "engine/ui/canvas_draw.h"

namespace engine {
class Image;
class RectTransform;
class Text;
}  // namespace engine

namespace ui {

class UIArrowhead : public contestants::ContestantTag, public engine::LaterSprites {
public:
    struct EditorReferences {
        // The tag's own rectangle.
        engine::RectTransform* Rect = nullptr;

        // On-screen part.
        engine::GameObject* InsideScreenObject = nullptr;
        engine::Text* InsideMinionCount = nullptr;
        engine::Text* InsideNameText = nullptr;
        engine::Image* InsideArrowImage = nullptr;
        engine::Image* InsideCountBackground = nullptr;
        engine::Image* RankImage = nullptr;

        // Off-screen part.
        engine::GameObject* OutsideScreenObject = nullptr;
        engine::Text* OutsideMinionCount = nullptr;
        engine::Image* OutsideArrowImage = nullptr;
        engine::Image* OutsideCountBackground = nullptr;

        // Badge shapes for counts of 1, 2, 3 and 4 or more digits.
        std::shared_ptr<engine::Sprite> SingleDigitSprite;
        std::shared_ptr<engine::Sprite> DoubleDigitSprite;
        std::shared_ptr<engine::Sprite> TripleDigitSprite;
        std::shared_ptr<engine::Sprite> QuadrupleDigitSprite;
    };
    EditorReferences references;

    float offset = 0.0f;

    // Badge widths by number of digits.
    static constexpr float kSingleDigitWidth = 113.85f;
    static constexpr float kDoubleDigitWidth = 144.9f;
    static constexpr float kTripleDigitWidth = 182.85f;
    static constexpr float kQuadrupleDigitWidth = 220.8f;

    void Awake() override;
    // The badges for longer counts, shown once the count grows.
    void CollectLaterSprites(std::vector<std::shared_ptr<engine::Sprite>>& out) const override;

    // The smallest share of the base scale a tag is drawn at: the tag grows from half size at
    // 0 to full size at 1000, but below this share its texts would be too small to read.
    static constexpr float kScaleFloor = 0.75f;
    // Room between the edge arrow and the badge it points away from, in the tag's units.
    static constexpr float kArrowGap = 6.0f;

    void SetPlayerName(std::string n) override;
    // Colours the arrows and both badges; the name and the counts stay white (outlined) so they
    // read on any look, and the rank image keeps its colour.
    void SetColor(engine::Color color) override;
    // Shows `count`, sizes the tag by it (growing from half size at 0 to full from 1000, never
    // below kScaleFloor) and picks the badge.
    void SetMinionCount(int count) override;

    // The edge arrow part was turned by `degrees` about the screen normal: the badge turns back
    // so its count stays upright, and the arrow moves out so its tip clears the badge.
    void OnPointerTurned(float degrees);
    // Half the width and height, on the screen, of the edge arrow part as last turned, in the
    // part's own (unscaled) units.
    engine::Vector2 OutsideHalfExtent() const;

    float initScale() const { return _initScale; }

private:
    // The tag's base scale: screen height in pixels / 1920.
    float _initScale = 1.0f;
    // The edge arrow part's last turn, degrees.
    float _pointerTurn = 0.0f;
};

}  // namespace ui
