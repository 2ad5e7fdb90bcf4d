// A list of listeners a control calls when something happens to it (a button's click, an
// indicator entering the screen). Listeners may add or remove listeners while being called;
// the change applies from the next call. It never checks what a listener captured: a listener
// that captures an object must not outlive it (or must check a Ref).
#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace engine {

template <class... Args>
class UiEvent {
public:
    using Listener = std::function<void(Args...)>;
    using Id = uint64_t;

    Id AddListener(Listener listener) {
        const Id id = ++_lastId;
        _listeners.push_back({id, std::move(listener)});
        return id;
    }
    void RemoveListener(Id id) {
        std::erase_if(_listeners, [id](const Entry& e) { return e.id == id; });
    }
    void RemoveAllListeners() { _listeners.clear(); }
    size_t listenerCount() const { return _listeners.size(); }

    // Calls every listener in the order added.
    void Invoke(Args... args) const {
        const std::vector<Entry> snapshot = _listeners;
        for (const Entry& e : snapshot)
            if (e.listener)
                e.listener(args...);
    }

private:
    struct Entry {
        Id id;
        Listener listener;
    };
    std::vector<Entry> _listeners;
    Id _lastId = 0;
};

}  // namespace engine
