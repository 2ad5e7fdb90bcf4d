#include "ui/off_screen_indicator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/input/screen.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "match/game_manager.h"
#include "ui/pause_menu.h"
#include "ui/ui_arrowhead.h"
#include "ui/ui_manager.h"
#include "ui/ui_real_time_ranking.h"

namespace ui {

namespace {

using engine::Vector2;
using engine::Vector3;

// Angle in degrees between two directions; 0 when either has no length.
float AngleBetween(const Vector3& a, const Vector3& b) {
    const float denom = std::sqrt(glm::dot(a, a) * glm::dot(b, b));
    if (denom < 1e-15f)
        return 0.0f;
    const float c = glm::clamp(glm::dot(a, b) / denom, -1.0f, 1.0f);
    return std::acos(c) * engine::kRad2Deg;
}

// The point of a rectangle's parent space that sits at the screen centre, for a rectangle that
// covers the screen and turns about `pivot`.
Vector2 CentreOffset(const Vector2& screen, const engine::Transform* t) {
    Vector2 pivot(0.5f);
    if (const auto* rt = dynamic_cast<const engine::RectTransform*>(t))
        pivot = rt->pivot();
    return screen / 2.0f - Vector2(screen.x * pivot.x, screen.y * pivot.y);
}

engine::Canvas* IndicatorCanvas(bool onScreen) {
    const match::GameManager* gm = match::GameManager::Instance();
    if (!gm)
        return nullptr;
    return onScreen ? gm->references.OnscreenIndicatorCanvas
                    : gm->references.OffscreenIndicatorCanvas;
}

// Moves the tag under a canvas, keeping where it is on the screen.
void MoveUnder(engine::Transform* tag, engine::Canvas* canvas) {
    if (tag && canvas)
        tag->SetParent(&canvas->transform(), true);
}

}  // namespace

void OffScreenIndicator::Start() {
    if (!cam)
        cam = engine::Camera::main();
    // Very tall screens keep more room free at the bottom.
    if (cam && cam->aspect() < 0.5f)
        paddingDown = paddingDownIphoneX;
}

engine::Transform* OffScreenIndicator::Tag() const {
    if (target)
        return target->transform().parent();
    if (pointer)
        return pointer->transform().parent();
    return nullptr;
}

float OffScreenIndicator::pointerCanvasScaleFactor() const {
    const engine::Canvas* c = pointer ? pointer->canvas() : nullptr;
    return c ? c->scaleFactor() : 1.0f;
}

float OffScreenIndicator::targetCanvasScaleFactor() const {
    const engine::Canvas* c = target ? target->canvas() : nullptr;
    return c ? c->scaleFactor() : 1.0f;
}

engine::Vector2 OffScreenIndicator::GetMainGameViewSize() const {
    return {static_cast<float>(engine::Screen::width()),
            static_cast<float>(engine::Screen::height())};
}

bool OffScreenIndicator::ScalerSupported() {
    engine::Canvas* canvas = pointer->canvas();
    const engine::CanvasScaler* scaler = nullptr;
    if (canvas) {
        scaler = canvas->GetComponent<engine::CanvasScaler>();
        if (!scaler)
            scaler = canvas->rootCanvas().GetComponent<engine::CanvasScaler>();
    }
    // Without a scaler the canvas keeps one unit a pixel, which is what the placement assumes.
    if (!scaler || scaler->uiScaleMode() == engine::CanvasScaler::ScaleMode::ConstantPixelSize) {
        _loggedScalerMode = -1;
        return true;
    }
    const int mode = static_cast<int>(scaler->uiScaleMode());
    if (_loggedScalerMode != mode) {
        _loggedScalerMode = mode;
        if (scaler->uiScaleMode() == engine::CanvasScaler::ScaleMode::ScaleWithScreenSize)
            engine::Log::Error(
                "OffScreen Indicator doesn't support Scale with screen size canvas scaler mode.");
        else
            engine::Log::Error(
                "OffScreen Indicator doesn't support Constant physical size canvas scaler mode.");
    }
    return false;
}

void OffScreenIndicator::ComputeRadius() {
    if (!autoSetRadius) {
        radius = std::fabs(radius);
        return;
    }
    if (screen.y < screen.x)
        radius = screen.y / 2.0f - (paddingUp + paddingDown) / 2.0f;
    else
        radius = screen.x / 2.0f - (paddingLeft + paddingRight) / 2.0f;
}

engine::Vector2 OffScreenIndicator::ComputePointerPosition(bool behind) const {
    if (!cam)
        return Vector2(0.0f);
    const Vector3 vp = cam->WorldToViewportPoint(transform().position());
    Vector2 v(vp.x - 0.5f, vp.y - 0.5f);
    if (behind)
        v = -v;
    const float m = v.y / v.x;
    if (v.x > 0.0f) {
        if (v.y > 0.0f)
            return 0.5f / m <= 0.5f ? Vector2(0.5f / m, 0.5f) : Vector2(0.5f, 0.5f * m);
        return -0.5f / m <= 0.5f ? Vector2(-0.5f / m, -0.5f) : Vector2(0.5f, 0.5f * m);
    }
    if (v.y > 0.0f)
        return 0.5f / m < -0.5f ? Vector2(-0.5f, -0.5f * m) : Vector2(0.5f / m, 0.5f);
    return -0.5f / m < -0.5f ? Vector2(-0.5f, -0.5f * m) : Vector2(-0.5f / m, -0.5f);
}

UIArrowhead* OffScreenIndicator::PointerTag() const {
    engine::Transform* parent = pointer ? pointer->transform().parent() : nullptr;
    return parent ? parent->gameObject().GetComponent<UIArrowhead>() : nullptr;
}

engine::Vector2 OffScreenIndicator::KeepTagInsideScreen(Vector2 q) const {
    const UIArrowhead* tag = PointerTag();
    if (!tag)
        return q;
    // The whole part, grown with the score, must fit between the screen's edges, whatever the
    // paddings leave.
    const Vector2 extent = tag->OutsideHalfExtent() * Vector2(pointer->transform().localScale()) *
                           pointerCanvasScaleFactor();
    const Vector2 room = glm::max(screen / 2.0f - extent, Vector2(0.0f));
    q = glm::clamp(q, -room, room);

    // Nor may it lie under the live ranking or the pause button, where it could not be read: it
    // slides down the edge to just below whichever it would cover (the two sit in different top
    // corners, so one pass each settles it).
    const UIManager* uim = UIManager::Instance();
    const UIRealTimeRanking* ranking = uim ? uim->references.Ranking : nullptr;
    const PauseMenu* pause = PauseMenu::Instance();
    engine::GameObject* covers[] = {ranking ? &ranking->gameObject() : nullptr,
                                    pause ? pause->references.PauseButton : nullptr};
    for (engine::GameObject* cover : covers) {
        if (!cover || !cover->activeInHierarchy())
            continue;
        const auto corners = engine::RectTransformOf(*cover).GetWorldCorners();
        const Vector2 low(std::min(corners[0].x, corners[2].x),
                          std::min(corners[0].y, corners[2].y));
        const Vector2 high(std::max(corners[0].x, corners[2].x),
                           std::max(corners[0].y, corners[2].y));
        const Vector2 centre = screen / 2.0f + q;
        if (centre.x + extent.x > low.x && centre.x - extent.x < high.x &&
            centre.y + extent.y > low.y && centre.y - extent.y < high.y)
            q.y = std::max(low.y - extent.y - screen.y / 2.0f, -room.y);
    }
    return q;
}

void OffScreenIndicator::LateUpdate() {
    if (!cam)
        cam = engine::Camera::main();
    if (!pointer || !cam)
        return;
    if (!ScalerSupported())
        return;

    screen = Vector2(static_cast<float>(cam->pixelWidth()), static_cast<float>(cam->pixelHeight()));
    const Vector3 position = transform().position();
    // Offset from the screen centre in pixels, depth as the third component.
    const Vector3 p = cam->WorldToScreenPoint(position) - Vector3(screen.x / 2, screen.y / 2, 0);

    const engine::Transform& camT = cam->transform();
    const float angle = AngleBetween(-camT.forward(), camT.position() - position);
    const bool behind = angle > 90.0f;
    // Behind the camera the projection comes out mirrored; the half turn points the arrow back.
    const float rot =
        std::fmod(std::atan2(p.y, p.x) * engine::kRad2Deg + (behind ? 180.0f : 0.0f), 360.0f);

    ComputeRadius();

    bool inView;
    if (mode == DISC) {
        inView = p.x * p.x + p.y * p.y < radius * radius;
    } else {
        inView = paddingLeft - screen.x / 2 <= p.x && p.x <= screen.x / 2 - paddingRight &&
                 paddingDown - screen.y / 2 <= p.y && p.y <= screen.y / 2 - paddingUp;
    }
    inView = inView && angle < cam->fieldOfView;

    engine::Transform* tag = Tag();
    if (inView) {
        if (target) {
            target->gameObject().SetActive(true);
            MoveUnder(tag, IndicatorCanvas(true));
            const Vector2 o = CentreOffset(screen, tag);
            target->transform().SetLocalPosition(p * targetCanvasScaleFactor() + Vector3(o, 0));
        }
        if (pointer->gameObject().activeSelf()) {
            OnEnterScreen.Invoke();
            pointer->gameObject().SetActive(false);
        }
        return;
    }

    Vector2 q;
    if (mode == DISC) {
        const Vector2 o = CentreOffset(screen, pointer->transform().parent());
        q = Vector2(o.x + radius * std::sin((rot + 90.0f) * engine::kDeg2Rad),
                    o.y + radius * std::cos((rot - 90.0f) * engine::kDeg2Rad));
    } else {
        const Vector2 v = ComputePointerPosition(behind);
        const float h = v.x > 0.0f ? paddingRight : paddingLeft;
        const float k = v.y > 0.0f ? paddingUp : paddingDown;
        q = Vector2(v.x * (screen.x - h), v.y * (screen.y - k));
    }

    pointer->transform().SetLocalRotation(
        engine::AngleAxis(rot + offsetRotation, engine::Vector3(0.0f, 0.0f, 1.0f)));
    // The badge turns back upright with every turn of the arrow, kept position or not.
    if (UIArrowhead* arrowhead = PointerTag())
        arrowhead->OnPointerTurned(rot + offsetRotation);
    // On the screen's centre lines the edge point is undefined: keep last frame's arrow.
    if (!std::isfinite(q.x) || !std::isfinite(q.y))
        return;
    q = KeepTagInsideScreen(q);
    pointer->transform().SetLocalPosition(Vector3(q, 0.0f) * pointerCanvasScaleFactor());
    if (!pointer->gameObject().activeSelf()) {
        MoveUnder(tag, IndicatorCanvas(false));
        pointer->gameObject().SetActive(true);
    }
    if (target && target->gameObject().activeSelf()) {
        OnExitScreen.Invoke();
        target->gameObject().SetActive(false);
    }
}

}  // namespace ui
