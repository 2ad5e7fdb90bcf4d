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
        constexpr unsigned kKept = 16;
        // Per thread: a worker may look components up too. A full table takes turns.
        static thread_local Answer answers[kKept];
        static thread_local unsigned count = 0;
        static thread_local unsigned next = 0;
        const std::type_info* type = &typeid(*p);
        const auto at = reinterpret_cast<std::uintptr_t>(p);
        for (unsigned i = 0; i < count; ++i) {
            if (answers[i].type != type)
                continue;
            if (answers[i].offset == kNotT)
                return nullptr;
            return reinterpret_cast<T*>(at + static_cast<std::uintptr_t>(answers[i].offset));
        }
        T* t = dynamic_cast<T*>(p);
        const std::ptrdiff_t offset =
            t ? static_cast<std::ptrdiff_t>(reinterpret_cast<std::uintptr_t>(t) - at) : kNotT;
        if (count < kKept) {
            answers[count++] = {type, offset};
        } else {
            answers[next] = {type, offset};
            next = (next + 1) % kKept;
        }
        return t;
    }
}

}  // namespace engine
