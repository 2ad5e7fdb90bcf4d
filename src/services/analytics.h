// The publisher analytics kit's two reports: a game started, a game finished with its score.
// Written to the log and the event log; nothing leaves the machine.
#pragma once

namespace services {

class Analytics {
public:
    static void GameStarted();
    static void GameFinished(float score);
    static int startedCount();
    static int finishedCount();
};

}  // namespace services
