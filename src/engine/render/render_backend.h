// Executes a RenderFrame. The GL backend draws it; the null backend (headless runs and tests)
// only counts what would be drawn. Backends never change the scene.
#pragma once

#include <memory>

#include "engine/render/render_frame.h"
#include "engine/render/texture.h"

namespace engine {

class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    virtual void Draw(const RenderFrame& frame, RenderStats& stats) = 0;
    // The pixels of what was last drawn, rows from the top; null when there are none.
    virtual std::shared_ptr<Texture> ReadPixels() { return nullptr; }
    virtual const char* name() const = 0;
};

class NullRenderBackend final : public RenderBackend {
public:
    void Draw(const RenderFrame& frame, RenderStats& stats) override;
    const char* name() const override { return "null"; }
};

}  // namespace engine
