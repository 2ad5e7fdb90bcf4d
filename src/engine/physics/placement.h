// Small helpers the physics world's files share: finite checks and a transform's world placement.
#pragma once

#include <cmath>

#include "engine/core/math.h"
#include "engine/core/transform.h"

namespace engine::physics {

inline bool Finite(const Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
inline bool Finite(const Quaternion& q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

// World placement of a transform; roots answer from their local values without a matrix.
inline void Placement(const Transform& t, Vector3& p, Quaternion& q, Vector3& s) {
    if (!t.parent()) {
        p = t.localPosition();
        q = t.localRotation();
        s = t.localScale();
    } else {
        p = t.position();
        q = t.rotation();
        s = t.lossyScale();
    }
}

}  // namespace engine::physics
