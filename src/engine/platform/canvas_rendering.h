// Connects the interface to the renderer: the canvases' draw items become the renderer's
// interface draw list every frame, and the interface measures text with the bundled font's real
// metrics. Knows both layers' types so that neither has to know the other's.
#pragma once

#include "engine/render/ui_draw_list.h"

namespace engine {
class RenderSystem;
struct UiDrawItem;
}  // namespace engine

namespace engine::platform {

// The renderer's form of one canvas item (text keeps the canvas's line breaks and spacing).
UIDrawItem ToDrawItem(const UiDrawItem& item);
// The same written over `out` (every field), keeping its strings' memory.
void ToDrawItem(const UiDrawItem& item, UIDrawItem& out);

// Every frame, `renderer` draws the screen-space canvases of the active scene over the world; on
// a scene's first frame it also warms what they may draw later (see RenderSystem::WarmUp).
void InstallCanvasRendering(RenderSystem& renderer);

// The interface's text measurement uses the fonts the renderer draws with. Call once at start,
// windowed or headless, so that layout is the same either way.
void InstallFontMetrics();

}  // namespace engine::platform
