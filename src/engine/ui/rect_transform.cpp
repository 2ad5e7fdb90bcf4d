/*
 * Keeps a rectangle's local position in step with its anchors, pivot, size delta and anchored
 * position. A setter first lets Sync take in a position written from outside, then changes its
 * field and calls Place, which writes the new local position, records it and, if the rectangle may
 * have changed, goes on to the children. The rectangle itself is not stored: rect() works it out
 * from the parent's each time. OnTransformChanged compares the transform with the record and
 * places again when they differ.
 */
#include "engine/ui/rect_transform.h"

#include <cmath>
#include <typeinfo>

#include "engine/core/game_object.h"

namespace engine {

RectTransform::RectTransform(GameObject& owner) : Transform(owner) {}

RectTransform& RectTransformOf(GameObject& go) {
    return go.UseTransform<RectTransform>();
}

// ---- Properties ------------------------------------------------------------------------------

void RectTransform::SetAnchorMin(Vector2 v) {
    // Sync comes before the change, or a move made from outside would be measured against the new
    // anchors.
    Sync();
    _anchorMin = v;
    Place(true);
}
void RectTransform::SetAnchorMax(Vector2 v) {
    Sync();
    _anchorMax = v;
    Place(true);
}
void RectTransform::SetAnchors(Vector2 min, Vector2 max) {
    Sync();
    _anchorMin = min;
    _anchorMax = max;
    Place(true);
}
void RectTransform::SetPivot(Vector2 v) {
    Sync();
    _pivot = v;
    Place(true);
}
Vector2 RectTransform::anchoredPosition() const {
    Sync();
    return _anchoredPosition;
}
void RectTransform::SetAnchoredPosition(Vector2 v) {
    Sync();
    _anchoredPosition = v;
    Place(false);  // a move does not change the rectangle the children see
}
void RectTransform::SetSizeDelta(Vector2 v) {
    Sync();
    _sizeDelta = v;
    Place(true);
}

Vector2 RectTransform::offsetMin() const {
    return anchoredPosition() - _sizeDelta * _pivot;
}
Vector2 RectTransform::offsetMax() const {
    return anchoredPosition() + _sizeDelta * (Vector2(1.0f) - _pivot);
}
void RectTransform::SetOffsetMin(Vector2 v) {
    // offsetMin() syncs on the way. The top-right corner stays put: with size 100, pivot 0.5 and
    // an offset of 10, the size becomes 90 and the position moves by 5, so offsetMax is 50 before
    // and after.
    const Vector2 offset = v - offsetMin();
    _sizeDelta -= offset;
    _anchoredPosition += offset * (Vector2(1.0f) - _pivot);
    Place(true);
}
void RectTransform::SetOffsetMax(Vector2 v) {
    // The mirror of SetOffsetMin: the position takes the pivot's share of the growth, which leaves
    // offsetMin unchanged.
    const Vector2 offset = v - offsetMax();
    _sizeDelta += offset;
    _anchoredPosition += offset * _pivot;
    Place(true);
}

void RectTransform::Stretch() {
    Sync();
    _anchorMin = Vector2(0.0f);
    _anchorMax = Vector2(1.0f);
    _sizeDelta = Vector2(0.0f);
    _anchoredPosition = Vector2(0.0f);
    Place(true);
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    Sync();
    const int i = static_cast<int>(axis);
    // Takes off what the anchors already span: a parent 400 wide, anchors at 0 and 0.5 and a size
    // of 250 leave a delta of 50.
    _sizeDelta[i] = size - parentRect().size()[i] * (_anchorMax[i] - _anchorMin[i]);
    Place(true);
}

void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
    Sync();
    const int i = (edge == Edge::Top || edge == Edge::Bottom) ? 1 : 0;
    const bool farEdge = edge == Edge::Top || edge == Edge::Right;
    _anchorMin[i] = _anchorMax[i] = farEdge ? 1.0f : 0.0f;
    _sizeDelta[i] = size;
    // The position is that of the pivot: inset 10, size 40 and pivot 0.5 give 30 from the left
    // edge and -30 from the right.
    _anchoredPosition[i] = farEdge ? -inset - size * (1.0f - _pivot[i]) : inset + size * _pivot[i];
    Place(true);
}

// ---- Geometry --------------------------------------------------------------------------------

// A rectangle is worked out from its parent's, up to the canvas, many times a frame: its type is
// told by the exact-type check the final class allows, not a dynamic_cast, which costs twice as
// much in the browser build.
static const RectTransform* AsRect(const Transform* t) {
    return t && typeid(*t) == typeid(RectTransform) ? static_cast<const RectTransform*>(t)
                                                    : nullptr;
}

Rect RectTransform::parentRect() const {
    if (const auto* p = AsRect(parent()))
        return p->rect();
    return {};
}

Rect RectTransform::rect() const {
    // A parent 200 wide, anchors at 0 and 1 and a delta of -20 give a width of 180; a pivot of 0.5
    // puts x at -90.
    const Vector2 size = parentRect().size() * (_anchorMax - _anchorMin) + _sizeDelta;
    return {-_pivot.x * size.x, -_pivot.y * size.y, size.x, size.y};
}

Vector2 RectTransform::AnchorReference(const Rect& parent) const {
    return parent.min() + parent.size() * (_anchorMin + (_anchorMax - _anchorMin) * _pivot);
}

std::array<Vector3, 4> RectTransform::GetLocalCorners() const {
    const Rect r = rect();
    return {Vector3(r.xMin(), r.yMin(), 0.0f), Vector3(r.xMin(), r.yMax(), 0.0f),
            Vector3(r.xMax(), r.yMax(), 0.0f), Vector3(r.xMax(), r.yMin(), 0.0f)};
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() const {
    std::array<Vector3, 4> corners = GetLocalCorners();
    const Matrix4x4& m = localToWorldMatrix();
    for (Vector3& c : corners)
        c = Vector3(m * Vector4(c, 1.0f));
    return corners;
}

bool RectTransform::ScreenPointToLocalPoint(Vector2 screenPoint, Vector2& local) const {
    const Matrix4x4& m = localToWorldMatrix();
    // Only the plane of the rectangle matters: invert the x-y part of the placement.
    const float a = m[0][0], b = m[1][0], c = m[0][1], d = m[1][1];
    const float det = a * d - b * c;
    // On failure `local` is not written, so a caller must look at the result before using it.
    if (!std::isfinite(det) || std::fabs(det) < 1e-12f)
        return false;
    const Vector2 p = screenPoint - Vector2(m[3][0], m[3][1]);
    local = Vector2((d * p.x - b * p.y) / det, (-c * p.x + a * p.y) / det);
    return true;
}

bool RectTransform::ContainsScreenPoint(Vector2 screenPoint) const {
    Vector2 local;
    return ScreenPointToLocalPoint(screenPoint, local) && rect().Contains(local);
}

// ---- Placement -------------------------------------------------------------------------------

void RectTransform::Sync() const {
    const Vector2 local(localPosition());
    // The first call reads the position the object already has as its anchored position, so that
    // placement starts from where it stands.
    if (!_placed) {
        _anchoredPosition = local - AnchorReference(parentRect());
        _placed = true;
        _placedLocal = local;
        _placedParent = parent();
        _placedParentRect = parentRect();
        return;
    }
    if (parent() != _placedParent) {
        // Moved to another parent: a changed local position means the world placement was kept,
        // so read it against the new parent; an unchanged one keeps the anchored position.
        if (local != _placedLocal)
            _anchoredPosition = local - AnchorReference(parentRect());
        return;
    }
    if (local != _placedLocal) {
        // Measured against the parent rectangle of the last placement, so that a resize of the
        // parent since then is not taken for part of the move.
        _anchoredPosition = local - AnchorReference(_placedParentRect);
        _placedLocal = local;
    }
}

void RectTransform::Place(bool cascade) {
    // Stops a second placement from starting while the position written below is still being set.
    if (_placing)
        return;
    _placing = true;
    // ForceUpdateLayout, OnTransformChanged and the cascade come here without a sync of their own.
    Sync();
    const Rect pr = parentRect();
    const Vector2 target = AnchorReference(pr) + _anchoredPosition;
    // The record is filled in before the position is written, so that this write is not mistaken
    // for an outside one.
    _placedParent = parent();
    _placedParentRect = pr;
    _placedLocal = target;
    const Vector3 lp = localPosition();
    if (lp.x != target.x || lp.y != target.y)
        SetLocalPosition(Vector3(target, lp.z));
    _placing = false;
    if (!cascade)
        return;
    // Rectangles below a plain child are not reached; their parent rectangle is empty whatever
    // changes here.
    for (Transform* child : children())
        if (AsRect(child))
            static_cast<RectTransform*>(child)->Place(true);
}

void RectTransform::ForceUpdateLayout() {
    Place(true);
}

void RectTransform::OnTransformChanged() {
    if (_placing)
        return;
    const Vector2 local(localPosition());
    // A change that leaves the parent, the x-y position and the parent's rectangle as recorded,
    // such as a turn, needs no new placement.
    if (!_placed || parent() != _placedParent || local != _placedLocal ||
        parentRect() != _placedParentRect)
        Place(true);
}

}  // namespace engine
