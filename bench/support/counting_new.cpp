/*
 * Replaces the global new and delete with malloc and free, and counts each new. Both the plain and
 * the aligned forms go through Note, which raises the shared counter and calls the hook if one is
 * set. Relaxed atomics keep the count exact across threads but order no other memory.
 */
#include "support/counting_new.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<long> g_allocations{0};
std::atomic<bench::AllocationHook> g_hook{nullptr};

void Note() {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    // Loaded once into a local, so a hook cleared by another thread after the test cannot turn the
    // call into a null one.
    if (bench::AllocationHook hook = g_hook.load(std::memory_order_relaxed))
        hook();
}

}  // namespace

long bench::Allocations() {
    return g_allocations.load(std::memory_order_relaxed);
}

void bench::SetAllocationHook(AllocationHook hook) {
    g_hook.store(hook, std::memory_order_relaxed);
}

// This file is the allocator: its delete frees what its new took from malloc. GCC pairs malloc
// and free across the inlined new and delete and warns of a mismatch that is not there.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
    Note();
    // malloc(0) may return null, which would look like a failure here.
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    return operator new(size);
}
void* operator new(std::size_t size, std::align_val_t align) {
    Note();
    const auto a = static_cast<std::size_t>(align);
    // The size is rounded up to a multiple of the alignment: 20 bytes at 16 become (20 + 15) / 16
    // * 16 = 32.
    if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a))
        return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size, std::align_val_t align) {
    return operator new(size, align);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
