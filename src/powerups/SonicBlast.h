// The sweeping wave of a sonic blast: it travels from its start point to its end point, destroys
// every obstacle it touches, clears the rest of the last group it hit, and comes back to rest.
#pragma once

#include "platform/Math.h"
#include "platform/scene/Component.h"
#include "platform/sequence/Sequence.h"

namespace dd {

class LevelGenerator;
class Node;

class SonicBlast : public Component {
    DD_COMPONENT(SonicBlast)
  public:
    // Set in the scene.
    LevelGenerator* levelGenerator = nullptr;
    Vec2 startPosition{};
    Vec2 endPosition{};
    float time = 1.0f;  // seconds of unpaused time per sweep
    // The last obstacle outside a torpedo destroyed in this sweep, or null.
    Node* lastObstacle = nullptr;
    bool paused = false;

    void onStart() override;
    void onContact(Collider& other) override;

    void Activate();
    void SetPauseState(bool state);
    void Disable();
    void Reset();

    void describe(Describer& d) override;

  private:
    Sequence Move();
};

}  // namespace dd
