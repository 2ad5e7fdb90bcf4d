// What the match controller drives of the camera rig, declared here so that the rules never see
// the screens (the rig is ui::FollowTarget): it turns the rig's transform for the swing between the
// home and play views, and points the rig at the local player. How the rig follows is its own.
#pragma once

#include "engine/core/component.h"

namespace match {

class CameraRig : public engine::Component {
public:
    // Follows `target` from the rig's next move on, at once: no glide toward it.
    virtual void FollowAtOnce(engine::Transform* target) = 0;
};

}  // namespace match
