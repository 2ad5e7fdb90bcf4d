/*
 * Checks how tuning JSON becomes constants and how bad input is refused. Most tests hand text to
 * the parser under the name t.json and look at the result, which carries either usable constants
 * or a one-line error naming the file. The bounds test takes its fields from the parser's own
 * table of ranges and builds a small document for each, while the tables of cases pin down the
 * wording of the messages.
 */
#include "match/constants.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "fuzz_finding.h"

namespace match {
namespace {

TEST(Constants, FieldsLeftOutKeepTheirDefaults) {
    const ConstantsResult r = ParseConstants(R"({"Map": {"MapSize": 80}})", "t.json");
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.constants.MapSize, 80.0f);
    EXPECT_EQ(r.constants.MapSizeMin, 30.0f);
    EXPECT_EQ(r.constants.PlayerCount, 4);
    EXPECT_EQ(r.constants.ScissorsSpeedMuliplier, 1.35f);
    EXPECT_EQ(r.constants.HairDownDir, engine::Vector3(0.0f));
    // (100 - 30) / 0.25: the rim takes 280 seconds of play to reach its minimum.
    const Constants d;
    EXPECT_FLOAT_EQ((d.MapSize - d.MapSizeMin) / d.MapSizeDecrementBySec, 280.0f);
}

TEST(Constants, TheShippedFileLoadsAndPlaysWell) {
    const ConstantsResult r = LoadConstants(TA_ASSETS_DIR "/tuning.json");
    ASSERT_TRUE(r.ok()) << r.error;
    // The default direction is zero, so this holds only if the shipped file sets the field.
    EXPECT_LT(r.constants.HairDownDir.y, 0.0f);
    // The maximum caps timed spawns; if it were no higher than the initial count, a full arena
    // would get none.
    EXPECT_GT(r.constants.CollectableMaxCount, r.constants.CollectableInitCount);
}

// Some values are wrong only in combination: a HairInitSize of 0.5 lies within its own range of
// 0.2 to 20 but is refused beside the default HairGap.
TEST(Constants, BadContentNamesTheFileAndField) {
    const struct {
        std::string text;
        const char* mention;
    } cases[] = {
        {"not json", "not valid JSON"},
        {"[1, 2]", "object of headings"},
        {R"({"Maps": {}})", "\"Maps\""},
        {R"({"Map": 3})", "\"Map\""},
        {R"({"Map": {"MapSise": 3}})", "Map.MapSise"},
        {R"({"Map": {"MapSize": "big"}})", "Map.MapSize must be a number"},
        {R"({"Spawn": {"PlayerCount": 2.5}})", "Spawn.PlayerCount must be an integer"},
        {R"({"Hair": {"HairDownDir": [0, 1]}})", "Hair.HairDownDir must be an array"},
        {R"({"Hair": {"HairInitSize": 0.5}})", "Hair.HairInitSize"},
        {R"({"Hair": {"HairGap": 0}})", "Hair.HairGap"},
        {R"({"Spawn": {"PlayerCount": 0}})", "Spawn.PlayerCount"},
        // A name is quoted with its control characters escaped, keeping the message one line.
        {testing_support::FuzzFinding("tuning", "newline-in-field-name"),
         "unknown field Collectable.CollectableInitCBou\\x0at"},
    };
    for (const auto& c : cases) {
        const ConstantsResult r = ParseConstants(c.text, "t.json");
        EXPECT_FALSE(r.ok()) << c.text;
        EXPECT_NE(r.error.find("t.json"), std::string::npos) << r.error;
        EXPECT_NE(r.error.find(c.mention), std::string::npos) << r.error;
        // The message must stay on one line even when it quotes a name from the input that holds a
        // newline.
        EXPECT_EQ(r.error.find('\n'), std::string::npos) << r.error;
    }
    // A file that cannot be opened comes back as an error naming its path, through the same result
    // type as bad content.
    EXPECT_NE(LoadConstants("/nonexistent/tuning.json").error.find("/nonexistent/tuning.json"),
              std::string::npos);
}

// A tuning file holding one field, plus the companions a rule between fields needs.
std::string OneField(const ConstantsRange& f, const std::string& value) {
    // Bounds are tested one field at a time, but a bound can clash with another field's default.
    // The companion moves that other field out of the way, so a refusal can only come from the
    // range: a HairGap of 5 is sent as {"Hair": {"HairGap": 5, "HairInitSize": 20}}.
    std::string companion;
    const std::string name = f.name;
    if (name == "HairInitSize")
        companion = R"(, "HairGap": 0.1)";
    if (name == "HairGap")
        companion = R"(, "HairInitSize": 20)";
    if (name == "IACheckAheadTimeMin")
        companion = R"(, "IACheckAheadTimeMax": 60)";
    if (name == "IACheckAheadTimeMax")
        companion = R"(, "IACheckAheadTimeMin": 0.02)";
    // For a vector the value goes into the middle component, with zeros on both sides.
    const std::string v = f.kind == 'v' ? "[0, " + value + ", 0]" : value;
    return "{\"" + std::string(f.heading) + "\": {\"" + name + "\": " + v + companion + "}}";
}

std::string Text(double v) {
    char buffer[64];
    // Seventeen significant digits bring a double back unchanged when parsed, so a bound is tested
    // exactly. Whole numbers print without a decimal point, as integer fields need: 1000 gives
    // "1000".
    std::snprintf(buffer, sizeof buffer, "%.17g", v);
    return buffer;
}

TEST(Constants, EveryFieldTakesItsBoundsAndRefusesWhatLiesJustOutside) {
    const std::vector<ConstantsRange> ranges = ConstantsRanges();
    // Pins the size of the table, so a field added or dropped has to be acknowledged here.
    ASSERT_EQ(ranges.size(), 42u);
    for (const ConstantsRange& f : ranges) {
        SCOPED_TRACE(std::string(f.heading) + "." + f.name);
        EXPECT_LT(f.lo, f.hi);
        std::vector<std::string> inside = {Text(f.lo), Text(f.hi)};
        std::vector<std::string> outside;
        if (f.kind == 'i') {
            outside = {Text(f.lo - 1), Text(f.hi + 1)};
        } else {
            // The nearest floats beyond each end: what the field holds after narrowing counts.
            outside = {Text(std::nextafter(static_cast<float>(f.lo), -INFINITY)),
                       Text(std::nextafter(static_cast<float>(f.hi), INFINITY)), "1e39", "-1e39"};
        }
        for (const std::string& v : inside) {
            const ConstantsResult r = ParseConstants(OneField(f, v), "t.json");
            EXPECT_TRUE(r.ok()) << v << ": " << r.error;
        }
        for (const std::string& v : outside) {
            const ConstantsResult r = ParseConstants(OneField(f, v), "t.json");
            ASSERT_FALSE(r.ok()) << v;
            const std::string expected = fmt::format("t.json: {}.{} is ", f.heading, f.name);
            // Searching backwards from position 0 can match only at the start, so this asks
            // whether the error begins with the expected text.
            EXPECT_EQ(r.error.rfind(expected, 0), 0u) << r.error;
            EXPECT_NE(r.error.find(fmt::format("outside its range {} to {}", f.lo, f.hi)),
                      std::string::npos)
                << r.error;
            EXPECT_EQ(r.error.find('\n'), std::string::npos);
        }
    }
}

// Compares whole messages, so the printed form of each number counts too: 1e-8 appears as 1e-08,
// and an integer too large for the field is shown as the value that was read, not a wrapped one.
TEST(Constants, TyposThatWouldEatMemoryOrTimeAreRefusedWithTheValueAndRange) {
    const struct {
        const char* field;
        const char* value;
        const char* message;  // after "t.json: "
    } cases[] = {
        {"Map.MapCornerCount", "2000000000",
         "Map.MapCornerCount is 2000000000, outside its range 3 to 1000"},
        {"Collectable.CollectableHairCount", "1000000000",
         "Collectable.CollectableHairCount is 1000000000, outside its range 0 to 20"},
        {"Hair.HairGap", "1e-8", "Hair.HairGap is 1e-08, outside its range 0.1 to 5"},
        {"Hair.HairInitSize", "1e5", "Hair.HairInitSize is 100000, outside its range 0.2 to 20"},
        {"Ennemy.EnnemySpawnScoreMax", "2000000000",
         "Ennemy.EnnemySpawnScoreMax is 2000000000, outside its range 1 to 100"},
        {"Collectable.CollectableInitCount", "2000000000",
         "Collectable.CollectableInitCount is 2000000000, outside its range 0 to 1000"},
        {"Character Move.BaseRotationSpeed", "-25",
         "Character Move.BaseRotationSpeed is -25, outside its range 0.1 to 1000"},
        {"Spawn.PlayerCount", "1", "Spawn.PlayerCount is 1, outside its range 2 to 64"},
        {"Cam.CamHomeAnimDuration", "1e30",
         "Cam.CamHomeAnimDuration is 1e+30, outside its range 0 to 60"},
        {"CollectableScissors.ScissorsCutIndexMax", "1",
         "CollectableScissors.ScissorsCutIndexMax is 1, outside its range 2 to 1000"},
        // Beyond what the JSON integer or the float can hold: never wrapped, never infinite.
        {"Map.MapCornerCount", "18446744073709551615",
         "Map.MapCornerCount is 1.8446744073709552e+19, outside its range 3 to 1000"},
        {"Map.MapCornerCount", "-9223372036854775808",
         "Map.MapCornerCount is -9.223372036854776e+18, outside its range 3 to 1000"},
        {"Map.MapSize", "1e39", "Map.MapSize is 1e+39, outside its range 10 to 1000"},
        {"Map.MapSize", "1e400", "not valid JSON"},
        {"Cam.CamHomePosition", "[0, 1e39, 0]",
         "Cam.CamHomePosition is 1e+39, outside its range -10000 to 10000"},
        // JSON has no NaN, so none can reach a field.
        {"Map.MapSize", "NaN", "not valid JSON"},
    };
    for (const auto& c : cases) {
        const std::string field = c.field;
        // Splits at the first dot, so a heading may contain a space. "Hair.HairGap" with 1e-8
        // becomes {"Hair": {"HairGap": 1e-8}}; the value goes in unquoted, which lets the NaN case
        // reach the JSON parser as it is.
        const size_t dot = field.find('.');
        const std::string text = "{\"" + field.substr(0, dot) + "\": {\"" + field.substr(dot + 1) +
                                 "\": " + c.value + "}}";
        const ConstantsResult r = ParseConstants(text, "t.json");
        EXPECT_EQ(r.error, std::string("t.json: ") + c.message) << text;
    }
}

}  // namespace
}  // namespace match
