// A pool of inactive copies of one template, handed out by activation and freed by whoever uses
// them deactivating them. The pool never reclaims an object itself.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/prefab.h"

namespace match {

class ObjectPool : public engine::Component {
public:
    // The template the pool copies (an editor reference).
    engine::Prefab templateObject;
    int initialSize = 24;
    int reallocationSize = 24;

    void Start() override;

    // The next free object, activated; the pool grows by reallocationSize when its probing finds
    // none. Null only when the pool cannot grow (no template, or reallocationSize below 1).
    engine::GameObject* GetNext();
    // The next free object's T. An object without one is logged, naming `what`, and handed
    // straight back rather than left active and lost.
    template <class T>
    T* GetNext(const char* what) {
        engine::GameObject* go = GetNext();
        if (!go)
            return nullptr;
        if (T* component = go->GetComponent<T>())
            return component;
        HandBack(*go, what);
        return nullptr;
    }
    // One pass of the same probing, never growing: null when nothing was found.
    engine::GameObject* GetNextWhithoutReallocate();
    // Deactivates every pooled object.
    void ResetAll();

    const std::vector<engine::Ref<engine::GameObject>>& pool() const { return _pool; }
    int poolSize() const { return _poolSize; }

private:
    void HandBack(engine::GameObject& go, const char* what);

    std::vector<engine::Ref<engine::GameObject>> _pool;
    int _poolSize = 0;
    int _index = -1;

    void Reallocate();
    engine::Ref<engine::GameObject> MakeOne();
    // Probes with a step that grows by one each time; null when no probe finds a free object.
    engine::GameObject* Probe();
};

}  // namespace match
