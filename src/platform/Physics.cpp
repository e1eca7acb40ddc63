// The physics world of a scene. (Bodies and colliders come with the Box2D integration; until
// then the step has nothing to simulate.)
#include "platform/Physics.h"

namespace dd {

PhysicsWorld::PhysicsWorld(World& world) : world_(world) {}
PhysicsWorld::~PhysicsWorld() = default;
void PhysicsWorld::step(float dt) { (void)dt; }
void PhysicsWorld::deliverContacts() {}
bool PhysicsWorld::overlapCircle(Vec2 point, float radius, std::uint32_t layerMask) const {
    (void)point;
    (void)radius;
    (void)layerMask;
    (void)world_;
    return false;
}

}  // namespace dd

namespace dd {
// Registers the physics component types with the scene loader.
void registerPhysicsComponents() {}
}  // namespace dd
