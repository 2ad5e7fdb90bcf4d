// A move-only callable wrapper that keeps callables of up to `Capacity` bytes inside itself, and
// only bigger ones on the heap: what a frame makes and drops by the dozen (a tween's start and its
// per-step setter) then takes no fresh memory. Calls through one function pointer, like
// std::function; unlike it, the call is not const, so a callable may move out what it captured.
#pragma once

#include <cstddef>
#include <functional>
#include <new>
#include <type_traits>
#include <utility>

namespace engine {

template <class Signature, std::size_t Capacity>
class SmallFunction;

template <class R, class... Args, std::size_t Capacity>
class SmallFunction<R(Args...), Capacity> {
public:
    SmallFunction() = default;
    SmallFunction(std::nullptr_t) {}
    template <class F, class D = std::decay_t<F>>
    requires(!std::is_same_v<D, SmallFunction> && std::is_invocable_r_v<R, D&, Args...>)
        SmallFunction(F&& f) {
        if constexpr (std::is_pointer_v<D> || std::is_member_pointer_v<D> ||
                      std::is_same_v<D, std::function<R(Args...)>>) {
            if (!f)
                return;  // an empty one stays empty
        }
        if constexpr (kInline<D>) {
            ::new (static_cast<void*>(_storage)) D(std::forward<F>(f));
            _ops = &kInlineOps<D>;
        } else {
            ::new (static_cast<void*>(_storage)) D*(new D(std::forward<F>(f)));
            _ops = &kHeapOps<D>;
        }
    }
    SmallFunction(SmallFunction&& o) noexcept { TakeFrom(o); }
    SmallFunction& operator=(SmallFunction&& o) noexcept {
        if (this != &o) {
            Reset();
            TakeFrom(o);
        }
        return *this;
    }
    SmallFunction& operator=(std::nullptr_t) {
        Reset();
        return *this;
    }
    SmallFunction(const SmallFunction&) = delete;
    SmallFunction& operator=(const SmallFunction&) = delete;
    ~SmallFunction() { Reset(); }

    R operator()(Args... args) { return _ops->call(_storage, std::forward<Args>(args)...); }
    explicit operator bool() const { return _ops != nullptr; }

private:
    struct Ops {
        R (*call)(void*, Args&&...);
        void (*move)(void* from, void* to);  // into empty storage; `from` is left destroyed
        void (*destroy)(void*);
    };
    template <class D>
    static constexpr bool kInline =
        sizeof(D) <= Capacity &&
        alignof(D) <= alignof(std::max_align_t) && std::is_nothrow_move_constructible_v<D>;
    template <class D>
    static constexpr Ops kInlineOps = {
        [](void* s, Args&&... a) -> R {
            return std::invoke(*static_cast<D*>(s), std::forward<Args>(a)...);
        },
        [](void* from, void* to) {
            ::new (to) D(std::move(*static_cast<D*>(from)));
            static_cast<D*>(from)->~D();
        },
        [](void* s) { static_cast<D*>(s)->~D(); },
    };
    template <class D>
    static constexpr Ops kHeapOps = {
        [](void* s, Args&&... a) -> R {
            return std::invoke(**static_cast<D**>(s), std::forward<Args>(a)...);
        },
        [](void* from, void* to) { ::new (to) D*(*static_cast<D**>(from)); },
        [](void* s) { delete *static_cast<D**>(s); },
    };

    void TakeFrom(SmallFunction& o) {
        if (!o._ops)
            return;
        o._ops->move(o._storage, _storage);
        _ops = o._ops;
        o._ops = nullptr;
    }
    void Reset() {
        if (_ops) {
            const Ops* ops = _ops;
            _ops = nullptr;
            ops->destroy(_storage);
        }
    }

    alignas(std::max_align_t) unsigned char _storage[Capacity < sizeof(void*) ? sizeof(void*)
                                                                              : Capacity];
    const Ops* _ops = nullptr;
};

}  // namespace engine
