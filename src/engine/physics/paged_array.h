// An array indexed by slot, kept in pages of a fixed size that never move: growing it adds pages
// and copies nothing. The physics world's bodies are some hundred bytes each and tens of thousands
// by a long match's end; growing them as one block copied megabytes into fresh memory in a single
// frame.
#pragma once

#include <cassert>
#include <cstddef>
#include <memory>
#include <new>
#include <type_traits>
#include <vector>

namespace engine::physics {

template <class T, size_t kPageBits = 10>
class PagedArray {
public:
    static constexpr size_t kPageSize = size_t{1} << kPageBits;

    PagedArray() = default;
    PagedArray(const PagedArray&) = delete;
    PagedArray& operator=(const PagedArray&) = delete;
    ~PagedArray() {
        for (size_t i = 0; i < _size; ++i)
            (*this)[i].~T();
        for (T* page : _pages)
            ::operator delete(page, std::align_val_t(alignof(T)));
    }

    T& operator[](size_t i) {
        assert(i < _size);
        return _pages[i >> kPageBits][i & (kPageSize - 1)];
    }
    const T& operator[](size_t i) const {
        assert(i < _size);
        return _pages[i >> kPageBits][i & (kPageSize - 1)];
    }

    size_t size() const { return _size; }
    bool empty() const { return _size == 0; }
    // Entries held before a page must be added.
    size_t capacity() const { return _pages.size() * kPageSize; }

    // Pages for `n` entries. A page is taken from the allocator untouched: its memory is first
    // written entry by entry as entries are added, so no one frame pays for all of it.
    void reserve(size_t n) {
        const size_t pages = (n + kPageSize - 1) >> kPageBits;
        if (pages <= _pages.size())
            return;
        _pages.reserve(pages);
        while (_pages.size() < pages)
            _pages.push_back(static_cast<T*>(
                ::operator new(kPageSize * sizeof(T), std::align_val_t(alignof(T)))));
    }

    T& emplace_back() {
        if (_size == capacity())
            reserve(_size + 1);
        T* at = &_pages[_size >> kPageBits][_size & (kPageSize - 1)];
        ::new (static_cast<void*>(at)) T();
        ++_size;
        return *at;
    }

    template <class Visit>
    void ForEach(Visit&& visit) {
        for (size_t i = 0; i < _size; ++i)
            visit((*this)[i]);
    }

private:
    std::vector<T*> _pages;
    size_t _size = 0;
};

}  // namespace engine::physics
