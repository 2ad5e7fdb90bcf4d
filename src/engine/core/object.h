// Base of everything the scene owns (game objects and components), and Ref<T>: a handle that reads
// as empty once its target is destroyed. Objects never free themselves; the scene does.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace engine {

class Object {
public:
    Object() : _alive(std::make_shared<char>(0)) {}
    virtual ~Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    const std::string& name() const { return _name; }
    void SetName(std::string_view name) { _name = name; }

    // False once the object has been destroyed (at the end of the frame, or at once).
    bool IsAlive() const { return _alive != nullptr; }
    // True from the moment Destroy was asked for, even while the object still lives this frame.
    bool IsDestroyRequested() const { return _destroyRequested; }

    // The liveness token that Ref<T> watches.
    std::weak_ptr<const void> AliveToken() const { return _alive; }

protected:
    std::string _name;

private:
    friend class Scene;
    std::shared_ptr<char> _alive;
    bool _destroyRequested = false;

    void MarkDestroyed() { _alive.reset(); }
};

// A reference that may outlive its target. Reads as null once the target is destroyed, exactly
// like a "missing or destroyed" check wants.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : _ptr(target) {
        if (target) _token = static_cast<const Object*>(target)->AliveToken();
    }
    Ref(T& target) : Ref(&target) {}
    template <class U>
        requires std::is_convertible_v<U*, T*>
    Ref(const Ref<U>& other) : Ref(other.get()) {}

    T* get() const { return _token.expired() ? nullptr : _ptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }
    void Reset() {
        _ptr = nullptr;
        _token.reset();
    }

private:
    T* _ptr = nullptr;
    std::weak_ptr<const void> _token;
};

// True when `r` names a live object.
template <class T>
bool IsValid(const Ref<T>& r) {
    return static_cast<bool>(r);
}

}  // namespace engine
