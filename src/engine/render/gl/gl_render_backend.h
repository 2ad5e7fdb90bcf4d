// Draws RenderFrames with OpenGL 3.3 core or OpenGL ES 3.0 through epoxy. Needs a current
// context for its whole life (create and destroy it with the window). A shader that fails to
// compile is logged once and its draws are skipped. The only renderer code that touches GL.
#pragma once

#include <memory>

#include "engine/render/render_backend.h"

namespace engine {

class GLRenderBackend final : public RenderBackend {
public:
    // `gles` picks the "#version 300 es" flavour of the shaders.
    explicit GLRenderBackend(bool gles);
    ~GLRenderBackend() override;
    GLRenderBackend(const GLRenderBackend&) = delete;
    GLRenderBackend& operator=(const GLRenderBackend&) = delete;

    void Draw(const RenderFrame& frame, RenderStats& stats) override;
    // Reads the default framebuffer's back buffer: call after Draw and before presenting.
    std::shared_ptr<Texture> ReadPixels() override;
    const char* name() const override { return "gl"; }
    void Warm(const Shader& shader) override;
    void Warm(const Mesh& mesh) override;
    void Warm(const Texture& texture) override;

    // A program is compiled for `shader` now (normally on first use); false when it fails.
    bool Prepare(const class Shader& shader);

private:
    struct State;
    std::unique_ptr<State> _state;
};

}  // namespace engine
