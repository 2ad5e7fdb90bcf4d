// The engine system that draws the world in phase 9: it rebuilds changed generated meshes (tubes,
// texts) once, a tube only while a camera may see it, gathers cameras, renderers, live particles
// and the light into a RenderFrame, adds the interface draw list, and hands it to the backend (null
// by default: nothing touches GL until the platform layer installs the GL backend).
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/color.h"
#include "engine/core/engine_system.h"
#include "engine/render/render_backend.h"
#include "engine/render/render_frame.h"
#include "engine/render/ui_draw_list.h"

namespace engine {

class Camera;

class RenderSystem : public EngineSystem {
public:
    RenderSystem();
    explicit RenderSystem(std::unique_ptr<RenderBackend> backend);
    ~RenderSystem() override;

    // Installs a backend (null restores the counting one). Returns the previous one.
    std::unique_ptr<RenderBackend> SetBackend(std::unique_ptr<RenderBackend> backend);
    RenderBackend& backend() { return *_backend; }

    // Called by the interface layer's drawing: each provider adds its items every frame.
    using UIProvider = std::function<void(UIDrawList&)>;
    void AddUIProvider(UIProvider provider) { _uiProviders.push_back(std::move(provider)); }
    // What the interface may draw later (panels not shown yet, tags), for WarmUp: sprites and
    // texts at the sizes they may be drawn at, shown or not.
    void AddUIWarmProvider(UIProvider provider) { _uiWarmProviders.push_back(std::move(provider)); }
    void ClearUIProviders() {
        _uiProviders.clear();
        _uiWarmProviders.clear();
    }
    bool hasUIProviders() const { return !_uiProviders.empty(); }

    Color ambientLight{0.35f, 0.35f, 0.4f, 1.0f};
    // Blob shadows and renderers' second passes (outlines, contact shadows); off, the plainer
    // and cheaper picture.
    bool shadows = true;

    // Changed generated meshes (the hair's tubes) are rebuilt only when some camera may see
    // them; off, every changed mesh is rebuilt, seen or not.
    bool buildOnlySeen = true;

    // Phase 9: PrepareSeen (or PrepareFrame), BuildFrame, then the backend draws. The first
    // frame of a scene warms the backend first (see WarmUp).
    void Render() override;
    void SceneUnloading(Scene& scene) override;

    // Has the backend make, during the scene's first frame (the loading screen), what first
    // draws would make later in play: every built-in shader's program, every renderer's mesh
    // (as built), textures and second pass, shown or not (pooled objects wait inactive), the
    // particles' and shadows' textures, each world text's atlas, and the interface's sprites
    // and text atlases (the warm providers). Render() calls it after WarmGlyphs has drawn the
    // printable ASCII glyphs at each world text's size and at every size the interface's texts
    // may take, before any text of the frame was laid out.
    void WarmGlyphs();
    void WarmUp();

    // Rebuilds every enabled renderer's generated mesh whose inputs changed. Render() calls it;
    // a headless run that needs up-to-date tube meshes may call it after the late update.
    static void PrepareFrame();
    // PrepareFrame for what the active cameras may see: a renderer whose rebuild can wait (see
    // Renderer::PendingBounds) and that lies out of every view keeps waiting, and BuildFrame
    // leaves it out.
    void PrepareSeen();
    // Gathers this frame's drawing (after PrepareFrame).
    void BuildFrame(RenderFrame& frame);

    const RenderFrame& lastFrame() const { return _frame; }
    const RenderStats& lastStats() const { return _stats; }
    // The interface list gathered for the last frame.
    const UIDrawList& uiDrawList() const { return _ui; }

private:
    std::unique_ptr<RenderBackend> _backend;
    std::vector<UIProvider> _uiProviders;
    std::vector<UIProvider> _uiWarmProviders;
    UIDrawList _uiWarm;  // the warm providers' list, filled by WarmGlyphs for WarmUp
    UIDrawList _ui;
    RenderFrame _frame;
    std::vector<Camera*> _cameras;  // this frame's, kept to reuse its storage
    RenderStats _stats;
    int _culled = 0;
    // The active cameras' view planes, for PrepareSeen.
    struct SeenView {
        const Camera* camera = nullptr;
        Vector4 planes[6];
    };
    std::vector<SeenView> _views;
    bool _warm = false;  // the current scene's first frame has warmed the backend
};

}  // namespace engine
