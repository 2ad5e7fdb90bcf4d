// The tuning record: every number of a match, grouped under the headings of the tuning file.
// Read-only while a match runs; loaded from assets/tuning.json, a field left out keeps its default.
#pragma once

#include <string>
#include <vector>

#include "engine/core/math.h"

namespace match {

struct Constants {
    // "Hair"
    float HairInitSize = 5.0f;
    float HairGap = 0.5f;
    engine::Vector3 HairDownDir{0.0f, 0.0f, 0.0f};
    // "Map"
    float MapSize = 100.0f;
    float MapSizeDecrementBySec = 0.25f;
    float MapSizeMin = 30.0f;
    int MapCornerCount = 50;
    // "Spawn"
    int PlayerCount = 4;
    // "Character Move"
    float BaseRotationSpeed = 25.0f;
    float BaseSpeed = 11.0f;
    // "Collectable"
    int CollectableInitCount = 50;
    int CollectableMaxCount = 50;
    float CollectableSpawnTime = 1.0f;
    int CollectableHairCount = 5;
    float CollectableDieForce = 2.0f;
    float CollectableDieDrag = 2.0f;
    // "CollectableScissors"
    float ScissorsRotationSpeed = 25.0f;
    float ScissorsSpawnCoeff = 0.1f;
    float ScissorsCollectCoeff = 0.25f;
    float ScissorsSpeedMuliplier = 1.35f;
    float ScissorsEffectDuration = 7.5f;
    float ScissorsEffectStopAlertTime = 6.5f;
    float ScissorsCutAnimSpeed = 12.5f;
    int ScissorsCutIndexMax = 4;
    // "Ennemy"
    int EnnemySpawnScoreMax = 50;
    float IACheckAheadTimeMin = 0.25f;
    float IACheckAheadTimeMax = 0.75f;
    float IACheckTargetRandomCoeff = 0.25f;
    // "Cam"
    int DezoomScoreMax = 50;
    float CamDezoomAnimDuration = 1.25f;
    float CamDezoomAnimDelay = 2.5f;
    float CamDezoomDistanceMax = 50.0f;
    engine::Vector3 CamHomePosition{0.0f, 0.0f, 0.0f};
    engine::Vector3 CamHomeRotation{0.0f, 0.0f, 0.0f};
    float CamHomeAnimDuration = 0.4f;
    // "Die"
    float DieAnimDuration = 1.0f;
    float GameOverDisplayDelay = 2.0f;
    float GameOverSuccessDisplayDelay = 2.0f;
    float DieUpForce = 10.0f;
    float DieForwardForce = 10.0f;
    float DieDrag = 1.0f;
    // "Duration"
    float GameTimerDuration = 60.0f;
};

// A loaded record, or the one line that says what is wrong with the file.
struct ConstantsResult {
    Constants constants;
    std::string error;
    bool ok() const { return error.empty(); }
};

// Reads a tuning file: an object of headings, each an object of fields. A missing file, one that
// is not a regular file or is over a megabyte, bad JSON, an unknown heading or field, a wrong
// type, or a value outside its field's range (checked after narrowing to the field's type) is an
// error of one line naming the file, the field, the value and the range.
ConstantsResult LoadConstants(const std::string& path);
// The same from text already read; `source` names it in messages.
ConstantsResult ParseConstants(const std::string& text, const std::string& source);

// A field's range, both ends included: kind 'f' float, 'i' int, 'v' each component of a vector.
struct ConstantsRange {
    const char* heading;
    const char* name;
    char kind;
    double lo;
    double hi;
};
std::vector<ConstantsRange> ConstantsRanges();

}  // namespace match
