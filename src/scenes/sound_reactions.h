// The game's sound follows the match's events, never its screens: each moment of the player's
// match that has an effect plays it, and the music changes with the match's state. Subscribed
// where the match scene is put together; a run without sound (no AudioSystem) hears nothing and
// costs a null check per event.
#pragma once

namespace match {
class MatchEvents;
}

namespace scenes {

// Subscribes the effects and the music to `events`, and starts the home music.
void SubscribeSounds(match::MatchEvents& events);

}  // namespace scenes
