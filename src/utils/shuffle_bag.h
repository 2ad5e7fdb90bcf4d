// A bag that deals every element once per cycle in random order, drawing from the shared
// generator, and otherwise behaves as a list. Never deals an index outside the current cycle.
#pragma once

#include <algorithm>
#include <cmath>
#include <span>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "utils/argument_error.h"

namespace utils {

template <class T>
class ShuffleBag {
public:
    using value_type = T;
    using iterator = typename std::vector<T>::iterator;
    using const_iterator = typename std::vector<T>::const_iterator;

    // The next element of the cycle. When the cycle is over (cursor <= 0) the element at index 0
    // is dealt (or a value-initialised T when empty) and a new cycle starts, without a draw.
    // Throws std::out_of_range when elements were removed so that the cursor is past the end.
    T Next() {
        if (cursor <= 0) {
            cursor = Count() - 1;
            if (data.empty())
                return T{};
            return data[0];
        }
        const float u = engine::Random::value();
        // The unit draw may be exactly 1, which would index one past the cycle.
        const int index =
            std::min(static_cast<int>(std::floor(u * static_cast<float>(cursor + 1))), cursor);
        T taken = data.at(static_cast<size_t>(cursor));  // checks the cursor before any change
        std::swap(taken, data[static_cast<size_t>(index)]);
        data[static_cast<size_t>(cursor)] = taken;
        --cursor;
        return taken;
    }

    // Logs the item's text, appends it and starts a new cycle over all elements.
    void Add(const T& item) {
        engine::Log::Info("{}", TextOf(item));
        data.push_back(item);
        cursor = Count() - 1;
    }

    // The rest forwards to the list; none of it moves the cursor.
    int IndexOf(const T& item) const {
        const auto it = std::find(data.begin(), data.end(), item);
        return it == data.end() ? -1 : static_cast<int>(it - data.begin());
    }
    void Insert(int index, const T& item) {
        if (index < 0 || index > Count()) {
            throw std::out_of_range("ShuffleBag::Insert: index " + std::to_string(index) +
                                    " is outside 0.." + std::to_string(Count()));
        }
        data.insert(data.begin() + index, item);
    }
    void RemoveAt(int index) {
        CheckIndex(index);
        data.erase(data.begin() + index);
    }
    T& operator[](int index) {
        CheckIndex(index);
        return data[static_cast<size_t>(index)];
    }
    const T& operator[](int index) const {
        CheckIndex(index);
        return data[static_cast<size_t>(index)];
    }
    int Count() const { return static_cast<int>(data.size()); }
    // Alias for generic list code (the shuffle, the random pick).
    size_t size() const { return data.size(); }
    void Clear() { data.clear(); }
    bool Contains(const T& item) const { return IndexOf(item) >= 0; }
    // Copies every element into `array` from `arrayIndex` on.
    void CopyTo(std::span<T> array, int arrayIndex) const {
        if (arrayIndex < 0)
            throw ArgumentOutOfRangeError("arrayIndex", "must not be negative");
        if (array.size() < static_cast<size_t>(arrayIndex) + data.size()) {
            throw ArgumentError("array", "too small to hold the bag from arrayIndex on");
        }
        std::copy(data.begin(), data.end(), array.begin() + arrayIndex);
    }
    bool Remove(const T& item) {
        const auto it = std::find(data.begin(), data.end(), item);
        if (it == data.end())
            return false;
        data.erase(it);
        return true;
    }
    bool IsReadOnly() const { return false; }

    iterator begin() { return data.begin(); }
    iterator end() { return data.end(); }
    const_iterator begin() const { return data.begin(); }
    const_iterator end() const { return data.end(); }

    // The highest index still to be dealt in this cycle.
    int Cursor() const { return cursor; }

private:
    void CheckIndex(int index) const {
        if (index < 0 || index >= Count()) {
            throw std::out_of_range("ShuffleBag: index " + std::to_string(index) +
                                    " is outside 0.." + std::to_string(Count() - 1));
        }
    }

    static std::string TextOf(const T& item) {
        if constexpr (fmt::is_formattable<T>::value) {
            return fmt::format("{}", item);
        } else {
            return typeid(T).name();
        }
    }

    std::vector<T> data;
    int cursor = 0;
};

}  // namespace utils
