// Executes a RenderFrame. The GL backend draws it; the null backend (headless runs and tests)
// only counts what would be drawn. Backends never change the scene.
#pragma once

#include <memory>

#include "engine/render/render_frame.h"
#include "engine/render/texture.h"

namespace engine {

class Mesh;
class Shader;

class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    virtual void Draw(const RenderFrame& frame, RenderStats& stats) = 0;
    // Makes now what a first draw would otherwise make on the spot (a shader's program, a mesh's
    // buffers, a texture's upload), so that the first frame showing it does not stall.
    virtual void Warm(const Shader& shader) { (void)shader; }
    virtual void Warm(const Mesh& mesh) { (void)mesh; }
    virtual void Warm(const Texture& texture) { (void)texture; }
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
