/*
 * Looks up the segment's rigid body once, in Awake; Rigid() returns null before then.
 */
#include "contestants/hair.h"

#include "engine/physics/rigidbody.h"

namespace contestants {

void Hair::Awake() {
    _rigid = GetComponent<engine::Rigidbody>();
}

}  // namespace contestants
