#include "match/constants.h"

#include <gtest/gtest.h>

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
    EXPECT_LT(r.constants.HairDownDir.y, 0.0f);
    EXPECT_GT(r.constants.CollectableMaxCount, r.constants.CollectableInitCount);
}

TEST(Constants, BadContentNamesTheFileAndField) {
    const struct {
        const char* text;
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
    };
    for (const auto& c : cases) {
        const ConstantsResult r = ParseConstants(c.text, "t.json");
        EXPECT_FALSE(r.ok()) << c.text;
        EXPECT_NE(r.error.find("t.json"), std::string::npos) << r.error;
        EXPECT_NE(r.error.find(c.mention), std::string::npos) << r.error;
    }
    EXPECT_NE(LoadConstants("/nonexistent/tuning.json").error.find("/nonexistent/tuning.json"),
              std::string::npos);
}

}  // namespace
}  // namespace match
