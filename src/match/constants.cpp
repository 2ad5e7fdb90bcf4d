#include "match/constants.h"

#include <fmt/format.h>

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <variant>

namespace match {
namespace {

using Member = std::variant<float Constants::*, int Constants::*, engine::Vector3 Constants::*>;

struct Field {
    const char* heading;
    const char* name;
    Member member;
};

// Declaration order, under the headings of the tuning file.
const Field kFields[] = {
    {"Hair", "HairInitSize", &Constants::HairInitSize},
    {"Hair", "HairGap", &Constants::HairGap},
    {"Hair", "HairDownDir", &Constants::HairDownDir},
    {"Map", "MapSize", &Constants::MapSize},
    {"Map", "MapSizeDecrementBySec", &Constants::MapSizeDecrementBySec},
    {"Map", "MapSizeMin", &Constants::MapSizeMin},
    {"Map", "MapCornerCount", &Constants::MapCornerCount},
    {"Spawn", "PlayerCount", &Constants::PlayerCount},
    {"Character Move", "BaseRotationSpeed", &Constants::BaseRotationSpeed},
    {"Character Move", "BaseSpeed", &Constants::BaseSpeed},
    {"Collectable", "CollectableInitCount", &Constants::CollectableInitCount},
    {"Collectable", "CollectableMaxCount", &Constants::CollectableMaxCount},
    {"Collectable", "CollectableSpawnTime", &Constants::CollectableSpawnTime},
    {"Collectable", "CollectableHairCount", &Constants::CollectableHairCount},
    {"Collectable", "CollectableDieForce", &Constants::CollectableDieForce},
    {"Collectable", "CollectableDieDrag", &Constants::CollectableDieDrag},
    {"CollectableScissors", "ScissorsRotationSpeed", &Constants::ScissorsRotationSpeed},
    {"CollectableScissors", "ScissorsSpawnCoeff", &Constants::ScissorsSpawnCoeff},
    {"CollectableScissors", "ScissorsCollectCoeff", &Constants::ScissorsCollectCoeff},
    {"CollectableScissors", "ScissorsSpeedMuliplier", &Constants::ScissorsSpeedMuliplier},
    {"CollectableScissors", "ScissorsEffectDuration", &Constants::ScissorsEffectDuration},
    {"CollectableScissors", "ScissorsEffectStopAlertTime", &Constants::ScissorsEffectStopAlertTime},
    {"CollectableScissors", "ScissorsCutAnimSpeed", &Constants::ScissorsCutAnimSpeed},
    {"CollectableScissors", "ScissorsCutIndexMax", &Constants::ScissorsCutIndexMax},
    {"Ennemy", "EnnemySpawnScoreMax", &Constants::EnnemySpawnScoreMax},
    {"Ennemy", "IACheckAheadTimeMin", &Constants::IACheckAheadTimeMin},
    {"Ennemy", "IACheckAheadTimeMax", &Constants::IACheckAheadTimeMax},
    {"Ennemy", "IACheckTargetRandomCoeff", &Constants::IACheckTargetRandomCoeff},
    {"Cam", "DezoomScoreMax", &Constants::DezoomScoreMax},
    {"Cam", "CamDezoomAnimDuration", &Constants::CamDezoomAnimDuration},
    {"Cam", "CamDezoomAnimDelay", &Constants::CamDezoomAnimDelay},
    {"Cam", "CamDezoomDistanceMax", &Constants::CamDezoomDistanceMax},
    {"Cam", "CamHomePosition", &Constants::CamHomePosition},
    {"Cam", "CamHomeRotation", &Constants::CamHomeRotation},
    {"Cam", "CamHomeAnimDuration", &Constants::CamHomeAnimDuration},
    {"Die", "DieAnimDuration", &Constants::DieAnimDuration},
    {"Die", "GameOverDisplayDelay", &Constants::GameOverDisplayDelay},
    {"Die", "GameOverSuccessDisplayDelay", &Constants::GameOverSuccessDisplayDelay},
    {"Die", "DieUpForce", &Constants::DieUpForce},
    {"Die", "DieForwardForce", &Constants::DieForwardForce},
    {"Die", "DieDrag", &Constants::DieDrag},
    {"Duration", "GameTimerDuration", &Constants::GameTimerDuration},
};

const Field* FindField(const std::string& heading, const std::string& name) {
    for (const Field& f : kFields)
        if (heading == f.heading && name == f.name)
            return &f;
    return nullptr;
}

bool KnownHeading(const std::string& heading) {
    for (const Field& f : kFields)
        if (heading == f.heading)
            return true;
    return false;
}

// Stores `value` into the field; an empty string on success, else what was expected.
std::string Assign(Constants& c, const Field& f, const nlohmann::json& value) {
    return std::visit(
        [&](auto member) -> std::string {
            using T = std::remove_reference_t<decltype(c.*member)>;
            if constexpr (std::is_same_v<T, float>) {
                if (!value.is_number())
                    return "a number";
                const double d = value.get<double>();
                if (!std::isfinite(d))
                    return "a finite number";
                c.*member = static_cast<float>(d);
            } else if constexpr (std::is_same_v<T, int>) {
                if (!value.is_number_integer())
                    return "an integer";
                const auto i = value.get<int64_t>();
                if (i < INT32_MIN || i > INT32_MAX)
                    return "an integer in range";
                c.*member = static_cast<int>(i);
            } else {
                if (!value.is_array() || value.size() != 3 || !value[0].is_number() ||
                    !value[1].is_number() || !value[2].is_number())
                    return "an array of three numbers";
                c.*member = engine::Vector3(value[0].get<float>(), value[1].get<float>(),
                                            value[2].get<float>());
            }
            return "";
        },
        f.member);
}

// Values the game cannot run with, named by field.
std::string Validate(const Constants& c) {
    if (c.HairGap <= 0.0f)
        return "Hair.HairGap: must be greater than 0";
    if (c.HairInitSize <= c.HairGap)
        return "Hair.HairInitSize: must be greater than Hair.HairGap";
    if (c.MapSize <= 0.0f)
        return "Map.MapSize: must be greater than 0";
    if (c.MapSizeMin < 0.0f)
        return "Map.MapSizeMin: must not be negative";
    if (c.MapCornerCount < 3)
        return "Map.MapCornerCount: must be at least 3";
    if (c.PlayerCount < 1)
        return "Spawn.PlayerCount: must be at least 1";
    if (c.CollectableHairCount < 0)
        return "Collectable.CollectableHairCount: must not be negative";
    if (c.EnnemySpawnScoreMax < 1)
        return "Ennemy.EnnemySpawnScoreMax: must be at least 1";
    if (c.IACheckAheadTimeMin > c.IACheckAheadTimeMax)
        return "Ennemy.IACheckAheadTimeMin: must not exceed IACheckAheadTimeMax";
    if (c.DezoomScoreMax < 1)
        return "Cam.DezoomScoreMax: must be at least 1";
    if (c.ScissorsCutIndexMax < 0)
        return "CollectableScissors.ScissorsCutIndexMax: must not be negative";
    return "";
}

}  // namespace

ConstantsResult ParseConstants(const std::string& text, const std::string& source) {
    ConstantsResult r;
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded()) {
        r.error = fmt::format("{}: not valid JSON", source);
        return r;
    }
    if (!doc.is_object()) {
        r.error = fmt::format("{}: must hold an object of headings", source);
        return r;
    }
    for (auto& [heading, fields] : doc.items()) {
        if (!KnownHeading(heading)) {
            r.error = fmt::format("{}: unknown heading \"{}\"", source, heading);
            return r;
        }
        if (!fields.is_object()) {
            r.error =
                fmt::format("{}: heading \"{}\" must hold an object of fields", source, heading);
            return r;
        }
        for (auto& [name, value] : fields.items()) {
            const Field* f = FindField(heading, name);
            if (!f) {
                r.error = fmt::format("{}: unknown field {}.{}", source, heading, name);
                return r;
            }
            const std::string expected = Assign(r.constants, *f, value);
            if (!expected.empty()) {
                r.error = fmt::format("{}: {}.{} must be {}", source, heading, name, expected);
                return r;
            }
        }
    }
    const std::string invalid = Validate(r.constants);
    if (!invalid.empty())
        r.error = fmt::format("{}: {}", source, invalid);
    return r;
}

ConstantsResult LoadConstants(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        ConstantsResult r;
        r.error = fmt::format("{}: cannot be read", path);
        return r;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return ParseConstants(text.str(), path);
}

}  // namespace match
