// The physics world of a scene: bodies and colliders over Box2D, stepped at a fixed rate by
// the world's frame, with trigger contacts handed to components after each step.
#pragma once

#include <cstdint>

#include "platform/Math.h"

namespace dd {

class World;

class PhysicsWorld {
public:
    explicit PhysicsWorld(World& world);
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // One fixed step: static colliders follow their nodes, the simulation advances, bodies write
    // their nodes, and the contacts that began are collected.
    void step(float dt);
    // Hands the contacts collected in the last step to the components of both objects.
    void deliverContacts();
    // Whether any enabled, live collider on these layers overlaps the circle.
    bool overlapCircle(Vec2 point, float radius, std::uint32_t layerMask) const;

private:
    World& world_;
};

}  // namespace dd
