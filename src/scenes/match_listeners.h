// Who hears the match: the record (event log and analytics), vibration and the screens subscribe
// to the match's events here, where a scene is put together. The order of the calls below is the
// order in which each event's listeners run, and so the order of the event log's lines.
#pragma once

namespace match {
class MatchEvents;
}
namespace ui {
class UIManager;
}

namespace scenes {

// The event log's lines and the analytics reports. Subscribe it first: its lines keep the order
// in which the rules report.
void ListenForTheRecord(match::MatchEvents& events);
// Vibration requests, for the local player's moments only.
void ListenForVibration(match::MatchEvents& events);
// The screens: the loading overlay, the panels, the ranking, the tags and the notice line.
void ListenForTheScreens(match::MatchEvents& events, ui::UIManager& screens);

}  // namespace scenes
