// The spawner: creates the contestants with their looks, names, drivers, tags and indicators,
// scatters the pick-ups and adds timed ones, drops pick-ups where hair was lost, and answers
// requests for free spots. Holds the contestant list the rest of the game iterates.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/prefab.h"
#include "engine/time/coroutine.h"
#include "match/bot_profiles.h"
#include "match/skins.h"

namespace engine {
class Collider;
class Texture;
}  // namespace engine

namespace contestants {
class Character;
class Hair;
}  // namespace contestants

namespace match {

class SpawnManager : public engine::Component {
public:
    struct EditorReferences {
        engine::Prefab CharacterTemplate;
        engine::Prefab HairTemplate;
        engine::Prefab CollectableTemplate;
        engine::Prefab CollectableScissorsTemplate;
        engine::Transform* CollectableContainer = nullptr;
        match::Skins Skins;
        // Bot personalities and difficulties; empty: every bot plays the plain logic.
        match::BotCatalogue Bots;
        engine::Prefab OffScreenIndicatorTemplate;
        engine::Transform* OffScreenIndicatorContainer = nullptr;
    };
    EditorReferences references;

    static SpawnManager* Instance() { return _instance; }

    // The contestants in creation order (playerID 0 first); the dead stay listed.
    const std::vector<contestants::Character*>& Characters() const { return _playerList; }
    int collectableCount() const { return _collectableCount; }

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    engine::Vector3 GetRandomPosition() const;
    // A random free spot in the arena, or (0, 0, 0) when 500 tries found none.
    engine::Vector3 GetClearPosition() const;
    // Pick-ups dropped where the segments of `list` lay: one per ceil(1 / HairGap) segments.
    void SpawnCollectables(const std::vector<contestants::Hair*>& list,
                           const std::shared_ptr<engine::Texture>& texture);
    // Sets aside the memory the stock's top-up will take after a death's drop (in the death's
    // frame, which may take fresh memory; the top-up's frames then take none).
    void ReserveRestock();
    contestants::Character* GetPlayer(int playerID) const;
    void SpawnPlayers();
    void SpawnCollectable(bool init);

    // Free room round a contestant's spot: first sought roomy (several seconds' run from every
    // other body and its coiled head start), then as tight as the arena allows.
    static constexpr float kRoomySpotRadius = 40.0f;
    static constexpr float kSpotRadius = 10.0f;
    // Pick-ups stocked before play for each contestant: the longest hair of a 64-contestant
    // match drops about 1,150 at once.
    static constexpr size_t kStockedPerContestant = 24;
    // How many a frame the stock is made up by after drops took from it.
    static constexpr size_t kRestockedPerFrame = 16;

private:
    static inline SpawnManager* _instance = nullptr;

    std::vector<contestants::Character*> _playerList;
    uint32_t _maskLayer = 0;
    float _nextCollectableSpawnTime = 0.0f;
    int _collectableCount = 0;
    bool _restock = false;  // drops took from the stock of pick-ups

    static size_t CollectableStock();
    void Restock();

    engine::Coroutine InitialScatter();
    bool SpotIsFree(const engine::Vector3& p, float radius) const;
};

}  // namespace match
