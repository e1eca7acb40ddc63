// The super car's probe: the same circle of radius 0.1 on the ground layers as the vehicle's,
// asked only while the vehicle is in its super car form (nothing else shows the car).
#include "player/SuperCar.h"

#include <cstdint>

#include "platform/files/Describe.h"
#include "platform/media/Animator.h"
#include "platform/physics/Physics.h"
#include "platform/scene/Node.h"
#include "platform/scene/Object.h"
#include "platform/scene/World.h"
#include "player/PlayerManager.h"

namespace dd {

void SuperCar::onStart() {
    animator = object().get<Animator>();
    for (const Node* n = node().parent(); n != nullptr && player_ == nullptr; n = n->parent()) {
        player_ = n->object().get<PlayerManager>();
    }
}

void SuperCar::onPhysicsStep() {
    if (CarDead || groundCheckTransform == nullptr ||
        (player_ != nullptr && !player_->_isSuperCar)) {
        return;
    }
    grounded =
        PhysicsWorld::of(world()).overlapCircle(groundCheckTransform->position().xy(), 0.1f,
                                                static_cast<std::uint32_t>(groundCheckLayerMask));
    if (animator != nullptr) {
        animator->setBool("CarGrounded", grounded);
    }
}

void SuperCar::describe(Describer& d) {
    Component::describe(d);
    d.field("groundCheckTransform", groundCheckTransform);
    d.field("groundCheckLayerMask", groundCheckLayerMask);
}

}  // namespace dd
