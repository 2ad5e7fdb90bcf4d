// A score popup: "+N" in the arena that rises and fades in, drifts up fading out, then hands its
// object back to its pool by deactivating it. Never destroys its object.
#pragma once

#include "engine/core/color.h"
#include "engine/core/component.h"
#include "engine/core/prefab.h"
#include "engine/tween/tween_handle.h"

namespace engine {
class TextMesh;
}

namespace items {

class Scoring : public engine::Component {
public:
    struct EditorReferences {
        // The in-world text, on a child of the popup: the popup itself is placed by the caller
        // and the text moves below it.
        engine::TextMesh* Text = nullptr;
    };
    EditorReferences references;

    // Small popup: after `delay` it rises to offset + 1 in 0.15 s while fading in, then to
    // offset + 2 in 0.45 s while fading to 0.25 over 0.75 s, and vanishes at 0.9 s.
    void Init(int score, const engine::Color& color, float delay = 0.0f, float offset = 0.0f);
    // Large popup, at once: up to 2 while fading in, then up to 4 fading out to 0 over 1.5 s.
    void InitFat(int score, const engine::Color& color);
    // Stops the animation where it is and frees the popup.
    void Desactive();

    void OnDisable() override;

    const engine::Sequence& tween() const { return _tween; }

private:
    engine::Sequence _tween;

    // Text at the origin, transparent, showing "+score"; false when there is no text to show.
    bool Prepare(int score, const engine::Color& color);
    engine::TweenHandle FadeTo(float alpha, float duration) const;
};

// A popup ready for a pool: the component and a camera-facing text child.
engine::Prefab ScorePopupTemplate();

}  // namespace items
