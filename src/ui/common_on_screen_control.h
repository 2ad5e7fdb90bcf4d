// A marker on on-screen controls, so that they can be found by type. Holds nothing and does
// nothing.
#pragma once

#include "engine/core/component.h"

namespace ui {

class CommonOnScreenControl : public engine::Component {};

}  // namespace ui
