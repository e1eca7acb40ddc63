// SQLite's allocator: blocks in size classes from 16 bytes to 256 KiB, doubling. A freed block
// goes onto its class's free list instead of back to the heap, and the next request of that class
// takes it, so SQLite's working memory (statement registers, cursors, pages, the log's index) is
// taken from the heap while the store opens and then reused by every save. Requests larger than
// the largest class go straight to the heap and back. Memory is held at SQLite's peak use, which
// for a save file of a few hundred keys is a few hundred kilobytes.
#include "platform/store/SqliteMemory.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace dd {
namespace {

constexpr std::size_t kSmallest = 16;
constexpr std::uint32_t kClasses = 15;  // 16 bytes << 14 = 256 KiB
constexpr std::uint32_t kDirect = kClasses;

// Sits before each block SQLite gets; 16 bytes keep the block as aligned as malloc's.
struct alignas(16) Header {
    std::uint32_t sizeClass;
    std::size_t bytes;  // usable bytes: the class's size, or the request of a direct block
};
static_assert(sizeof(Header) == 16);

struct FreeBlock {
    FreeBlock* next;
};

struct Pool {
    std::mutex lock;
    FreeBlock* free[kClasses] = {};
    std::size_t blocks = 0;
};

// Never destroyed: SQLite may free blocks while the process exits.
Pool& pool() {
    static Pool* const instance = new Pool;
    return *instance;
}

std::size_t classBytes(std::uint32_t sizeClass) {
    return kSmallest << sizeClass;
}

std::uint32_t classOf(std::size_t bytes) {
    std::uint32_t sizeClass = 0;
    while (sizeClass < kClasses && classBytes(sizeClass) < bytes) {
        ++sizeClass;
    }
    return sizeClass;
}

Header* headerOf(void* block) {
    return static_cast<Header*>(block) - 1;
}

void* poolMalloc(int request) {
    if (request <= 0) {
        return nullptr;
    }
    const auto bytes = static_cast<std::size_t>(request);
    const std::uint32_t sizeClass = classOf(bytes);
    Header* header = nullptr;
    if (sizeClass == kDirect) {
        header = static_cast<Header*>(std::malloc(sizeof(Header) + bytes));
        if (header == nullptr) {
            return nullptr;
        }
        header->bytes = bytes;
    } else {
        Pool& p = pool();
        std::lock_guard<std::mutex> guard(p.lock);
        if (FreeBlock* reused = p.free[sizeClass]) {
            p.free[sizeClass] = reused->next;
            header = headerOf(reused);
        } else {
            header = static_cast<Header*>(std::malloc(sizeof(Header) + classBytes(sizeClass)));
            if (header == nullptr) {
                return nullptr;
            }
            ++p.blocks;
        }
        header->bytes = classBytes(sizeClass);
    }
    header->sizeClass = sizeClass;
    return header + 1;
}

void poolFree(void* block) {
    if (block == nullptr) {
        return;
    }
    Header* header = headerOf(block);
    if (header->sizeClass == kDirect) {
        std::free(header);
        return;
    }
    Pool& p = pool();
    std::lock_guard<std::mutex> guard(p.lock);
    auto* freed = static_cast<FreeBlock*>(block);
    freed->next = p.free[header->sizeClass];
    p.free[header->sizeClass] = freed;
}

int poolSize(void* block) {
    return block != nullptr ? static_cast<int>(headerOf(block)->bytes) : 0;
}

void* poolRealloc(void* block, int request) {
    if (block == nullptr) {
        return poolMalloc(request);
    }
    const Header* header = headerOf(block);
    const auto bytes = static_cast<std::size_t>(request > 0 ? request : 0);
    if (header->sizeClass != kDirect && bytes <= header->bytes) {
        return block;  // still fits its class: SQLite is told the class's size anyway
    }
    void* moved = poolMalloc(request);
    if (moved == nullptr) {
        return nullptr;  // SQLite keeps the old block
    }
    std::memcpy(moved, block, std::min(header->bytes, bytes));
    poolFree(block);
    return moved;
}

int poolRoundup(int request) {
    const auto bytes = static_cast<std::size_t>(request > 0 ? request : 1);
    const std::uint32_t sizeClass = classOf(bytes);
    if (sizeClass == kDirect) {
        return static_cast<int>((bytes + 7) / 8 * 8);
    }
    return static_cast<int>(classBytes(sizeClass));
}

int poolInit(void*) {
    return SQLITE_OK;
}

void poolShutdown(void*) {}

}  // namespace

bool useSqliteMemoryPool() {
    static const bool installed = [] {
        static const sqlite3_mem_methods methods = {poolMalloc,  poolFree, poolRealloc,  poolSize,
                                                    poolRoundup, poolInit, poolShutdown, nullptr};
        return sqlite3_config(SQLITE_CONFIG_MALLOC, &methods) == SQLITE_OK;
    }();
    return installed;
}

std::size_t sqliteMemoryPoolBlocks() {
    Pool& p = pool();
    std::lock_guard<std::mutex> guard(p.lock);
    return p.blocks;
}

}  // namespace dd
