// The match controller: publishes the tuning record, owns the match state, shrinks the rim, swings
// and pulls back the camera, keeps the best score and ends or restarts the match. One per scene.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/tween/tween_handle.h"
#include "match/constants.h"

namespace engine {
class Camera;
class Canvas;
class TubeRenderer;
}  // namespace engine

namespace contestants {
class Character;
}

namespace match {

class CameraRig;

class GameManager : public engine::Component {
public:
    enum class STATES { HOME = 0, GAME = 1, GAMEOVER = 2 };

    struct EditorReferences {
        match::Constants ConstantSO;
        // The camera rig (the screens' FollowTarget); camera_rig.h says what is asked of it.
        CameraRig* FollowTarget = nullptr;
        engine::Transform* Ground = nullptr;
        engine::Transform* GroundCollider = nullptr;
        engine::TubeRenderer* GroundTube = nullptr;
        engine::Canvas* OnscreenIndicatorCanvas = nullptr;
        engine::Canvas* OffscreenIndicatorCanvas = nullptr;
    };
    EditorReferences references;

    static GameManager* Instance() { return _instance; }
    // The published tuning record (the defaults until a controller publishes one).
    static const match::Constants& Constants() { return _constants; }

    contestants::Character* Player() const { return _player; }
    int PlayerClientID() const { return _playerClientID; }
    float MapSize() const { return _mapSize; }
    STATES State() const { return _state; }
    int BestScore() const { return _bestScore; }
    int PlayerPosition() const { return _playerPosition; }

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void GameStart();
    void GameStartCB();
    void GameOver(bool success);
    void GameOverDisplay();
    void OnDie();
    void SetClientPlayer(contestants::Character& player);
    void SetPlayerPosition();
    void SetCameraZoom();
    void Reset();
    void SetMapBorder();

    // The settings-store key of the best score.
    static constexpr const char* kBestScoreKey = "best_score";

private:
    static inline GameManager* _instance = nullptr;
    static inline match::Constants _constants{};

    engine::Sequence _camTween;
    engine::Camera* _cam = nullptr;
    bool _success = false;
    contestants::Character* _player = nullptr;
    int _playerClientID = 0;
    int _playerPosition = 1;
    float _mapSize = 0.0f;
    int _bestScore = 0;
    STATES _state = STATES::HOME;
    std::vector<engine::Vector3> _rim;  // reused every frame
};

}  // namespace match
