// Text helpers: symmetric prefix and suffix tests, a float rounded to one decimal as text, and
// English ordinals for ranks. Stateless; number text always uses "." whatever the locale.
#pragma once

#include <string>
#include <string_view>

namespace utils {

class StringUtils {
public:
    // True when either string is a suffix of the other (so always true against ""). Compares
    // bytes: for UTF-8 this is the same as comparing characters. Never allocates.
    static bool EndsWith(std::string_view a, std::string_view b);
    // True when either string is a prefix of the other.
    static bool StartsWith(std::string_view a, std::string_view b);

    // f rounded to one decimal (halves to even) in general format with seven significant digits:
    // 1.04 gives "1.0", 0.35 gives "0.4". With preserveFormat a whole number gets ".0" appended.
    static std::string FloatToRoundString(float f, bool preserveFormat = true);

    // One-based English ordinal of a zero-based rank: 0 gives "1st", 10 gives "11th".
    static std::string ConvertRankToString(int rank);

    // The general number format with seven significant digits ("0.3", "1.234568E+07"), as the
    // text of floats shows everywhere in the game. Not a number gives "NaN", infinities
    // "Infinity" and "-Infinity"; negative zero prints as "0".
    static std::string FormatGeneral(float value);
    // A double with two decimals, the way the "0.00" pattern writes it: the value is taken to 15
    // significant digits, then rounded half away from zero ("84.00", "0.13" for 0.125).
    static std::string FormatTwoDecimals(double value);
};

}  // namespace utils
