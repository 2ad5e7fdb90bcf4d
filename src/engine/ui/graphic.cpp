/*
 * Turns the world matrix of an element's rectangle transform into the geometry of a draw item:
 * origin, turn, scaled size and four corners. Derived graphics call PlaceItem with a rectangle in
 * local space while they collect their draw items. Hit tests go through the same rectangle
 * transform, so both work from one placement.
 */
#include "engine/ui/graphic.h"

#include <cmath>

#include "engine/ui/canvas.h"
#include "engine/ui/canvas_draw.h"
#include "engine/ui/rect_transform.h"

namespace engine {

void Graphic::Awake() {
    RectTransformOf(gameObject());
}

RectTransform& Graphic::rectTransform() const {
    return RectTransformOf(gameObject());
}

Canvas* Graphic::canvas() const {
    return gameObject().GetComponentInParent<Canvas>();
}

bool Graphic::Raycast(Vector2 screenPoint) const {
    return rectTransform().ContainsScreenPoint(screenPoint);
}

void Graphic::PlaceItem(UiDrawItem& item, const Rect& local) const {
    const Matrix4x4& m = rectTransform().localToWorldMatrix();
    const Vector2 axisX(m[0][0], m[0][1]);
    const Vector2 axisY(m[1][0], m[1][1]);
    const Vector2 origin(m[3][0], m[3][1]);
    const float sx = glm::length(axisX);
    // A mirrored placement shows as a negative height, so the turn stays that of the x axis.
    const float cross = axisX.x * axisY.y - axisX.y * axisY.x;
    // With axisX (2, 0) and axisY (0, -3), cross is -6 and sy is -3, so a local height of 10
    // becomes -30.
    const float sy = cross < 0.0f ? -glm::length(axisY) : glm::length(axisY);
    item.pivot = origin;
    // An x axis of zero length has no direction, so the turn is set to 0.
    item.rotation = sx > 0.0f ? std::atan2(axisX.y, axisX.x) * kRad2Deg : 0.0f;
    // Scaled but not turned; the corners below carry the full placement.
    item.rect =
        Rect(origin.x + local.x * sx, origin.y + local.y * sy, local.width * sx, local.height * sy);
    const Vector2 c[4] = {{local.xMin(), local.yMin()},
                          {local.xMin(), local.yMax()},
                          {local.xMax(), local.yMax()},
                          {local.xMax(), local.yMin()}};
    for (int i = 0; i < 4; ++i)
        item.corners[static_cast<size_t>(i)] = origin + axisX * c[i].x + axisY * c[i].y;
    item.color = drawnColor();
}

}  // namespace engine
