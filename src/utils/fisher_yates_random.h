// In-place Fisher-Yates (Durstenfeld) shuffle drawing from the shared generator.
// Makes exactly one draw per element, so a seed replays the same order; never reallocates.
#pragma once

#include <climits>
#include <stdexcept>

#include "engine/core/random.h"

namespace utils {

class FisherYatesRandom {
public:
    // Shuffles `aList` (anything with size() and operator[]) and returns it.
    template <class List>
    static List& Fisher_Yates_CardDeck_Shuffle(List& aList) {
        if (aList.size() > static_cast<decltype(aList.size())>(INT_MAX)) {
            throw std::length_error("Fisher_Yates_CardDeck_Shuffle: the list is too long");
        }
        // Walks down to i = 0 too: that last draw keeps the draw count equal to the length.
        for (int n = static_cast<int>(aList.size()); n >= 1;) {
            const int i = n - 1;
            const int j = engine::Random::Range(0, n);
            typename List::value_type saved = aList[i];
            aList[i] = aList[j];
            aList[j] = saved;
            n = i;
        }
        return aList;
    }
};

}  // namespace utils
