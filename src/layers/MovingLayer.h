// The obstacle layer: a fixed pool of scene elements (the children of a container) brought in
// from the right, scrolled left at the run's pace and recycled past the left edge.
#pragma once

#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Node.h"
#include "platform/scene/Object.h"

namespace dd {

class MovingLayer : public Component {
    DD_COMPONENT(MovingLayer)
  public:
    // Set in the scene.
    Node* container = nullptr;
    float startingSpeed = 0.0f;
    float startAt = 0.0f;
    float spawningRate = 1.0f;
    float resetAt = 0.0f;
    float delayBeforeFirst = 0.0f;
    bool childCheck = false;
    bool generateInMiddle = false;

    // Start-up, when the component first becomes active.
    void onStart() override;
    void onFrame() override;

    virtual void StartGenerating();
    virtual void SpawnElement(bool inMiddle);
    virtual void SetPauseState(bool newState);
    virtual void Reset();
    void UpdateSpeedMultiplier(float n);

    void describe(Describer& d) override;

    // Read access for the generator, tests and tools.
    const std::vector<Node*>& ActiveElements() const { return activeElements; }
    const std::vector<Node*>& InactiveElements() const { return inactive; }
    float SpeedMultiplier() const { return speedMultiplier; }
    bool Paused() const { return paused; }

  protected:
    std::vector<Node*> activeElements;
    std::vector<Node*> inactive;
    float speedMultiplier = 1.0f;
    bool paused = true;
    bool removeLast = false;

    // The base start-up, for derived layers that replace it and call it from their own.
    void StartUp();
    // A spawn that found its pool empty is skipped; the first one is logged.
    void PoolEmpty();
    // Switches an object's renderer and collider back on (contacts switch them off).
    static void SwitchOn(Object& o);

  private:
    void RemoveElement(Node* item);
    void EnableChild(Node* element);
    Sequence SpawnDelayedElement(float time);
    Sequence Generator();

    bool poolEmptyLogged = false;
};

}  // namespace dd
