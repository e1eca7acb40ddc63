// The physics world of a scene: it steps the bodies and colliders over Box2D and hands the
// trigger contacts that began to the components of both sides. It plugs into the scene's world
// as its simulation, made at the first use.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/Math.h"
#include "platform/scene/Simulation.h"

namespace dd {

class Collider;
class World;

namespace detail {
struct PhysicsImpl;
}

class PhysicsWorld final : public Simulation {
  public:
    // World gravity in world units per second squared.
    static constexpr Vec2 kGravity{0.0f, -9.81f};

    // The physics of a world, made and handed to the world the first time it is asked for.
    static PhysicsWorld& of(World& world);

    PhysicsWorld();
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // A fixed step begins: bodies and colliders catch up with their nodes, once for the whole
    // step. The queries of onPhysicsStep and the step itself take this sync, so a collider that
    // onPhysicsStep moves or switches is seen so from the next step on; a body it places (or
    // switches, or changes) makes the step sync again before it advances.
    void beginStep() override;
    // One fixed step: the simulation advances, bodies write their nodes, and the trigger
    // contacts that began are collected. Outside a world's frame (nothing began the step) it
    // syncs first.
    void step(float dt) override;
    // Hands the contacts collected in the last step to the live components of both objects, the
    // side on a body first (a collider on a child of a body tells the child's components, then
    // the body object's). A handler may switch colliders, renderers and objects on and off: a
    // contact whose colliders are no longer both in play is not handed on any further (so a coin
    // switched off by the player's handler is not told of the player).
    void deliverContacts() override;
    // While a contact is being handed out: the collider on the side being told (the object's
    // own, or one on a child of its body), so a component whose object carries several shapes
    // can tell which of them was touched. Null outside a delivery.
    Collider* contactSelf() const;
    // Whether any collider in play on these layers overlaps the circle. Colliders catch up with
    // their nodes first (in a fixed step: as they stood when it began), so a layer that moved
    // its elements in this frame is seen where it is.
    bool overlapCircle(Vec2 point, float radius, std::uint32_t layerMask) const;
    // The first such collider, or null.
    Collider* findOverlap(Vec2 point, float radius, std::uint32_t layerMask) const;

    // For comparisons only (tests and benchmarks): whether the physics made from now on takes
    // its shortcuts (one sync for a whole step; static colliders that nothing can reach left
    // where they were until something can). Without them it syncs for every query and step and
    // moves every static collider with its node at once, as it did before it had them.
    static void useShortcuts(bool on);

    // Engine bookkeeping for the components.
    detail::PhysicsImpl& impl() { return *impl_; }

  private:
    std::unique_ptr<detail::PhysicsImpl> impl_;
};

}  // namespace dd
