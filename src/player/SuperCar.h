// The super car's own ground probe: each physics step it tells its animator whether the car's
// wheels are on the ground.
#pragma once

#include "platform/scene/Component.h"

namespace dd {

class Animator;
class Node;

class SuperCar : public Component {
    DD_COMPONENT(SuperCar)
  public:
    Node* groundCheckTransform = nullptr;
    bool grounded = false;
    int groundCheckLayerMask = 0;  // a set of collision layers, one bit each
    Animator* animator = nullptr;
    bool CarDead = false;  // nothing sets it, so the probe always runs

    void onStart() override;
    void onPhysicsStep() override;

    void describe(Describer& d) override;
};

}  // namespace dd
