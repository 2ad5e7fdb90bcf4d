/*
 * Tallies games started and finished for the whole process, counting each before logging it.
 */
#include "services/analytics.h"

#include "engine/core/log.h"
#include "services/event_log.h"

namespace services {
namespace {
// Nothing resets these, so they add up across every match of a run.
int g_started = 0;
int g_finished = 0;
}  // namespace

void Analytics::GameStarted() {
    ++g_started;
    engine::Log::Info("analytics: game started");
    EventLog::Write("analytics_game_started");
}

// Not paired with GameStarted: each call counts by itself.
void Analytics::GameFinished(float score) {
    ++g_finished;
    engine::Log::Info("analytics: game finished with score {}", score);
    EventLog::Write("analytics_game_finished", {{"score", score}});
}

int Analytics::startedCount() {
    return g_started;
}
int Analytics::finishedCount() {
    return g_finished;
}

}  // namespace services
