/*
 * Checks that ParseCommandLine fills its options from valid arguments and reports bad ones through
 * an error text. The failing inputs sit in one table and share one loop, so a new case needs only
 * an argument list and the text its message must contain.
 */
#include "app/command_line.h"

#include <gtest/gtest.h>

#include "fuzz_finding.h"

namespace app {
namespace {

TEST(CommandLine, ReadsEveryOption) {
    // 4294967295 is the largest 32-bit unsigned value, so the seed must not pass through a signed
    // int.
    const ParseResult r = ParseCommandLine({"--headless", "--frames", "12", "--seed", "4294967295",
                                            "--data-dir", "d", "--scene", "demo"});
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_TRUE(r.options.headless);
    EXPECT_EQ(r.options.frames, 12);
    EXPECT_EQ(r.options.seed, 4294967295u);
    EXPECT_EQ(r.options.dataDir, "d");
    EXPECT_EQ(r.options.scene, "demo");
}

TEST(CommandLine, BadInputGivesOneLineNamingIt) {
    // Number cases cover zero, negatives, plain words, a digit followed by junk ("5x") and a value
    // too large for a 32-bit int.
    const struct {
        std::vector<std::string> args;
        const char* mention;
    } cases[] = {
        {{"--bogus"}, "--bogus"},
        {{"--frames", "0"}, "--frames"},
        {{"--frames", "-3"}, "--frames"},
        {{"--frames", "ten"}, "ten"},
        {{"--frames", "5x"}, "5x"},
        {{"--frames", "99999999999"}, "--frames"},
        {{"--frames"}, "--frames"},
        {{"--seed", "-1"}, "--seed"},
        {{"--data-dir", ""}, "--data-dir"},
        {{"--window", "big"}, "big"},
        {{"--window", "10x10"}, "10x10"},
        {{"--events"}, "--events"},
        // Control characters are shown escaped, so the message stays one line.
        {testing_support::FuzzArguments(
             testing_support::FuzzFinding("command_line", "control-characters-in-option")),
         "'--f\\x15am\\x0ars'"},
        {testing_support::FuzzArguments(
             testing_support::FuzzFinding("command_line", "control-characters-in-difficulty")),
         "--difficulty needs"},
        {{"--difficulty", "Nightmare"}, "'Nightmare'"},
        {{"--window", "1\r2x3"}, "1\\x0d2x3"},
        {{"--frames", "\x1b[2J"}, "\\x1b[2J"},
    };
    for (const auto& c : cases) {
        // Prints the argument list with any failure, since all cases share the same checks.
        SCOPED_TRACE(testing::PrintToString(c.args));
        const ParseResult r = ParseCommandLine(c.args);
        EXPECT_FALSE(r.ok());
        EXPECT_NE(r.error.find(c.mention), std::string::npos) << r.error;
        EXPECT_EQ(r.error.find('\n'), std::string::npos);
    }
}

}  // namespace
}  // namespace app
