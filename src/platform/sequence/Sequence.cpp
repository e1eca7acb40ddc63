// The sequence scheduler and the pool its coroutine frames come from.
// A step that stops its own sequence only marks it; the frame is destroyed after the step returns.
#include "platform/sequence/Sequence.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cstdlib>
#include <new>

#include "platform/scene/Component.h"

// Under AddressSanitizer a pooled block is poisoned while it sits in the pool, so a frame used
// after it was destroyed is reported as it would be with the heap. The word that links the free
// list stays readable: the leak checker skips poisoned memory and would lose the rest of the list.
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define DD_POOL_POISON(block, size) ASAN_POISON_MEMORY_REGION(block, size)
#define DD_POOL_UNPOISON(block, size) ASAN_UNPOISON_MEMORY_REGION(block, size)
#else
#define DD_POOL_POISON(block, size) ((void)(block), (void)(size))
#define DD_POOL_UNPOISON(block, size) ((void)(block), (void)(size))
#endif

namespace dd {
namespace {

// Size classes for coroutine frames; a frame takes the smallest class that fits.
constexpr std::array<std::size_t, 5> kClassSizes{128, 256, 512, 1024, 2048};

// The first word of a frame is where a resume reads first, so the link sits in the second one.
struct FreeBlock {
    void* guard;
    FreeBlock* next;
};

struct PoolState {
    std::array<FreeBlock*, kClassSizes.size()> free{};
    std::size_t fallbacks = 0;
    std::array<std::size_t, kClassSizes.size()> blocks{};  // made so far, free or in use
};

PoolState& pool() {
    static PoolState state;
    return state;
}

int classFor(std::size_t size) {
    for (std::size_t i = 0; i < kClassSizes.size(); ++i) {
        if (size <= kClassSizes[i]) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

}  // namespace

void* SequencePool::allocate(std::size_t size) {
    int c = classFor(size);
    PoolState& p = pool();
    if (c < 0) {
        ++p.fallbacks;
        return ::operator new(size);
    }
    if (FreeBlock* block = p.free[c]) {
        DD_POOL_UNPOISON(block, kClassSizes[c]);
        p.free[c] = block->next;
        return block;
    }
    // A new block joins the pool for good when it is released; only growth allocates.
    ++p.fallbacks;
    ++p.blocks[c];
    return ::operator new(kClassSizes[c]);
}

void SequencePool::reserve(std::size_t blocksPerClass) {
    PoolState& p = pool();
    for (std::size_t c = 0; c < kClassSizes.size(); ++c) {
        while (p.blocks[c] < blocksPerClass) {
            ++p.blocks[c];
            release(::operator new(kClassSizes[c]), kClassSizes[c]);
        }
    }
}

void SequencePool::release(void* block, std::size_t size) {
    int c = classFor(size);
    if (c < 0) {
        ::operator delete(block);
        return;
    }
    PoolState& p = pool();
    auto* free = static_cast<FreeBlock*>(block);
    free->next = p.free[c];
    p.free[c] = free;
    DD_POOL_POISON(&free->guard, sizeof(free->guard));
    DD_POOL_POISON(free + 1, kClassSizes[c] - sizeof(FreeBlock));
}

std::size_t SequencePool::heapFallbacks() {
    return pool().fallbacks;
}

Scheduler::Scheduler() {
    entries_.reserve(1024);
}

Scheduler::~Scheduler() {
    clear();
}

void Scheduler::start(Component& owner, Sequence sequence, std::string_view name) {
    Sequence::Handle h = sequence.release();
    assert(h);
    assert(name.size() <= kMaxNameLength && "sequence name too long");
    Entry e{h, &owner, {}, 0, WaitKind::None, 0, 0.0, false, false};
    e.nameLength = static_cast<std::uint8_t>(std::min(name.size(), kMaxNameLength));
    std::copy_n(name.data(), e.nameLength, e.name.data());
    entries_.push_back(e);
    step(entries_.size() - 1, frame_, clock_);
}

void Scheduler::step(std::size_t index, std::uint64_t frame, double clock) {
    Entry* e = &entries_[index];
    Sequence::Handle h = e->handle;
    h.promise().wait = WaitKind::None;
    e->running = true;
    ++depth_;
    h.resume();
    --depth_;
    // The step may have started sequences, so the entry is looked up again.
    e = &entries_[index];
    e->running = false;
    if (h.done()) {
        e->dead = true;
        return;
    }
    auto& promise = h.promise();
    e->wait = promise.wait;
    switch (promise.wait) {
        case WaitKind::NextFrame:
            e->wakeFrame = frame + 1;
            break;
        case WaitKind::Seconds:
            e->wakeFrame = frame + 1;
            e->wakeTime = clock + static_cast<double>(promise.waitSeconds);
            break;
        case WaitKind::EndOfFrame:
            e->wakeFrame = inEndOfFrame_ ? frame + 1 : frame;
            break;
        case WaitKind::None:
            // Suspended on something that is not ours: treat it as the next frame.
            e->wait = WaitKind::NextFrame;
            e->wakeFrame = frame + 1;
            break;
    }
}

void Scheduler::stopAll(const Component& owner) {
    for (Entry& e : entries_) {
        if (e.owner == &owner) {
            e.dead = true;
        }
    }
}

void Scheduler::stop(const Component& owner, std::string_view name) {
    for (Entry& e : entries_) {
        if (e.owner == &owner && e.nameView() == name) {
            e.dead = true;
        }
    }
}

std::size_t Scheduler::countFor(const Component& owner) const {
    std::size_t n = 0;
    for (const Entry& e : entries_) {
        if (e.owner == &owner && !e.dead) {
            ++n;
        }
    }
    return n;
}

std::size_t Scheduler::size() const {
    std::size_t n = 0;
    for (const Entry& e : entries_) {
        n += e.dead ? 0 : 1;
    }
    return n;
}

// Time waits compare with a small tolerance: the clock is a sum of frame deltas, and 150 frames
// of 1/60 s should count as 2.5 s.
constexpr double kClockTolerance = 1e-6;

void Scheduler::resumeDue(std::uint64_t frame, double clock) {
    frame_ = frame;
    clock_ = clock;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        Entry& e = entries_[i];
        if (e.dead || e.running || e.wakeFrame > frame) {
            continue;
        }
        if (e.wait == WaitKind::NextFrame ||
            (e.wait == WaitKind::Seconds && clock + kClockTolerance >= e.wakeTime)) {
            step(i, frame, clock);
        }
    }
    reap();
}

void Scheduler::resumeEndOfFrame(std::uint64_t frame, double clock) {
    frame_ = frame;
    clock_ = clock;
    inEndOfFrame_ = true;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        Entry& e = entries_[i];
        if (!e.dead && !e.running && e.wait == WaitKind::EndOfFrame && e.wakeFrame <= frame) {
            step(i, frame, clock);
        }
    }
    inEndOfFrame_ = false;
    reap();
}

void Scheduler::reap() {
    if (depth_ > 0) {
        return;  // a step is on the stack; its frame must outlive it
    }
    std::size_t out = 0;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        Entry& e = entries_[i];
        if (e.dead) {
            e.handle.destroy();
        } else {
            entries_[out++] = e;
        }
    }
    entries_.resize(out);
}

void Scheduler::clear() {
    for (Entry& e : entries_) {
        e.dead = true;
    }
    int saved = depth_;
    depth_ = 0;
    reap();
    depth_ = saved;
}

}  // namespace dd
