// The game's sound effects and music loops, by name.
#pragma once

namespace services::audio {

enum class Sfx {
    PickUp,
    ScissorsStart,
    ScissorsWarning,  // each blink of the closing phase
    ScissorsEnd,
    CutMade,      // the player's blades cut a rival
    CutReceived,  // the player's hair was cut
    RivalOut,     // a rival died
    PlayerDeath,
    Victory,
    GameOver,
    ButtonClick,
    Count
};

inline constexpr int kSfxCount = static_cast<int>(Sfx::Count);

enum class Music { None, Home, Match };

const char* ToString(Sfx sfx);

}  // namespace services::audio
