// Counts heap allocations made by the benchmark program. A benchmark reads a count before and
// after the frames it measures.
//
// allocations() counts the program's operator new. heapAllocations() counts every block taken
// from the C heap (malloc, calloc, realloc, aligned_alloc, posix_memalign, memalign), which holds
// operator new's blocks and also those of C libraries such as SQLite that never pass through
// operator new.
//
// To find where they come from, a benchmark arms tracing around the frames it measures; with
// DEEPDASH_TRACE_ALLOCS=1 in the environment each heap allocation made while armed prints its
// size and stack to stderr. Frames without a name resolve with
//   addr2line -f -C -i -e build/deepdash_bench 0xOFFSET
// (the "+0x..." of each line). For whole stacks with inlined frames and lines, run the program
// under gdb with DEEPDASH_TRACE_ALLOCS=1 and a breakpoint on printStack (commands: bt 16,
// continue).
#pragma once

#include <cstddef>

namespace dd::bench {

std::size_t allocations();
std::size_t heapAllocations();

// Arms or disarms the stack print of heap allocations (nothing unless DEEPDASH_TRACE_ALLOCS=1).
void traceAllocations(bool armed);

// Arms tracing for its lifetime.
struct AllocationTrace {
    AllocationTrace() { traceAllocations(true); }
    ~AllocationTrace() { traceAllocations(false); }
    AllocationTrace(const AllocationTrace&) = delete;
    AllocationTrace& operator=(const AllocationTrace&) = delete;
};

}  // namespace dd::bench
