// The super car's own ground probe: each physics step in which the car is in use it tells its
// animator whether the car's wheels are on the ground.
#pragma once

#include "platform/scene/Component.h"

namespace dd {

class Animator;
class Node;
class PlayerManager;

class SuperCar : public Component {
    DD_COMPONENT(SuperCar)
  public:
    Node* groundCheckTransform = nullptr;
    bool grounded = false;
    int groundCheckLayerMask = 0;  // a set of collision layers, one bit each
    Animator* animator = nullptr;
    bool CarDead = false;  // nothing sets it: the probe runs while the car is in use

    void onStart() override;
    void onPhysicsStep() override;

    void describe(Describer& d) override;

  private:
    // The vehicle the car belongs to (the nearest one above it), whose super car form is the
    // car in use; with none, the probe runs in every step.
    PlayerManager* player_ = nullptr;
};

}  // namespace dd
