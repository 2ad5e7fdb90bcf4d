#include "match/pool_manager.h"

#include "engine/core/log.h"
#include "items/scoring.h"
#include "match/object_pool.h"

namespace match {

void PoolManager::Awake() {
    _instance = this;
}

void PoolManager::OnDestroy() {
    if (_instance == this)
        _instance = nullptr;
}

items::Scoring* PoolManager::GetScoring() {
    if (!references.ScoringPool) {
        engine::Log::Error("pool holder '{}' has no popup pool", name());
        return nullptr;
    }
    engine::GameObject* go = references.ScoringPool->GetNext();
    if (!go)
        return nullptr;
    auto* popup = go->GetComponent<items::Scoring>();
    if (!popup) {
        engine::Log::Error("popup pool object '{}' has no score popup", go->name());
        // Hand it straight back rather than leave it active and lost.
        go->SetActive(false);
    }
    return popup;
}

}  // namespace match
