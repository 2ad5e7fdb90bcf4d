/*
 * Setters write the local values and mark the transform and its descendants dirty; world position,
 * rotation and matrix are worked out from the parent when next read, which first brings the parent
 * up to date. World setters turn the wanted value into the parent's space and go through the local
 * ones. The hierarchy code keeps child lists with null holes and a remembered slot in each child,
 * so every change to a list has to keep slots, hole count and live count in step.
 */
#include "engine/core/transform.h"

#include <algorithm>
#include <cassert>
#include <cstddef>

#include "engine/core/game_object.h"
#include "engine/core/slab_pool.h"

namespace engine {

// What the comment on Transform's fields promises: a move of a childless transform, and what the
// physics reads of it, stays in the first cache line, and transforms come from slabs of
// cache-line blocks, so that first line is a whole one.
constexpr size_t kCacheLine = 64;
// A struct, because Transform names it a friend and the offset of a private field can be taken
// only from inside one.
struct TransformLayout {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
    static_assert(offsetof(Transform, _inverseDirty) + sizeof(bool) <= kCacheLine,
                  "the hot fields of a transform fit one cache line");
#pragma GCC diagnostic pop
};

void* Transform::operator new(size_t size) {
    // Classes derived from Transform inherit this operator, so `size` is that of the object really
    // being made.
    return PoolOf<Transform, kCacheLine>().Allocate(size);
}
void Transform::operator delete(void* p, size_t size) noexcept {
    PoolOf<Transform, kCacheLine>().Release(p, size);
}

void Transform::RefreshPosition() const {
    if (_parent) {
        // Fetched before _worldIdentity is read: composing the matrix is what brings that flag up
        // to date. With a parent at (10, 0, 0) scaled by 2, a local (1, 0, 0) becomes (12, 0, 0).
        const Matrix4x4& m = _parent->localToWorldMatrix();
        _worldPosition =
            _parent->_worldIdentity ? _localPosition : Vector3(m * Vector4(_localPosition, 1.0f));
    } else {
        _worldPosition = _localPosition;
    }
    _dirty = false;
}

void Transform::RefreshRotation() const {
    _worldRotation = _parent ? _parent->rotation() * _localRotation : _localRotation;
    _rotationDirty = false;
}

void Transform::ComposeMatrix() const {
    // Translation x rotation x scale, composed in place rather than by three products.
    Matrix4x4 local = glm::mat4_cast(_localRotation);
    // Scaling the first three columns equals multiplying by a scale matrix on the right, so scale
    // applies before rotation; the last column then holds the translation.
    local[0] *= _localScale.x;
    local[1] *= _localScale.y;
    local[2] *= _localScale.z;
    local[3] = Vector4(_localPosition, 1.0f);
    _localToWorld = _parent ? _parent->localToWorldMatrix() * local : local;
    // An exact comparison: a matrix off by a rounding error counts as not identity, which costs
    // the shortcut but not correctness.
    _worldIdentity = _localToWorld == Matrix4x4(1.0f);
    _matrixDirty = false;
}

void Transform::MarkDirty(bool rescaled) {
    // Counted even when the flags were already set, so a second move before any read still shows
    // to whoever compares stamps.
    ++_changeStamp;
    // A transform with every world value dirty has only such descendants (cleaning a child's
    // value cleans the parent's first), so there is nothing further to mark.
    const bool wasDirty = _dirty && _rotationDirty && _matrixDirty;
    // The inverse has no part in the test above: it is built from a clean matrix, so it can be
    // clean only while the matrix is.
    _dirty = _rotationDirty = _matrixDirty = _inverseDirty = true;
    // Told before the early return below: an observer may have read this transform since.
    if (_observer)
        _observer->TransformMoved(*this, _observerCookie, rescaled);
    OnTransformChanged();
    if (wasDirty || _childCount == 0)
        return;
    for (Transform* child : _children)
        if (child)
            child->MarkDirty(rescaled);
}

void Transform::SetLocalPosition(const Vector3& p) {
    _localPosition = p;
    MarkDirty();
}

void Transform::SetLocalRotation(const Quaternion& q) {
    // Kept at unit length, since composing the matrix and turning directions both take it as a
    // pure rotation.
    _localRotation = glm::normalize(q);
    MarkDirty();
}

void Transform::SetLocalScale(const Vector3& s) {
    _localScale = s;
    MarkDirty(true);
}

void Transform::SetLocalPositionAndRotation(const Vector3& p, const Quaternion& q) {
    _localPosition = p;
    _localRotation = glm::normalize(q);
    MarkDirty();
}

void Transform::SetPosition(const Vector3& p) {
    if (_parent) {
        // Under an identity parent, world and local positions are equal, so no inverse matrix is
        // needed.
        SetLocalPosition(_parent->worldIsIdentity() ? p : _parent->InverseTransformPoint(p));
    } else {
        SetLocalPosition(p);
    }
}

// The fallback for an observer that doesn't handle runs itself: one call for each transform, in
// order, never as rescaled because only positions were set.
void TransformObserver::TransformsMoved(std::span<const Transform* const> moved) {
    for (const Transform* t : moved)
        TransformMoved(*t, t->observerCookie(), false);
}

void PositionBatch::SetAll(std::span<Transform* const> transforms,
                           std::span<const Vector3> positions) {
    assert(transforms.size() == positions.size());
    constexpr size_t kAhead = 32;
    // With asserts compiled out, spans of unequal length are walked to the end of the shorter.
    const size_t n = std::min(transforms.size(), positions.size());
    TransformObserver* observer = _observer;
    size_t count = _count;
    size_t i = 0;
    // Stops where the look-ahead would pass the end: of 100 transforms this loop moves 0 to 67 and
    // the next one 68 to 99.
    for (; i + kAhead < n; ++i) {
        __builtin_prefetch(transforms[i + kAhead], 1);
        Set(*transforms[i], positions[i], observer, count);
    }
    for (; i < n; ++i)
        Set(*transforms[i], positions[i], observer, count);
    // Written back so that a run still open is carried into the next Set, or told by Flush.
    _observer = observer;
    _count = count;
}

void SetPositions(std::span<Transform* const> transforms, std::span<const Vector3> positions) {
    // The batch's destructor tells the last run, so observers have heard of every move by the time
    // this returns.
    PositionBatch batch;
    batch.SetAll(transforms, positions);
}

void Transform::SetRotation(const Quaternion& q) {
    // Takes the parent's turn off the wanted one: 120 degrees about an axis under a parent turned
    // 90 about the same axis leaves 30.
    SetLocalRotation(_parent ? glm::inverse(_parent->rotation()) * q : q);
}

void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& q) {
    if (_parent) {
        // Both local values are found first and set together, so the observer hears of one change,
        // not two.
        SetLocalPositionAndRotation(_parent->InverseTransformPoint(p),
                                    glm::inverse(_parent->rotation()) * q);
    } else {
        SetLocalPositionAndRotation(p, q);
    }
}

Vector3 Transform::lossyScale() const {
    Vector3 s = _localScale;
    // Multiplies the scales up the chain, axis by axis, without regard to rotation: 2 under a
    // parent of 3 gives 6.
    for (const Transform* t = _parent; t; t = t->_parent)
        s *= t->_localScale;
    return s;
}

void Transform::SetForward(const Vector3& direction) {
    if (glm::length(direction) < 1e-6f)
        return;
    SetRotation(LookRotation(direction));
}

Vector3 Transform::TransformPoint(const Vector3& p) const {
    // The fourth component of 1 lets the matrix's translation in; TransformVector passes 0 to
    // leave it out.
    return Vector3(localToWorldMatrix() * Vector4(p, 1.0f));
}

Vector3 Transform::InverseTransformPoint(const Vector3& p) const {
    return Vector3(worldToLocalMatrix() * Vector4(p, 1.0f));
}

Vector3 Transform::InverseTransformDirection(const Vector3& d) const {
    // Rotation alone, so the length of `d` is kept whatever the scale.
    return glm::inverse(rotation()) * d;
}

Vector3 Transform::TransformVector(const Vector3& v) const {
    return Vector3(localToWorldMatrix() * Vector4(v, 0.0f));
}

void Transform::Translate(const Vector3& delta, Space space) {
    SetPosition(position() + (space == Space::Self ? TransformDirection(delta) : delta));
}

void Transform::Rotate(const Vector3& eulerDegrees, Space space) {
    const Quaternion r = Euler(eulerDegrees);
    if (space == Space::Self) {
        // Multiplied on the right, the turn is about the object's own axes; on the left, as below,
        // about the world's.
        SetLocalRotation(_localRotation * r);
    } else {
        SetRotation(r * rotation());
    }
}

void Transform::LookAt(const Vector3& worldTarget, const Vector3& worldUp) {
    const Vector3 d = worldTarget - position();
    // A target at the object's own position gives no direction, so the rotation stays as it is.
    if (glm::length(d) < 1e-6f)
        return;
    SetRotation(LookRotation(d, worldUp));
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->_parent)
        t = t->_parent;
    return *t;
}

void Transform::CompactChildren() const {
    std::erase(_children, nullptr);
    _holes = 0;
    // Closing holes shifts the later entries, so each remembered slot is written anew.
    for (size_t i = 0; i < _children.size(); ++i)
        _children[i]->_siblingSlot = static_cast<uint32_t>(i);
}

void Transform::AddChild(Transform& child) {
    child._siblingSlot = static_cast<uint32_t>(_children.size());
    _children.push_back(&child);
}

// The remembered slot is trusted only if the entry there is this child. When the child isn't found
// at all the list's size comes back, which callers must test before indexing.
size_t Transform::SlotOf(const Transform& child) const {
    const size_t i = child._siblingSlot;
    if (i < _children.size() && _children[i] == &child)
        return i;
    for (size_t j = _children.size(); j-- > 0;)
        if (_children[j] == &child)
            return j;
    return _children.size();
}

int Transform::GetSiblingIndex() const {
    if (!_parent)
        return 0;
    // Called for its side effect of closing holes: in [A, null, B], B sits in slot 2 but its index
    // is 1.
    _parent->children();
    return static_cast<int>(_parent->SlotOf(*this));
}

void Transform::SetSiblingIndex(int index) {
    if (!_parent)
        return;
    _parent->children();
    auto& sib = _parent->_children;
    const size_t from = _parent->SlotOf(*this);
    if (from == sib.size())
        return;
    sib.erase(sib.begin() + static_cast<std::ptrdiff_t>(from));
    // Clamped after the erase, so `index` is the final place: with five children, 99 becomes 4.
    const size_t to = static_cast<size_t>(std::clamp(index, 0, static_cast<int>(sib.size())));
    sib.insert(sib.begin() + static_cast<std::ptrdiff_t>(to), this);
    // Entries outside this range haven't shifted. Moving slot 1 to 3 renumbers 1, 2 and 3.
    for (size_t i = std::min(from, to); i <= std::max(from, to); ++i)
        sib[i]->_siblingSlot = static_cast<uint32_t>(i);
}

void Transform::SetAsLastSibling() {
    if (_parent)
        SetSiblingIndex(static_cast<int>(_parent->_children.size()));
}

bool Transform::IsChildOf(const Transform& ancestor) const {
    // Starts at this transform itself, so it counts as its own child; SetParent relies on that to
    // refuse a transform as its own parent.
    for (const Transform* t = this; t; t = t->_parent)
        if (t == &ancestor)
            return true;
    return false;
}

Transform* Transform::Find(std::string_view path) const {
    const size_t slash = path.find('/');
    const std::string_view head = path.substr(0, slash);
    for (Transform* child : _children) {
        if (!child || child->gameObject().name() != head)
            continue;
        if (slash == std::string_view::npos)
            return child;
        // When the rest of the path isn't under this child, the search goes on to later siblings
        // of the same name.
        if (Transform* t = child->Find(path.substr(slash + 1)))
            return t;
    }
    return nullptr;
}

// Unlinks from the parent but leaves local values and dirty flags alone; SetParent sees to those.
// When B leaves [A, B, C] the list is [A, null, C]; when C then leaves, the hole goes too and [A]
// remains.
void Transform::DetachFromParent(bool compact) {
    if (!_parent)
        return;
    Transform& parent = *_parent;
    auto& sib = parent._children;
    const size_t i = parent.SlotOf(*this);
    if (i + 1 == sib.size()) {
        sib.pop_back();
        // Holes left at the end go with it.
        while (!sib.empty() && !sib.back()) {
            sib.pop_back();
            --parent._holes;
        }
    } else if (i < sib.size()) {
        sib[i] = nullptr;
        ++parent._holes;
        if (compact && parent._holes * 2 > sib.size())
            parent.CompactChildren();
    }
    // After the hole count is settled, as the live count is the list's size less the holes.
    parent.ChildrenChanged();
    _parent = nullptr;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == _parent)
        return;
    // Parenting under one's own descendant would make a cycle.
    if (parent && parent->IsChildOf(*this)) {
        assert(!"SetParent would create a cycle");
        return;
    }
    // Read while the old parent is still linked, since a dirty value is worked out through it.
    const Vector3 worldPos = position();
    const Quaternion worldRot = rotation();
    const Vector3 worldScale = lossyScale();

    DetachFromParent();
    _parent = parent;
    if (parent) {
        parent->AddChild(*this);
        parent->ChildrenChanged();
    }

    if (worldPositionStays) {
        if (parent) {
            _localPosition = parent->InverseTransformPoint(worldPos);
            _localRotation = glm::normalize(glm::inverse(parent->rotation()) * worldRot);
            const Vector3 ps = parent->lossyScale();
            // Divides out the parent's scale: a world 6 under 2 becomes 3. An axis the parent
            // flattens to 0 gets 0 rather than a division by zero.
            _localScale = Vector3(ps.x != 0 ? worldScale.x / ps.x : 0.0f,
                                  ps.y != 0 ? worldScale.y / ps.y : 0.0f,
                                  ps.z != 0 ? worldScale.z / ps.z : 0.0f);
        } else {
            _localPosition = worldPos;
            _localRotation = worldRot;
            _localScale = worldScale;
        }
    }
    // Force the propagation even if this node was already dirty.
    _dirty = false;
    MarkDirty(true);
    gameObject().RefreshActivation();
}

void Transform::TakePlaceOf(Transform& other) {
    // Observers hold on to the transform itself: swap it before anything observes it.
    assert(!other._observer);
    _parent = other._parent;
    if (_parent) {
        // Takes over the very entry `other` had, so sibling order and the parent's counts don't
        // change.
        const size_t slot = _parent->SlotOf(other);
        if (slot < _parent->_children.size()) {
            _parent->_children[slot] = this;
            _siblingSlot = static_cast<uint32_t>(slot);
        }
    }
    // The list moves with its holes, so the children's remembered slots stay right and only their
    // parent pointers need changing.
    _children = std::move(other._children);
    _holes = other._holes;
    for (Transform* c : _children)
        if (c)
            c->_parent = this;
    other._parent = nullptr;
    other._children.clear();
    other._holes = 0;
    other.ChildrenChanged();
    ChildrenChanged();
    _localPosition = other._localPosition;
    _localRotation = other._localRotation;
    _localScale = other._localScale;
    // Makes MarkDirty go on to the children taken over, whose cached values may still be clean.
    _dirty = false;
    MarkDirty(true);
}

}  // namespace engine
