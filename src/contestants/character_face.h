// A body model's face and liveliness, all looks and no rules: the eyes blink now and then, open
// wide and the body flashes and squashes when the character's score rises (a pick-up), the eyes
// close to slits once it has died. The player's body also gets an outline. Only mesh children move
// (never the attach points the hair hangs from), and the blinks draw on no random stream, so a
// seeded match plays the same with or without it.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/material_property_block.h"

namespace contestants {

class Character;

class CharacterFace : public engine::Component {
public:
    struct EditorReferences {
        std::vector<engine::Transform*> Eyes;
        // Squashed on a pick-up: the torso and head meshes.
        std::vector<engine::Transform*> Squash;
    };
    EditorReferences references;

    // Seconds between blinks, and how long the eyes stay shut.
    float blinkInterval = 3.2f;
    float blinkLength = 0.12f;
    // How long the squash and the wide eyes of a pick-up last.
    float reactLength = 0.3f;

    void Start() override;
    void LateUpdate() override;

    // 0 open to 1 shut, as drawn this frame (for tests).
    float eyesClosed() const { return _closed; }
    // 0 at rest to 1 at the deepest squash.
    float squash() const { return _squash; }
    // The pick-up's flash of the body, 1 at its brightest.
    float flash() const { return _flash; }

private:
    Character* _character = nullptr;
    std::vector<engine::Vector3> _eyeScales, _squashScales;
    float _clock = 0.0f;
    float _react = 0.0f;  // time left of a pick-up's reaction
    int _lastScore = 0;
    bool _outlined = false, _phased = false, _wasFlashing = false;
    float _closed = 0.0f, _squash = 0.0f, _flash = 0.0f;
    engine::MaterialPropertyBlock _block;  // the flash's overrides, kept for their memory
};

}  // namespace contestants
