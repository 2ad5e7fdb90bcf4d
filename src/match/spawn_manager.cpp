#include "match/spawn_manager.h"

#include <algorithm>
#include <cmath>

#include "contestants/bot_controller.h"
#include "contestants/character.h"
#include "contestants/character_model.h"
#include "contestants/contestant_tag.h"
#include "contestants/hair.h"
#include "engine/core/layers.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/time/time.h"
#include "engine/tween/tween.h"
#include "items/collectable.h"
#include "match/bot_names.h"
#include "match/game_manager.h"
#include "match/match_events.h"
#include "utils/fisher_yates_random.h"

namespace match {

using contestants::Character;

void SpawnManager::Awake() {
    _instance = this;
    _maskLayer = engine::LayerMask::GetMask({"Character", "Collectable", "Hair"});
    // Pick-ups made ahead, while the match loads: a big death's drop then wakes parked ones
    // instead of building hundreds in its frame. Stocking draws nothing and is seen by nothing.
    references.CollectableTemplate.Stock(CollectableStock());
    ReserveRestock();
}

void SpawnManager::ReserveRestock() {
    // Room for the top-up of a whole stock beyond what is parked: a top-up then takes no fresh
    // memory, and neither do the top-ups after a cut's few pick-ups, which take from this room.
    const size_t stock = CollectableStock();
    references.CollectableTemplate.ReserveStock(2 * stock);
}

size_t SpawnManager::CollectableStock() {
    return kStockedPerContestant *
           static_cast<size_t>(std::max(0, GameManager::Constants().PlayerCount));
}

void SpawnManager::Restock() {
    // A few a frame: a frame pays for a few copies' building, not a drop's worth.
    const size_t want = CollectableStock();
    const size_t parked = references.CollectableTemplate.parkedCount();
    if (parked >= want)
        _restock = false;
    else
        references.CollectableTemplate.Stock(std::min(want, parked + kRestockedPerFrame));
}

void SpawnManager::OnDestroy() {
    if (_instance == this)
        _instance = nullptr;
}

void SpawnManager::Start() {
    SpawnPlayers();
    MatchEvents::Emit(ContestantsSpawned{_playerList});
    StartCoroutine(InitialScatter());
}

engine::Vector3 SpawnManager::GetRandomPosition() const {
    const engine::Vector2 d = engine::Random::insideUnitCircle();
    const float r = GameManager::Instance() ? GameManager::Instance()->MapSize() - 2.0f
                                            : GameManager::Constants().MapSize - 2.0f;
    return {d.x * r, 0.0f, d.y * r};
}

bool SpawnManager::SpotIsFree(const engine::Vector3& p, float radius) const {
    return !engine::Physics::CheckSphere(p, radius, _maskLayer);
}

void SpawnManager::SpawnPlayers() {
    const Constants& c = GameManager::Constants();
    std::vector<Skins::SkinDatas> looks = references.Skins.SkinColors;
    utils::FisherYatesRandom::Fisher_Yates_CardDeck_Shuffle(looks);
    if (looks.empty() || references.Skins.Models.empty()) {
        engine::Log::Error("the look catalogue needs at least one look and one body model");
        return;
    }
    // The forced look is the player's, and goes to the front of the deck: bots draw from the
    // rest, so none wears the player's look while there are looks enough for everyone.
    for (size_t i = looks.size(); i-- > 0;)
        if (looks[i].ForceColor) {
            std::swap(looks[0], looks[i]);
            break;
        }

    const std::string difficulty = CurrentDifficulty();
    for (int playerID = 0; playerID < c.PlayerCount; ++playerID) {
        engine::Vector3 p;
        bool placed = false;
        // Roomy spots first, so that no one starts within a couple of seconds' run of a rival's
        // head start; a crowded arena falls back to the tight spacing.
        for (const float radius : {kRoomySpotRadius, kSpotRadius})
            for (int attempt = 0; attempt < 50 && !placed; ++attempt) {
                p = GetRandomPosition();
                placed = SpotIsFree(p, radius);
            }
        // The rest of the game needs a local player, so it is placed even on a crowded floor.
        if (!placed && playerID != 0)
            continue;

        engine::GameObject& body = references.CharacterTemplate.Instantiate(p, engine::Identity());
        Character* character = body.GetComponent<Character>();
        if (!character) {
            engine::Log::Error("the character template has no Character");
            return;
        }
        // More contestants than looks wear the looks again rather than fail.
        const Skins::SkinDatas& look = looks[static_cast<size_t>(playerID) % looks.size()];
        const std::string name = playerID == 0 ? std::string("Player") : BotNames::GetRandomName();
        contestants::TagIndicator* indicator = nullptr;
        if (references.OffScreenIndicatorTemplate) {
            engine::GameObject& ind = references.OffScreenIndicatorTemplate.Instantiate(
                references.OffScreenIndicatorContainer);
            indicator = ind.GetComponent<contestants::TagIndicator>();
        }
        const auto& models = references.Skins.Models;
        engine::GameObject& modelObject =
            models[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(models.size())))]
                .Instantiate();
        contestants::CharacterModel* model =
            modelObject.GetComponent<contestants::CharacterModel>();
        if (!model)
            model = &modelObject.AddComponent<contestants::CharacterModel>();
        character->Init(playerID, playerID != 0, look, name, p, *model, indicator);
        if (playerID != 0)
            if (auto* bot = body.GetComponent<contestants::BotController>())
                bot->SetProfile(references.Bots.ProfileFor(difficulty, playerID),
                                references.Bots.HeadStartFor(difficulty));
        _playerList.push_back(character);
        // Bodies placed so far must block the next spots at once.
        engine::Physics::SyncTransforms();
    }
}

engine::Coroutine SpawnManager::InitialScatter() {
    co_await engine::WaitForEndOfFrame{};
    for (int i = 0; i < GameManager::Constants().CollectableInitCount; ++i)
        SpawnCollectable(true);
}

void SpawnManager::SpawnCollectable(bool init) {
    engine::Vector3 p;
    bool found = false;
    for (int attempt = 0; attempt < 50 && !found; ++attempt) {
        p = GetRandomPosition();
        found = SpotIsFree(p, 2.0f);
    }
    if (!found)
        return;
    const Constants& c = GameManager::Constants();
    if (!init && engine::Random::value() <= c.ScissorsSpawnCoeff) {
        engine::GameObject& s = references.CollectableScissorsTemplate.Instantiate(
            p, engine::Identity(), references.CollectableContainer);
        s.transform().SetLocalScale(engine::Vector3(0.0f));
        engine::Tween::Scale(s.transform(), engine::Vector3(1.0f), 0.35f)
            .SetEase(engine::Ease::OutBack);
        return;
    }
    engine::GameObject& go = references.CollectableTemplate.Instantiate(
        p, engine::Identity(), references.CollectableContainer);
    GameManager* gm = GameManager::Instance();
    if (auto* col = go.GetComponent<items::Collectable>(); col && gm && gm->Player())
        col->SetColor(gm->Player()->GetSkinTexture());
    ++_collectableCount;
    if (!init) {
        go.transform().SetLocalScale(engine::Vector3(0.0f));
        engine::Tween::Scale(go.transform(), engine::Vector3(1.0f), 0.35f)
            .SetEase(engine::Ease::OutBack);
    }
    // Later spawns in the same frame must see this one.
    engine::Physics::SyncTransforms();
}

void SpawnManager::Update() {
    if (_restock)
        Restock();
    GameManager* gm = GameManager::Instance();
    if (!gm || gm->State() != GameManager::STATES::GAME)
        return;
    const Constants& c = GameManager::Constants();
    if (_collectableCount >= c.CollectableMaxCount)
        return;
    const float now = engine::Time::time();
    if (_nextCollectableSpawnTime == 0.0f)
        _nextCollectableSpawnTime = now + c.CollectableSpawnTime;
    if (now >= _nextCollectableSpawnTime) {
        SpawnCollectable(false);
        _nextCollectableSpawnTime = 0.0f;
    }
}

void SpawnManager::SpawnCollectables(const std::vector<contestants::Hair*>& list,
                                     const std::shared_ptr<engine::Texture>& texture) {
    const Constants& c = GameManager::Constants();
    const int k = static_cast<int>(std::ceil(1.0f / c.HairGap));
    // The lost hair is cold by now: each drop's segment is asked for a few drops ahead, in
    // stages (the segment, its object, its transform), so that the misses overlap.
    constexpr size_t kSegments = 12, kObjects = 8, kTransforms = 4;
    const size_t step = static_cast<size_t>(std::max(1, k));
    const size_t n = list.size();
    for (size_t i = 0; i < n; ++i) {
        if (static_cast<int>(i) % k != 0)
            continue;
        if (i + kSegments * step < n)
            __builtin_prefetch(list[i + kSegments * step]);
        if (i + kObjects * step < n)
            __builtin_prefetch(&list[i + kObjects * step]->gameObject());
        if (i + kTransforms * step < n) {
            const auto* t =
                reinterpret_cast<const char*>(&list[i + kTransforms * step]->transform());
            for (size_t at = 0; at < sizeof(engine::Transform); at += 64)
                __builtin_prefetch(t + at);
        }
        const engine::Vector3 sp = list[i]->transform().position();
        engine::GameObject& go = references.CollectableTemplate.Instantiate(
            {sp.x, 0.0f, sp.z}, engine::Identity(), references.CollectableContainer);
        if (auto* col = go.GetComponent<items::Collectable>())
            col->SetColor(texture);
        auto& body = go.AddComponent<engine::Rigidbody>();
        body.SetConstraints(engine::kFreezePositionY | engine::kFreezeRotation);
        body.SetDrag(c.CollectableDieDrag);
        const float rx = engine::Random::Range(-1.0f, 1.0f);
        const float rz = engine::Random::Range(-1.0f, 1.0f);
        body.AddForce(engine::Vector3(rx, 0.0f, rz) * c.CollectableDieForce,
                      engine::ForceMode::Impulse);
        go.transform().SetLocalScale(engine::Vector3(0.0f));
        engine::Tween::Scale(go.transform(), engine::Vector3(1.0f), 0.35f)
            .SetEase(engine::Ease::OutBack);
    }
    // The drop took from the stock; the next frames make it up again.
    _restock = true;
}

engine::Vector3 SpawnManager::GetClearPosition() const {
    for (int attempt = 0; attempt < 500; ++attempt) {
        const engine::Vector3 p = GetRandomPosition();
        if (SpotIsFree(p, 2.0f))
            return p;
    }
    return engine::Vector3(0.0f);
}

Character* SpawnManager::GetPlayer(int playerID) const {
    if (playerID < 0 || playerID >= static_cast<int>(_playerList.size()))
        return nullptr;
    return _playerList[static_cast<size_t>(playerID)];
}

}  // namespace match
