// A dynamic body of the physics: the node of its object follows the simulation.
#pragma once

#include <cstddef>

#include "platform/Math.h"
#include "platform/scene/Component.h"

class b2Body;

namespace dd {

namespace detail {
struct PhysicsImpl;
}

// A dynamic body. Its object's node is where it is: the body reads the node before a step when
// the game moved the node (a teleport) and writes it after every step. Bodies never sleep: a
// sleeping body would stop seeing the static triggers that the layers move onto it.
class Body final : public Component {
    DD_COMPONENT(Body)
  public:
    // What a scene file may set: Box2D refuses negative drag, and cannot weigh a body of no mass
    // (a lighter one set at run time weighs kMinMass).
    static constexpr double kMinMass = 1e-4;
    static constexpr double kMaxMass = 1e6;
    static constexpr double kMaxDrag = 1e6;

    Body() = default;
    ~Body() override;

    float gravityScale = 1.0f;
    float mass = 1.0f;
    float linearDrag = 0.0f;  // damping of the velocity, per second
    bool fixedRotation = false;
    // The body stays on the x where it was placed (or last teleported): x velocity is dropped
    // before each step, so a vehicle whose forward speed is set every step moves only up and down.
    bool freezeX = false;

    Vec2 velocity() const;
    void setVelocity(Vec2 v);
    // A force acting for the coming step only (set it again every step for a continuous push).
    void addForce(Vec2 force);

    void onAwake() override;
    void describe(Describer& d) override;

  private:
    friend struct detail::PhysicsImpl;

    detail::PhysicsImpl* physics_ = nullptr;
    std::size_t index_ = 0;
    b2Body* body_ = nullptr;
    bool on_ = false;  // simulated right now (enabled and its object live, as of the last sync)
    bool massDirty_ = true;
    bool outOfReach_ = false;  // left out of the simulation, and said so
    Vec2 velocity_{};          // kept until the Box2D body exists
    Vec2 force_{};
    // What the body last wrote to its node, to tell a node the game moved from one it did not.
    Vec3 writtenPosition_{};
    float writtenRotation_ = 0.0f;
    unsigned writtenStamp_ = 0;
    float frozenX_ = 0.0f;
    // The values last handed to Box2D.
    float appliedGravityScale_ = 1.0f;
    float appliedDrag_ = 0.0f;
    float appliedMass_ = 1.0f;
    bool appliedFixedRotation_ = false;
};

}  // namespace dd
