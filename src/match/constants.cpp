/*
 * Fills the tuning record from JSON text, driven by a single table that gives each field its
 * heading, name, place in the record and bounds. ParseConstants walks headings and then fields,
 * looks up the table row, and has Assign check and store the value according to the member's type.
 * Once every field is in, Validate checks the rules that span two fields. The first problem stops
 * the work and becomes the error message. ConstantsRanges hands out the same table, so the
 * published bounds are the ones enforced.
 */
#include "match/constants.h"

#include <fmt/format.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <variant>

#include "engine/core/printable.h"
#include "engine/data/data_file.h"

namespace match {
namespace {

using Member = std::variant<float Constants::*, int Constants::*, engine::Vector3 Constants::*>;

// One row per tunable number. The kind of member pointer held also decides which JSON type is
// accepted, so the type is not stated a second time.
struct Field {
    const char* heading;
    const char* name;
    Member member;
    // The values a field may take, both ends included (each component of a vector). They keep a
    // typo from eating memory or time: see docs/data.md for why each bound is where it is.
    double lo;
    double hi;
};

// Declaration order, under the headings of the tuning file.
const Field kFields[] = {
    {"Hair", "HairInitSize", &Constants::HairInitSize, 0.2, 20},
    {"Hair", "HairGap", &Constants::HairGap, 0.1, 5},
    {"Hair", "HairDownDir", &Constants::HairDownDir, -1, 1},
    {"Map", "MapSize", &Constants::MapSize, 10, 1000},
    {"Map", "MapSizeDecrementBySec", &Constants::MapSizeDecrementBySec, 0, 100},
    {"Map", "MapSizeMin", &Constants::MapSizeMin, 0, 1000},
    {"Map", "MapCornerCount", &Constants::MapCornerCount, 3, 1000},
    {"Spawn", "PlayerCount", &Constants::PlayerCount, 2, 64},
    {"Character Move", "BaseRotationSpeed", &Constants::BaseRotationSpeed, 0.1, 1000},
    {"Character Move", "BaseSpeed", &Constants::BaseSpeed, 0.1, 200},
    {"Collectable", "CollectableInitCount", &Constants::CollectableInitCount, 0, 1000},
    {"Collectable", "CollectableMaxCount", &Constants::CollectableMaxCount, 0, 1000},
    {"Collectable", "CollectableSpawnTime", &Constants::CollectableSpawnTime, 0.02, 600},
    {"Collectable", "CollectableHairCount", &Constants::CollectableHairCount, 0, 20},
    {"Collectable", "CollectableDieForce", &Constants::CollectableDieForce, 0, 100},
    {"Collectable", "CollectableDieDrag", &Constants::CollectableDieDrag, 0, 100},
    {"CollectableScissors", "ScissorsRotationSpeed", &Constants::ScissorsRotationSpeed, -3600,
     3600},
    {"CollectableScissors", "ScissorsSpawnCoeff", &Constants::ScissorsSpawnCoeff, 0, 1},
    {"CollectableScissors", "ScissorsCollectCoeff", &Constants::ScissorsCollectCoeff, 0, 1},
    {"CollectableScissors", "ScissorsSpeedMuliplier", &Constants::ScissorsSpeedMuliplier, 0.1, 10},
    {"CollectableScissors", "ScissorsEffectDuration", &Constants::ScissorsEffectDuration, 0, 600},
    {"CollectableScissors", "ScissorsEffectStopAlertTime", &Constants::ScissorsEffectStopAlertTime,
     0, 600},
    {"CollectableScissors", "ScissorsCutAnimSpeed", &Constants::ScissorsCutAnimSpeed, 0, 1000},
    {"CollectableScissors", "ScissorsCutIndexMax", &Constants::ScissorsCutIndexMax, 2, 1000},
    {"Ennemy", "EnnemySpawnScoreMax", &Constants::EnnemySpawnScoreMax, 1, 100},
    {"Ennemy", "IACheckAheadTimeMin", &Constants::IACheckAheadTimeMin, 0.02, 60},
    {"Ennemy", "IACheckAheadTimeMax", &Constants::IACheckAheadTimeMax, 0.02, 60},
    {"Ennemy", "IACheckTargetRandomCoeff", &Constants::IACheckTargetRandomCoeff, 0, 1},
    {"Cam", "DezoomScoreMax", &Constants::DezoomScoreMax, 1, 100000},
    {"Cam", "CamDezoomAnimDuration", &Constants::CamDezoomAnimDuration, 0, 60},
    {"Cam", "CamDezoomAnimDelay", &Constants::CamDezoomAnimDelay, 0, 60},
    {"Cam", "CamDezoomDistanceMax", &Constants::CamDezoomDistanceMax, 0, 1000},
    {"Cam", "CamHomePosition", &Constants::CamHomePosition, -10000, 10000},
    {"Cam", "CamHomeRotation", &Constants::CamHomeRotation, -10000, 10000},
    {"Cam", "CamHomeAnimDuration", &Constants::CamHomeAnimDuration, 0, 60},
    {"Die", "DieAnimDuration", &Constants::DieAnimDuration, 0, 60},
    {"Die", "GameOverDisplayDelay", &Constants::GameOverDisplayDelay, 0, 60},
    {"Die", "GameOverSuccessDisplayDelay", &Constants::GameOverSuccessDisplayDelay, 0, 60},
    {"Die", "DieUpForce", &Constants::DieUpForce, 0, 1000},
    {"Die", "DieForwardForce", &Constants::DieForwardForce, 0, 1000},
    {"Die", "DieDrag", &Constants::DieDrag, 0, 100},
    {"Duration", "GameTimerDuration", &Constants::GameTimerDuration, 0, 3600},
};

// Heading and name must both match, so a field under the wrong heading is unknown: MapSize inside
// "Hair" is reported as Hair.MapSize. The pointer leads into the static table and stays valid.
const Field* FindField(const std::string& heading, const std::string& name) {
    for (const Field& f : kFields)
        if (heading == f.heading && name == f.name)
            return &f;
    return nullptr;
}

// Asked before any field is looked up, so that a mistyped heading is reported as such, even when
// its object is empty.
bool KnownHeading(const std::string& heading) {
    for (const Field& f : kFields)
        if (heading == f.heading)
            return true;
    return false;
}

// "1e-08", "2000000000": a value as the message shows it.
std::string Shown(double v) {
    return fmt::format("{}", v);
}

// Takes the value as a double so that all field types share it. CheckFloat passes the number as
// written, so 1e39 appears in the message as itself and not as infinity.
std::string OutOfRange(const Field& f, double value) {
    return fmt::format("{}.{} is {}, outside its range {} to {}", f.heading, f.name, Shown(value),
                       Shown(f.lo), Shown(f.hi));
}

// A number narrowed to float, then checked; an empty string when it fits.
std::string CheckFloat(const Field& f, const nlohmann::json& value, float& out) {
    // The bounds are narrowed along with the value: 0.02 as a float is slightly below 0.02 as a
    // double, so comparing with the double would refuse a value equal to the bound. `out` is
    // written before the check and keeps the bad value on failure.
    const double d = value.get<double>();
    out = static_cast<float>(d);
    // 1e39 is a finite double but no finite float; NaN fails both comparisons.
    if (!std::isfinite(out) ||
        !(out >= static_cast<float>(f.lo) && out <= static_cast<float>(f.hi)))
        return OutOfRange(f, d);
    return "";
}

// Stores `value` into the field; an empty string on success, else the message after the file.
std::string Assign(Constants& c, const Field& f, const nlohmann::json& value) {
    const std::string at = fmt::format("{}.{}", f.heading, f.name);
    // visit passes the lambda the pointer type the row holds, and T is the type it points to. The
    // branches must be `if constexpr`, since each one assigns a different type and would not
    // compile for the others.
    return std::visit(
        [&](auto member) -> std::string {
            using T = std::remove_reference_t<decltype(c.*member)>;
            if constexpr (std::is_same_v<T, float>) {
                if (!value.is_number())
                    return at + " must be a number";
                return CheckFloat(f, value, c.*member);
            } else if constexpr (std::is_same_v<T, int>) {
                // A number written with a decimal point is not an integer to the JSON library, so
                // 4.0 is refused for PlayerCount while 4 is accepted.
                if (!value.is_number_integer())
                    return at + " must be an integer";
                // Unsigned beyond int64 first, so that no huge value wraps around to a small one.
                if (value.is_number_unsigned() &&
                    value.get<uint64_t>() > static_cast<uint64_t>(f.hi))
                    return OutOfRange(f, static_cast<double>(value.get<uint64_t>()));
                // Unsigned values above the bound are already gone, so whatever is left fits in an
                // int64.
                const auto i = value.get<int64_t>();
                if (i < f.lo || i > f.hi)
                    return OutOfRange(f, static_cast<double>(i));
                // The cast loses nothing: the largest upper bound of an int field in the table is
                // 100000.
                c.*member = static_cast<int>(i);
            } else {
                // The array and size tests must come first, because indexing a value that is not
                // an array, or past its end, is an error in itself.
                if (!value.is_array() || value.size() != 3 || !value[0].is_number() ||
                    !value[1].is_number() || !value[2].is_number())
                    return at + " must be an array of three numbers";
                // Collected in a local first, so the record's vector changes only when all three
                // components have passed.
                engine::Vector3 v;
                for (int k = 0; k < 3; ++k)
                    if (std::string bad = CheckFloat(f, value[k], v[k]); !bad.empty())
                        return bad;
                c.*member = v;
            }
            return "";
        },
        f.member);
}

// Rules between fields, named by field.
std::string Validate(const Constants& c) {
    // Compared on the finished record, defaults included: a file that sets only HairGap to 5
    // fails, because HairInitSize keeps its default of 5 and must be strictly greater.
    if (c.HairInitSize <= c.HairGap)
        return "Hair.HairInitSize: must be greater than Hair.HairGap";
    // Equal times are allowed. A file that raises only the minimum to 1 is refused, since the
    // maximum keeps its default of 0.75.
    if (c.IACheckAheadTimeMin > c.IACheckAheadTimeMax)
        return "Ennemy.IACheckAheadTimeMin: must not exceed IACheckAheadTimeMax";
    return "";
}

}  // namespace

// The record starts with its defaults, so an empty object `{}` is a valid file that changes
// nothing. On error the record may hold some of the file's values, so ok() must be tested first.
ConstantsResult ParseConstants(const std::string& text, const std::string& source) {
    ConstantsResult r;
    // With exceptions turned off, a syntax error comes back as a discarded value, tested next.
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
            // An unknown key can hold arbitrary text, so it goes through Printable. Past this test
            // the heading equals one in the table, and later messages print it as it is.
            r.error = fmt::format("{}: unknown heading \"{}\"", source, engine::Printable(heading));
            return r;
        }
        if (!fields.is_object()) {
            r.error =
                fmt::format("{}: heading \"{}\" must hold an object of fields", source, heading);
            return r;
        }
        // Keys come in sorted order, so with several mistakes the one reported is the first by
        // name, not by position in the file.
        for (auto& [name, value] : fields.items()) {
            const Field* f = FindField(heading, name);
            if (!f) {
                r.error = fmt::format("{}: unknown field {}.{}", source, heading,
                                      engine::Printable(name));
                return r;
            }
            const std::string wrong = Assign(r.constants, *f, value);
            if (!wrong.empty()) {
                r.error = fmt::format("{}: {}", source, wrong);
                return r;
            }
        }
    }
    // Must wait until all headings are read: halfway through, a pair could look wrong merely
    // because its second field had not been stored yet.
    const std::string invalid = Validate(r.constants);
    if (!invalid.empty())
        r.error = fmt::format("{}: {}", source, invalid);
    return r;
}

// The reader's own error is returned unchanged, with the record left at its defaults.
ConstantsResult LoadConstants(const std::string& path) {
    std::string text;
    if (std::string error = engine::ReadDataFile(path, text); !error.empty()) {
        ConstantsResult r;
        r.error = std::move(error);
        return r;
    }
    return ParseConstants(text, path);
}

std::vector<ConstantsRange> ConstantsRanges() {
    std::vector<ConstantsRange> out;
    for (const Field& f : kFields) {
        // index() follows the order of the types in Member: float 0, int 1, vector 2. Reordering
        // that variant would silently mislabel the kinds; MapCornerCount, an int member, gives 1
        // and so 'i'.
        const int kind = static_cast<int>(f.member.index());
        out.push_back({f.heading, f.name, kind == 0 ? 'f' : kind == 1 ? 'i' : 'v', f.lo, f.hi});
    }
    return out;
}

}  // namespace match
