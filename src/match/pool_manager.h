// Holds the pools of short-lived objects the scene hands out; for now the score popups. One per
// scene; never frees what it hands out (the popups free themselves).
#pragma once

#include "engine/core/component.h"

namespace items {
class Scoring;
}

namespace match {

class ObjectPool;

class PoolManager : public engine::Component {
public:
    struct EditorReferences {
        ObjectPool* ScoringPool = nullptr;
    };
    EditorReferences references;

    static PoolManager* Instance() { return _instance; }

    void Awake() override;
    void OnDestroy() override;

    // A free popup, activated, for the caller to place and start; null (logged) when the pool
    // is missing or its template has no popup.
    items::Scoring* GetScoring();

private:
    static inline PoolManager* _instance = nullptr;
};

}  // namespace match
