/*
 * Scores how alike two words are by pairing equal characters that lie close together, then adds a
 * bonus for a shared beginning. Proximity decodes both strings into slots, marks partners in a
 * first pass, counts partners that are out of order in a second, and turns the counts into a
 * weight. The second pass relies on the matched flags left by the first, so their order is fixed.
 * Distance is derived from the same result.
 */
#include "utils/jaro_winkler_distance.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <stdexcept>

#include "utils/utf8_reading.h"

namespace utils {
namespace {

// One position of a word: its character and whether it found a partner. These are the two
// flag arrays the algorithm needs, with the decoded characters kept alongside.
struct Slot {
    char32_t c;
    bool matched;
};

// A word decoded into slots; short words stay on the stack.
class Word {
public:
    // Decodes the bytes twice, first to count characters and then to fill the slots, because the
    // storage has to be chosen before anything is stored.
    explicit Word(std::string_view s) {
        if (s.size() > static_cast<size_t>(INT32_MAX)) {
            throw std::length_error("JaroWinklerDistance: the string is too long");
        }
        const auto* bytes = reinterpret_cast<const uint8_t*>(s.data());
        const auto length = static_cast<int32_t>(s.size());
        size_t count = 0;
        for (int32_t i = 0; i < length; ++count)
            utf8::Next(bytes, i, length);
        if (count > kInline) {
            _heap = std::make_unique<Slot[]>(count);
            _slots = _heap.get();
        }
        _size = count;
        size_t k = 0;
        for (int32_t i = 0; i < length; ++k)
            _slots[k] = {utf8::Next(bytes, i, length), false};
    }

    // _slots may point into this object's own _inline array, so a member-wise copy would keep
    // pointing into the other word.
    Word(const Word&) = delete;
    Word& operator=(const Word&) = delete;

    size_t size() const { return _size; }
    Slot& operator[](size_t k) { return _slots[k]; }

private:
    static constexpr size_t kInline = 32;
    Slot _inline[kInline];
    std::unique_ptr<Slot[]> _heap;
    Slot* _slots = _inline;
    size_t _size = 0;
};

}  // namespace

double JaroWinklerDistance::Proximity(std::string_view aString1, std::string_view aString2,
                                      const CharEqualityComparer* comparer) {
    const auto equal = [comparer](char32_t x, char32_t y) {
        return comparer ? comparer->Equals(x, y) : x == y;
    };
    Word a(aString1);
    Word b(aString2);
    const size_t la = a.size();
    const size_t lb = b.size();
    if (la == 0)
        return lb == 0 ? 1.0 : 0.0;

    // Partners may lie at most range positions apart: two words of 6 give half 3 and range 2. The
    // test on half stops the unsigned subtraction from wrapping when neither word exceeds one
    // character.
    const size_t half = std::max(la, lb) / 2;
    const size_t range = half > 0 ? half - 1 : 0;

    size_t common = 0;
    for (size_t i = 0; i < la; ++i) {
        const size_t start = i > range ? i - range : 0;
        const size_t end = std::min(i + range + 1, lb);
        for (size_t j = start; j < end; ++j) {
            if (b[j].matched || !equal(a[i].c, b[j].c))
                continue;
            a[i].matched = true;
            b[j].matched = true;
            ++common;
            break;
        }
    }
    if (common == 0)
        return 0.0;

    // Matched characters of both words paired in order; each unequal pair is half a transposition.
    size_t halfTransposed = 0;
    size_t k = 0;
    for (size_t i = 0; i < la; ++i) {
        if (!a[i].matched)
            continue;
        // Needs no bound: each pairing marked one slot in both words, so b still has a matched
        // slot for this one.
        while (!b[k].matched)
            ++k;
        if (!equal(a[i].c, b[k].c))
            ++halfTransposed;
        ++k;
    }
    const size_t transposed = halfTransposed / 2;

    // MARTHA and MARHTA: 6 common, T/H and H/T make 1 transposition, so the weight is (1 + 1 +
    // 5/6) / 3 = 0.944. The shared prefix of 3 then lifts it by 0.3 * 0.056 to 0.961.
    const double m = static_cast<double>(common);
    const double weight = (m / static_cast<double>(la) + m / static_cast<double>(lb) +
                           static_cast<double>(common - transposed) / m) /
                          3.0;
    if (weight <= WeightThreshold)
        return weight;

    const size_t limit = std::min({static_cast<size_t>(NumChars), la, lb});
    size_t prefix = 0;
    while (prefix < limit && equal(a[prefix].c, b[prefix].c))
        ++prefix;
    if (prefix == 0)
        return weight;
    return weight + 0.1 * static_cast<double>(prefix) * (1.0 - weight);
}

double JaroWinklerDistance::Distance(std::string_view aString1, std::string_view aString2,
                                     const CharEqualityComparer* comparer) {
    return 1.0 - Proximity(aString1, aString2, comparer);
}

}  // namespace utils
