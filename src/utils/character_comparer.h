// Character and string equality built from either a string comparison or a character one, with
// six shared presets over ICU: ordinal, ordinal ignoring case, and culture-aware (current or
// invariant culture, with or without case). Never mutates; the presets live for the whole run.
#pragma once

#include <memory>
#include <string_view>

#include "utils/equality_comparer.h"

namespace utils {

class CharacterComparer : public CharEqualityComparer, public StringEqualityComparer {
public:
    // Throws ArgumentMissingError("stringComparer") for a null comparer. A CharacterComparer is
    // copied; a comparer that also compares characters is used for both.
    explicit CharacterComparer(std::shared_ptr<const StringEqualityComparer> stringComparer);
    // Throws ArgumentMissingError("charComparer") for a null comparer.
    explicit CharacterComparer(std::shared_ptr<const CharEqualityComparer> charComparer);

    // Code points compared as one-character strings when only a string comparison is set.
    bool Equals(char32_t x, char32_t y) const override;
    int GetHashCode(char32_t c) const override;
    // Strings compared code point by code point when only a character comparison is set.
    bool Equals(std::string_view x, std::string_view y) const override;
    int GetHashCode(std::string_view s) const override;

    // Code point equality.
    static const CharacterComparer& Ordinal();
    // Equality of the simple upper-case mappings of the code points.
    static const CharacterComparer& OrdinalIgnoreCase();
    // Collation of the process locale (the root collation under the C or POSIX locale).
    static const CharacterComparer& CurrentCulture();
    static const CharacterComparer& CurrentCultureIgnoreCase();
    // Root (locale-neutral) collation.
    static const CharacterComparer& InvariantCulture();
    static const CharacterComparer& InvariantCultureIgnoreCase();

private:
    struct StringOnly {};
    CharacterComparer(StringOnly, std::shared_ptr<const StringEqualityComparer> stringComparer);

    std::shared_ptr<const CharEqualityComparer> _charComparer;
    std::shared_ptr<const StringEqualityComparer> _stringComparer;
};

}  // namespace utils
