// The number the physics world files a collider or a body under. A collider's slot is also its
// item in the trigger grid and, for the first collider on a transform, that transform's observer
// cookie, so one unsigned type serves all three without conversions.
#pragma once

#include <cstdint>

namespace engine::physics {

using Slot = uint32_t;
// Not registered; also the end of a chain of colliders sharing a transform.
inline constexpr Slot kNoSlot = 0xFFFFFFFFu;

}  // namespace engine::physics
