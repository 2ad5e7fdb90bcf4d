// Places a contestant's tag after every frame's updates: the marker over the contestant while it
// is in view, an arrow at the screen edge pointing toward it while it is not. Moves the tag
// between the match's on-screen and off-screen canvases; never changes what the tag shows.
#pragma once

#include <memory>

#include "contestants/contestant_tag.h"
#include "engine/core/math.h"
#include "engine/ui/ui_event.h"

namespace engine {
class Camera;
class Image;
class Texture;
}  // namespace engine

namespace ui {

class UIArrowhead;

class OffScreenIndicator : public contestants::TagIndicator {
public:
    enum mode_enum { SCREEN = 1, DISC = 2 };

    static constexpr float version = 0.7f;

    // How being in view is decided: a padded screen rectangle or a disc around the centre.
    mode_enum mode = SCREEN;
    // Derive `radius` from the screen size every frame.
    bool autoSetRadius = true;
    // Disc radius in pixels (DISC mode).
    float radius = 0.0f;
    // Editor preview switch; no effect while playing.
    bool displayGizmo = false;
    // The edge arrow (the tag's off-screen part) and the marker (its on-screen part).
    engine::Image* pointer = nullptr;
    engine::Image* target = nullptr;
    // The contestant hands over its tag's two parts.
    void SetTarget(engine::Image* image) override { target = image; }
    void SetPointer(engine::Image* image) override { pointer = image; }
    // The camera that sees the contestants; the scene's main camera when unset.
    // Watched, so that a camera destroyed with its scene is never used again.
    engine::Ref<engine::Camera> cam;
    // Degrees added to the arrow's turn.
    float offsetRotation = 0.0f;
    // Pixels kept free at each screen edge.
    float paddingLeft = 0.0f;
    float paddingRight = 0.0f;
    float paddingUp = 0.0f;
    float paddingDown = 0.0f;
    // Bottom padding used instead of paddingDown on screens narrower than 1:2.
    float paddingDownIphoneX = 0.0f;
    // Raised when the contestant comes into view and when it leaves it, once per change.
    engine::UiEvent<> OnEnterScreen;
    engine::UiEvent<> OnExitScreen;
    // The camera's size in pixels, refreshed every frame.
    engine::Vector2 screen{0.0f};
    // Editor preview pictures; no effect while playing.
    std::shared_ptr<engine::Texture> disc;
    std::shared_ptr<engine::Texture> rect;

    void Start() override;
    void LateUpdate() override;

    // Derives `radius` from the screen (autoSetRadius) or makes it positive.
    void ComputeRadius();
    // Where the arrow sits on the edge of a unit square centred on the screen, toward the
    // contestant (mirrored through the centre when it is behind the camera).
    engine::Vector2 ComputePointerPosition(bool behind) const;
    // The screen size in pixels (width, height).
    engine::Vector2 GetMainGameViewSize() const;

    // Scale factor of the canvas that contains `pointer` / `target` (1 outside any canvas).
    float pointerCanvasScaleFactor() const;
    float targetCanvasScaleFactor() const;

private:
    // Whether the unsupported-scaler message was already written for the current mode.
    int _loggedScalerMode = -1;

    bool ScalerSupported();
    // The tag: the parent of `target`, or of `pointer` when there is no marker.
    engine::Transform* Tag() const;
    // The tag behind `pointer`, when it is one.
    UIArrowhead* PointerTag() const;
    // The edge point `q` (pixels from the screen centre) moved just far enough that a tag's
    // whole edge part is on the screen and clear of the live ranking; unchanged without a tag.
    engine::Vector2 KeepTagInsideScreen(engine::Vector2 q) const;
};

}  // namespace ui
