// Saves what the backend last drew as a PNG: the --screenshot option. Needs a backend that kept
// pixels (the GL one); the null backend of a headless run gives a clear error instead.
#pragma once

#include <string>

#include "engine/render/render_backend.h"
#include "engine/render/render_result.h"

namespace engine {

// Call after the frame has rendered and before the window presents it.
RenderResult SaveScreenshot(RenderBackend& backend, const std::string& path);

}  // namespace engine
