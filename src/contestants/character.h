// One contestant on the arena, the local player's or a bot's: identity, look, movement inside the
// shrinking rim, contacts, score, the scissors power, death and victory. Never steers itself: a
// driver (PlayerController or BotController) calls Translate every frame.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/color.h"
#include "engine/core/component.h"
#include "engine/core/prefab.h"
#include "engine/time/coroutine.h"
#include "match/match_events.h"
#include "match/skins.h"

namespace engine {
class Animator;
class Rigidbody;
class TextMesh;
class Texture;
class Renderer;
}  // namespace engine

namespace items {
class Collectable;
class Scissors;
}  // namespace items

namespace contestants {

class CharacterHair;
class CharacterModel;
class ContestantTag;
class Hair;
class TagIndicator;

class Character : public engine::Component {
public:
    // Height over the feet of the point the tag (name, badge) is drawn at.
    static constexpr float kTagHeight = 3.5f;

    enum class STATES { GROUND = 0 };

    struct EditorReferences {
        engine::Transform* Rotator = nullptr;
        engine::TextMesh* Pseudo = nullptr;
        items::Scissors* Scissors = nullptr;
    };
    EditorReferences references;

    // Properties.
    engine::Transform* Rotator() const { return _rotator; }
    bool ScissorsEffect() const { return _scissorsEffect; }
    // Seconds left of the scissors power (0 without it), for the power bar.
    float ScissorsRemaining() const;
    int PlayerID() const { return _playerID; }
    bool IsIA() const { return _isIA; }
    const engine::Color& Color() const { return _color; }
    int Score() const { return _score; }
    void SetScore(int score) { _score = score; }
    const std::string& Pseudo() const { return _pseudo; }
    bool Died() const { return _died; }
    // Who the character died on ("" when nobody: a fall of its own), and its place in the match:
    // 1 for the winner, else 1 + the rivals still alive when it died; 0 while undecided.
    const std::string& KillerName() const { return _killerName; }
    int FinishPlace() const { return _finishPlace; }
    const match::Skins::SkinDatas& SkinData() const { return _skinDatas; }
    STATES State() const { return _state; }
    ContestantTag* Arrowhead() const { return _arrowhead; }
    // The name-and-count tag the screens made for this contestant.
    void SetArrowhead(ContestantTag* arrowhead) { _arrowhead = arrowhead; }
    engine::Rigidbody* Rigid() const { return _rigid; }
    CharacterHair* GetCharacterHair() const { return _characterHair; }
    TagIndicator* Indicator() const { return _offScreenIndicator; }

    void Awake() override;
    void FixedUpdate() override;
    void LateUpdate() override;
    void OnTriggerEnter(engine::Collider& other) override;

    // Identity, look and driver, once, right after the spawner made the body.
    void Init(int playerID, bool isIA, const match::Skins::SkinDatas& skinDatas,
              const std::string& pseudo, const engine::Vector3& position, CharacterModel& model,
              TagIndicator* offScreenIndicator);
    // Turns toward the horizontal direction (its length is ignored) and runs at full speed.
    void Translate(const engine::Vector3& movementVector);
    void GameStart();
    std::shared_ptr<engine::Texture> GetSkinTexture() const;
    void SetArrowColor();
    void SetColor(const std::vector<engine::Renderer*>& renderers);

    // Rules of the game.
    void AddScore();
    void CutScore(int count);
    void AddScissors();
    void StopScissorsEffect();
    // Death; `by` is the owner of the hair touched (none for the debug key).
    void Die();
    void Die(Character* by);
    void DieEnd();
    void Bye();
    void Victory();
    void Cut(contestants::Hair& hair);
    // The same, naming the character whose blades cut (for the event log).
    void Cut(contestants::Hair& hair, Character* by);

private:
    engine::Rigidbody* _rigid = nullptr;
    engine::Transform* _rotator = nullptr;
    CharacterHair* _characterHair = nullptr;
    bool _scissorsEffect = false;
    float _scissorsEndTime = 0.0f;
    engine::Vector3 _initPosition{0.0f};
    int _playerID = 0;
    bool _isIA = false;
    // The ranking's row colour: the look's colour, set by Init, so that rows are visible.
    engine::Color _color{0, 0, 0, 0};
    int _score = 0;
    std::string _pseudo;
    bool _died = false;
    std::string _killerName;
    int _finishPlace = 0;
    match::Skins::SkinDatas _skinDatas;
    engine::Animator* _animator = nullptr;
    int _skinTextureIndex = 0;
    STATES _state = STATES::GROUND;
    // The tag (the screens' UIArrowhead) and the indicator (their OffScreenIndicator) that this
    // contestant dresses, counts on and moves; contestant_tag.h says what it may ask of them.
    ContestantTag* _arrowhead = nullptr;
    TagIndicator* _offScreenIndicator = nullptr;
    // The body has a solid collider and a sensor; a pick-up touching both in one step is one
    // contact, not two.
    std::vector<const engine::Collider*> _contactsThisStep;
    double _contactStepTime = -1.0;

    engine::Coroutine ScissorsEffectRoutine();
    void SetBladesActive(bool active);
    // A score popup over the character (a loss in red).
    void ShowPopup(int amount, bool fat);
    // Tells the match's listeners of the score as it is now.
    void ReportScore(match::ScoreCause cause) const;
    // Tells the match's listeners of a pick-up taken, with where it lay.
    void ReportCollect(const items::Collectable& item, match::PickUpKind kind) const;

    // Horizontal speed below which a body counts as standing still (units per second).
    static constexpr float kRestingSpeed = 0.01f;
};

}  // namespace contestants
