// Heap allocations counted for the benchmarks that measure them: a replacement of the global
// allocation functions, linked only into those benchmarks (the bench_counting_new target), so
// every other benchmark keeps the plain allocator.
#pragma once

namespace bench {

// Allocations made through operator new since the program started.
long Allocations();

// Called on every allocation while set (null, the default, calls nothing); for a benchmark that
// records where its allocations come from. It runs inside operator new: it must not allocate
// unless it guards against its own re-entry.
using AllocationHook = void (*)();
void SetAllocationHook(AllocationHook hook);

}  // namespace bench
