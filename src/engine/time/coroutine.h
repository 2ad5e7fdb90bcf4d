// Waiting routines as C++20 coroutines: a member function returning Coroutine may co_await
// WaitForSeconds, WaitForSecondsRealtime, NextFrame, WaitForEndOfFrame or WaitUntil. The engine
// resumes them in the frame's phases; they never run on another thread.
#pragma once

#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <experimental/coroutine>  // older libc++ (the browser toolchain's) has only this one
#endif
#include <cstddef>
#include <exception>
#include <functional>
#include <utility>

namespace engine {

// The coroutine library's namespace on this toolchain.
#if __has_include(<coroutine>)
namespace coro = std;
#else
namespace coro = std::experimental;
#endif

// Resume at phase 6 of the first frame whose game time has advanced by `seconds`.
struct WaitForSeconds {
    float seconds;
};
// The same in unscaled (real) time.
struct WaitForSecondsRealtime {
    float seconds;
};
// Resume at phase 6 of the next frame.
struct NextFrame {};
// Resume at phase 10 of this frame (or of the next one when already past it).
struct WaitForEndOfFrame {};
// Resume at phase 6 of the first frame (this one included) in which `condition` holds.
struct WaitUntil {
    std::function<bool()> condition;
};

enum class WaitKind { None, Seconds, Realtime, NextFrame, EndOfFrame, Until };

class Coroutine {
public:
    struct promise_type {
        WaitKind wait = WaitKind::None;
        double dueTime = 0.0;  // for Seconds (game time) and Realtime (unscaled time)
        int frame = 0;         // frame of the request, for NextFrame and EndOfFrame
        std::function<bool()> condition;

        Coroutine get_return_object() {
            return Coroutine(coro::coroutine_handle<promise_type>::from_promise(*this));
        }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        // A routine that throws is a programmer's error: stop the game loudly.
        void unhandled_exception() { std::terminate(); }
        // Routines start by the dozen in play (a burst's clean-up each): their frames come from
        // a free list, not the heap.
        static void* operator new(std::size_t size);
        static void operator delete(void* p, std::size_t size);

        coro::suspend_always await_transform(WaitForSeconds w);
        coro::suspend_always await_transform(WaitForSecondsRealtime w);
        coro::suspend_always await_transform(NextFrame);
        coro::suspend_always await_transform(WaitForEndOfFrame);
        coro::suspend_always await_transform(WaitUntil w);
    };
    using Handle = coro::coroutine_handle<promise_type>;

    Coroutine() = default;
    explicit Coroutine(Handle h) : _handle(h) {}
    Coroutine(Coroutine&& o) noexcept : _handle(std::exchange(o._handle, {})) {}
    Coroutine& operator=(Coroutine&& o) noexcept {
        if (this != &o) {
            if (_handle)
                _handle.destroy();
            _handle = std::exchange(o._handle, {});
        }
        return *this;
    }
    ~Coroutine() {
        if (_handle)
            _handle.destroy();
    }

    // Hands the frame to the scheduler.
    Handle Release() { return std::exchange(_handle, {}); }
    explicit operator bool() const { return static_cast<bool>(_handle); }

private:
    Handle _handle;
};

}  // namespace engine
