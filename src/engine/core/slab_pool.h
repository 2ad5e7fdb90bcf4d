// Free lists of fixed-size blocks carved from 64 KiB slabs, one list per size class of `Granule`
// bytes, each block aligned to the granule. Objects of one kind made one after another sit side by
// side, which keeps the per-frame walks over thousands of them cache-friendly. Single-threaded:
// only the main thread may allocate or release; never returns memory to the system.
//
// Room can be set aside ahead (Reserve): whole slabs taken from the system then, and carved only
// when the free list runs dry, so that a later burst of building takes no fresh memory in its
// frames. What a build takes from every pool can be measured (SlabUse), for reserving room for
// so many more of the same build.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

namespace engine {

// The pools' common face, for measuring and reserving across all of them.
class SlabPoolBase {
public:
    virtual ~SlabPoolBase() = default;
    virtual size_t classCount() const = 0;
    // Blocks of size class `cls` handed out since the pool was made.
    virtual uint64_t handedOut(size_t cls) const = 0;
    // Makes sure `count` blocks of class `cls` can be handed out with no fresh memory.
    virtual void Reserve(size_t cls, size_t count) = 0;
    // Slabs taken from the system so far, reserved ones included.
    virtual size_t slabCount() const = 0;
};

// Every pool made so far, in the order they were made (main thread only).
inline std::vector<SlabPoolBase*>& SlabPools() {
    static auto* pools = new std::vector<SlabPoolBase*>();
    return *pools;
}

template <size_t Granule>
class SlabPool final : public SlabPoolBase {
    // Every block starts on a multiple of the granule: the slab is aligned to it and blocks are
    // whole granules. A 64-byte granule so puts each object at the start of a cache line.
    static_assert((Granule & (Granule - 1)) == 0, "the granule is a power of two");
    static_assert(Granule >= sizeof(void*), "a free block holds its link");

public:
    SlabPool() = default;
    SlabPool(const SlabPool&) = delete;
    SlabPool& operator=(const SlabPool&) = delete;
    // Only a pool of limited life gets here (the shared ones live to the process's end).
    ~SlabPool() override {
        for (std::byte* slab : _slabs)
            ::operator delete (slab, std::align_val_t{Granule});
    }

    static constexpr size_t kMaxPooled = 1024;
    static constexpr size_t kSlabBytes = 64 * 1024;
    static_assert(kSlabBytes % Granule == 0, "a slab is whole granules");

    void* Allocate(size_t size) {
        if (size > kMaxPooled)
            return ::operator new(size);
        const size_t cls = ClassOf(size);
        FreeBlock*& head = _free[cls];
        if (!head)
            Refill(cls);
        FreeBlock* b = head;
        head = b->next;
        --_freeCount[cls];
        ++_handedOut[cls];
        return b;
    }
    void Release(void* p, size_t size) {
        if (size > kMaxPooled) {
            ::operator delete(p);
            return;
        }
        auto* b = static_cast<FreeBlock*>(p);
        const size_t cls = ClassOf(size);
        FreeBlock*& head = _free[cls];
        b->next = head;
        head = b;
        ++_freeCount[cls];
    }

    size_t classCount() const override { return kClasses; }
    uint64_t handedOut(size_t cls) const override { return cls < kClasses ? _handedOut[cls] : 0; }
    size_t slabCount() const override { return _slabs.size(); }
    static constexpr size_t ClassOf(size_t size) { return (size + Granule - 1) / Granule; }
    // The slabs are only taken, not carved: carving touches every page, which is the frame's
    // that first needs the blocks.
    void Reserve(size_t cls, size_t count) override {
        if (cls == 0 || cls >= kClasses)
            return;
        const size_t perSlab = kSlabBytes / (cls * Granule);
        size_t room = _freeCount[cls] + _spare[cls].size() * perSlab;
        if (room >= count)
            return;
        _slabs.reserve(_slabs.size() + (count - room) / perSlab + 1);
        for (; room < count; room += perSlab) {
            _spare[cls].push_back(NewSlab());
            _slabs.push_back(_spare[cls].back());
        }
    }

private:
    struct FreeBlock {
        FreeBlock* next;
    };

    static constexpr size_t kClasses = kMaxPooled / Granule + 1;

    static std::byte* NewSlab() {
        return static_cast<std::byte*>(::operator new (kSlabBytes, std::align_val_t{Granule}));
    }

    void Refill(size_t cls) {
        const size_t block = cls * Granule;
        std::byte* slab;
        if (!_spare[cls].empty()) {
            slab = _spare[cls].back();
            _spare[cls].pop_back();
        } else {
            slab = NewSlab();
            _slabs.push_back(slab);
        }
        // Thread the blocks so that allocation walks the slab upward.
        FreeBlock* head = nullptr;
        for (size_t i = kSlabBytes / block; i-- > 0;) {
            auto* b = reinterpret_cast<FreeBlock*>(slab + i * block);
            b->next = head;
            head = b;
        }
        _free[cls] = head;
        _freeCount[cls] += kSlabBytes / block;
    }

    FreeBlock* _free[kClasses] = {};
    size_t _freeCount[kClasses] = {};
    uint64_t _handedOut[kClasses] = {};
    // Slabs reserved for a class and not carved yet.
    std::vector<std::byte*> _spare[kClasses];
    // Kept only so that leak checkers see the slabs as reachable.
    std::vector<std::byte*> _slabs;
};

// The one pool of a class's objects (`Owner` only tells the pools apart). Never destroyed:
// objects of static lifetime may be freed during exit.
template <class Owner, size_t Granule>
SlabPool<Granule>& PoolOf() {
    static auto* pool = [] {
        auto* made = new SlabPool<Granule>();
        SlabPools().push_back(made);
        return made;
    }();
    return *pool;
}

// What builds take from the pools: the blocks of every pool and size class handed out between
// Begin and End, summed over the builds measured. Reserve then makes room for `builds` more like
// them (an upper bound: a vector's growth hands out blocks it gives back).
class SlabUse {
public:
    void Begin() { Take(_start); }
    void End() {
        Take(_now);
        if (_use.size() < _now.size())
            _use.resize(_now.size(), 0);
        for (size_t i = 0; i < _now.size(); ++i)
            _use[i] += _now[i] - (i < _start.size() ? _start[i] : 0);
        ++_builds;
    }
    uint64_t builds() const { return _builds; }
    void Reserve(size_t builds) const {
        if (_builds == 0)
            return;
        size_t i = 0;
        for (SlabPoolBase* pool : SlabPools())
            for (size_t cls = 0; cls < pool->classCount(); ++cls, ++i)
                if (i < _use.size() && _use[i] > 0)
                    pool->Reserve(cls,
                                  static_cast<size_t>((_use[i] * builds + _builds - 1) / _builds));
    }

private:
    std::vector<uint64_t> _start, _now, _use;  // per pool and class, pools in their made order
    uint64_t _builds = 0;

    static void Take(std::vector<uint64_t>& out) {
        out.clear();
        for (SlabPoolBase* pool : SlabPools())
            for (size_t cls = 0; cls < pool->classCount(); ++cls)
                out.push_back(pool->handedOut(cls));
    }
};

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
