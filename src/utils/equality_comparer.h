// Equality-and-hash interfaces for characters (Unicode code points) and UTF-8 strings, so that
// comparisons can be swapped (ordinal, case-blind, culture-aware). Equal values must hash equal.
#pragma once

#include <string_view>

namespace utils {

class CharEqualityComparer {
public:
    virtual ~CharEqualityComparer() = default;
    virtual bool Equals(char32_t x, char32_t y) const = 0;
    virtual int GetHashCode(char32_t c) const = 0;
};

class StringEqualityComparer {
public:
    virtual ~StringEqualityComparer() = default;
    virtual bool Equals(std::string_view x, std::string_view y) const = 0;
    virtual int GetHashCode(std::string_view s) const = 0;
};

}  // namespace utils
