// The torpedo layer: each spawn shows warning signs at random heights, and after the warning
// time a torpedo is launched at each sign's height from the layer's start line.
#pragma once

#include <vector>

#include "layers/MovingLayer.h"

namespace dd {

class Object;

class TorpedoLayer : public MovingLayer {
    DD_COMPONENT(TorpedoLayer)
  public:
    Node* indicatorContainer = nullptr;
    float minPosY = 0.0f;
    float maxPosY = 0.0f;
    float indicatorTime = 1.0f;
    int minTorpedoes = 1;
    int maxTorpedoes = 1;
    // The most torpedoes a spawn may ask for in a scene file (each needs a sign and a torpedo of
    // the pools anyway).
    static constexpr int kMaxTorpedoes = 1000;

    void onStart() override;
    void SpawnElement(bool inMiddle) override;
    void Reset() override;
    void EnableSpawning(bool newState);

    void describe(Describer& d) override;

    const std::vector<Object*>& ActiveIndicators() const { return activeIndicators; }
    const std::vector<Object*>& InactiveIndicators() const { return inactiveIndicators; }
    bool CanSpawn() const { return canSpawn; }

  private:
    Sequence ShowIndicator(Object* indicator, float yPos);
    void SpawnTorpedo(float yPos);

    std::vector<Object*> activeIndicators;
    std::vector<Object*> inactiveIndicators;
    bool canSpawn = true;
    bool signsEmptyLogged = false;
};

}  // namespace dd
