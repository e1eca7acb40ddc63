// The base of every scene component: the hooks the engine calls and the sequences it owns.
// A component overrides only the hooks it needs; its fields are set by the scene file.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/Math.h"
#include "platform/sequence/Sequence.h"

namespace dd {

class Collider;
class Describer;
class Node;
class Object;
class World;
struct PointerEvent;

// Gives a component type its scene-file name: put DD_COMPONENT(LevelManager) first in the class.
#define DD_COMPONENT(Type)                          \
  public:                                           \
    static constexpr const char* kTypeName = #Type; \
    const char* typeName() const override {         \
        return kTypeName;                           \
    }

class Component {
  public:
    static constexpr const char* kTypeName = "Component";

    Component() = default;
    virtual ~Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    // The type's name in scene files, and its fields and button-bound operations.
    virtual const char* typeName() const { return "Component"; }
    virtual void describe(Describer& d);
    // Copies what describe() does not list (called after the described fields when an object
    // is instantiated from a template).
    virtual void copyExtra(const Component& source) { (void)source; }

    // Hooks, in the order the engine may call them. The world calls onPhysicsStep and onFrame only
    // on the components that override them: these two mark the component as one that does not,
    // so an override never calls them.
    virtual void onAwake() {}
    virtual void onActivate() {}
    virtual void onStart() {}
    virtual void onPhysicsStep() { lacksHooks_ |= kLacksPhysicsStep; }
    virtual void onFrame() { lacksHooks_ |= kLacksFrame; }
    virtual void onContact(Collider& other) { (void)other; }
    virtual void onPointerDown(const PointerEvent& event) { (void)event; }
    virtual void onPointerUp(const PointerEvent& event) { (void)event; }

    Object& object() const { return *object_; }
    Node& node() const;
    World& world() const;

    // A disabled component gets no onFrame, onPhysicsStep or onContact; its object still lives.
    bool enabled = true;
    bool started() const { return started_; }
    // Enabled, started and on a live object: what every callback requires.
    bool isLive() const;

    // Starts a sequence on this component; its first step runs before this returns.
    void run(Sequence sequence, std::string_view name = {});
    void stopAllSequences();
    void stopSequences(std::string_view name);
    std::size_t runningSequences() const;

    // Calls an operation of this component after a delay of game time.
    template <class T>
    void invoke(void (T::*operation)(), float delay) {
        run(delayedCall(static_cast<T*>(this), operation, delay), "invoke");
    }

  private:
    friend class Object;
    friend class World;

    template <class T>
    static Sequence delayedCall(T* self, void (T::*operation)(), float delay) {
        co_await seconds(delay);
        (self->*operation)();
    }

    static constexpr std::uint8_t kLacksPhysicsStep = 1;
    static constexpr std::uint8_t kLacksFrame = 2;

    Object* object_ = nullptr;
    std::uint32_t slot_ = 0;       // its place among its object's components
    std::uint8_t lacksHooks_ = 0;  // the hooks found not overridden
    bool awake_ = false;
    bool started_ = false;
    bool startQueued_ = false;
    bool activatePending_ = false;  // woken, and wake() has yet to run its onActivate
};

}  // namespace dd
