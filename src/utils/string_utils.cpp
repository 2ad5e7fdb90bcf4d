#include "utils/string_utils.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>

#include <fmt/format.h>

namespace utils {

bool StringUtils::EndsWith(std::string_view a, std::string_view b) {
    const size_t n = std::min(a.size(), b.size());
    return a.substr(a.size() - n) == b.substr(b.size() - n);
}

bool StringUtils::StartsWith(std::string_view a, std::string_view b) {
    const size_t n = std::min(a.size(), b.size());
    return a.substr(0, n) == b.substr(0, n);
}

std::string StringUtils::FormatGeneral(float value) {
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value > 0 ? "Infinity" : "-Infinity";
    if (value == 0.0f)
        return "0";
    // fmt in place of float to_chars, which older standard libraries lack; same digits, and no
    // locale either.
    std::string text = fmt::format("{:.7g}", value);
    std::replace(text.begin(), text.end(), 'e', 'E');
    return text;
}

std::string StringUtils::FormatTwoDecimals(double value) {
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value > 0 ? "Infinity" : "-Infinity";
    // Fifteen significant digits first, so that 1.005 (stored as 1.00499...) rounds like the
    // decimal text it reads as.
    const std::string scientific = fmt::format("{:.14e}", std::abs(value));
    const std::string_view text(scientific);
    const size_t e = text.find('e');
    std::string digits;  // 15 digits d0 d1 ... with d0 worth 10^exponent
    for (const char c : text.substr(0, e)) {
        if (c != '.')
            digits += c;
    }
    int exponent = 0;
    std::from_chars(text.data() + e + (text[e + 1] == '+' ? 2 : 1), text.data() + text.size(),
                    exponent);

    // Fixed digits from the highest whole position down to 10^-2, then one carry from 10^-3.
    const auto digitAt = [&](int position) {
        const int k = exponent - position;
        return k >= 0 && k < static_cast<int>(digits.size()) ? digits[static_cast<size_t>(k)] : '0';
    };
    std::string fixed;
    for (int position = std::max(exponent, 0); position >= -2; --position) {
        fixed += digitAt(position);
    }
    if (digitAt(-3) >= '5') {
        size_t k = fixed.size();
        while (k > 0 && fixed[k - 1] == '9')
            fixed[--k] = '0';
        if (k == 0) {
            fixed.insert(fixed.begin(), '1');
        } else {
            ++fixed[k - 1];
        }
    }
    std::string out;
    // A negative value that rounds to zero prints without its sign.
    if (value < 0 && fixed.find_first_not_of('0') != std::string::npos)
        out += '-';
    out.append(fixed, 0, fixed.size() - 2);
    out += '.';
    out.append(fixed, fixed.size() - 2, 2);
    return out;
}

std::string StringUtils::FloatToRoundString(float f, bool preserveFormat) {
    const float tenths = std::nearbyint(f * 10.0f);  // halves to even
    std::string text = FormatGeneral(tenths / 10.0f);
    if (preserveFormat && text.find('.') == std::string::npos)
        text += ".0";
    return text;
}

std::string StringUtils::ConvertRankToString(int rank) {
    // Widened so that the last rank does not overflow into a negative place.
    const int64_t place = static_cast<int64_t>(rank) + 1;
    const std::string number = std::to_string(place);
    const char* suffix = "th";
    if (!(number.ends_with("11") || number.ends_with("12") || number.ends_with("13"))) {
        switch (place % 10) {
            case 1:
                suffix = "st";
                break;
            case 2:
                suffix = "nd";
                break;
            case 3:
                suffix = "rd";
                break;
            default:
                break;
        }
    }
    return number + suffix;
}

}  // namespace utils
