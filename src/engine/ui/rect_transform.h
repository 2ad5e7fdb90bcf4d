// The transform of interface objects: a rectangle placed relative to its parent's rectangle by
// anchors, a pivot, an anchored position and a size delta. It drives its own local x and y from
// those and follows every change of the parent's rectangle; it never moves its local z.
// Under a screen-space canvas world units are screen pixels, origin at the bottom-left corner.
#pragma once

#include <array>

#include "engine/core/transform.h"
#include "engine/ui/rect.h"

namespace engine {

class RectTransform final : public Transform {
public:
    enum class Axis { Horizontal = 0, Vertical = 1 };
    enum class Edge { Left, Right, Top, Bottom };

    explicit RectTransform(GameObject& owner);

    // Anchors, in fractions of the parent's rectangle (0,0 its bottom-left, 1,1 its top-right).
    Vector2 anchorMin() const { return _anchorMin; }
    Vector2 anchorMax() const { return _anchorMax; }
    void SetAnchorMin(Vector2 v);
    void SetAnchorMax(Vector2 v);
    void SetAnchors(Vector2 min, Vector2 max);
    // The point the rectangle turns and scales about, in fractions of its own size.
    Vector2 pivot() const { return _pivot; }
    void SetPivot(Vector2 v);
    // The pivot's offset from the anchors' reference point (the anchors interpolated by the
    // pivot). Setting localPosition directly moves it too.
    Vector2 anchoredPosition() const;
    void SetAnchoredPosition(Vector2 v);
    // The size beyond the distance between the anchors (the whole size when the anchors meet).
    Vector2 sizeDelta() const { return _sizeDelta; }
    void SetSizeDelta(Vector2 v);
    // The bottom-left and top-right corners relative to the anchors' corners.
    Vector2 offsetMin() const;
    Vector2 offsetMax() const;
    void SetOffsetMin(Vector2 v);
    void SetOffsetMax(Vector2 v);

    // Anchors at the parent's corners with no offset: the rectangle fills its parent.
    void Stretch();
    // Keeps the anchors and sets the size along one axis.
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    // Anchors to one edge of the parent, `inset` away from it, with `size` along that axis.
    void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);

    // The rectangle in local space (the pivot at the origin).
    Rect rect() const;
    // The parent's rectangle in its own space; empty at the origin when the parent is not a
    // rectangle (or there is none).
    Rect parentRect() const;
    // Corners in local and world space: bottom-left, top-left, top-right, bottom-right.
    std::array<Vector3, 4> GetLocalCorners() const;
    std::array<Vector3, 4> GetWorldCorners() const;

    // A screen point (pixels, bottom-left origin) in this rectangle's local space; false when the
    // rectangle is scaled flat and has no inverse. Valid for screen-space canvases.
    bool ScreenPointToLocalPoint(Vector2 screenPoint, Vector2& local) const;
    bool ContainsScreenPoint(Vector2 screenPoint) const;

    // Places this rectangle and every rectangle below it again (the canvas pass does this each
    // frame; setters already place what they change).
    void ForceUpdateLayout();

protected:
    void OnTransformChanged() override;

private:
    Vector2 _anchorMin{0.5f}, _anchorMax{0.5f}, _pivot{0.5f};
    mutable Vector2 _anchoredPosition{0.0f};
    Vector2 _sizeDelta{100.0f};

    // What the last placement wrote, to tell our own writes from outside ones.
    mutable bool _placed = false;
    mutable Vector2 _placedLocal{0.0f};
    mutable Rect _placedParentRect;
    mutable const Transform* _placedParent = nullptr;
    bool _placing = false;

    // Takes in a local position written from outside (or a new parent) as the anchored position.
    void Sync() const;
    void Place(bool cascade);
    Vector2 AnchorReference(const Rect& parent) const;
};

// The rectangle transform of `go`, replacing a plain transform the first time.
RectTransform& RectTransformOf(GameObject& go);

}  // namespace engine
