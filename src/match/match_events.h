// What the match reports. The rules (match controller, characters, hair, pick-ups, blades) emit
// these events and know nothing of who listens; the screens, the event log, vibration, sound and
// the pause screens subscribe where a scene is put together (scenes/). Adding a reaction to a
// moment of the match is a new listener, never a change to a rule file.
//
// Every event is emitted at the exact point of the rule where its reaction used to be called, so
// listeners run in the rules' order: an event emitted inside another's consequences (a death that
// ends the match) is delivered inside it, depth first, exactly as a direct call would be.
//
// Events come for bots and the player alike: a reaction for the local player only (vibration)
// checks `IsIA()` itself. Character references and pointers in an event are valid for the
// duration of the call only.
//
// Where the scene is put together:
//     events.Subscribe<match::PickUpTaken>([](const match::PickUpTaken& e) { ... });
// and in a rule:
//     match::MatchEvents::Emit(match::ScoreChanged{*this, _score, match::ScoreCause::PickUp});
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace contestants {
class Character;
}

namespace match {

// ---- The events, in the order a match meets them ----------------------------------------------

// The spawner has placed every contestant (the scene's start, before the first frame's updates).
struct ContestantsSpawned {
    std::span<contestants::Character* const> characters;  // in the spawner's order
};

// `who` is being set up (its id and side are known, its look not yet): the screens make its
// name-and-count tag and hand it over (`SetArrowhead`). The one event with a contestant to change.
struct ContestantJoined {
    contestants::Character& who;
};

// The best score as stored: once when the controller starts, and again when a match beats it.
struct BestScore {
    int best = 0;
};

// The local player's strands are built: the scene is ready to be played. `player` is null when
// the hair had no owner.
struct PlayerReady {
    const contestants::Character* player = nullptr;
};

// The player asked to play: the camera swings home, and the match begins when it arrives.
struct GameStarted {};

// The swing has arrived: the match is on (the in-game screen, the characters walk).
struct PlayStarted {};

enum class PickUpKind { Collectable, Scissors };

// `who` touched a pick-up; it is taken (emitted before it goes and before the score moves).
struct PickUpTaken {
    const contestants::Character& who;
    PickUpKind kind;
    engine::Vector3 at;
};

enum class ScoreCause { PickUp, Cut };

// `who`'s score is now `score`, after a pick-up or a cut (a cut may take nothing: it is still
// reported, with the score unchanged). The strands already have their new length.
struct ScoreChanged {
    const contestants::Character& who;
    int score = 0;
    ScoreCause cause = ScoreCause::PickUp;
};

// Blades cut `victim`'s hair: `removed` segments came off, `dropped` pick-ups fall from them.
// `by` is the owner of the blades, or null. Emitted before the victim's score drops.
struct CutReceived {
    const contestants::Character& victim;
    const contestants::Character* by = nullptr;
    int removed = 0;
    int dropped = 0;
};

// `cutter`'s blades bit into `victim`'s hair (after the cut and its score change). `cutter` is
// null for blades without an owner.
struct CutMade {
    const contestants::Character* cutter = nullptr;
    const contestants::Character& victim;
};

// `who` took the scissors: the power is on for the tuning's duration.
struct ScissorsPowerStarted {
    const contestants::Character& who;
};

// One of the four blinks before the power ends (`step` 0..3; the blades show on odd steps).
struct ScissorsPowerWarning {
    const contestants::Character& who;
    int step = 0;
};

// The power was stopped: run out, or stopped by a victory. A stop also comes when no power was
// on (a victory stops it unconditionally); `wasOn` tells the two apart.
struct ScissorsPowerEnded {
    const contestants::Character& who;
    bool wasOn = false;
};

enum class OutCause {
    Hair,    // touched a rival's hair; `by` is its owner
    Forced,  // put out by a command (a debug key, a test), with no rival
};

// `who` is out and falls. `finishPlace` is its place in the match (1 + those still in). Emitted
// before the match controller hears of it, so a game over it causes comes after this event.
struct ContestantOut {
    const contestants::Character& who;
    const contestants::Character* by = nullptr;
    OutCause cause = OutCause::Forced;
    int finishPlace = 1;
};

// `by`'s hair caught `who`: emitted after `who`'s ContestantOut and everything that followed it
// (a game over included), for the reactions of the hair's owner.
struct ContestantCaught {
    const contestants::Character& who;
    const contestants::Character& by;
};

// The match is over for the player (`success`: the last one standing). `score` is the local
// player's, `rank` its place by score. Emitted the moment the state turns, before the winner's
// dance and before the best score is stored.
struct GameOver {
    bool success = false;
    int score = 0;
    int rank = 1;
};

// The match's result is final (after the winner's dance): what the analytics kit reports.
struct GameFinished {
    bool success = false;
    int score = 0;
    int best = 0;
    int rank = 1;
};

// The game-over delay has passed: the result is to be shown.
struct ResultsShown {
    bool success = false;
    int score = 0;
    int best = 0;
    int rank = 1;
};

// ---- The hub ----------------------------------------------------------------------------------

// One per match scene, on the managers' object. Emitting with no hub in the scene does nothing,
// so a bare arena plays its rules with nobody listening.
//
// Listeners of one event are called in the order they subscribed, synchronously, on the main
// thread. Emitting allocates nothing; subscribing may.
//
// Re-entrancy: a listener may emit (the nested event is delivered at once, depth first). A
// listener may subscribe or unsubscribe during an emit, itself included: a listener added then
// hears events from the end of the outermost emit on; a listener removed hears nothing more,
// not even the rest of the current emit. A listener must not destroy the hub's object at once
// (DestroyImmediate); Destroy, which waits for the end of the frame, is fine.
class MatchEvents : public engine::Component {
public:
    using ListenerId = std::uint32_t;
    template <class E>
    using Listener = std::function<void(const E&)>;

    static MatchEvents* Instance() { return _instance; }

    // Delivers `event` to the scene's hub, if there is one.
    template <class E>
    static void Emit(const E& event) {
        if (_instance)
            _instance->Dispatch(event);
    }

    // Calls `listener` for every later event of type E. The id is never 0.
    template <class E>
    ListenerId Subscribe(Listener<E> listener) {
        Channel<E>& ch = channel<E>();
        const ListenerId id = ++_lastId;
        (_depth > 0 ? ch.pending : ch.slots).push_back({id, std::move(listener)});
        _settle |= _depth > 0;
        return id;
    }

    // Stops the listener `id` of type E; an unknown id is ignored.
    template <class E>
    void Unsubscribe(ListenerId id) {
        Channel<E>& ch = channel<E>();
        for (auto* list : {&ch.slots, &ch.pending})
            for (Slot<E>& s : *list)
                if (s.id == id && id != 0) {
                    s.id = 0;  // skipped from now on; dropped once no emit is running
                    _settle = true;
                }
        if (_depth == 0)
            Settle();
    }

    // How many listeners of type E are subscribed.
    template <class E>
    std::size_t ListenerCount() const {
        const Channel<E>& ch = std::get<Channel<E>>(_channels);
        std::size_t n = 0;
        for (auto* list : {&ch.slots, &ch.pending})
            for (const Slot<E>& s : *list)
                n += s.id != 0 ? 1 : 0;
        return n;
    }

    // Calls E's listeners now, whether or not this is the scene's hub.
    template <class E>
    void Dispatch(const E& event) {
        Channel<E>& ch = channel<E>();
        ++_depth;
        // By index, to the count at the start: listeners added meanwhile wait in `pending`, so
        // the list is never reallocated under a running listener.
        const std::size_t n = ch.slots.size();
        for (std::size_t i = 0; i < n; ++i)
            if (ch.slots[i].id != 0)
                ch.slots[i].listener(event);
        if (--_depth == 0 && _settle)
            Settle();
    }

    void Awake() override;
    void OnDestroy() override;

private:
    template <class E>
    struct Slot {
        ListenerId id;
        Listener<E> listener;
    };
    template <class E>
    struct Channel {
        std::vector<Slot<E>> slots;
        std::vector<Slot<E>> pending;  // subscribed during an emit
    };
    template <class... E>
    using Channels = std::tuple<Channel<E>...>;

    template <class E>
    Channel<E>& channel() {
        return std::get<Channel<E>>(_channels);
    }
    // Drops removed listeners and appends those added during an emit, in subscription order.
    void Settle();

    static inline MatchEvents* _instance = nullptr;

    Channels<ContestantJoined, ContestantsSpawned, BestScore, PlayerReady, GameStarted, PlayStarted,
             PickUpTaken, ScoreChanged, CutReceived, CutMade, ScissorsPowerStarted,
             ScissorsPowerWarning, ScissorsPowerEnded, ContestantOut, ContestantCaught, GameOver,
             GameFinished, ResultsShown>
        _channels;
    ListenerId _lastId = 0;
    int _depth = 0;
    bool _settle = false;
};

}  // namespace match
