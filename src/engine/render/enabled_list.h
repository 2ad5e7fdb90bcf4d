// The enabled members of a kind (renderers, shadows) in order of enabling, for the draw to walk.
// Leaving costs no search and no shift: a big death's pick-ups leave by the hundred in one frame,
// out of a list of thousands. A leaver leaves a hole; the holes are closed, order kept, when the
// list is read, when they are half of it, or before it would grow past its room.
#pragma once

#include <cstdint>
#include <vector>

namespace engine {

// `Index` is the member in which each listed item keeps its place in the list.
template <class T, uint32_t T::*Index>
class EnabledList {
public:
    void Add(T& item) {
        if (_holes > 0 && _items.size() == _items.capacity())
            Close();
        item.*Index = static_cast<uint32_t>(_items.size());
        _items.push_back(&item);
    }
    void Remove(T& item) {
        _items[item.*Index] = nullptr;
        if (++_holes * 2 > _items.size())
            Close();
    }
    // Every listed item, in order of listing, with no holes.
    const std::vector<T*>& items() {
        if (_holes > 0)
            Close();
        return _items;
    }

private:
    std::vector<T*> _items;
    size_t _holes = 0;

    void Close() {
        size_t kept = 0;
        for (T* t : _items)
            if (t) {
                t->*Index = static_cast<uint32_t>(kept);
                _items[kept++] = t;
            }
        _items.resize(kept);
        _holes = 0;
    }
};

}  // namespace engine
