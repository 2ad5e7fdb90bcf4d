// Jaro-Winkler similarity of two UTF-8 words (1 identical, 0 nothing in common) and its
// complement, with a pluggable character equality. The unit compared is the code point: the
// game's names and words are UTF-8, where a code unit is a byte and would split every letter
// beyond ASCII (an accented letter, an emoji) into pieces that match on their own. A character
// beyond U+FFFF is one unit too. Ill-formed bytes count one each and equal only the same byte
// (see utf8_reading.h). Allocates nothing for words of up to 32
// characters and at most one array per word beyond that.
#pragma once

#include <string_view>

#include "utils/equality_comparer.h"

namespace utils {

class JaroWinklerDistance {
public:
    // The Jaro similarity above which a common prefix earns a bonus.
    static constexpr double WeightThreshold = 0.7;
    // The longest common prefix that earns the bonus.
    static constexpr int NumChars = 4;

    // Equality is asked as comparer(char of aString1, char of aString2), exact code point
    // equality when `comparer` is null.
    static double Proximity(std::string_view aString1, std::string_view aString2,
                            const CharEqualityComparer* comparer = nullptr);
    // 1 - Proximity.
    static double Distance(std::string_view aString1, std::string_view aString2,
                           const CharEqualityComparer* comparer = nullptr);
};

}  // namespace utils
