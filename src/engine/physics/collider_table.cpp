#include "engine/physics/collider_table.h"

namespace engine::physics {

// An array added to ColliderColumns but left out of All() would not grow with the others. Every
// std::vector has the same size, whatever it holds.
static_assert(sizeof(ColliderColumns) ==
                  std::tuple_size_v<decltype(std::declval<ColliderColumns&>().All())> *
                      sizeof(std::vector<char>),
              "every array of ColliderColumns must be listed in All()");

Slot ColliderTable::Add() {
    Slot s;
    if (!_free.empty()) {
        s = _free.back();
        _free.pop_back();
    } else {
        s = static_cast<Slot>(size());
        // Grown value-initialised: fresh already but for these two.
        std::apply([](auto&... column) { (column.emplace_back(), ...); }, All());
        statics.back() = kNoStatic;
        sameNext.back() = kNoSlot;
    }
    ++_count;
    return s;
}

size_t ColliderTable::capacity() {
    return std::apply([this](auto&... column) { return LeastCapacity(_free, column...); }, All());
}

bool ColliderTable::ReserveOne(size_t n) {
    return std::apply([this, n](auto&... column) { return ReserveFirstShort(n, column..., _free); },
                      All());
}

void ColliderTable::Remove(Slot s) {
    Reset(s);
    _free.push_back(s);
    --_count;
}

void ColliderTable::Reset(Slot s) {
    std::apply([s](auto&... column) { ((column[s] = {}), ...); }, All());
    statics[s] = kNoStatic;
    sameNext[s] = kNoSlot;
}

}  // namespace engine::physics
