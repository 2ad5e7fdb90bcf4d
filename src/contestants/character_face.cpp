/*
 * Animates a body by rescaling its eye and body meshes each frame after the character has updated.
 * Start records the rest scales, and LateUpdate derives each drawn scale from them, so nothing
 * accumulates. Two timers drive it: _clock loops through the blinks, and _react counts down after
 * a rise in score and shapes the squash, the wide eyes and the flash.
 */
#include "contestants/character_face.h"

#include <algorithm>
#include <cmath>

#include "contestants/character.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/shader.h"
#include "engine/time/time.h"

namespace contestants {

namespace {

// A dark hull grown around the player's body, drawn from its inside faces.
const std::shared_ptr<engine::Material>& PlayerOutline() {
    // Built on first use and then shared by every body that asks for it, so changing its values
    // changes all of them.
    static const std::shared_ptr<engine::Material> material = [] {
        auto m = std::make_shared<engine::Material>(engine::Shader::Find("Outline"), "Outline");
        m->SetColor("_OutlineColor", engine::Color(0.05f, 0.06f, 0.1f));
        m->SetFloat("_OutlineWidth", 0.06f);
        return m;
    }();
    return material;
}

}  // namespace

void CharacterFace::Start() {
    _character = gameObject().GetComponentInParent<Character>();
    // A null entry still stores a scale, which keeps the indices in step with the references;
    // neither list may grow after Start.
    for (engine::Transform* t : references.Eyes)
        _eyeScales.push_back(t ? t->localScale() : engine::Vector3(1.0f));
    for (engine::Transform* t : references.Squash)
        _squashScales.push_back(t ? t->localScale() : engine::Vector3(1.0f));
    if (_character)
        _lastScore = _character->Score();
}

void CharacterFace::LateUpdate() {
    if (!_character)
        _character = gameObject().GetComponentInParent<Character>();
    if (_character && !_phased) {
        // Characters blink out of step: the phase comes from the contestant's number, not from
        // a random draw.
        _clock = std::fmod(static_cast<float>(_character->PlayerID()) * 0.37f * blinkInterval,
                           blinkInterval) +
                 blinkLength;
        _phased = true;
    }
    const float dt = engine::Time::deltaTime();
    _clock = std::fmod(_clock + dt, std::max(blinkInterval, 0.01f));
    const bool died = _character && _character->Died();
    if (_character) {
        // Only a rise triggers the reaction. The stored score follows losses too, so going from 5
        // to 2 and then to 3 reacts at the 3.
        if (_character->Score() > _lastScore)
            _react = reactLength;
        _lastScore = _character->Score();
        if (!_outlined && !_character->IsIA() && _character->PlayerID() >= 0) {
            // The player's own body stands out from the bots'.
            for (engine::Transform* t : references.Squash)
                if (t)
                    if (auto* r = t->gameObject().GetComponent<engine::MeshRenderer>())
                        r->secondPass = PlayerOutline();
            _outlined = true;
        }
    }
    _react = std::max(_react - dt, 0.0f);
    const float k = reactLength > 0.0f ? _react / reactLength : 0.0f;
    // Quick in, eased out.
    _squash = std::sin(k * 3.14159265f) * (0.5f + 0.5f * k);

    // Fully shut at half of blinkLength. A zero length never passes the test, so there is no
    // division by zero.
    float shut = _clock < blinkLength ? std::sin(_clock / blinkLength * 3.14159265f) : 0.0f;
    if (_react > 0.0f)
        shut = 0.0f;
    _closed = died ? 0.85f : shut;
    for (size_t i = 0; i < references.Eyes.size(); ++i) {
        engine::Transform* eye = references.Eyes[i];
        if (!eye)
            continue;
        const engine::Vector3 s = _eyeScales[i];
        const float wide = 1.0f + 0.35f * _squash;
        eye->SetLocalScale(
            {s.x * wide * (died ? 1.3f : 1.0f), s.y * wide * (1.0f - _closed), s.z * wide});
    }
    // A short flash at the start of the reaction: the body lit brighter, fading quickly.
    _flash = k > 0.6f ? (k - 0.6f) / 0.4f : 0.0f;
    const bool flashing = _flash > 0.0f;
    for (size_t i = 0; i < references.Squash.size(); ++i) {
        engine::Transform* part = references.Squash[i];
        if (!part)
            continue;
        const engine::Vector3 s = _squashScales[i];
        const float q = 0.22f * _squash;
        part->SetLocalScale({s.x * (1.0f + q), s.y * (1.0f - q), s.z * (1.0f + q)});
        // The extra frame after the flash writes a factor of 1 and so restores the normal
        // brightness. At k = 0.8 the flash is 0.5 and the factor 1.45.
        if (flashing || _wasFlashing)
            if (auto* r = part->gameObject().GetComponent<engine::MeshRenderer>()) {
                r->GetPropertyBlock(_block);
                const float v = 1.0f + 0.9f * _flash;
                _block.SetColor("_Color", engine::Color(v, v, v, 1.0f));
                r->SetPropertyBlock(_block);
            }
    }
    _wasFlashing = flashing;
}

}  // namespace contestants
