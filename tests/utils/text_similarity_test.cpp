/*
 * Checks a word similarity score together with the character comparers that can steer it. Small
 * hand-made comparers with recognisable answers show which comparison was asked, in what argument
 * order and how often. Words are measured in code points, with each ill-formed byte counting as a
 * unit of its own, so neither encoding length nor stray bytes distort a score. A comparer built
 * from one kind of equality has to derive the other kind, unless the object it was given already
 * offers both.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "utils/argument_error.h"
#include "utils/character_comparer.h"
#include "utils/jaro_winkler_distance.h"

namespace utils {
namespace {

// Characters equal by code point, hashed as the code point; counts its calls.
class CountingCharComparer : public CharEqualityComparer {
public:
    bool Equals(char32_t x, char32_t y) const override {
        ++calls;
        return x == y;
    }
    int GetHashCode(char32_t c) const override { return static_cast<int>(c); }
    // Mutable because Equals is const; a test can reset it to zero to count the calls of a single
    // step.
    mutable int calls = 0;
};

// 'a' in the first word matches 'b' in the second, not the other way round.
class OneWayComparer : public CharEqualityComparer {
public:
    bool Equals(char32_t x, char32_t y) const override { return x == y || (x == 'a' && y == 'b'); }
    // A constant hash keeps the rule that equal values hash equal, even for the one-way pair 'a'
    // and 'b'.
    int GetHashCode(char32_t) const override { return 0; }
};

// Strings equal when their lengths are; no character comparison of its own.
class LengthComparer : public StringEqualityComparer {
public:
    bool Equals(std::string_view x, std::string_view y) const override {
        return x.size() == y.size();
    }
    int GetHashCode(std::string_view s) const override { return static_cast<int>(s.size()); }
};

// Offers both comparisons; character equality ignores everything (always equal).
class BothComparer : public CharEqualityComparer, public StringEqualityComparer {
public:
    bool Equals(char32_t, char32_t) const override { return true; }
    int GetHashCode(char32_t) const override { return 1; }
    // False even for identical strings, the opposite of the character side, so a result tells
    // which of the two comparisons produced it.
    bool Equals(std::string_view, std::string_view) const override { return false; }
    int GetHashCode(std::string_view) const override { return 2; }
};

// MARTHA against MARHTA shows the sum: six matches and one transposition give (1 + 1 + 5/6) / 3 =
// 0.9444, and the three shared first letters add 3 * 0.1 * (1 - 0.9444), making 0.9611. JELLYFISH
// against SMELLYFISH gets no addition because the first letters differ: (8/9 + 8/10 + 1) / 3 =
// 0.8963.
TEST(JaroWinklerProximity, ReferencePairs) {
    const struct {
        const char* a;
        const char* b;
        double expected;
    } cases[] = {
        {"", "", 1.0},
        {"", "abc", 0.0},
        {"abc", "", 0.0},
        {"abc", "abc", 1.0},
        {"abc", "xyz", 0.0},
        {"MARTHA", "MARHTA", 0.9611111111111111},
        {"DWAYNE", "DUANE", 0.84},
        {"DIXON", "DICKSONX", 0.8133333333333332},
        {"JELLYFISH", "SMELLYFISH", 0.8962962962962964},
        {"ab", "ac", 2.0 / 3.0},  // Jaro 0.667: no prefix bonus
        // Jaro 3/5, 3/6, 1 is 0.7 on paper but 0.7000000000000001 in doubles: bonus applies.
        {"abcde", "abcxyz", 0.79},
        {"a", "a", 1.0},
        {"ab", "ba", 0.0},                     // window of 0: no match off the diagonal
        {"café", "cafe", 0.8833333333333333},  // four characters, not five bytes
        // Beyond U+FFFF a character is still one unit: 3 against 2, not 6 bytes or 4 halves.
        {"ab\U0001F600", "ab", 0.9111111111111111},
        {"\U0001F600bc", "\U0001F601bc", 7.0 / 9.0},  // the emoji differ, whatever bytes they share
        // Ill-formed bytes count one each and equal only the same byte.
        {"\xff", "\xfe", 0.0},
        {"\xff", "\xff", 1.0},
        {"\xff", "\xef\xbf\xbd", 0.0},  // a stray byte is not the replacement character
        {"ab\xe2\x82", "ab\xe2", 0.9416666666666667},  // a cut sequence: two units, not one
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " / " << c.b);
        // The expected values are decimal or computed fractions, so a tiny tolerance absorbs
        // differences in the last bits.
        EXPECT_NEAR(JaroWinklerDistance::Proximity(c.a, c.b), c.expected, 1e-12);
        EXPECT_NEAR(JaroWinklerDistance::Distance(c.a, c.b), 1.0 - c.expected, 1e-12);
    }
}

TEST(JaroWinklerProximity, ComparerIsAskedWithTheFirstWordsCharacterFirst) {
    const OneWayComparer oneWay;
    EXPECT_EQ(JaroWinklerDistance::Proximity("a", "b", &oneWay), 1.0);
    EXPECT_EQ(JaroWinklerDistance::Proximity("b", "a", &oneWay), 0.0);
}

TEST(JaroWinklerProximity, ComparisonsStayInsideTheSearchWindow) {
    const CountingCharComparer counting;
    // No 'x' equals a 'y', so no match ends a search early and the count reaches its worst case.
    const std::string a(20, 'x'), b(20, 'y');
    EXPECT_EQ(JaroWinklerDistance::Proximity(a, b, &counting), 0.0);
    const int range = 20 / 2 - 1;
    // With length 20 the range is 9, so each character meets at most 19 candidates: 380 calls,
    // against 400 for comparing every pair.
    EXPECT_LE(counting.calls, 20 * (2 * range + 1));
}

TEST(JaroWinklerProximity, LongWordsAndIllFormedText) {
    const std::string longWord = "pneumonoultramicroscopicsilicovolcanoconiosis";
    EXPECT_EQ(JaroWinklerDistance::Proximity(longWord, longWord), 1.0);
    // Dropping the first letter shifts every other letter by one place, which the window
    // tolerates, and 'p' against 'n' leaves no shared prefix to raise the score.
    EXPECT_GT(JaroWinklerDistance::Proximity(longWord, longWord.substr(1)), 0.9);
    // Stray bytes are read one by one, never past the end, and stay apart under the presets.
    EXPECT_EQ(JaroWinklerDistance::Proximity("\xE2\x82", "\xE2\x82"), 1.0);
    // The presets must not fold different stray bytes into one replacement character, or "\xff"
    // and "\xfe" would count as equal.
    for (const CharacterComparer* preset :
         {&CharacterComparer::Ordinal(), &CharacterComparer::OrdinalIgnoreCase()}) {
        EXPECT_EQ(JaroWinklerDistance::Proximity("\xff", "\xfe", preset), 0.0);
        EXPECT_EQ(JaroWinklerDistance::Proximity("x\xff", "x\xff", preset), 1.0);
        EXPECT_FALSE(preset->Equals(std::string_view("\xff"), std::string_view("\xfe")));
    }
    // The length 3 makes the null an ordinary character in the middle of the word; without it both
    // strings would shrink to "a".
    EXPECT_EQ(JaroWinklerDistance::Proximity(std::string("a\0b", 3), std::string("a\0b", 3)), 1.0);
}

TEST(JaroWinklerProximity, IgnoreCasePresetMakesCaseInvisible) {
    EXPECT_EQ(JaroWinklerDistance::Proximity("hello", "HELLO"), 0.0);
    EXPECT_EQ(
        JaroWinklerDistance::Proximity("hello", "HELLO", &CharacterComparer::OrdinalIgnoreCase()),
        1.0);
    // Case folding has to reach beyond ASCII: 'é' and 'É' must match for the score to be exactly
    // 1.0.
    EXPECT_EQ(
        JaroWinklerDistance::Proximity("émile", "ÉMILE", &CharacterComparer::OrdinalIgnoreCase()),
        1.0);
}

TEST(CharacterComparerPresets, CharactersAndStrings) {
    const auto& ordinal = CharacterComparer::Ordinal();
    const auto& ignoreCase = CharacterComparer::OrdinalIgnoreCase();
    const auto& invariant = CharacterComparer::InvariantCulture();
    const auto& invariantIgnoreCase = CharacterComparer::InvariantCultureIgnoreCase();
    const auto& current = CharacterComparer::CurrentCulture();
    const auto& currentIgnoreCase = CharacterComparer::CurrentCultureIgnoreCase();
    // The table separates three independent traits: the IgnoreCase presets equate a and A, the
    // culture presets equate composed and decomposed text, and none of the six ignores an accent
    // or expands "ß" to "SS".
    const struct {
        const CharacterComparer* comparer;
        const char* name;
        bool aA, eAcute, composed, sharpS;
    } cases[] = {
        // a/A, e/é, "é" composed vs decomposed, "ß" vs "SS"
        {&ordinal, "Ordinal", false, false, false, false},
        {&ignoreCase, "OrdinalIgnoreCase", true, false, false, false},
        {&invariant, "InvariantCulture", false, false, true, false},
        {&invariantIgnoreCase, "InvariantCultureIgnoreCase", true, false, true, false},
        {&current, "CurrentCulture", false, false, true, false},
        {&currentIgnoreCase, "CurrentCultureIgnoreCase", true, false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(c.comparer->Equals(U'x', U'x'));
        EXPECT_EQ(c.comparer->Equals(U'a', U'A'), c.aA);
        EXPECT_EQ(c.comparer->Equals(U'e', U'é'), c.eAcute);
        EXPECT_EQ(c.comparer->Equals(std::string_view("Straße"), std::string_view("STRASSE")),
                  c.sharpS);
        // One code point on the left, 'e' followed by a combining accent on the right: the ordinal
        // presets see different sequences, the culture presets the same text.
        EXPECT_EQ(c.comparer->Equals(std::string_view("caf\u00e9"), std::string_view("cafe\u0301")),
                  c.composed);
        EXPECT_TRUE(c.comparer->Equals(std::string_view(""), std::string_view("")));
        EXPECT_FALSE(c.comparer->Equals(std::string_view("abc"), std::string_view("abd")));
        // Equal values hash equal.
        if (c.aA) {
            // Hashes are compared just for pairs the preset calls equal, since nothing is promised
            // about the hashes of unequal values.
            EXPECT_EQ(c.comparer->GetHashCode(U'a'), c.comparer->GetHashCode(U'A'));
            EXPECT_EQ(c.comparer->GetHashCode(std::string_view("Hello")),
                      c.comparer->GetHashCode(std::string_view("hELLO")));
        }
        if (c.composed) {
            // A hash taken over the raw code points would differ here, so the culture presets have
            // to hash a form in which both spellings coincide.
            EXPECT_EQ(c.comparer->GetHashCode(std::string_view("caf\u00e9")),
                      c.comparer->GetHashCode(std::string_view("cafe\u0301")));
        }
    }
    // Lengths differ in code points.
    EXPECT_FALSE(ignoreCase.Equals(std::string_view("ab"), std::string_view("ABC")));
    // Presets are shared.
    EXPECT_EQ(&CharacterComparer::Ordinal(), &ordinal);
}

TEST(CharacterComparerConstruction, MissingComparersAreNamed) {
    try {
        // The typed empty pointer selects the constructor under test. A plain try block is used
        // instead of EXPECT_THROW because the parameter name carried by the exception is checked
        // too.
        CharacterComparer c{std::shared_ptr<const StringEqualityComparer>()};
        // Reached only if the constructor accepted the null pointer, which would otherwise let the
        // test pass silently.
        ADD_FAILURE();
    } catch (const ArgumentMissingError& e) {
        EXPECT_EQ(e.ParamName(), "stringComparer");
    }
    try {
        CharacterComparer c{std::shared_ptr<const CharEqualityComparer>()};
        ADD_FAILURE();
    } catch (const ArgumentMissingError& e) {
        EXPECT_EQ(e.ParamName(), "charComparer");
    }
}

TEST(CharacterComparerConstruction, CharacterOnlyComparerBuildsStringEquality) {
    // The test holds on to its own pointer so that it can reset and read the counter of the very
    // object the comparer uses.
    auto counting = std::make_shared<CountingCharComparer>();
    const CharacterComparer c{std::shared_ptr<const CharEqualityComparer>(counting)};
    EXPECT_TRUE(c.Equals(std::string_view("héllo"), std::string_view("héllo")));
    EXPECT_FALSE(c.Equals(std::string_view("abc"), std::string_view("abcd")));
    EXPECT_FALSE(c.Equals(std::string_view("abc"), std::string_view("abd")));
    const std::string_view same = "xyz";
    // Clears the calls made by the three comparisons above, so that the zero below speaks for the
    // next comparison alone.
    counting->calls = 0;
    EXPECT_TRUE(c.Equals(same, same));
    EXPECT_EQ(counting->calls, 0);  // the same text needs no comparison
    // h = hash(first); then h * 397 XOR hash(next), wrapping at 32 bits; "" hashes as char 0.
    EXPECT_EQ(c.GetHashCode(std::string_view("")), 0);
    EXPECT_EQ(c.GetHashCode(std::string_view("a")), 97);
    // 97 * 397 is 38509, and XOR with 98 gives 38415; the order of the characters therefore
    // matters, unlike in a plain sum.
    EXPECT_EQ(c.GetHashCode(std::string_view("ab")), (97 * 397) ^ 98);
    const uint32_t h3 = ((static_cast<uint32_t>((97 * 397) ^ 98) * 397u) ^ 99u);
    EXPECT_EQ(c.GetHashCode(std::string_view("abc")), static_cast<int>(h3));
    std::string longText(50, 'z');
    // Unsigned arithmetic is needed because the product overflows 32 bits many times over fifty
    // characters; it wraps by definition, while signed overflow would be undefined. The first 'z'
    // seeds the value, so the loop folds in the remaining 49.
    uint32_t h = 'z';
    for (int k = 1; k < 50; ++k)
        h = (h * 397u) ^ 'z';
    EXPECT_EQ(c.GetHashCode(std::string_view(longText)), static_cast<int>(h));
    // The comparer receives the whole code point, not the first byte of its UTF-8 form.
    EXPECT_EQ(c.GetHashCode(U'é'), 0xE9);
}

// Without a character comparison to call, each character is turned into a UTF-8 string and passed
// to the string comparer. Its length rule then makes the byte count visible, which is why 'a'
// equals 'b' but not 'é'.
TEST(CharacterComparerConstruction, StringOnlyComparerComparesOneCharacterStrings) {
    const CharacterComparer c{
        std::shared_ptr<const StringEqualityComparer>(std::make_shared<LengthComparer>())};
    EXPECT_TRUE(c.Equals(U'a', U'b'));   // both one byte long
    EXPECT_FALSE(c.Equals(U'a', U'é'));  // one byte against two
    EXPECT_EQ(c.GetHashCode(U'€'), 3);   // three bytes
    EXPECT_TRUE(c.Equals(std::string_view("ab"), std::string_view("xy")));
}

TEST(CharacterComparerConstruction, CopiesACharacterComparerAndUsesADualComparerForBoth) {
    // The preset is copied into a shared pointer because the constructor takes shared ownership,
    // which a reference to the shared preset cannot provide.
    const auto preset = std::make_shared<CharacterComparer>(CharacterComparer::OrdinalIgnoreCase());
    const CharacterComparer copy{std::shared_ptr<const StringEqualityComparer>(preset)};
    EXPECT_TRUE(copy.Equals(U'q', U'Q'));
    EXPECT_TRUE(copy.Equals(std::string_view("MiXeD"), std::string_view("mixed")));

    const auto both = std::make_shared<BothComparer>();
    // The pointer type picks the constructor, yet the object's other interface has to be found as
    // well. Character equality derived from the string side would return false for 'a' and 'z',
    // and string equality derived from the character side would return true for "a" and "a".
    const CharacterComparer fromString{std::shared_ptr<const StringEqualityComparer>(both)};
    EXPECT_TRUE(fromString.Equals(U'a', U'z'));                                     // char side
    EXPECT_FALSE(fromString.Equals(std::string_view("a"), std::string_view("a")));  // string side
    const CharacterComparer fromChar{std::shared_ptr<const CharEqualityComparer>(both)};
    EXPECT_EQ(fromChar.GetHashCode(U'a'), 1);
    // A string hash built from character hashes would be 1 for a single character, so 2 shows that
    // the object's own string hash was used.
    EXPECT_EQ(fromChar.GetHashCode(std::string_view("a")), 2);
}

}  // namespace
}  // namespace utils
