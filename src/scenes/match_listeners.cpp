/*
 * Turns match events into side effects: JSON lines for the event log, analytics calls, vibration
 * requests and screen updates. Each function takes the event hub and subscribes one lambda per
 * event type, so nothing here runs until the hub reports something. An event such as ScoreChanged
 * is handled in all three functions, each using it independently of the others. The lambdas share
 * no state; only the screens' handlers hold any, a pointer to the UI manager and one reused
 * string.
 */
#include "scenes/match_listeners.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "contestants/bot_controller.h"
#include "contestants/character.h"
#include "contestants/character_hair.h"
#include "engine/core/random.h"
#include "match/match_events.h"
#include "services/analytics.h"
#include "services/event_log.h"
#include "services/vibration_utils.h"
#include "ui/ui_arrowhead.h"
#include "ui/ui_manager.h"

namespace scenes {

using contestants::Character;
using services::EventLog;

namespace {

// A null contestant becomes JSON null, so the field stays in the line instead of being left out.
// Both branches build a json value because the conditional needs one common type.
nlohmann::json IdOrNull(const Character* c) {
    return c ? nlohmann::json(c->PlayerID()) : nlohmann::json();
}

}  // namespace

// The isOpen() checks guard only the log lines. The two analytics calls run whether or not a
// record is being written.
void ListenForTheRecord(match::MatchEvents& events) {
    events.Subscribe<match::ContestantsSpawned>([](const match::ContestantsSpawned& e) {
        if (!EventLog::isOpen())
            return;
        // Made an array explicitly: a default json value is null, so an empty list of contestants
        // would otherwise be logged as null instead of [].
        nlohmann::json contestants = nlohmann::json::array();
        for (const Character* c : e.characters) {
            nlohmann::json entry = {
                {"id", c->PlayerID()}, {"name", c->Pseudo()}, {"bot", c->IsIA()}};
            // Only personalities beyond the plain logic are named, so plain matches log as before.
            if (const auto* bot = c->gameObject().GetComponent<contestants::BotController>();
                bot && c->IsIA() && !bot->profile().IsPlain())
                entry["profile"] = bot->profile().Name;
            contestants.push_back(std::move(entry));
        }
        // The random seed goes in beside the line-up, so the record holds the number the match's
        // random generator reports.
        EventLog::Write("match_start",
                        {{"seed", engine::Random::seed()}, {"contestants", contestants}});
    });
    events.Subscribe<match::GameStarted>(
        [](const match::GameStarted&) { services::Analytics::GameStarted(); });
    events.Subscribe<match::PlayStarted>([](const match::PlayStarted&) {
        if (EventLog::isOpen())
            EventLog::Write("play");
    });
    // With where the pick-up lay, so that a log shows one taken twice.
    events.Subscribe<match::PickUpTaken>([](const match::PickUpTaken& e) {
        if (!EventLog::isOpen())
            return;
        // Two-way choice: a kind other than Scissors is logged as "collectable", so a new kind
        // needs its own case here.
        const char* kind = e.kind == match::PickUpKind::Scissors ? "scissors" : "collectable";
        // "at" is a two-number array, x then z; the height is not logged. A pick-up at x 3, z -2
        // gives [3.0,-2.0].
        EventLog::Write("collect",
                        {{"id", e.who.PlayerID()}, {"kind", kind}, {"at", {e.at.x, e.at.z}}});
    });
    events.Subscribe<match::ScoreChanged>([](const match::ScoreChanged& e) {
        if (!EventLog::isOpen())
            return;
        // One entry per strand, in hairList() order, holding that strand's segment count: strands
        // of 5, 4 and 4 give [5,4,4]. A contestant without hair gives [].
        nlohmann::json segments = nlohmann::json::array();
        if (const contestants::CharacterHair* hair = e.who.GetCharacterHair())
            for (const auto& strand : hair->hairList())
                segments.push_back(strand.size());
        EventLog::Write("score",
                        {{"id", e.who.PlayerID()}, {"score", e.score}, {"segments", segments}});
    });
    // The fields are built only when a record is being written: play without one (the usual
    // game) takes no memory for them.
    events.Subscribe<match::CutReceived>([](const match::CutReceived& e) {
        if (!EventLog::isOpen())
            return;
        EventLog::Write("cut", {{"victim", e.victim.PlayerID()},
                                {"by", IdOrNull(e.by)},
                                {"removed", e.removed},
                                {"dropped", e.dropped}});
    });
    events.Subscribe<match::ScissorsPowerStarted>([](const match::ScissorsPowerStarted& e) {
        if (EventLog::isOpen())
            EventLog::Write("scissors", {{"id", e.who.PlayerID()}, {"on", true}});
    });
    // An end event whose wasOn is false writes nothing, so an "on": false line is logged only for
    // a power that was running.
    events.Subscribe<match::ScissorsPowerEnded>([](const match::ScissorsPowerEnded& e) {
        if (e.wasOn && EventLog::isOpen())
            EventLog::Write("scissors", {{"id", e.who.PlayerID()}, {"on", false}});
    });
    // "by" is null when the contestant went out with nobody credited.
    events.Subscribe<match::ContestantOut>([](const match::ContestantOut& e) {
        if (EventLog::isOpen())
            EventLog::Write("death", {{"id", e.who.PlayerID()}, {"by", IdOrNull(e.by)}});
    });
    events.Subscribe<match::GameFinished>([](const match::GameFinished& e) {
        if (EventLog::isOpen())
            EventLog::Write(
                "game_over",
                {{"success", e.success}, {"score", e.score}, {"best", e.best}, {"rank", e.rank}});
        services::Analytics::GameFinished(static_cast<float>(e.score));
    });
}

void ListenForVibration(match::MatchEvents& events) {
    using services::VibrationType;
    using services::VibrationUtils;
    // Tested on the contestant whose score changed: a change caused by a cut gives the stronger
    // pulse, any other cause the faintest.
    events.Subscribe<match::ScoreChanged>([](const match::ScoreChanged& e) {
        if (!e.who.IsIA())
            VibrationUtils::Vibrate(e.cause == match::ScoreCause::Cut ? VibrationType::Medium
                                                                      : VibrationType::ExtraSmall);
    });
    // The cutter can be null, so it is tested before IsIA() is called on it.
    events.Subscribe<match::CutMade>([](const match::CutMade& e) {
        if (e.cutter && !e.cutter->IsIA())
            VibrationUtils::Vibrate(VibrationType::Medium);
    });
    events.Subscribe<match::ScissorsPowerStarted>([](const match::ScissorsPowerStarted& e) {
        if (!e.who.IsIA())
            VibrationUtils::Vibrate(VibrationType::Double);
    });
    events.Subscribe<match::ScissorsPowerWarning>([](const match::ScissorsPowerWarning& e) {
        if (!e.who.IsIA())
            VibrationUtils::Vibrate(VibrationType::ExtraSmall);
    });
    events.Subscribe<match::ScissorsPowerEnded>([](const match::ScissorsPowerEnded& e) {
        if (!e.who.IsIA())
            VibrationUtils::Vibrate(VibrationType::Light);
    });
    // The pulse belongs to the one who made the catch, not to the one caught.
    events.Subscribe<match::ContestantCaught>([](const match::ContestantCaught& e) {
        if (!e.by.IsIA())
            VibrationUtils::Vibrate(VibrationType::Medium);
    });
    // Carries no contestant test, so it fires however the match ended.
    events.Subscribe<match::GameOver>(
        [](const match::GameOver&) { VibrationUtils::Vibrate(VibrationType::Strong); });
}

void ListenForTheScreens(match::MatchEvents& events, ui::UIManager& screens) {
    // The screens controller sits on the hub's own object, so it lives exactly as long.
    ui::UIManager* ui = &screens;
    // The tag made for this PlayerID is handed to the character here; the ContestantOut handler
    // below later switches it by the same id.
    events.Subscribe<match::ContestantJoined>([ui](const match::ContestantJoined& e) {
        e.who.SetArrowhead(ui->AddArrowhead(e.who.PlayerID()));
    });
    events.Subscribe<match::ContestantsSpawned>(
        [ui](const match::ContestantsSpawned&) { ui->UpdateScore(); });
    events.Subscribe<match::BestScore>(
        [ui](const match::BestScore& e) { ui->SetBestScore(e.best); });
    events.Subscribe<match::PlayerReady>([ui](const match::PlayerReady&) { ui->OnLoad(); });
    events.Subscribe<match::PlayStarted>([ui](const match::PlayStarted&) { ui->GameStart(); });
    // Nothing is taken from the event: it only signals that UpdateScore() should run again.
    events.Subscribe<match::ScoreChanged>([ui](const match::ScoreChanged&) { ui->UpdateScore(); });
    // The notice is written into one kept string, so a fall in play takes no fresh memory.
    events.Subscribe<match::ContestantOut>(
        [ui, line = std::string()](const match::ContestantOut& e) mutable {
            // Done before the early return, so the arrow is switched off for every contestant who
            // goes out, including those who get no notice.
            ui->SetArrow(e.who.PlayerID(), false);
            // A bot's fall is news; the player's own is told by the game-over panel.
            if (!e.who.IsIA() || !e.by)
                return;
            // assign() replaces the previous notice and restarts the line; the appends below build
            // on it. With a bot Ann out by a bot Bob it reads "Ann is out on Bob's hair"; when the
            // player is the cause it reads "Ann is out!". A fall with no one behind it has already
            // returned.
            line.assign(e.who.Pseudo());
            if (e.by->IsIA())
                line.append(" is out on ").append(e.by->Pseudo()).append("'s hair");
            else
                line.append(" is out!");
            ui->ShowNotice(line);
        });
    // The panel waits for ResultsShown, while the log and analytics use GameFinished and the
    // vibration uses GameOver. These are separate events, so moving a reaction from one to another
    // can change when it happens.
    events.Subscribe<match::ResultsShown>(
        [ui](const match::ResultsShown& e) { ui->GameOver(e.success, e.score, e.best, e.rank); });
}

}  // namespace scenes
