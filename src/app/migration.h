// One-time migration of a stored key: an install that still has "first_launch" gets its launch
// count set and the old key removed. Touches nothing else in the store.
#pragma once

#include "engine/core/component.h"

namespace app {

class Migration : public engine::Component {
public:
    void Awake() override;
};

}  // namespace app
