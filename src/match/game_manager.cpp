/*
 * Runs one match through HOME, GAME and GAMEOVER, reporting its steps through MatchEvents.
 * GameStart swings the camera rig, whose arrival enters GAME; OnDie or a direct GameOver call
 * enters GAMEOVER, and a delayed GameOverDisplay then reports the result. Nothing here returns to
 * HOME within a scene: Reset loads scene 0 instead. SetClientPlayer has to come before the rank
 * and the zoom, which do nothing without _player.
 */
#include "match/game_manager.h"

#include <cmath>

#include "contestants/character.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/data/settings_store.h"
#include "engine/render/camera.h"
#include "engine/render/tube_renderer.h"
#include "engine/tween/tween.h"
#include "engine/ui/canvas.h"
#include "match/camera_rig.h"
#include "match/match_events.h"
#include "match/spawn_manager.h"

namespace match {

using contestants::Character;

namespace {
void SetCanvasEnabled(engine::Canvas* canvas, bool on) {
    if (canvas)
        canvas->SetEnabled(on);
}
}  // namespace

void GameManager::Awake() {
    _instance = this;
    engine::Engine::Current().SetTargetFrameRate(30);
    // Copied into a static, so Constants() can be read without a controller instance.
    _constants = references.ConstantSO;
    _cam = engine::Camera::main();
    _state = STATES::HOME;
    // A stored best of the wrong type or below zero reads as 0 and is replaced by the next best.
    _bestScore = std::max(0, engine::SettingsStore::Instance().GetInt(kBestScoreKey, 0));
    _mapSize = _constants.MapSize;
    const float s = 0.02f * _mapSize * 2.0f;
    // Sized once from the starting MapSize, so the collider does not shrink with the rim: 50 gives
    // a scale of 0.02 * 50 * 2 = 2.
    if (references.GroundCollider)
        references.GroundCollider->SetLocalScale({s, 1.0f, s});
    if (references.Ground)
        references.Ground->SetLocalScale({s, 1.0f, s});
    SetMapBorder();
    if (references.FollowTarget)
        references.FollowTarget->transform().SetRotation(engine::Euler(0, 180, 0));
    SetCanvasEnabled(references.OnscreenIndicatorCanvas, false);
    SetCanvasEnabled(references.OffscreenIndicatorCanvas, false);
}

void GameManager::Start() {
    // Emit drops events until the hub's Awake has set its instance, so the best goes out here and
    // not in Awake. Without match::, BestScore would name the member function.
    MatchEvents::Emit(match::BestScore{_bestScore});
}

void GameManager::OnDestroy() {
    // Another controller may have taken _instance since; only its current holder may clear it.
    if (_instance == this)
        _instance = nullptr;
}

void GameManager::Update() {
    if (_state == STATES::HOME)
        return;
    // Scaled by the frame time and held at MapSizeMin. Only HOME returns early, so the rim keeps
    // shrinking after GAMEOVER.
    _mapSize = std::max(_constants.MapSizeMin,
                        _mapSize - _constants.MapSizeDecrementBySec * engine::Time::deltaTime());
    SetMapBorder();
}

void GameManager::SetMapBorder() {
    const float r = _mapSize;
    const int n = std::max(_constants.MapCornerCount, 3);
    if (references.Ground)
        references.Ground->SetLocalScale({0.02f * r, 1.0f, 0.02f * r});
    // One point more than the corners: the last repeats the first to close the loop. With 4
    // corners and r = 10, (x, z) runs (10, 0), (0, 10), (-10, 0), (0, -10), (10, 0).
    _rim.resize(static_cast<size_t>(n) + 1);
    for (int i = 0; i < n; ++i) {
        const float a = (2.0f * glm::pi<float>() / static_cast<float>(n)) * static_cast<float>(i);
        _rim[static_cast<size_t>(i)] = {std::cos(a) * r, 1.4f, std::sin(a) * r};
    }
    _rim[static_cast<size_t>(n)] = _rim[0];
    if (references.GroundTube)
        references.GroundTube->SetPoints(_rim);
}

void GameManager::GameStart() {
    MatchEvents::Emit(GameStarted{});
    if (!references.FollowTarget) {
        GameStartCB();
        return;
    }
    engine::Tween::Rotate(references.FollowTarget->transform(), engine::Euler(0, 0, 0),
                          _constants.CamHomeAnimDuration)
        .OnComplete([this] { GameStartCB(); });
}

void GameManager::GameStartCB() {
    // GameStart may be called twice before the swing ends; only the first arrival starts the
    // match.
    if (_state != STATES::HOME)
        return;
    _state = STATES::GAME;
    MatchEvents::Emit(PlayStarted{});
    if (SpawnManager* spawner = SpawnManager::Instance())
        for (Character* c : spawner->Characters())
            c->GameStart();
    SetCanvasEnabled(references.OnscreenIndicatorCanvas, true);
    SetCanvasEnabled(references.OffscreenIndicatorCanvas, true);
}

void GameManager::GameOver(bool success) {
    if (_state == STATES::GAMEOVER)
        return;
    // Set before any event goes out: listeners run inside Emit, and one that calls GameOver again
    // must find the match already ended.
    _state = STATES::GAMEOVER;
    _success = success;
    SetCanvasEnabled(references.OnscreenIndicatorCanvas, false);
    SetCanvasEnabled(references.OffscreenIndicatorCanvas, false);
    const int score = _player ? _player->Score() : 0;
    MatchEvents::Emit(match::GameOver{success, score, _playerPosition});
    if (score > _bestScore) {
        _bestScore = score;
        // A best only grows: a store locked at start-up may hold a higher one not read yet.
        engine::SettingsStore::Instance().SetIntAtLeast(kBestScoreKey, _bestScore);
        MatchEvents::Emit(match::BestScore{_bestScore});
    }
    if (success) {
        if (_player)
            _player->Victory();
        Invoke("GameOverDisplay", &GameManager::GameOverDisplay,
               _constants.GameOverSuccessDisplayDelay);
        // A zoom still under way would pull against the move back to local z 0.
        _camTween.Kill(false);
        if (_cam)
            engine::Tween::LocalMoveZ(_cam->transform(), 0.0f, _constants.CamHomeAnimDuration);
    } else {
        if (_cam)
            engine::Tween::ShakePosition(_cam->transform(), 0.25f, 1.0f, 25, 180.0f, true);
        Invoke("GameOverDisplay", &GameManager::GameOverDisplay, _constants.GameOverDisplayDelay);
    }
    MatchEvents::Emit(GameFinished{success, score, _bestScore, _playerPosition});
}

void GameManager::GameOverDisplay() {
    MatchEvents::Emit(
        ResultsShown{_success, _player ? _player->Score() : 0, _bestScore, _playerPosition});
}

void GameManager::OnDie() {
    SpawnManager* spawner = SpawnManager::Instance();
    if (!spawner)
        return;
    int alive = 0;
    for (Character* c : spawner->Characters())
        alive += c->Died() ? 0 : 1;
    // Counts bots and player alike. If the match has already ended, GameOver ignores the call.
    if (alive <= 1)
        GameOver(true);
}

void GameManager::SetClientPlayer(Character& player) {
    _player = &player;
    _playerClientID = player.PlayerID();
    if (references.FollowTarget)
        references.FollowTarget->FollowAtOnce(&player.transform());
}

void GameManager::SetPlayerPosition() {
    SpawnManager* spawner = SpawnManager::Instance();
    if (!spawner || !_player)
        return;
    // One plus the rivals with a strictly higher score, so ties share the better rank: a player on
    // 10 against 12, 10 and 7 is second.
    int position = 1;
    for (Character* c : spawner->Characters())
        if (c->PlayerID() != _playerClientID && c->Score() > _player->Score())
            ++position;
    _playerPosition = position;
}

void GameManager::SetCameraZoom() {
    if (_state != STATES::GAME || !_cam || !_player)
        return;
    _camTween.Kill(false);
    // The share of the full pull-back, capped at 1. The casts keep the fraction: 5 points of a
    // DezoomScoreMax of 20 give 0.25, so the camera goes to a quarter of CamDezoomDistanceMax.
    const float t = std::min(
        1.0f, static_cast<float>(_player->Score()) / static_cast<float>(_constants.DezoomScoreMax));
    const float d = _constants.CamDezoomDistanceMax * t;
    _camTween = engine::Tween::NewSequence();
    _camTween.Join(
        engine::Tween::LocalMoveZ(_cam->transform(), -d, _constants.CamDezoomAnimDuration)
            .SetDelay(_constants.CamDezoomAnimDelay)
            .SetEase(engine::Ease::OutBack));
}

void GameManager::Reset() {
    engine::Engine::Current().scenes().LoadScene(0);
}

}  // namespace match
