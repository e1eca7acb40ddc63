// What the world's frame asks of a simulation at each fixed step. The world owns one and knows it
// only by this face; the physics is the one the game plugs in.
#pragma once

namespace dd {

class Simulation {
  public:
    Simulation() = default;
    virtual ~Simulation() = default;
    Simulation(const Simulation&) = delete;
    Simulation& operator=(const Simulation&) = delete;

    // A fixed step begins: called before the components' onPhysicsStep, so the simulation can
    // take the scene as it stands once for the whole step (its queries and the step itself).
    virtual void beginStep() {}
    // Advances by one fixed step of dt seconds.
    virtual void step(float dt) = 0;
    // Hands out what the last step found (contacts) to the scene's components.
    virtual void deliverContacts() = 0;
};

}  // namespace dd
