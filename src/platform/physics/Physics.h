// The physics of a scene: dynamic bodies, box, circle and polygon colliders, and the world that
// steps them over Box2D and hands the trigger contacts that began to the components of both sides.
#pragma once

#include "platform/physics/Body.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"

namespace dd {

// Registers the physics component types with the scene loader.
void registerPhysicsComponents();

}  // namespace dd
