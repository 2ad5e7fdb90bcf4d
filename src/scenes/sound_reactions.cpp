#include "scenes/sound_reactions.h"

#include "contestants/character.h"
#include "match/game_manager.h"
#include "match/match_events.h"
#include "services/audio/audio_system.h"

namespace scenes {

namespace {

using services::audio::AudioSystem;
using services::audio::Music;
using services::audio::Sfx;

void Play(Sfx sfx) {
    if (AudioSystem* audio = AudioSystem::Instance())
        audio->Play(sfx);
}

void PlayMusic(Music music) {
    if (AudioSystem* audio = AudioSystem::Instance())
        audio->PlayMusic(music);
}

bool IsPlayer(const contestants::Character* c) {
    return c && !c->IsIA();
}

}  // namespace

void SubscribeSounds(match::MatchEvents& events) {
    PlayMusic(Music::Home);
    events.Subscribe<match::PlayStarted>(
        [](const match::PlayStarted&) { PlayMusic(Music::Match); });
    // Only the player's own pick-ups: the bots take dozens a second between them.
    events.Subscribe<match::PickUpTaken>([](const match::PickUpTaken& e) {
        if (IsPlayer(&e.who) && e.kind == match::PickUpKind::Collectable)
            Play(Sfx::PickUp);
    });
    events.Subscribe<match::ScissorsPowerStarted>([](const match::ScissorsPowerStarted& e) {
        if (IsPlayer(&e.who))
            Play(Sfx::ScissorsStart);
    });
    events.Subscribe<match::ScissorsPowerWarning>([](const match::ScissorsPowerWarning& e) {
        if (IsPlayer(&e.who))
            Play(Sfx::ScissorsWarning);
    });
    events.Subscribe<match::ScissorsPowerEnded>([](const match::ScissorsPowerEnded& e) {
        if (IsPlayer(&e.who) && e.wasOn)
            Play(Sfx::ScissorsEnd);
    });
    events.Subscribe<match::CutMade>([](const match::CutMade& e) {
        if (IsPlayer(e.cutter))
            Play(Sfx::CutMade);
    });
    events.Subscribe<match::CutReceived>([](const match::CutReceived& e) {
        if (IsPlayer(&e.victim))
            Play(Sfx::CutReceived);
    });
    // Rivals that fall after the match is decided are no longer the player's news.
    events.Subscribe<match::ContestantOut>([](const match::ContestantOut& e) {
        const match::GameManager* gm = match::GameManager::Instance();
        if (IsPlayer(&e.who))
            Play(Sfx::PlayerDeath);
        else if (!gm || gm->State() != match::GameManager::STATES::GAMEOVER)
            Play(Sfx::RivalOut);
    });
    // A win is cheered the moment it happens; a loss has had its fall, and the sad tune waits
    // for the results. The match music fades out under both.
    events.Subscribe<match::GameOver>([](const match::GameOver& e) {
        PlayMusic(Music::None);
        if (e.success)
            Play(Sfx::Victory);
    });
    events.Subscribe<match::ResultsShown>([](const match::ResultsShown& e) {
        if (!e.success)
            Play(Sfx::GameOver);
    });
}

}  // namespace scenes
