/*
 * Hands out inactive copies of a template by switching them on, and makes more when probing finds
 * none. An object counts as free when it is inactive, so users return one by deactivating it.
 * Probe searches, Reallocate grows, and GetNext alternates the two until one succeeds or growth
 * stops.
 */
#include "match/object_pool.h"

#include "engine/core/log.h"

namespace match {

void ObjectPool::Start() {
    // GetNext may have filled the pool before Start; it is not filled twice.
    if (_pool.empty())
        Reallocate();
    _poolSize = static_cast<int>(_pool.size());
}

engine::Ref<engine::GameObject> ObjectPool::MakeOne() {
    engine::GameObject& go = templateObject.Instantiate(&transform());
    go.SetActive(false);
    return engine::Ref<engine::GameObject>(go);
}

void ObjectPool::Reallocate() {
    if (!templateObject) {
        engine::Log::Error("pool '{}' has no template to copy", name());
        return;
    }
    if (_pool.empty()) {
        for (int i = 0; i < initialSize; ++i)
            _pool.push_back(MakeOne());
    } else {
        const size_t old = _pool.size();
        // With 24 objects and a reallocationSize of 24, slots 47 down to 24 are filled. A negative
        // size counts as 0 and adds nothing.
        _pool.resize(old + static_cast<size_t>(std::max(reallocationSize, 0)));
        // The new slots are filled from the last one backward.
        for (size_t i = _pool.size(); i-- > old;)
            _pool[i] = MakeOne();
    }
    _poolSize = static_cast<int>(_pool.size());
}

engine::GameObject* ObjectPool::Probe() {
    for (int i = 1; i < _poolSize; ++i) {
        // The search resumes from the last index with steps of 1, 2, 3 and so on: a fresh pool of
        // 24 tries slots 0, 2, 5, 9. Slots can be skipped, so null does not prove that every
        // object is in use.
        _index = (_index + i) % _poolSize;
        engine::GameObject* go = _pool[static_cast<size_t>(_index)].get();
        if (go && !go->activeSelf()) {
            go->SetActive(true);
            return go;
        }
    }
    return nullptr;
}

engine::GameObject* ObjectPool::GetNext() {
    for (;;) {
        if (engine::GameObject* go = Probe())
            return go;
        const int before = _poolSize;
        Reallocate();
        // A pool that cannot grow would probe forever.
        if (_poolSize == before) {
            engine::Log::Error("pool '{}' is full and cannot grow", name());
            return nullptr;
        }
    }
}

void ObjectPool::HandBack(engine::GameObject& go, const char* what) {
    engine::Log::Error("pool '{}': object '{}' has no {}", name(), go.name(), what);
    go.SetActive(false);
}

engine::GameObject* ObjectPool::GetNextWhithoutReallocate() {
    return Probe();
}

void ObjectPool::ResetAll() {
    for (auto& ref : _pool)
        if (ref)
            ref->SetActive(false);
}

}  // namespace match
