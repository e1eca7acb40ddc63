// The benchmark program's heap counters. Only this program replaces the allocation functions;
// the game and the tests use the standard ones.
//
// operator new is malloc plus a count. The C heap's functions are replaced too, each passing to
// glibc's own (__libc_malloc and kin) after counting, so that allocations made by C libraries
// are seen as well; every block still comes from and returns to the one glibc heap.
#include "AllocationCounter.h"

#include <execinfo.h>
#include <unistd.h>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* p, std::size_t size);
void* __libc_memalign(std::size_t align, std::size_t size);
void __libc_free(void* p);
}

namespace {
std::atomic<std::size_t> gNews{0};
std::atomic<std::size_t> gBlocks{0};
std::atomic<bool> gTracing{false};
thread_local bool tInTrace = false;

// Writes without the heap: snprintf into a buffer on the stack, backtrace_symbols_fd to stderr.
void printStack(std::size_t size) {
    if (tInTrace) {
        return;
    }
    tInTrace = true;
    char line[64];
    int n = std::snprintf(line, sizeof line, "allocation of %zu bytes:\n", size);
    if (n > 0) {
        [[maybe_unused]] ssize_t written = ::write(2, line, static_cast<std::size_t>(n));
    }
    void* frames[48];
    int depth = ::backtrace(frames, 48);
    ::backtrace_symbols_fd(frames, depth, 2);
    tInTrace = false;
}

void countBlock(std::size_t size) {
    gBlocks.fetch_add(1, std::memory_order_relaxed);
    if (gTracing.load(std::memory_order_relaxed)) {
        printStack(size);
    }
}

void* countedNew(std::size_t size) {
    gNews.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc();
}

void* countedAlignedNew(std::size_t size, std::align_val_t align) {
    gNews.fetch_add(1, std::memory_order_relaxed);
    auto a = static_cast<std::size_t>(align);
    std::size_t rounded = (size + a - 1) / a * a;
    if (void* p = std::aligned_alloc(a, rounded == 0 ? a : rounded)) {
        return p;
    }
    throw std::bad_alloc();
}
}  // namespace

namespace dd::bench {
std::size_t allocations() {
    return gNews.load(std::memory_order_relaxed);
}

std::size_t heapAllocations() {
    return gBlocks.load(std::memory_order_relaxed);
}

void traceAllocations(bool armed) {
    static const bool wanted = [] {
        const char* env = std::getenv("DEEPDASH_TRACE_ALLOCS");
        return env != nullptr && std::strcmp(env, "1") == 0;
    }();
    if (armed && wanted) {
        // The first backtrace loads the unwinder, which allocates: do it before arming.
        void* frames[4];
        ::backtrace(frames, 4);
    }
    gTracing.store(armed && wanted, std::memory_order_relaxed);
}
}  // namespace dd::bench

extern "C" {
void* malloc(std::size_t size) {
    countBlock(size);
    return __libc_malloc(size);
}
void* calloc(std::size_t count, std::size_t size) {
    countBlock(count * size);
    return __libc_calloc(count, size);
}
void* realloc(void* p, std::size_t size) {
    if (p == nullptr || size > 0) {
        countBlock(size);  // a new block, or a block that may move: the heap is asked either way
    }
    return __libc_realloc(p, size);
}
void free(void* p) {
    __libc_free(p);
}
void* aligned_alloc(std::size_t align, std::size_t size) {
    countBlock(size);
    return __libc_memalign(align, size);
}
void* memalign(std::size_t align, std::size_t size) {
    countBlock(size);
    return __libc_memalign(align, size);
}
int posix_memalign(void** out, std::size_t align, std::size_t size) {
    if (align < sizeof(void*) || (align & (align - 1)) != 0) {
        return EINVAL;
    }
    countBlock(size);
    void* p = __libc_memalign(align, size);
    if (p == nullptr) {
        return ENOMEM;
    }
    *out = p;
    return 0;
}
}

void* operator new(std::size_t size) {
    return countedNew(size);
}
void* operator new[](std::size_t size) {
    return countedNew(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return countedNew(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new(std::size_t size, std::align_val_t align) {
    return countedAlignedNew(size, align);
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
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
