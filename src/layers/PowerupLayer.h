// The power-up item layer: each spawn takes one random item from the pool and places it on
// the start line at a random height inside the play band.
#pragma once

#include "layers/MovingLayer.h"

namespace dd {

class PowerupLayer : public MovingLayer {
    DD_COMPONENT(PowerupLayer)
  public:
    float minDepth = 0.0f;
    float maxDepth = 0.0f;

    void SpawnElement(bool inMiddle) override;
    void EnableSpawning(bool newState);
    bool CanSpawn() const { return canSpawn; }

    void describe(Describer& d) override;

  private:
    bool canSpawn = true;
};

}  // namespace dd
