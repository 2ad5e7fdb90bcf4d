/*
 * Shows a score as floating text that pops up, drifts higher and fades, then switches its own
 * object off for reuse. Init and InitFat both go through Prepare, which resets what the last
 * showing left, and then build a sequence kept in _tween. The end of the final fade calls
 * Desactive; switching the object off earlier kills the sequence through OnDisable.
 */
#include "items/scoring.h"

#include <string>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/render/text_mesh.h"
#include "engine/tween/tween.h"
#include "utils/color_utils.h"

namespace items {

namespace {
constexpr int kFontSize = 15;
constexpr int kFatFontSize = 20;
}  // namespace

// Starts the text at alpha 0, so it stays unseen through Init's delay until the first fade. A
// score of 5 reads "+5", 0 reads "+0", and -3 brings its own minus. On false the popup is already
// switched off and the caller must not animate it.
bool Scoring::Prepare(int score, const engine::Color& color) {
    engine::TextMesh* text = references.Text;
    if (!text) {
        engine::Log::Error("score popup '{}' has no text; freeing it", name());
        Desactive();
        return false;
    }
    text->transform().SetLocalPosition({0.0f, 0.0f, 0.0f});
    text->color = utils::ColorUtils::SetAlpha(color, 0);
    // A loss reads with its own sign.
    text->SetText(score < 0 ? std::to_string(score) : "+" + std::to_string(score));
    return true;
}

engine::TweenHandle Scoring::FadeTo(float alpha, float duration) const {
    engine::TextMesh* text = references.Text;
    return engine::Tween::Fade(
        text, [text] { return text->color; }, [text](const engine::Color& c) { text->color = c; },
        alpha, duration);
}

// Timed after the delay: the pop takes 0.15 s, then the drift (0.45 s) and the long fade (0.75 s)
// start together. The text therefore stands still from 0.6 s and is switched off at 0.9 s, while
// still at alpha 0.25. With offset 1 it rises to 2, then 3.
void Scoring::Init(int score, const engine::Color& color, float delay, float offset) {
    if (!Prepare(score, color))
        return;
    engine::Transform& t = references.Text->transform();
    _tween = engine::Tween::NewSequence()
                 .Append(engine::Tween::LocalMove(t, {0.0f, offset + 1.0f, 0.0f}, 0.15f)
                             .SetEase(engine::Ease::OutBack))
                 .Join(FadeTo(1.0f, 0.15f))
                 .Append(engine::Tween::LocalMove(t, {0.0f, offset + 2.0f, 0.0f}, 0.45f))
                 .Join(FadeTo(0.25f, 0.75f).OnComplete([this] { Desactive(); }))
                 .SetTarget(*this)
                 .SetDelay(delay);
    // Set on each showing, since a reused popup may still have InitFat's larger size.
    references.Text->SetFontSize(kFontSize);
}

// Same shape as Init without a delay, but rising to 4 and fading fully out, ending at 0.15 + 1.5 =
// 1.65 s.
void Scoring::InitFat(int score, const engine::Color& color) {
    if (!Prepare(score, color))
        return;
    references.Text->SetFontSize(kFatFontSize);
    engine::Transform& t = references.Text->transform();
    _tween = engine::Tween::NewSequence()
                 .Append(engine::Tween::LocalMove(t, {0.0f, 2.0f, 0.0f}, 0.15f)
                             .SetEase(engine::Ease::OutBack))
                 .Join(FadeTo(1.0f, 0.15f))
                 .Append(engine::Tween::LocalMove(t, {0.0f, 4.0f, 0.0f}, 0.45f))
                 .Join(FadeTo(0.0f, 1.5f).OnComplete([this] { Desactive(); }))
                 .SetTarget(*this);
}

void Scoring::Desactive() {
    if (_tween.IsActive())
        _tween.Kill(false);
    gameObject().SetActive(false);
}

void Scoring::OnDisable() {
    // A popup freed from outside (the pool's ResetAll) must not keep animating: reused, it
    // would be freed again by the old animation's end.
    if (_tween.IsActive())
        _tween.Kill(false);
}

engine::Prefab ScorePopupTemplate() {
    return engine::Prefab("ScorePopup", [](engine::GameObject& root) {
        auto& scoring = root.AddComponent<Scoring>();
        engine::GameObject& textObject = root.scene().CreateGameObject("Text", &root.transform());
        auto& text = textObject.AddComponent<engine::TextMesh>();
        // The size it shows at after most pick-ups, so that the glyphs warmed at load are its.
        text.SetFontSize(kFontSize);
        text.SetCharacterSize(0.35f);
        text.SetAnchor(engine::TextAnchor::MiddleCenter);
        text.facing = engine::TextFacing::Camera;
        scoring.references.Text = &text;
    });
}

}  // namespace items
