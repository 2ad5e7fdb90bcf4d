// Where an object is: parent, ordered children, local position, rotation and scale, with world
// values cached behind a dirty flag. Belongs to exactly one GameObject; never owns other objects.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/slab_pool.h"

namespace engine {

class GameObject;
class Transform;

enum class Space { World, Self };

// A system told whenever an observed transform's world placement changes (its own move or an
// ancestor's), so that it can visit just what moved. Must stop observing before the transform dies.
class TransformObserver {
public:
    // Called with the move complete; reading `t` here is cheap, its memory is at hand.
    // `rescaled` says whether its world scale may have changed too (a scale or a parent).
    virtual void TransformMoved(const Transform& t, uint32_t cookie, bool rescaled) = 0;
    // A run of transforms whose positions were set one after another (see PositionBatch), in
    // the order they moved, each as TransformMoved(t, t.observerCookie(), false) would be told.
    virtual void TransformsMoved(std::span<const Transform* const> moved);

protected:
    ~TransformObserver() = default;
};

class Transform {
public:
    explicit Transform(GameObject& owner) : _gameObject(&owner) {}
    virtual ~Transform() = default;
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    // Transforms come from their own slabs, in creation order, so that walks over the transforms
    // of many similar objects (the hair) stream through memory.
    static void* operator new(size_t size);
    static void operator delete(void* p, size_t size) noexcept;

    GameObject& gameObject() const { return *_gameObject; }

    // Hierarchy.
    Transform* parent() const { return _parent; }
    // Moves this transform under `parent` (null for the scene root), last among its siblings.
    // With worldPositionStays the world position, rotation and scale are kept; otherwise the
    // local values are kept.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    Transform& root();
    size_t childCount() const { return _childCount; }
    // Room for `count` children (holes included), so that children joining later take none.
    void ReserveChildren(size_t count) const { _children.reserve(count + _holes); }
    Transform* GetChild(size_t index) const { return children().at(index); }
    // From a pool: pick-ups and their parts are built by the hundred in play, each with a short
    // list, and room for them can then be set aside ahead.
    using ChildList = std::vector<Transform*, SlabAllocator<Transform*, Transform>>;
    const ChildList& children() const {
        if (_holes != 0)
            CompactChildren();
        return _children;
    }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    bool IsChildOf(const Transform& ancestor) const;
    // Child found by name, or by a path of names separated by '/'.
    Transform* Find(std::string_view path) const;

    // Local values.
    const Vector3& localPosition() const { return _localPosition; }
    const Quaternion& localRotation() const { return _localRotation; }
    const Vector3& localScale() const { return _localScale; }
    void SetLocalPosition(const Vector3& p);
    void SetLocalRotation(const Quaternion& q);
    void SetLocalScale(const Vector3& s);
    void SetLocalPositionAndRotation(const Vector3& p, const Quaternion& q);
    Vector3 localEulerAngles() const { return EulerAngles(_localRotation); }
    void SetLocalEulerAngles(const Vector3& degrees) { SetLocalRotation(Euler(degrees)); }

    // World values (cached; recomputed after a change to this transform or an ancestor).
    const Vector3& position() const {
        if (_dirty)
            RefreshPosition();
        return _worldPosition;
    }
    const Quaternion& rotation() const {
        if (_rotationDirty)
            RefreshRotation();
        return _worldRotation;
    }
    const Matrix4x4& localToWorldMatrix() const {
        if (_matrixDirty)
            ComposeMatrix();
        return _localToWorld;
    }
    // Whether the world matrix is the identity (brought up to date first).
    bool worldIsIdentity() const {
        localToWorldMatrix();
        return _worldIdentity;
    }
    // Cached until the transform or an ancestor moves.
    const Matrix4x4& worldToLocalMatrix() const {
        if (_inverseDirty) {
            _worldToLocal = glm::inverse(localToWorldMatrix());
            _inverseDirty = false;
        }
        return _worldToLocal;
    }
    // World scale, exact when no ancestor is rotated with non-uniform scale.
    Vector3 lossyScale() const;
    void SetPosition(const Vector3& p);
    void SetRotation(const Quaternion& q);
    void SetPositionAndRotation(const Vector3& p, const Quaternion& q);
    Vector3 eulerAngles() const { return EulerAngles(rotation()); }
    void SetEulerAngles(const Vector3& degrees) { SetRotation(Euler(degrees)); }

    // Axes in world space.
    Vector3 forward() const { return rotation() * Vectors::forward; }
    Vector3 right() const { return rotation() * Vectors::right; }
    Vector3 up() const { return rotation() * Vectors::up; }
    // Turns the object so that +z points along `direction` (ignored when it has no length).
    void SetForward(const Vector3& direction);

    // Conversions between this transform's local space and world space.
    Vector3 TransformPoint(const Vector3& p) const;
    Vector3 InverseTransformPoint(const Vector3& p) const;
    Vector3 TransformDirection(const Vector3& d) const { return rotation() * d; }
    Vector3 InverseTransformDirection(const Vector3& d) const;
    Vector3 TransformVector(const Vector3& v) const;

    // Relative moves.
    void Translate(const Vector3& delta, Space space = Space::Self);
    void Rotate(const Vector3& eulerDegrees, Space space = Space::Self);
    void LookAt(const Vector3& worldTarget, const Vector3& worldUp = Vectors::up);

    // Increases whenever the world placement of this transform changes (its own or an ancestor's);
    // systems compare it to see what moved.
    uint32_t changeStamp() const { return _changeStamp; }

    // One observer at a time (null for none); `cookie` is passed back on every change.
    void SetObserver(TransformObserver* observer, uint32_t cookie) {
        _observer = observer;
        _observerCookie = cookie;
    }
    TransformObserver* observer() const { return _observer; }
    uint32_t observerCookie() const { return _observerCookie; }

protected:
    // Called after the world placement changed; the interface layout overrides it.
    virtual void OnTransformChanged() {}
    // Takes over the hierarchy place and local values of `other`, which is left detached.
    void TakePlaceOf(Transform& other);

private:
    friend class GameObject;
    friend class Scene;
    friend class PositionBatch;
    friend struct TransformLayout;

    // Everything a move of a childless transform touches, and all the physics reads of it, fits
    // the first cache line (the vtable pointer included): walks over thousands of hair segments
    // then cost one line each. Each world value has its own dirty flag, so that reading the
    // position never writes the rotation's line.
    Transform* _parent = nullptr;
    TransformObserver* _observer = nullptr;
    Vector3 _localPosition{0.0f};
    mutable Vector3 _worldPosition{0.0f};
    uint32_t _observerCookie = 0;
    uint32_t _changeStamp = 0;
    uint32_t _childCount = 0;  // live children, kept here so moves need not open the vector
    mutable bool _dirty = true;
    mutable bool _rotationDirty = true;
    mutable bool _matrixDirty = true;
    mutable bool _inverseDirty = true;

    GameObject* _gameObject;
    // The world matrix is the identity (a container at the origin): children's world and local
    // positions are then the same, with no matrix product either way.
    mutable bool _worldIdentity = true;
    Quaternion _localRotation{1.0f, 0.0f, 0.0f, 0.0f};
    mutable Quaternion _worldRotation{1.0f, 0.0f, 0.0f, 0.0f};
    Vector3 _localScale{1.0f};
    // A child that leaves takes its entry with it only when it is the last one; elsewhere it
    // leaves a hole (null), closed up when the children are next read in order or when holes are
    // half the list. So a parent losing thousands of children at once (a dead character's hair)
    // pays for one pass, not one shift of the list per child.
    mutable ChildList _children;
    mutable uint32_t _holes = 0;
    // Where this transform is in its parent's list (holes keep every entry in place).
    uint32_t _siblingSlot = 0;
    mutable Matrix4x4 _localToWorld{1.0f};
    mutable Matrix4x4 _worldToLocal{1.0f};

    void RefreshPosition() const;
    void RefreshRotation() const;
    void ComposeMatrix() const;
    void MarkDirty(bool rescaled = false);
    // `compact` false leaves the parent's holes, however many, to a caller that closes them once
    // after a batch of detaches (a shed).
    void DetachFromParent(bool compact = true);
    void ChildrenChanged() { _childCount = static_cast<uint32_t>(_children.size()) - _holes; }
    void CompactChildren() const;
    // Appends `child` to the list and notes its place there.
    void AddChild(Transform& child);
    // The slot of `child` in the list: its note, checked, else a search.
    size_t SlotOf(const Transform& child) const;
};

// Sets the world positions of many transforms, as SetPosition on each would. A childless
// transform whose parent's world is the identity (or that has none, like every hair segment) is
// moved in place, and its observer is told of runs of such moves at once rather than one call a
// transform. Observers hear of every move in order; the last runs are told when the batch ends.
class PositionBatch {
public:
    PositionBatch() = default;
    PositionBatch(const PositionBatch&) = delete;
    PositionBatch& operator=(const PositionBatch&) = delete;
    ~PositionBatch() { Flush(); }

    void Set(Transform& t, const Vector3& p) { Set(t, p, _observer, _count); }
    // transforms[i] to positions[i], fetching the next transforms ahead so that walking
    // thousands of them (the hair) does not wait on memory one at a time.
    void SetAll(std::span<Transform* const> transforms, std::span<const Vector3> positions);
    // Tells the observer of the run so far.
    void Flush() { Tell(_observer, _count); }

private:
    static constexpr size_t kRun = 64;
    TransformObserver* _observer = nullptr;
    const Transform* _run[kRun];
    size_t _count = 0;

    // One move, the run's observer and length in the caller's hands: SetAll keeps them in
    // locals, where the members would be reloaded and stored again around every move.
    void Set(Transform& t, const Vector3& p, TransformObserver*& observer, size_t& count) {
        if (t._childCount != 0 || (t._parent && !t._parent->worldIsIdentity())) {
            Tell(observer, count);
            t.SetPosition(p);
            return;
        }
        const Vector3 v = p;  // read once: the stores below could alias it
        t._localPosition = v;
        t._worldPosition = v;  // the same, the parent's world being the identity
        t._dirty = false;
        t._matrixDirty = t._inverseDirty = true;  // a move leaves the world rotation as it was
        ++t._changeStamp;
        t.OnTransformChanged();
        if (!t._observer)
            return;
        if (t._observer != observer || count == kRun) {
            Tell(observer, count);
            observer = t._observer;
        }
        _run[count++] = &t;
    }
    // Tells `observer` of the first `count` transforms of the run (none when count is 0) and
    // starts the run again.
    void Tell(TransformObserver* observer, size_t& count) {
        if (count != 0)
            observer->TransformsMoved({_run, count});
        count = 0;
    }
};

// transforms[i] to positions[i] through one PositionBatch (see SetAll).
void SetPositions(std::span<Transform* const> transforms, std::span<const Vector3> positions);

}  // namespace engine
