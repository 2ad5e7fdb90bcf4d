// Random pick from an indexable collection using the shared generator.
// Never draws from an empty collection.
#pragma once

#include <climits>
#include <stdexcept>

#include "engine/core/random.h"

namespace utils {

class ListExtensions {
public:
    // One element at a uniformly drawn index, or a value-initialised element (no draw) when the
    // collection is empty.
    template <class List>
    static typename List::value_type Random(const List& list) {
        if (list.size() == 0)
            return typename List::value_type{};
        if (list.size() > static_cast<decltype(list.size())>(INT_MAX)) {
            throw std::length_error("ListExtensions::Random: the list is too long");
        }
        return list[engine::Random::Range(0, static_cast<int>(list.size()))];
    }
};

}  // namespace utils
