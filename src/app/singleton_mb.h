// A component base that finds the one live component of its concrete type in the scene, on demand.
// It never creates one, and warns when the scene holds several.
#pragma once

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <typeinfo>

#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"

namespace app {

// The type's name without namespaces, as a person reads it ("GameManager").
template <class T>
std::string ShortTypeName() {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(typeid(T).name(), nullptr, nullptr, &status), std::free);
    std::string name = status == 0 && demangled ? demangled.get() : typeid(T).name();
    const size_t colon = name.rfind("::");
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

template <class T>
class SingletonMB : public engine::Component {
public:
    // The live component of type T: the cached one, else the first active one in the scene.
    static T* Instance() {
        std::lock_guard<std::mutex> guard(_lock);
        if (T* cached = _instance.get())
            return cached;
        if (!engine::Engine::HasCurrent() || !engine::Engine::Current().scenes().hasActiveScene())
            return nullptr;
        const std::vector<T*> found =
            engine::Engine::Current().activeScene().FindObjectsOfType<T>();
        _instance = found.empty() ? nullptr : found.front();
        if (found.size() > 1)
            engine::Log::Warning("Il y a plusieurs managers du meme type sur la scène : {}",
                                 ShortTypeName<T>());
        return _instance.get();
    }

    // Activates or deactivates the object that carries the instance, when there is one.
    static void SetActive(bool _Active) {
        if (T* instance = _instance.get())
            instance->gameObject().SetActive(_Active);
    }

    void OnDestroy() override { OnDestroySpecific(); }

protected:
    // Stores `value` as the instance, unchecked.
    static void SetInstance(T* value) { _instance = value; }
    virtual void OnDestroySpecific() {}

private:
    static inline engine::Ref<T> _instance;
    static inline std::mutex _lock;
};

}  // namespace app
