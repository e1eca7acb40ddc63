// The physics world: the face the game and the world's frame see, over the shared state.
#include "platform/physics/PhysicsWorld.h"

#include "platform/files/Describe.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsImpl.h"
#include "platform/scene/World.h"

namespace dd {

// Passes the calls of the game and the world's frame on to a PhysicsImpl, which holds the state.
// The physics is looked up through the world's simulation; when there is none, or one of another
// type, the cast gives null and a new one is made and handed to the world.
PhysicsWorld& PhysicsWorld::of(World& world) {
    if (auto* physics = dynamic_cast<PhysicsWorld*>(world.simulation())) {
        return *physics;
    }
    auto made = std::make_unique<PhysicsWorld>();
    // Taken before the move, which leaves made empty.
    PhysicsWorld& physics = *made;
    world.setSimulation(std::move(made));
    return physics;
}

namespace {
// Copied by the constructor, so a change does not reach physics already made.
bool shortcutsForNewWorlds = true;
}

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<detail::PhysicsImpl>()) {
    impl_->shortcuts = shortcutsForNewWorlds;
}

void PhysicsWorld::useShortcuts(bool on) {
    shortcutsForNewWorlds = on;
}

// Defaulted here because unique_ptr needs the complete PhysicsImpl to delete it, and the header
// only declares that type.
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::beginStep() {
    impl_->beginStep();
}

void PhysicsWorld::step(float dt) {
    impl_->step(dt);
}

void PhysicsWorld::deliverContacts() {
    impl_->deliver();
}

Collider* PhysicsWorld::contactSelf() const {
    return impl_->telling;
}

bool PhysicsWorld::overlapCircle(Vec2 point, float radius, std::uint32_t layerMask) const {
    return findOverlap(point, radius, layerMask) != nullptr;
}

Collider* PhysicsWorld::findOverlap(Vec2 point, float radius, std::uint32_t layerMask) const {
    return impl_->findOverlap(point, radius, layerMask);
}

void registerPhysicsComponents() {
    ComponentRegistry::add<Body>(Body::kTypeName);
    ComponentRegistry::add<Collider>(Collider::kTypeName);
}

}  // namespace dd
