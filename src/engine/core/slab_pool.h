// Free lists of fixed-size blocks carved from 64 KiB slabs, one list per size class of `Granule`
// bytes, each block aligned to the granule. Objects of one kind made one after another sit side by
// side, which keeps the per-frame walks over thousands of them cache-friendly. Single-threaded:
// only the main thread may allocate or release; never returns memory to the system.
#pragma once

#include <cstddef>
#include <new>
#include <vector>

namespace engine {

template <size_t Granule>
class SlabPool {
    // Every block starts on a multiple of the granule: the slab is aligned to it and blocks are
    // whole granules. A 64-byte granule so puts each object at the start of a cache line.
    static_assert((Granule & (Granule - 1)) == 0, "the granule is a power of two");
    static_assert(Granule >= sizeof(void*), "a free block holds its link");

public:
    static constexpr size_t kMaxPooled = 1024;
    static constexpr size_t kSlabBytes = 64 * 1024;
    static_assert(kSlabBytes % Granule == 0, "a slab is whole granules");

    void* Allocate(size_t size) {
        if (size > kMaxPooled)
            return ::operator new(size);
        FreeBlock*& head = _free[ClassOf(size)];
        if (!head)
            Refill(ClassOf(size));
        FreeBlock* b = head;
        head = b->next;
        return b;
    }
    void Release(void* p, size_t size) {
        if (size > kMaxPooled) {
            ::operator delete(p);
            return;
        }
        auto* b = static_cast<FreeBlock*>(p);
        FreeBlock*& head = _free[ClassOf(size)];
        b->next = head;
        head = b;
    }

private:
    struct FreeBlock {
        FreeBlock* next;
    };
    static size_t ClassOf(size_t size) { return (size + Granule - 1) / Granule; }

    void Refill(size_t cls) {
        const size_t block = cls * Granule;
        auto* slab =
            static_cast<std::byte*>(::operator new (kSlabBytes, std::align_val_t{Granule}));
        _slabs.push_back(slab);
        // Thread the blocks so that allocation walks the slab upward.
        FreeBlock* head = nullptr;
        for (size_t i = kSlabBytes / block; i-- > 0;) {
            auto* b = reinterpret_cast<FreeBlock*>(slab + i * block);
            b->next = head;
            head = b;
        }
        _free[cls] = head;
    }

    FreeBlock* _free[kMaxPooled / Granule + 1] = {};
    // Kept only so that leak checkers see the slabs as reachable.
    std::vector<std::byte*> _slabs;
};

// The one pool of a class's objects (`Owner` only tells the pools apart). Never destroyed:
// objects of static lifetime may be freed during exit.
template <class Owner, size_t Granule>
SlabPool<Granule>& PoolOf() {
    static auto* pool = new SlabPool<Granule>();
    return *pool;
}

// A standard allocator over the pool of `Owner`, for the small vectors an object of play keeps
// (a sequence's list of tweens): growing and freeing them then takes no fresh memory once the
// pool holds enough blocks of each size.
template <class T, class Owner, size_t Granule = 16>
struct SlabAllocator {
    static_assert(alignof(T) <= Granule, "a block is aligned to the granule only");
    using value_type = T;

    SlabAllocator() = default;
    template <class U>
    SlabAllocator(const SlabAllocator<U, Owner, Granule>&) {}
    template <class U>
    struct rebind {
        using other = SlabAllocator<U, Owner, Granule>;
    };

    T* allocate(size_t n) {
        return static_cast<T*>(PoolOf<Owner, Granule>().Allocate(n * sizeof(T)));
    }
    void deallocate(T* p, size_t n) { PoolOf<Owner, Granule>().Release(p, n * sizeof(T)); }
    template <class U>
    bool operator==(const SlabAllocator<U, Owner, Granule>&) const {
        return true;
    }
};

}  // namespace engine
