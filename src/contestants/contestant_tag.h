// What a contestant drives of its two screen pieces, declared here so that the rules never see the
// screens: the name-and-count tag (made by the screens, ui::UIArrowhead) and the indicator that
// places that tag on the screen (made by the spawner, ui::OffScreenIndicator). The rules tell them
// what to show and where the contestant is; how they look and move on the screen is theirs.
#pragma once

#include <string>

#include "engine/core/color.h"
#include "engine/core/component.h"

namespace engine {
class Image;
}

namespace contestants {

// The tag: its first child is the on-screen part and its second the edge arrow, each with an
// image that the contestant hands to its indicator.
class ContestantTag : public engine::Component {
public:
    virtual void SetPlayerName(std::string n) = 0;
    virtual void SetColor(engine::Color color) = 0;
    // The count shown on both badges.
    virtual void SetMinionCount(int count) = 0;
};

// The indicator: put at the contestant's tag point after every frame's updates, it judges from
// there whether the contestant is in view and shows the marker or the edge arrow.
class TagIndicator : public engine::Component {
public:
    // The tag's on-screen marker and its edge arrow.
    virtual void SetTarget(engine::Image* image) = 0;
    virtual void SetPointer(engine::Image* image) = 0;
};

}  // namespace contestants
