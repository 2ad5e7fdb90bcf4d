// dynamic_cast with its answer kept for each dynamic type. The runtime's cast compares type names
// as strings on every miss, and a component look-up (GetComponent, a system look-up) misses on
// most of what it walks: a big death wakes a thousand pick-ups, each asked for its body and its
// colliders several times, and the casts were a fifth of that. The answer depends only on the
// object's dynamic type, so it is kept per type: where the T lies in it, or that it has none.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <typeinfo>

namespace engine {

template <class T, class From>
T* CachedCast(From* p) {
    static_assert(std::is_polymorphic_v<From>);
    if constexpr (std::is_base_of_v<T, From>) {
        return p;
    } else {
        if (!p)
            return nullptr;
        struct Answer {
            const std::type_info* type = nullptr;
            std::ptrdiff_t offset = 0;
        };
        constexpr std::ptrdiff_t kNotT = PTRDIFF_MIN;
        // Found by a hash of the type's address and the next places after it, not by a search
        // of them all: a look-up asked of a dozen kinds of component in turn costs each about
        // the same few instructions. Once the places are three quarters full they start afresh.
        constexpr unsigned kBits = 6, kPlaces = 1u << kBits;
        // Per thread: a worker may look components up too.
        static thread_local Answer answers[kPlaces];
        static thread_local unsigned used = 0;
        const std::type_info* type = &typeid(*p);
        const auto at = reinterpret_cast<std::uintptr_t>(p);
        unsigned i = static_cast<unsigned>(
            (static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(type)) *
             0x9E3779B97F4A7C15ull) >>
            (64 - kBits));
        for (; answers[i].type; i = (i + 1) % kPlaces) {
            if (answers[i].type != type)
                continue;
            if (answers[i].offset == kNotT)
                return nullptr;
            return reinterpret_cast<T*>(at + static_cast<std::uintptr_t>(answers[i].offset));
        }
        T* t = dynamic_cast<T*>(p);
        if (used == kPlaces * 3 / 4) {
            for (Answer& a : answers)
                a = {};
            used = 0;
            return t;
        }
        ++used;
        answers[i] = {
            type,
            t ? static_cast<std::ptrdiff_t>(reinterpret_cast<std::uintptr_t>(t) - at) : kNotT};
        return t;
    }
}

}  // namespace engine
