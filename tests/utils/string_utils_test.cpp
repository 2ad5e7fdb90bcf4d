/*
 * Checks text helpers against tables of inputs and exact expected strings: affix matching, number
 * formatting and ordinals. Rounding follows two rules, ties to even for one decimal and ties away
 * from zero for two, so an expectation cannot be carried from one table to the other. The locale
 * test changes process-wide state through a guard object, whose destructor puts the previous state
 * back when the test ends.
 */
#include "utils/string_utils.h"

#include <gtest/gtest.h>

#include <climits>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>

namespace utils {
namespace {

// The match works in both directions, so "1" against "11" is true just as "11" against "1" would
// be. An empty string is a suffix of everything, and "abc" against "xbc" fails because sharing an
// ending is not enough.
TEST(StringUtilsAffixes, EndsWithIsTrueWhenEitherIsASuffixOfTheOther) {
    const struct {
        const char* a;
        const char* b;
        bool expected;
    } cases[] = {
        {"abc", "bc", true},  {"bc", "abc", true},    {"abc", "", true},
        {"", "abc", true},    {"", "", true},         {"1", "11", true},
        {"abc", "abc", true}, {"abc", "bd", false},   {"abc", "xbc", false},
        {"abc", "ab", false}, {"naïve", "ïve", true}, {"naïve", "ive", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StringUtils::EndsWith(c.a, c.b), c.expected) << c.a << " / " << c.b;
    }
}

TEST(StringUtilsAffixes, StartsWithIsTrueWhenEitherIsAPrefixOfTheOther) {
    const struct {
        const char* a;
        const char* b;
        bool expected;
    } cases[] = {
        {"abc", "ab", true},   {"ab", "abc", true}, {"abc", "", true},     {"", "", true},
        {"abc", "abd", false}, {"abc", "b", false}, {"Abc", "abc", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StringUtils::StartsWith(c.a, c.b), c.expected) << c.a << " / " << c.b;
    }
}

// Ties are judged on the short decimal value, not on the exact binary one: 0.35f is stored
// slightly below 0.35 yet gives 0.4, and 0.05f slightly above 0.05 yet gives 0.0. Rounding the
// stored value as printf does would fail both rows. A negative that rounds to zero loses its sign.
TEST(StringUtilsRounding, OneDecimalHalvesToEvenInGeneralFormat) {
    const struct {
        float f;
        const char* preserved;
        const char* plain;
    } cases[] = {
        {1.04f, "1.0", "1"},
        {0.25f, "0.2", "0.2"},
        {0.35f, "0.4", "0.4"},
        {12, "12.0", "12"},
        {2, "2.0", "2"},
        {0.3f, "0.3", "0.3"},
        {0.05f, "0.0", "0"},
        {0.15f, "0.2", "0.2"},
        {-0.25f, "-0.2", "-0.2"},
        {-2.36f, "-2.4", "-2.4"},
        {-0.04f, "0.0", "0"},
        {99.96f, "100.0", "100"},
        {1234567, "1234567.0", "1234567"},
        {12345678, "1.234568E+07", "1.234568E+07"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StringUtils::FloatToRoundString(c.f), c.preserved) << c.f;
        EXPECT_EQ(StringUtils::FloatToRoundString(c.f, false), c.plain) << c.f;
    }
    EXPECT_EQ(StringUtils::FloatToRoundString(std::numeric_limits<float>::quiet_NaN(), false),
              "NaN");
    EXPECT_EQ(StringUtils::FloatToRoundString(-std::numeric_limits<float>::infinity(), false),
              "-Infinity");
}

// Seven digits hide float noise, so 0.1f + 0.2f reads "0.3". The switch to an exponent lies
// between 9999999, still written plainly, and 1e7f; on the small side 0.0001 stays plain while
// 1.5e-5 does not.
TEST(StringUtilsRounding, GeneralFormatHasSevenSignificantDigits) {
    const struct {
        float f;
        const char* text;
    } cases[] = {
        {0.1f + 0.2f, "0.3"}, {100, "100"},         {1.5e-5f, "1.5E-05"}, {0.0001f, "0.0001"},
        {1e7f, "1E+07"},      {9999999, "9999999"}, {-0.0f, "0"},         {1.0f / 3, "0.3333333"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StringUtils::FormatGeneral(c.f), c.text) << c.text;
}

// The double nearest 1.005 is slightly below it, so rounding the binary value would give 1.00.
// Going through fifteen significant digits restores 1.005, whose half then moves away from zero to
// 1.01, or to -1.01 for the negative.
TEST(StringUtilsRounding, TwoDecimalsRoundTheFifteenDigitTextHalfAwayFromZero) {
    const struct {
        double v;
        const char* text;
    } cases[] = {
        {100, "100.00"},  {96.11111111, "96.11"},
        {84, "84.00"},    {0, "0.00"},
        {0.125, "0.13"},  {1.005, "1.01"},
        {2.675, "2.68"},  {99.995, "100.00"},
        {12.3, "12.30"},  {0.0001, "0.00"},
        {0.005, "0.01"},  {-1.005, "-1.01"},
        {-0.001, "0.00"}, {1e20, "100000000000000000000.00"},
        {9.999, "10.00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StringUtils::FormatTwoDecimals(c.v), c.text) << c.text;
    EXPECT_EQ(StringUtils::FormatTwoDecimals(std::numeric_limits<double>::infinity()), "Infinity");
}

// A locale from the build's own folder (LOCPATH) for the life of the object; then the previous
// locale and search path again, whatever the test did.
class LocaleFromBuild {
public:
    explicit LocaleFromBuild(const char* name) {
        const char* locale = std::setlocale(LC_ALL, nullptr);
        // The name is copied at once because a later setlocale call may overwrite the string
        // behind the returned pointer.
        _locale = locale ? locale : "C";
        if (const char* path = std::getenv("LOCPATH"))
            _path = path;
        // The search path has to be in place before the next call, since that is when the C
        // library looks for the named locale.
        setenv("LOCPATH", TA_TEST_LOCALES, 1);
        _set = std::setlocale(LC_ALL, name) != nullptr;
    }
    ~LocaleFromBuild() {
        std::setlocale(LC_ALL, _locale.c_str());
        if (_path)
            setenv("LOCPATH", _path->c_str(), 1);
        else
            unsetenv("LOCPATH");
    }
    bool set() const { return _set; }

private:
    std::string _locale;
    // Empty when LOCPATH was not set at all, which the destructor restores by unsetting it rather
    // than leaving an empty value.
    std::optional<std::string> _path;
    bool _set = false;
};

TEST(StringUtilsRounding, DecimalSeparatorIgnoresTheLocale) {
    const LocaleFromBuild german("de_DE.UTF-8");
    ASSERT_TRUE(german.set()) << "no de_DE.UTF-8 in " TA_TEST_LOCALES;
    char probe[8];
    std::snprintf(probe, sizeof probe, "%.1f", 0.5);
    // Proves that the comma locale is really in force; otherwise the checks below would pass even
    // for code that takes its separator from the locale.
    ASSERT_STREQ(probe, "0,5") << "the locale writes a decimal comma";
    EXPECT_EQ(StringUtils::FloatToRoundString(1.25f), "1.2");
    EXPECT_EQ(StringUtils::FormatTwoDecimals(0.5), "0.50");
}

// The input counts from zero, so the number shown is rank + 1: 110 gives "111th", where the teens
// rule beats the final 1. Negative results take "th" throughout, as -2 gives "-1th". INT_MAX needs
// the addition done in a type wider than 32 bits to reach 2147483648.
TEST(StringUtilsRanks, EnglishOrdinalsOfOneBasedPlaces) {
    const struct {
        int rank;
        const char* text;
    } cases[] = {
        {0, "1st"},
        {1, "2nd"},
        {2, "3rd"},
        {3, "4th"},
        {9, "10th"},
        {10, "11th"},
        {11, "12th"},
        {12, "13th"},
        {13, "14th"},
        {20, "21st"},
        {21, "22nd"},
        {22, "23rd"},
        {100, "101st"},
        {110, "111th"},
        {111, "112th"},
        {112, "113th"},
        {1000, "1001st"},
        {-1, "0th"},
        {-2, "-1th"},
        {-3, "-2th"},
        {-12, "-11th"},
        {INT_MAX, "2147483648th"},
        {INT_MIN, "-2147483647th"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "rank " << c.rank);
        EXPECT_EQ(StringUtils::ConvertRankToString(c.rank), c.text);
    }
}

}  // namespace
}  // namespace utils
