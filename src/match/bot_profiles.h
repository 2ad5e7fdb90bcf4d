// Bot personalities and difficulties as data (assets/bots.json): each profile is a set of the bot
// logic's parameters plus the few behaviours layered on it; a difficulty is a mix of profiles and
// a share of the head start. The "Normal" profile, with every field left out, is the plain logic.
#pragma once

#include <string>
#include <vector>

namespace match {

struct BotProfile {
    std::string Name = "Normal";
    // Length of the box swept ahead for hair, and how far to swerve from it.
    float LookAhead = 4.0f;
    float Swerve = 6.0f;
    // Seconds between looks ahead, drawn in this range; below 0: the tuning's IACheckAheadTime*.
    float ReactionMin = -1.0f;
    float ReactionMax = -1.0f;
    // Chance to take each pick-up in sight, nearest first; below 0: IACheckTargetRandomCoeff.
    float Appetite = -1.0f;
    // Hunting: a rival within this distance is headed off (0: never hunts)...
    float HuntRadius = 0.0f;
    // ...by aiming this far ahead of it, across its path...
    float HuntLead = 6.0f;
    // ...until the hunter's own strands are this long (units), when its hair could trap it.
    float HuntGiveUp = 1e9f;
    // Hunts only while holding the scissors, and then goes for the rival's hair.
    bool HuntWithScissorsOnly = false;
    // A coward keeps this far from every rival's body (0: does not care).
    float KeepAway = 0.0f;
    // For this many seconds of play the bot takes targets only where it is nearer than any rival,
    // so that the field spreads out before paths cross (0: from the first second on).
    float HomeTime = 0.0f;

    bool Hunts() const { return HuntRadius > 0.0f; }
    bool IsPlain() const;  // no parameter changed and no behaviour added
};

struct BotDifficulty {
    std::string Name;
    std::vector<std::string> Bots;  // profiles dealt to bots 1, 2, 3, ... in turn
    float HeadStart = 1.0f;         // share of EnnemySpawnScoreMax, 0 to 1.25
};

struct BotCatalogue {
    std::vector<BotProfile> Profiles;
    std::vector<BotDifficulty> Difficulties;

    // The named one, or null.
    const BotProfile* Profile(const std::string& name) const;
    const BotDifficulty* Difficulty(const std::string& name) const;
    // The profile for bot `playerID` (1 and up) at `difficulty`; the plain one when unknown.
    BotProfile ProfileFor(const std::string& difficulty, int playerID) const;
    float HeadStartFor(const std::string& difficulty) const;
};

// The difficulties offered to the player, in the order a button cycles through them.
inline const std::vector<std::string>& DifficultyNames() {
    static const std::vector<std::string> names = {"Easy", "Normal", "Hard"};
    return names;
}
constexpr const char* kDefaultDifficulty = "Normal";
// The settings-store key of the player's choice.
constexpr const char* kDifficultyKey = "difficulty";

// The difficulty of the next match: an override (the command line's) if set, else the player's
// stored choice, else Normal; an unknown stored name reads as Normal.
std::string CurrentDifficulty();
// Stores the player's choice (a name from DifficultyNames; others are ignored).
void SetStoredDifficulty(const std::string& name);
// For a run with --difficulty; an empty name clears it.
void SetDifficultyOverride(const std::string& name);
// The player picks the difficulty after the current one (from the last back to the first): it is
// stored, and it wins over the command line's for the rest of the run.
void ChooseNextDifficulty();
bool IsDifficulty(const std::string& name);

struct BotCatalogueResult {
    BotCatalogue catalogue;
    std::string error;  // one line naming the file, the field, the value and the range
    bool ok() const { return error.empty(); }
};

// Reads {"Profiles": {NAME: {field: value, ...}}, "Difficulties": {"Easy"|"Normal"|"Hard":
// {"Bots": [NAME, ...], "HeadStart": x}}}. Every profile field is optional and has a range;
// every difficulty must name known profiles (1 to 16 of them), and all three must be there.
BotCatalogueResult LoadBotCatalogue(const std::string& path);
BotCatalogueResult ParseBotCatalogue(const std::string& text, const std::string& source);

}  // namespace match
