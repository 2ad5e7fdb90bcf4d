// Jaro-Winkler similarity of two UTF-8 words (1 identical, 0 nothing in common) and its
// complement, with a pluggable character equality. Allocates nothing for words of up to 32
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

    // Characters are code points; equality is asked as comparer(char of aString1, char of
    // aString2), exact code point equality when `comparer` is null.
    static double Proximity(std::string_view aString1, std::string_view aString2,
                            const CharEqualityComparer* comparer = nullptr);
    // 1 - Proximity.
    static double Distance(std::string_view aString1, std::string_view aString2,
                           const CharEqualityComparer* comparer = nullptr);
};

}  // namespace utils
