// Base of everything the scene owns (game objects and components), and Ref<T>: a handle that reads
// as empty once its target is destroyed. Objects never free themselves; the scene does.
// Main thread only: the liveness count is deliberately not atomic.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "engine/core/slab_pool.h"

namespace engine {

// Shared between an object and the references to it; outlives the object while referenced.
// Blocks come from a free list, so referencing a new object in play (a pick-up touched, a tween's
// target) takes no fresh memory once as many have been made as ever lived at once.
struct AliveBlock {
    uint32_t refs = 1;
    bool alive = true;

    static void* operator new(std::size_t size) { return PoolOf<AliveBlock, 8>().Allocate(size); }
    static void operator delete(void* p, std::size_t size) {
        PoolOf<AliveBlock, 8>().Release(p, size);
    }

    void Retain() { ++refs; }
    void Release() {
        if (--refs == 0)
            delete this;
    }
};

class Object {
public:
    Object() = default;
    virtual ~Object() {
        if (AliveBlock* b = block()) {
            b->alive = false;
            b->Release();
        }
    }
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // False once the object has been destroyed (at the end of the frame, or at once).
    bool IsAlive() const { return !(_word & kDestroyed); }
    // True from the moment Destroy was asked for, even while the object still lives this frame.
    bool IsDestroyRequested() const { return _word & kDestroyRequested; }

    // Made on the first reference: most objects (hair segments, pick-up parts) never get one.
    // The flags live in the object itself, so a big batch of creations and destructions neither
    // allocates a block each nor misses the cache on it.
    AliveBlock* aliveBlock() const {
        if (!block()) {
            auto* b = new AliveBlock();
            b->alive = IsAlive();
            _word |= reinterpret_cast<uintptr_t>(b);
        }
        return block();
    }

private:
    friend class Scene;
    // The block's address with the two flags in its low bits (a block is at least 4-aligned), so
    // that a component's base stays 32 bytes.
    static constexpr uintptr_t kDestroyed = 1, kDestroyRequested = 2, kFlags = 3;
    static_assert(alignof(AliveBlock) >= 4);
    mutable uintptr_t _word = 0;

    AliveBlock* block() const { return reinterpret_cast<AliveBlock*>(_word & ~kFlags); }
    void MarkDestroyed() {
        _word |= kDestroyed;
        if (AliveBlock* b = block())
            b->alive = false;
    }
    void MarkDestroyRequested() { _word |= kDestroyRequested; }
    void ClearDestroyRequested() { _word &= ~kDestroyRequested; }
    // For an object taken out of play but kept for reuse: references taken so far read empty, as
    // after a destroy, and later ones name the object afresh. A block no reference holds stays.
    void ForgetReferences() {
        AliveBlock* b = block();
        if (!b || b->refs == 1)
            return;
        b->alive = false;
        b->Release();
        _word &= kFlags;
    }
};

// A reference that may outlive its target. Reads as null once the target is destroyed, exactly
// like a "missing or destroyed" check wants.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : _ptr(target) {
        if (target) {
            _block = static_cast<const Object*>(target)->aliveBlock();
            _block->Retain();
        }
    }
    Ref(T& target) : Ref(&target) {}
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) : Ref(other.get()) {}
    Ref(const Ref& o) : _ptr(o._ptr), _block(o._block) {
        if (_block)
            _block->Retain();
    }
    Ref(Ref&& o) noexcept : _ptr(o._ptr), _block(o._block) {
        o._ptr = nullptr;
        o._block = nullptr;
    }
    Ref& operator=(Ref o) noexcept {
        std::swap(_ptr, o._ptr);
        std::swap(_block, o._block);
        return *this;
    }
    ~Ref() {
        if (_block)
            _block->Release();
    }

    T* get() const { return _block && _block->alive ? _ptr : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }
    void Reset() { *this = Ref(); }

private:
    T* _ptr = nullptr;
    AliveBlock* _block = nullptr;
};

// True when `r` names a live object.
template <class T>
bool IsValid(const Ref<T>& r) {
    return static_cast<bool>(r);
}

}  // namespace engine
