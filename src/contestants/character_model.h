// A body model's attach points: where the strands hang from and where the drawn tubes end on the
// head. Both turn with the model under the character's rotator. Plain references.
#pragma once

#include "engine/core/component.h"

namespace contestants {

class CharacterModel : public engine::Component {
public:
    struct EditorReferences {
        engine::Transform* HairAttachPoint = nullptr;
        engine::Transform* HairStartPoint = nullptr;
    };
    EditorReferences references;
};

}  // namespace contestants
