/*
 * Carries out one contestant's movement, score, scissors power and death as calls and trigger
 * contacts come in. Awake must run before Init, which hangs the model on the rotator that Awake
 * takes from the references. A driver then steers through Translate, while OnTriggerEnter sends
 * contacts on to AddScore, AddScissors or Die, and changes are announced through MatchEvents. The
 * _died flag is the shared gate: once Die or Victory sets it, Translate, contacts and AddScore do
 * nothing. Death then runs on by timers, from Die through DieEnd to Bye.
 */
#include "contestants/character.h"

#include <algorithm>
#include <cmath>

#include "contestants/bot_controller.h"
#include "contestants/character_hair.h"
#include "contestants/character_model.h"
#include "contestants/contestant_tag.h"
#include "contestants/hair.h"
#include "contestants/player_controller.h"
#include "engine/anim/animator.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/renderer.h"
#include "engine/render/text_mesh.h"
#include "engine/time/time.h"
#include "engine/tween/tween.h"
#include "engine/ui/image.h"
#include "items/collectable.h"
#include "items/scissors.h"
#include "items/scoring.h"
#include "match/game_manager.h"
#include "match/pool_manager.h"
#include "match/spawn_manager.h"

namespace contestants {

using match::GameManager;

void Character::Awake() {
    _rigid = GetComponent<engine::Rigidbody>();
    _rotator = references.Rotator;
    _state = STATES::GROUND;
    SetBladesActive(false);
    // A step's contacts: a crowd of pick-ups, a rival's hair (room kept from the start).
    _contactsThisStep.reserve(64);
}

// Leaves _scissorsEffect alone, so the closing blink can hide the blades while contacts still
// treat the power as on.
void Character::SetBladesActive(bool active) {
    if (references.Scissors)
        references.Scissors->gameObject().SetActive(active);
}

void Character::Init(int playerID, bool isIA, const match::Skins::SkinDatas& skinDatas,
                     const std::string& pseudo, const engine::Vector3& position,
                     CharacterModel& model, TagIndicator* offScreenIndicator) {
    _characterHair = GetComponent<CharacterHair>();
    _offScreenIndicator = offScreenIndicator;
    _playerID = playerID;
    _isIA = isIA;
    // The screens make its tag (SetArrowhead); a scene without screens leaves it without one.
    _arrowhead = nullptr;
    // Sent while the name, colour, skin and model are still unset, so a listener can count on
    // little more than the number and the bot flag. _arrowhead is cleared before this, not after,
    // so that a tag set by a listener stays; SetArrowColor dresses it at the end.
    match::MatchEvents::Emit(match::ContestantJoined{*this});
    if (isIA) {
        gameObject().AddComponent<BotController>();
    } else {
        gameObject().AddComponent<PlayerController>();
        // An autopilot player is steered by the bots' own logic.
        if (PlayerController::autopilot)
            gameObject().AddComponent<BotController>();
        if (GameManager::Instance())
            GameManager::Instance()->SetClientPlayer(*this);
    }
    _pseudo = pseudo;
    if (references.Pseudo)
        references.Pseudo->SetText(_pseudo);
    _skinDatas = skinDatas;
    _color = skinDatas.Color;
    // The upper bound is at least 1, so a look without textures still gives a usable range;
    // GetSkinTexture checks for that case before it uses the index.
    _skinTextureIndex =
        engine::Random::Range(0, std::max(1, static_cast<int>(_skinDatas.Textures.size())));
    _initPosition = position;

    engine::Transform& m = model.transform();
    // Parent first, then clear the local values: they are relative to the rotator, so the model
    // lands exactly on it and turns with it, whatever pose it had before.
    m.SetParent(_rotator, true);
    m.SetLocalPosition(engine::Vector3(0.0f));
    m.SetLocalEulerAngles(engine::Vector3(0.0f));
    m.SetLocalScale(engine::Vector3(1.0f));
    _animator = model.gameObject().GetComponentInChildren<engine::Animator>(true);
    SetColor(model.gameObject().GetComponentsInChildren<engine::Renderer>(true));
    SetArrowColor();
}

void Character::SetColor(const std::vector<engine::Renderer*>& renderers) {
    if (_characterHair)
        _characterHair->SetColor(_skinDatas.Color);
    const auto texture = GetSkinTexture();
    for (engine::Renderer* r : renderers)
        r->material().SetMainTexture(texture);
}

std::shared_ptr<engine::Texture> Character::GetSkinTexture() const {
    if (_skinDatas.Textures.empty())
        return nullptr;
    return _skinDatas.Textures[static_cast<size_t>(_skinTextureIndex)];
}

void Character::SetArrowColor() {
    if (_arrowhead) {
        _arrowhead->SetColor(_skinDatas.Color);
        _arrowhead->SetPlayerName(_pseudo);
        _arrowhead->SetMinionCount(0);
    }
    // The two images are found by child order, the target first and the pointer second, so
    // reordering the tag's children would swap them.
    if (_offScreenIndicator && _arrowhead) {
        engine::Transform& tag = _arrowhead->transform();
        if (tag.childCount() > 0)
            _offScreenIndicator->SetTarget(
                tag.GetChild(0)->gameObject().GetComponent<engine::Image>());
        if (tag.childCount() > 1)
            _offScreenIndicator->SetPointer(
                tag.GetChild(1)->gameObject().GetComponent<engine::Image>());
    }
}

// The body runs where the rotator faces after this frame's turn, not straight along the requested
// direction, so a sharp change of direction becomes a curve. An almost zero vector means carrying
// on along the present velocity.
void Character::Translate(const engine::Vector3& movementVector) {
    if (_died || !_rigid || !_rotator)
        return;
    engine::Vector3 v = movementVector;
    if (glm::dot(v, v) < 1e-10f) {
        // The solver leaves a body at rest with a drift of a few thousandths of a unit per
        // second; that is no direction of travel, so it counts as standing still.
        const engine::Vector3 vel = _rigid->velocity();
        const bool resting = vel.x * vel.x + vel.z * vel.z < kRestingSpeed * kRestingSpeed;
        v = resting ? engine::Vector3(0.0f) : engine::Normalized(vel);
    }
    // Measured from +z: (1, 0, 0) gives 90 degrees and (0, 0, 1) gives 0. The zero vector of a
    // resting body also gives 0. Height plays no part.
    const float yaw = std::atan2(v.x, v.z) * 57.29578f;
    const engine::Quaternion wanted = engine::AngleAxis(yaw, engine::Vectors::up);
    // The share of the remaining turn made this frame: 0.02 s at a rotation speed of 10 gives 0.2.
    // The cap at 1 keeps a long frame from swinging past the wanted facing.
    const float t =
        std::min(engine::Time::deltaTime() * GameManager::Constants().BaseRotationSpeed, 1.0f);
    // Linear interpolation, renormalised, the shortest way round.
    engine::Quaternion from = _rotator->rotation();
    engine::Quaternion to = wanted;
    // A quaternion and its negative are the same rotation, so the flip changes the path taken and
    // not the facing reached.
    if (glm::dot(from, to) < 0.0f)
        to = -to;
    _rotator->SetRotation(glm::normalize(glm::lerp(from, to, t)));

    const engine::Vector3 f = _rotator->forward();
    const float m = _scissorsEffect ? GameManager::Constants().ScissorsSpeedMuliplier : 1.0f;
    const float speed = GameManager::Constants().BaseSpeed * m;
    // The vertical speed is kept, so a fall goes on undisturbed; the horizontal speed is replaced
    // on each call, whatever pushed the body before.
    _rigid->SetVelocity({f.x * speed, _rigid->velocity().y, f.z * speed});
}

void Character::FixedUpdate() {
    if (_rigid && GameManager::Instance()) {
        // With a map size of 30 the limit is 29.5, and a body 59 from the origin is scaled by 0.5
        // back onto it. Once the size drops below 0.5 the limit is negative, and the max with 0
        // below puts the body at the origin.
        const float limit = GameManager::Instance()->MapSize() - 0.5f;
        const engine::Vector3 p = transform().position();
        const float len = glm::length(p);
        // Height included: the clamp keeps the whole position vector inside the rim.
        if (len > limit && len > 0.0f)
            _rigid->SetPosition(p * (std::max(limit, 0.0f) / len));
    }
    if (_characterHair)
        _characterHair->SetColor(_skinDatas.Color);
}

void Character::LateUpdate() {
    // The tag's point sits over the head and the floating name, so the tag never covers the
    // body; whether the character is in view is judged at that point too.
    if (_offScreenIndicator)
        _offScreenIndicator->transform().SetPosition(transform().position() +
                                                     engine::Vector3(0.0f, kTagHeight, 0.0f));
}

void Character::GameStart() {
    if (_animator)
        _animator->Play("Walk");
}

// ---- Contacts and score -----------------------------------------------------------------------

void Character::OnTriggerEnter(engine::Collider& other) {
    GameManager* gm = GameManager::Instance();
    if (!gm || gm->State() == GameManager::STATES::HOME || _died)
        return;
    // The list covers one physics step: the first contact at a new fixed time empties it, so the
    // same collider can count again in a later step.
    if (engine::Time::fixedTime() != _contactStepTime) {
        _contactStepTime = engine::Time::fixedTime();
        _contactsThisStep.clear();
    }
    if (std::find(_contactsThisStep.begin(), _contactsThisStep.end(), &other) !=
        _contactsThisStep.end())
        return;
    _contactsThisStep.push_back(&other);
    engine::GameObject& go = other.gameObject();
    // A tagged object without its pick-up component is no pick-up.
    if (go.CompareTag("Collectable")) {
        if (auto* c = go.GetComponent<items::Collectable>(); c && !c->collected()) {
            // The report reads the item's position and the burst takes the item itself, so both
            // come before Destroy.
            ReportCollect(*c, match::PickUpKind::Collectable);
            match::PoolManager::PlayPickUpBurst(*c);
            c->Destroy();
            AddScore();
        }
        return;
    }
    if (go.CompareTag("Hair")) {
        contestants::Hair* h = go.GetComponent<contestants::Hair>();
        // Hair kills only if it is alive and belongs to another character who is still living.
        // Under the scissors power the touch is ignored here.
        if (!h || !h->IsAlive() || !h->Owner() || h->Owner() == this || h->Owner()->Died() ||
            _scissorsEffect)
            return;
        Character* owner = h->Owner();
        // Die comes first, so whoever hears ContestantCaught finds the death flag, the killer's
        // name and the place already set.
        Die(owner);
        match::MatchEvents::Emit(match::ContestantCaught{*this, *owner});
        return;
    }
    // While the power is on, a second pair is left where it lies: it neither extends the time nor
    // starts a second routine beside the first.
    if (go.CompareTag("CollectableScissors") && !_scissorsEffect) {
        if (auto* c = go.GetComponent<items::Collectable>(); c && !c->collected()) {
            ReportCollect(*c, match::PickUpKind::Scissors);
            match::PoolManager::PlayPickUpBurst(*c);
            c->Destroy();
            AddScissors();
        }
    }
}

void Character::AddScore() {
    if (_died)
        return;
    ++_score;
    if (_characterHair)
        _characterHair->AddHair();
    if (_arrowhead)
        _arrowhead->SetMinionCount(_score);
    // Reported once the count, the hair and the badge have been updated, so listeners see the new
    // state.
    ReportScore(match::ScoreCause::PickUp);
    if (!_isIA) {
        if (GameManager::Instance())
            GameManager::Instance()->SetCameraZoom();
        ShowPopup(1, false);
    }
}

void Character::ShowPopup(int amount, bool fat) {
    match::PoolManager* pools = match::PoolManager::Instance();
    items::Scoring* popup = pools ? pools->GetScoring() : nullptr;
    if (!popup)
        return;
    popup->transform().SetPosition(transform().position() + engine::Vector3(0.0f, 2.4f, 0.0f));
    const engine::Color color =
        amount < 0 ? engine::Color(1.0f, 0.35f, 0.3f, 1.0f) : engine::Color(1.0f, 1.0f, 1.0f, 1.0f);
    if (fat)
        popup->InitFat(amount, color);
    else
        popup->Init(amount, color);
}

void Character::ReportScore(match::ScoreCause cause) const {
    match::MatchEvents::Emit(match::ScoreChanged{*this, _score, cause});
}

void Character::ReportCollect(const items::Collectable& item, match::PickUpKind kind) const {
    match::MatchEvents::Emit(match::PickUpTaken{*this, kind, item.transform().position()});
}

void Character::CutScore(int count) {
    // Never below zero: a score of 3 cut by 5 becomes 0.
    _score = std::max(0, _score - count);
    // The badge tells the score as it is now, not the one before the cut.
    if (_arrowhead)
        _arrowhead->SetMinionCount(_score);
    ReportScore(match::ScoreCause::Cut);
    if (!_isIA && GameManager::Instance())
        GameManager::Instance()->SetCameraZoom();
}

// ---- Scissors power ---------------------------------------------------------------------------

float Character::ScissorsRemaining() const {
    return _scissorsEffect ? std::max(0.0f, _scissorsEndTime - engine::Time::time()) : 0.0f;
}

void Character::AddScissors() {
    _scissorsEffect = true;
    // The end time only feeds ScissorsRemaining. The routine ends the power by its own waits, so
    // both must use the same duration.
    _scissorsEndTime = engine::Time::time() + GameManager::Constants().ScissorsEffectDuration;
    match::MatchEvents::Emit(match::ScissorsPowerStarted{*this});
    StartCoroutine(ScissorsEffectRoutine());
    SetBladesActive(true);
}

engine::Coroutine Character::ScissorsEffectRoutine() {
    const float D = GameManager::Constants().ScissorsEffectDuration;
    const float A = GameManager::Constants().ScissorsEffectStopAlertTime;
    // With D = 8 and A = 2 this waits 6 s; the four steps of 0.5 s below then bring the total to 8
    // s.
    co_await engine::WaitForSeconds{D - A};
    const float delay = A * 0.25f;
    // Closing phase: hidden, shown, hidden, shown, in four equal steps.
    for (int step = 0; step < 4; ++step) {
        const bool show = step % 2 == 1;
        // Hiding is unconditional, but showing needs the power still on: Victory may have ended it
        // during a wait, and the blades must not come back.
        if (!show || _scissorsEffect)
            SetBladesActive(show);
        match::MatchEvents::Emit(match::ScissorsPowerWarning{*this, step});
        co_await engine::WaitForSeconds{delay};
    }
    StopScissorsEffect();
}

void Character::StopScissorsEffect() {
    SetBladesActive(false);
    // The routine can call this again after Victory has already stopped the power; the event then
    // carries false, which lets listeners tell the two apart.
    const bool wasOn = _scissorsEffect;
    _scissorsEffect = false;
    match::MatchEvents::Emit(match::ScissorsPowerEnded{*this, wasOn});
}

// ---- Death and victory ------------------------------------------------------------------------

void Character::Die() {
    Die(nullptr);
}

void Character::Die(Character* by) {
    if (_died)
        return;
    _died = true;
    _killerName = by ? by->Pseudo() : std::string();
    // One plus the others still alive: with three rivals left the place is 4, with none it is 1.
    _finishPlace = 1;
    if (const match::SpawnManager* spawner = match::SpawnManager::Instance())
        for (const Character* c : spawner->Characters())
            _finishPlace += c && c != this && !c->Died() ? 1 : 0;
    if (_animator)
        _animator->Play("Fall");
    const match::Constants& c = GameManager::Constants();
    if (_rigid) {
        // The direction must be read before the velocity is cleared. Both impulses then act on a
        // body at rest, so the throw does not depend on the running speed.
        const engine::Vector3 d = engine::Normalized(_rigid->velocity());
        _rigid->SetVelocity(engine::Vector3(0.0f));
        _rigid->SetDrag(c.DieDrag);
        _rigid->AddForce(engine::Vectors::up * c.DieUpForce, engine::ForceMode::Impulse);
        _rigid->AddForce(d * c.DieForwardForce, engine::ForceMode::Impulse);
    }
    match::PoolManager::PlayDeathBurst(*this);
    match::MatchEvents::Emit(match::ContestantOut{
        *this, by, by ? match::OutCause::Hair : match::OutCause::Forced, _finishPlace});
    // DieEnd waits one animation length and then schedules Bye after another, so the object stays
    // active for about twice DieAnimDuration.
    Invoke("DieEnd", &Character::DieEnd, c.DieAnimDuration);
    GameManager* gm = GameManager::Instance();
    if (gm && !_isIA)
        gm->GameOver(false);
    if (gm)
        gm->OnDie();
}

void Character::DieEnd() {
    if (_characterHair)
        _characterHair->OnDie();
    Invoke("Bye", &Character::Bye, GameManager::Constants().DieAnimDuration);
}

void Character::Bye() {
    gameObject().SetActive(false);
}

void Character::Victory() {
    _finishPlace = 1;
    if (_animator)
        _animator->Play("Dance");
    if (_rotator)
        engine::Tween::Rotate(*_rotator, engine::Euler(0, 180, 0),
                              GameManager::Constants().CamHomeAnimDuration);
    if (_rigid)
        _rigid->SetVelocity(engine::Vector3(0.0f));
    // Set for the winner too: Translate now returns at once, so the driver cannot undo the turn or
    // the halt above, and a later Die has no effect.
    _died = true;
    StopScissorsEffect();
}

void Character::Cut(contestants::Hair& hair) {
    Cut(hair, nullptr);
}

void Character::Cut(contestants::Hair& hair, Character* by) {
    // The loss is measured as the change of score across the hair's cut: 7 before and 4 after
    // shows -3. The popup rises over the character that was cut, and only when the player did the
    // cutting.
    const int before = _score;
    if (_characterHair)
        _characterHair->Cut(hair, by);
    // The player sees what its blades took.
    if (by && !by->IsIA() && _score < before)
        ShowPopup(_score - before, true);
}

}  // namespace contestants
