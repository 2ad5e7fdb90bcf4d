// A soft round shadow on the floor under its object: a dark disc, fading at its edge, that
// shrinks and pales as the object rises. Every shadow of a camera's view is one quad of one
// batched draw, so hundreds of them cost about what a single mesh does. Never touches GL.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/component.h"

namespace engine {

class BlobShadow : public Component {
public:
    ~BlobShadow() override;

    // Radius on the floor, in world units, when the object stands on it (scaled with the object).
    float radius = 0.6f;
    // Darkness at the middle, 0 to 1.
    float strength = 0.55f;
    // Height of the floor it falls on, and the height above it at which it has faded out.
    float floorY = 0.0f;
    float fadeHeight = 4.0f;

    // Every enabled shadow on an active object, in order of enabling.
    static const std::vector<BlobShadow*>& allShadows();

    void OnEnable() override;
    void OnDisable() override;

private:
    bool _listed = false;     // in allShadows()
    uint32_t _listIndex = 0;  // where, while listed

    static auto& Registry();
    void Unlist();
};

}  // namespace engine
