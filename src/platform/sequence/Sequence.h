// Sequences: C++20 coroutines started on a component, resumed by the world once per frame.
// Frames come from a pool, so a running scene allocates nothing for them.
//
// Rules that keep them safe: parameters by value, never by reference; no capturing lambda
// coroutines; a finished or stopped frame is destroyed by the scheduler, never by itself.
#pragma once

#include <array>
#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string_view>
#include <utility>
#include <vector>

namespace dd {

class Component;

// A fixed-size block pool for coroutine frames (several size classes; oversize falls back to the
// heap).
class SequencePool {
  public:
    static void* allocate(std::size_t size);
    static void release(void* block, std::size_t size);
    static std::size_t heapFallbacks();  // allocations that found no pooled block of their size
    // Makes sure each size class has at least this many blocks, so that a scene's first busy
    // moments do not allocate.
    static void reserve(std::size_t blocksPerClass);
};

enum class WaitKind : std::uint8_t { None, NextFrame, Seconds, EndOfFrame };

class Sequence {
  public:
    struct promise_type {
        WaitKind wait = WaitKind::None;
        float waitSeconds = 0.0f;

        static void* operator new(std::size_t size) { return SequencePool::allocate(size); }
        static void operator delete(void* block, std::size_t size) {
            SequencePool::release(block, size);
        }
        Sequence get_return_object() {
            return Sequence{std::coroutine_handle<promise_type>::from_promise(*this)};
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Sequence() = default;
    explicit Sequence(Handle h) : handle_(h) {}
    Sequence(Sequence&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Sequence& operator=(Sequence&& other) noexcept {
        if (this != &other) {
            reset();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Sequence(const Sequence&) = delete;
    Sequence& operator=(const Sequence&) = delete;
    ~Sequence() { reset(); }

    bool valid() const { return static_cast<bool>(handle_); }
    Handle release() { return std::exchange(handle_, {}); }

  private:
    void reset() {
        if (handle_) {
            handle_.destroy();
            handle_ = {};
        }
    }
    Handle handle_{};
};

// What a sequence waits for. The scheduler reads the request after the step returns.
struct WaitRequest {
    WaitKind kind;
    float secondsToWait;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const noexcept {
        h.promise().wait = kind;
        h.promise().waitSeconds = secondsToWait;
    }
    void await_resume() const noexcept {}
};

// Resume in the next frame.
inline WaitRequest nextFrame() {
    return {WaitKind::NextFrame, 0.0f};
}
// Resume once this many seconds of game time have passed (at least one frame later).
inline WaitRequest seconds(float t) {
    return {WaitKind::Seconds, t};
}
// Resume after this frame has been drawn.
inline WaitRequest endOfFrame() {
    return {WaitKind::EndOfFrame, 0.0f};
}

// The world's list of running sequences, walked by index in the order they were started.
class Scheduler {
  public:
    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Names are copied (a caller may pass a string that goes away); longer ones are a mistake.
    static constexpr std::size_t kMaxNameLength = 63;

    void start(Component& owner, Sequence sequence, std::string_view name);
    void stopAll(const Component& owner);
    void stop(const Component& owner, std::string_view name);
    std::size_t countFor(const Component& owner) const;
    std::size_t size() const;

    // Called at the top of every frame, so that sequences started in this frame wait for the next.
    void beginFrame(std::uint64_t frame, double clock) {
        frame_ = frame;
        clock_ = clock;
    }
    // Called by the world's frame: resume what waits for this frame (or for time), then for
    // the end of the frame. Clock is the game clock after this frame's advance.
    void resumeDue(std::uint64_t frame, double clock);
    void resumeEndOfFrame(std::uint64_t frame, double clock);
    // Destroys every sequence (scene unload, world teardown).
    void clear();
    // Destroys the frames of finished and stopped sequences.
    void reap();

  private:
    struct Entry {
        Sequence::Handle handle;
        Component* owner;
        std::array<char, kMaxNameLength> name;
        std::uint8_t nameLength;
        WaitKind wait;
        std::uint64_t wakeFrame;
        double wakeTime;
        bool running;
        bool dead;
        std::string_view nameView() const { return {name.data(), nameLength}; }
    };
    void step(std::size_t index, std::uint64_t frame, double clock);

    std::vector<Entry> entries_;
    std::uint64_t frame_ = 0;
    double clock_ = 0.0;
    bool inEndOfFrame_ = false;
    int depth_ = 0;
};

}  // namespace dd
