/*
 * Compares and hashes characters and UTF-8 strings through whichever comparer a CharacterComparer
 * was built on, bridging to the other kind when only one is set. Each method asks the matching
 * comparer first; failing that, a character is encoded as a short string for the string comparer,
 * or a string is walked code point by code point for the character comparer. The presets wrap
 * private string comparers that use raw bytes, simple upper-casing or an ICU collator. Equals and
 * GetHashCode have to change together, since values that compare equal must hash equal.
 */
#include "utils/character_comparer.h"

#include <unicode/uchar.h>
#include <unicode/ucol.h>
#include <unicode/uloc.h>
#include <unicode/ustring.h>
#include <unicode/utf8.h>

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "utils/argument_error.h"
#include "utils/utf8_reading.h"

namespace utils {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// A character as UTF-8 in `out` (4 bytes): a stray byte's stand-in as that byte again, anything
// else that is not a scalar value as U+FFFD.
std::string_view EncodeUtf8(char32_t c, char (&out)[4]) {
    if (utf8::IsStrayByte(c)) {
        out[0] = static_cast<char>(c - utf8::kStrayByteBase);
        return {out, 1};
    }
    // U8_APPEND_UNSAFE checks nothing, so surrogates and values above 0x10FFFF are replaced first;
    // what is left takes at most the 4 bytes of out. The returned view points into out and is
    // valid only as long as that buffer.
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        c = kReplacement;
    int32_t length = 0;
    U8_APPEND_UNSAFE(out, length, c);
    return {out, static_cast<size_t>(length)};
}

// ICU takes lengths as int32_t and reads -1 as NUL-terminated, so a size that does not fit throws
// instead of being narrowed, perhaps to a negative number.
int32_t CheckedLength(std::string_view s) {
    if (s.size() > static_cast<size_t>(INT32_MAX)) {
        throw std::length_error("text comparison: the string is too long");
    }
    return static_cast<int32_t>(s.size());
}

// Reads UTF-8 text one character at a time (utf8_reading.h).
class Utf8Reader {
public:
    explicit Utf8Reader(std::string_view s)
        : _bytes(reinterpret_cast<const uint8_t*>(s.data())), _length(CheckedLength(s)) {}
    bool Done() const { return _index >= _length; }
    char32_t Next() { return utf8::Next(_bytes, _index, _length); }

private:
    const uint8_t* _bytes;
    int32_t _length;
    int32_t _index = 0;
};

template <class Visit>
void ForEachCodePoint(std::string_view s, Visit&& visit) {
    for (Utf8Reader r(s); !r.Done();)
        visit(r.Next());
}

size_t CountCodePoints(std::string_view s) {
    size_t n = 0;
    ForEachCodePoint(s, [&](char32_t) { ++n; });
    return n;
}

struct Fnv1a {
    uint32_t h = 2166136261u;
    void Add(uint32_t byte) { h = (h ^ byte) * 16777619u; }
    // Feeds the low byte first by shifting, so the hash does not depend on the machine's byte
    // order: 0x41 goes in as 0x41, 0, 0, 0.
    void AddWord(uint32_t w) {
        for (int k = 0; k < 4; ++k)
            Add((w >> (8 * k)) & 0xFFu);
    }
    int Value() const { return static_cast<int>(h); }
};

class OrdinalComparer final : public StringEqualityComparer {
public:
    // Byte equality is code point equality for well-formed UTF-8, and stricter for the rest.
    bool Equals(std::string_view x, std::string_view y) const override { return x == y; }
    int GetHashCode(std::string_view s) const override {
        Fnv1a f;
        for (const char c : s)
            f.Add(static_cast<uint8_t>(c));
        return f.Value();
    }
};

// Folds one code point to one code point, so a letter whose full upper case is two letters is left
// as it is: "ß" does not equal "SS".
class OrdinalIgnoreCaseComparer final : public StringEqualityComparer {
public:
    bool Equals(std::string_view x, std::string_view y) const override {
        Utf8Reader a(x), b(y);
        while (!a.Done() && !b.Done()) {
            if (Upper(a.Next()) != Upper(b.Next()))
                return false;
        }
        // The loop stops at the shorter text; "ab" against "ABC" leaves b unfinished and is
        // unequal.
        return a.Done() && b.Done();
    }
    int GetHashCode(std::string_view s) const override {
        Fnv1a f;
        // Hashes the same upper-cased code points that Equals compares, so "ab" and "AB" both feed
        // 0x41, 0x42.
        ForEachCodePoint(s, [&](char32_t c) { f.AddWord(Upper(c)); });
        return f.Value();
    }

private:
    static char32_t Upper(char32_t c) {
        return static_cast<char32_t>(u_toupper(static_cast<UChar32>(c)));
    }
};

// Owns the collator it is given and closes it in the destructor; copying is deleted because a
// second owner would close it twice.
class CollatorComparer final : public StringEqualityComparer {
public:
    explicit CollatorComparer(UCollator* collator) : _collator(collator) {}
    ~CollatorComparer() override { ucol_close(_collator); }
    CollatorComparer(const CollatorComparer&) = delete;
    CollatorComparer& operator=(const CollatorComparer&) = delete;

    bool Equals(std::string_view x, std::string_view y) const override {
        UErrorCode status = U_ZERO_ERROR;
        const UCollationResult r = ucol_strcollUTF8(_collator, Data(x), CheckedLength(x), Data(y),
                                                    CheckedLength(y), &status);
        if (U_FAILURE(status))
            return x == y;
        return r == UCOL_EQUAL;
    }

    // Hash of the sort key: strings that collate equal have equal keys.
    int GetHashCode(std::string_view s) const override {
        UErrorCode status = U_ZERO_ERROR;
        int32_t units = 0;
        // Sizing pass: with no buffer it only sets units, and for non-empty text it reports a
        // buffer overflow. That is why status is reset before the real conversion; ICU calls
        // return at once when handed a failure code.
        u_strFromUTF8WithSub(nullptr, 0, &units, Data(s), CheckedLength(s), kReplacement, nullptr,
                             &status);
        // One unit more than the text leaves room for the terminator and keeps the buffer
        // non-empty for an empty string.
        std::vector<UChar> utf16(static_cast<size_t>(units) + 1);
        status = U_ZERO_ERROR;
        u_strFromUTF8WithSub(utf16.data(), static_cast<int32_t>(utf16.size()), &units, Data(s),
                             CheckedLength(s), kReplacement, nullptr, &status);
        Fnv1a f;
        if (U_FAILURE(status))
            return f.Value();
        // The first call only measures the key, the second fills it. The key follows the
        // collator's strength, so with case ignored "a" and "A" give the same bytes.
        const int32_t keyLength = ucol_getSortKey(_collator, utf16.data(), units, nullptr, 0);
        std::vector<uint8_t> key(static_cast<size_t>(keyLength));
        ucol_getSortKey(_collator, utf16.data(), units, key.data(), keyLength);
        for (const uint8_t b : key)
            f.Add(b);
        return f.Value();
    }

private:
    static const char* Data(std::string_view s) { return s.empty() ? "" : s.data(); }

    UCollator* _collator;
};

std::shared_ptr<const StringEqualityComparer> MakeCollator(const char* locale, bool ignoreCase) {
    UErrorCode status = U_ZERO_ERROR;
    UCollator* collator = ucol_open(locale, &status);
    // A locale without its own collation is only a warning to ICU, which then uses the root one;
    // this branch is for real failures, and still yields a usable comparer.
    if (U_FAILURE(status) || collator == nullptr) {
        if (collator)
            ucol_close(collator);
        engine::Log::Error(
            "text comparison: no collation for locale \"{}\" ({}); comparing "
            "code points instead",
            locale, u_errorName(status));
        if (ignoreCase)
            return std::make_shared<OrdinalIgnoreCaseComparer>();
        return std::make_shared<OrdinalComparer>();
    }
    // Secondary strength keeps accents apart but folds case.
    if (ignoreCase)
        ucol_setStrength(collator, UCOL_SECONDARY);
    return std::make_shared<CollatorComparer>(collator);
}

const char* CurrentLocale() {
    const char* locale = uloc_getDefault();
    // The C and POSIX locales map to a plain code-point tailoring that does not fold case; the
    // culture-neutral collation is what callers of a "culture" comparison expect there.
    if (locale == nullptr || std::strcmp(locale, "en_US_POSIX") == 0)
        return "";
    return locale;
}

}  // namespace

CharacterComparer::CharacterComparer(std::shared_ptr<const StringEqualityComparer> stringComparer) {
    if (!stringComparer)
        throw ArgumentMissingError("stringComparer");
    // Copies the two pointers of another CharacterComparer instead of wrapping it, so nesting adds
    // no extra calls and an unset character comparer stays unset.
    if (const auto same = std::dynamic_pointer_cast<const CharacterComparer>(stringComparer)) {
        _charComparer = same->_charComparer;
        _stringComparer = same->_stringComparer;
        return;
    }
    // Has to run before the move below, which empties stringComparer. The cast gives null when the
    // comparer handles strings only, and characters then go through EncodeUtf8.
    _charComparer = std::dynamic_pointer_cast<const CharEqualityComparer>(stringComparer);
    _stringComparer = std::move(stringComparer);
}

CharacterComparer::CharacterComparer(std::shared_ptr<const CharEqualityComparer> charComparer) {
    if (!charComparer)
        throw ArgumentMissingError("charComparer");
    if (const auto same = std::dynamic_pointer_cast<const CharacterComparer>(charComparer)) {
        _charComparer = same->_charComparer;
        _stringComparer = same->_stringComparer;
        return;
    }
    _stringComparer = std::dynamic_pointer_cast<const StringEqualityComparer>(charComparer);
    _charComparer = std::move(charComparer);
}

CharacterComparer::CharacterComparer(StringOnly,
                                     std::shared_ptr<const StringEqualityComparer> stringComparer)
    : _stringComparer(std::move(stringComparer)) {}

bool CharacterComparer::Equals(char32_t x, char32_t y) const {
    if (_charComparer)
        return _charComparer->Equals(x, y);
    char bx[4], by[4];
    return _stringComparer->Equals(EncodeUtf8(x, bx), EncodeUtf8(y, by));
}

int CharacterComparer::GetHashCode(char32_t c) const {
    if (_charComparer)
        return _charComparer->GetHashCode(c);
    char b[4];
    return _stringComparer->GetHashCode(EncodeUtf8(c, b));
}

bool CharacterComparer::Equals(std::string_view x, std::string_view y) const {
    if (_stringComparer)
        return _stringComparer->Equals(x, y);
    if (x.data() == y.data() && x.size() == y.size())
        return true;
    // Equal counts let the loop below test only a.Done(): b cannot run out first.
    if (CountCodePoints(x) != CountCodePoints(y))
        return false;
    Utf8Reader a(x), b(y);
    while (!a.Done()) {
        if (!_charComparer->Equals(a.Next(), b.Next()))
            return false;
    }
    return true;
}

int CharacterComparer::GetHashCode(std::string_view s) const {
    if (_stringComparer)
        return _stringComparer->GetHashCode(s);
    bool first = true;
    // Hash of the empty string; the first character replaces it, so a one-character string hashes
    // like that character. Later ones are mixed in: character hashes 97 and 98 give 97 * 397 =
    // 38509, then 38509 ^ 98 = 38415.
    uint32_t h = static_cast<uint32_t>(_charComparer->GetHashCode(U'\0'));
    ForEachCodePoint(s, [&](char32_t c) {
        const auto hc = static_cast<uint32_t>(_charComparer->GetHashCode(c));
        h = first ? hc : (h * 397u) ^ hc;
        first = false;
    });
    return static_cast<int>(h);
}

const CharacterComparer& CharacterComparer::Ordinal() {
    static const CharacterComparer preset(StringOnly{}, std::make_shared<OrdinalComparer>());
    return preset;
}

const CharacterComparer& CharacterComparer::OrdinalIgnoreCase() {
    static const CharacterComparer preset(StringOnly{},
                                          std::make_shared<OrdinalIgnoreCaseComparer>());
    return preset;
}

const CharacterComparer& CharacterComparer::CurrentCulture() {
    // The locale is read once, on the first call; a later change of the default locale does not
    // reach this preset.
    static const CharacterComparer preset(StringOnly{}, MakeCollator(CurrentLocale(), false));
    return preset;
}

const CharacterComparer& CharacterComparer::CurrentCultureIgnoreCase() {
    static const CharacterComparer preset(StringOnly{}, MakeCollator(CurrentLocale(), true));
    return preset;
}

const CharacterComparer& CharacterComparer::InvariantCulture() {
    static const CharacterComparer preset(StringOnly{}, MakeCollator("", false));
    return preset;
}

const CharacterComparer& CharacterComparer::InvariantCultureIgnoreCase() {
    static const CharacterComparer preset(StringOnly{}, MakeCollator("", true));
    return preset;
}

}  // namespace utils
